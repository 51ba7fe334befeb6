// Stocktake records jf_pdb: each record keeps the book quantity seen when the item was looked
// up, the counted quantity and their difference, and sets the item's stock to the counted
// quantity. Deleting a record takes its difference back out of the stock.
#pragma once
#include "stockrule.h"

#include <QDate>
#include <QString>
#include <QVariant>

class QSqlQueryModel;
class Tdbhouse;

namespace inventory {

// A stock row offered by the entry dialog's lookup.
struct StocktakeItem {
    ItemKey key;
    QString dw;
    double kcsl = 0; // book quantity now
};

// What the entry dialog holds when "保存" is pressed; the numbers as typed.
struct StocktakeEntry {
    ItemKey key;
    QString dw;   // unit
    QString kcsl; // book quantity shown at lookup time
    QString pdsl; // counted quantity
    QString bz;   // remark
};

// qdckc: stock rows of products whose number starts with, or whose name contains, text;
// ordered by name. Returns the row count.
int lookupStocktakeItems(Tdbhouse *house, const QString &text);
// Row `row` of the last lookup (or of a stock picker's search over qdckc).
StocktakeItem stocktakeItemAt(Tdbhouse *house, int row);

// Opens the list query qpdcx: records whose name or number starts with text, counted on or
// after `from` and on or before `to` when those are filled; ordered by name and date. Grid
// columns first, then iid. A filled date that is no date throws DbError naming the field.
// Returns the row count.
int searchStocktakes(Tdbhouse *house, const QString &text, const QString &from, const QString &to);
// The list the last search filled, for the grid; closeStocktakes() releases it.
QSqlQueryModel *stocktakes(Tdbhouse *house);
void closeStocktakes(Tdbhouse *house);

// Saves one record dated `day` and sets the item's stock to the counted quantity valued at
// the catalogue's cost price, in one transaction. Refused with DbError, nothing written: an
// empty name or counted quantity, a number that is not one, an item that has no stock row.
// Returns the new record's iid.
qint64 saveStocktake(Tdbhouse *house, const StocktakeEntry &entry, const QDate &day);

// Deletes a record and, when its difference is not 0, moves the item's stock by minus the
// difference, valued at the catalogue's cost price now; one transaction. A record that is no
// longer there changes nothing.
void deleteStocktake(Tdbhouse *house, const QVariant &iid);

} // namespace inventory
