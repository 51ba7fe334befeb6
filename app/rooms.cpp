/*
 * Registers the windows of all eight rooms in the given frame by calling each room's own register
 * function once, in a fixed order from admin to accounts.
 */
#include "rooms.h"

#include "accounts/register.h"
#include "admin/register.h"
#include "customers/register.h"
#include "inventory/register.h"
#include "queries/register.h"
#include "repair/register.h"
#include "services/register.h"
#include "stockdocs/register.h"

void registerAllWindows(TFormmain *frame)
{
    registerAdminWindows(frame);
    registerCustomersWindows(frame);
    registerInventoryWindows(frame);
    registerRepairWindows(frame);
    registerServicesWindows(frame);
    registerStockdocsWindows(frame);
    registerQueriesWindows(frame);
    registerAccountsWindows(frame);
}
