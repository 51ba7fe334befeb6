// The stock rule: the one place that writes quantities and values of the stock table jf_kcb.
// Every document (repair orders, goods-in, warehouse issue, stocktake, voids) moves stock
// through these calls. A change that finds no stock row with the key changes nothing.
#pragma once
#include <QList>
#include <QString>

class Tdbhouse;

struct ItemKey {
    QString spbh; // item number
    QString spmc; // item name
    QString xhgg; // model (规格型号)
};

class Query;
namespace stock {
// Binds the key to the parameters :spbh, :spmc and :xhgg.
void bindItemKey(Query &q, const ItemKey &k);

inline const QString kProduct = QStringLiteral("产品类");
inline const QString kService = QStringLiteral("服务类");

// Relative change: quantity += dQty, value += dValue. productsOnly (repair orders) touches
// only rows of category "产品类".
void change(Tdbhouse *house, const ItemKey &key, double dQty, double dValue, bool productsOnly = false);
// Absolute set: quantity = qty, value = value.
void set(Tdbhouse *house, const ItemKey &key, double qty, double value);
// The catalogue's cost price jhdj of the item; 0 for an item without a catalogue row.
double catalogueCost(Tdbhouse *house, const ItemKey &key);
// Current quantity and value; false when the item has no stock row.
bool level(Tdbhouse *house, const ItemKey &key, double *qty, double *value);

// Stock rows follow the catalogue: created with the catalogue row, replaced when the item's
// category changes, removed with it.
void createRow(Tdbhouse *house, const ItemKey &key, const QString &dw, const QString &lb, double qty = 0, double value = 0);
void deleteRow(Tdbhouse *house, const ItemKey &key);
// Deletes any row of the key and creates it anew.
void replaceRow(Tdbhouse *house, const ItemKey &key, const QString &dw, const QString &lb, double qty, double value);
bool hasRow(Tdbhouse *house, const ItemKey &key);

// Keys in one order (item number, name, model): every program takes the locks of the items it
// touches in this order, so two documents with the same items in other orders wait for each
// other instead of deadlocking.
bool keyBefore(const ItemKey &a, const ItemKey &b);

// The stock changes of one document, written together in key order (each change as change()
// writes it, rounded on its own). Collected while the document's lines are written, applied
// once they are.
class Moves {
public:
    void add(const ItemKey &key, double dQty, double dValue);
    void apply(Tdbhouse *house, bool productsOnly = false) const;
    bool isEmpty() const { return m_moves.isEmpty(); }

private:
    struct Move {
        ItemKey key;
        double dQty = 0;
        double dValue = 0;
    };
    QList<Move> m_moves;
};

// Takes the named locks of the items (sorted, each once) for the transaction, before checking
// whether their catalogue and stock rows exist: two programs receiving the same new item create
// its rows once. Nothing on SQLite.
void lockItems(Tdbhouse *house, QList<ItemKey> keys);
} // namespace stock
