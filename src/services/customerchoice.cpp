/*
 * Searches the customers starting with typed inside guarded and returns false when that fails. One
 * row found is taken at once. Any other count, none included, hands the model to the pick dialog,
 * where a cancel returns false. The chosen row fills chosen with name, telephone and plate.
 */
#include "customerchoice.h"

#include "customers/customerlookup.h"
#include "shell/dbware.h"
#include "shell/guard.h"
#include "shell/roomhooks.h"

#include <QSqlQueryModel>

bool ChooseCustomer(QWidget *parent, const QString &typed, CustomerChoice *chosen)
{
    std::unique_ptr<QSqlQueryModel> found;
    if (!guarded([&] { found = customers::lookupStarting(*dbhouse, typed); }))
        return false;
    QSqlRecord row;
    if (found->rowCount() == 1) {
        row = gridRecord(*found, 0);
    } else {
        const std::optional<QSqlRecord> picked = hooks::pickCustomer(parent, std::move(found));
        if (!picked)
            return false;
        row = *picked;
    }
    const customers::CustomerRow c = customers::CustomerRow::from(row);
    *chosen = {c.khmc, c.khdh, c.cph};
    return true;
}
