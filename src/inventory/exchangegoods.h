// Exchange goods jf_spmcbd: goods a customer can take for points, each with a price and the
// points it takes. A plain list apart from the catalogue and the stock; the name is the key.
#pragma once
#include <QString>
#include <QVariant>

class QSqlQueryModel;
class Tdbhouse;

namespace inventory {

// What the add and change dialogs hold; price and points as typed (empty counts as 0).
struct ExchangeGood {
    QString spmc;  // name
    QString pyzjh; // mnemonic
    QString dj;    // price
    QString jf;    // points needed
};

// Opens the list query qspcx: goods whose name or mnemonic starts with text, ordered by
// name; grid columns first, then iid. Returns the row count.
int searchExchangeGoods(Tdbhouse *house, const QString &text);
// The list the last search filled, for the grid; closeExchangeGoods() releases it.
QSqlQueryModel *exchangeGoods(Tdbhouse *house);
void closeExchangeGoods(Tdbhouse *house);

// Replaces every row with the good's name by one new row, in one transaction. Refused with
// DbError, nothing written: an empty name, a price or points that are not a number or are
// negative.
void addExchangeGood(Tdbhouse *house, const ExchangeGood &good);

// Sets the price and points of the rows with the good's name; refused as addExchangeGood.
void changeExchangeGood(Tdbhouse *house, const ExchangeGood &good);

void deleteExchangeGood(Tdbhouse *house, const QVariant &iid);

} // namespace inventory
