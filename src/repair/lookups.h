// Searches of the repair room's lookup dialogs: repair items, stored repair orders, reported
// items. Each returns its rows as a grid model the caller owns (the dialog showing them), so a
// search in one window never replaces the rows of another. Typed text is bound, never pasted
// into the statement. The customer lookup lives with the customers (customers/customerlookup.h),
// the catalogue lookups with the catalogue (inventory/cataloguelookup.h).
#pragma once
#include <QDate>
#include <QString>
#include <QVariant>
#include <memory>

#include "shell/messages.h"

class QSqlQueryModel;
class Tdbhouse;

namespace lookups {
// Repair items whose name contains text, by name.
std::unique_ptr<QSqlQueryModel> repairItems(Tdbhouse &house, const QString &text);

// Conditions of the stored repair order search; empty texts and invalid dates do not filter.
struct OrderFilter {
    QString djh;      // document number starts with
    QString customer; // customer name or telephone starts with
    QString plate;    // plate, exact
    QDate from;       // form date from
    QDate to;         // form date to
};
// Stored repair orders, by document number and date.
std::unique_ptr<QSqlQueryModel> repairOrders(Tdbhouse &house, const OrderFilter &filter);

// Reported-item texts containing text, by text.
std::unique_ptr<QSqlQueryModel> reportedItems(Tdbhouse &house, const QString &text);
// Removes one reported-item text by its row number.
void deleteReportedItem(Tdbhouse &house, qint64 iid);

// The "nothing found" message; the shell holds it so rooms below this one can show it too.
using messages::kNoRecord;
} // namespace lookups
