#include "customerchoice.h"

#include "servicesops.h"
#include "repair/lookups.h"
#include "shell/dbvalues.h"
#include "shell/dbware.h"
#include "shell/guard.h"
#include "shell/roomhooks.h"

bool ChooseCustomer(QWidget *parent, const QString &typed, CustomerChoice *chosen)
{
    int found = 0;
    if (!guarded([&] { found = services::findCustomers(dbhouse, typed); }))
        return false;
    int row = 0;
    if (found != 1) {
        row = hooks::pickCustomer(parent);
        if (row < 0)
            return false;
    }
    const auto field = [&](const char *f) {
        return dbv::text(lookups::resultValue(dbhouse, lookups::kCustomerSlot, row, QLatin1String(f)));
    };
    *chosen = {field("khmc"), field("khdh"), field("cph")};
    return true;
}
