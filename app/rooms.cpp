#include "rooms.h"

#include "accounts/register.h"
#include "admin/register.h"
#include "customers/register.h"
#include "inventory/register.h"
#include "repair/register.h"

void registerAllWindows(TFormmain *frame)
{
    registerAdminWindows(frame);
    registerCustomersWindows(frame);
    registerInventoryWindows(frame);
    registerRepairWindows(frame);
    registerAccountsWindows(frame);
}
