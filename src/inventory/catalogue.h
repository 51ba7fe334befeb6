// The catalogue jf_spmcb of parts, goods and service items. Each catalogue row has a twin
// stock row with the same item key; both are written together through the stock rule.
#pragma once
#include "stockrule.h"

#include <QString>
#include <QVariant>
#include <functional>

class Tdbhouse;
class XlsSheet;

struct CatalogueItem {
    ItemKey key;
    QString dw;      // unit
    double jhdj = 0; // cost price
    double dj = 0;   // sale price
    QString lb;      // "产品类" or "服务类"
};

enum class CatalogueAddResult { Added, Duplicate };

namespace catalogue {

// The query slot search() opens for the list window's grid.
inline const QString kSearchSlot = QStringLiteral("qspxxcx");

// A typed price or quantity: an empty text is 0 when emptyIsZero; anything else that is not
// a finite number below money::kLimit gives false and *error naming the bad value (and the
// field, when one is given, for a value out of range).
bool parsePrice(const QString &text, bool emptyIsZero, double *out, QString *error, const QString &field = {});

// True when an item with this key is in the catalogue.
bool hasItem(Tdbhouse *house, const ItemKey &key);

// Adds the catalogue row (mnemonic from the name, points 0, no warehouse) and its stock row
// holding the opening quantity valued at the cost price (0 and 0 by default); refuses an item
// whose key is already in the catalogue.
CatalogueAddResult add(Tdbhouse *house, const CatalogueItem &item, double openingQty = 0);

// Changes unit, prices and category of the item with this key. Turning it into a service
// item replaces its stock row with an empty one; turning it into (or keeping it as) a product
// keeps quantity and value, creating an empty stock row when it has none.
void change(Tdbhouse *house, const CatalogueItem &item);

// Removes the item's stock row (whatever it holds) and its catalogue row.
void remove(Tdbhouse *house, const ItemKey &key, const QVariant &iid);

// Opens the list query qspxxcx: number or name starting with `text`, category `lb` unless it
// is "所有" or empty; ordered by number, then name. Grid columns first, iid last. Returns the
// row count.
int search(Tdbhouse *house, const QString &text, const QString &lb);

// Imports the goods rows of a sheet (row 0 is the heading; columns A number, B name,
// C model (规格型号), D unit, E cost price, F sale price, G category, H stock quantity). Each row
// replaces the catalogue and stock rows of its key; the stock becomes the sheet's quantity,
// valued at the sheet's cost price. Rows without a name are skipped. Every price and quantity
// cell is checked before anything is written; a bad one throws DbError naming its row and
// column. The writes run in one transaction. step runs once per imported row.
int importSheet(Tdbhouse *house, const XlsSheet &sheet, const std::function<void()> &step = {});

// The column letter of a sheet column index (0 -> "A").
QString sheetColumnLetter(int col);
} // namespace catalogue
