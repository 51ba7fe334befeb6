// Searches of the lookup dialogs. Each one runs into its shared query object with openModel(),
// so the grid of the dialog (and of any window sharing the object) shows the result; each
// returns the number of rows found. Typed text is bound, never pasted into the statement.
#pragma once
#include <QDate>
#include <QString>
#include <QVariant>

#include "shell/messages.h"

class Tdbhouse;

namespace lookups {
// qdckh: customers whose name, telephone or plate contains text.
int customers(Tdbhouse *house, const QString &text);
// qdcxm: repair items whose name contains text.
int repairItems(Tdbhouse *house, const QString &text);
// qdcspxx: catalogue items that have a stock row, number starting with text (containing it when
// numberAnywhere, as the editor's number cell searches) or name or pinyin initials containing
// it (starting with it when pinyinStartsWith, as the warehouse issue searches); productsOnly
// leaves out every category but "产品类". Products only (the goods-in and issue item lookups)
// are listed by name, all categories (the editor's) by number, then name.
int catalogueItems(Tdbhouse *house, const QString &text, bool productsOnly, bool numberAnywhere = false,
                   bool pinyinStartsWith = false);
// qdcspxx: the stocked-product picker's own search: products as catalogueItems finds them, by
// number, then name.
int stockedProducts(Tdbhouse *house, const QString &text, bool pinyinStartsWith = false);

// Conditions of the stored repair order search; empty texts and invalid dates do not filter.
struct OrderFilter {
    QString djh;      // document number starts with
    QString customer; // customer name or telephone starts with
    QString plate;    // plate, exact
    QDate from;       // form date from
    QDate to;         // form date to
};
// qwxcx: stored repair orders, by document number and date.
int repairOrders(Tdbhouse *house, const OrderFilter &filter);

// qzy: reported-item texts containing text.
int reportedItems(Tdbhouse *house, const QString &text);
// Removes one reported-item text by its row number.
void deleteReportedItem(Tdbhouse *house, qint64 iid);


// The "nothing found" message; the shell holds it so rooms below this one can show it too.
using messages::kNoRecord;

// The shared slots the searches above run into.
inline const QString kCustomerSlot = QStringLiteral("qdckh");
inline const QString kRepairItemSlot = QStringLiteral("qdcxm");
inline const QString kCatalogueSlot = QStringLiteral("qdcspxx");
// The editor's order picker has a slot of its own: a search there must not replace (nor its
// closing empty) the order list of the query windows.
inline const QString kOrderSlot = QStringLiteral("qwxcxdc");
inline const QString kReportedItemSlot = QStringLiteral("qzy");
// A field of a row of the last result in a slot; null when there is no such row or field.
QVariant resultValue(Tdbhouse *house, const QString &slot, int row, const QString &field);
// Closes a slot's result (the window that showed it is going).
void closeResult(Tdbhouse *house, const QString &slot);
} // namespace lookups
