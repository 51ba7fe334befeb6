// Repair queries: the stored repair orders found by customer, dates, plate and visit state with
// their sums and lines; reprints of a stored order; the promised-delivery list, the parts used
// by plate and the card consumption detail. The lists open the named query objects the windows
// show (qwxcx, qwxcxxm, qwxcxpj, qzhcx, qxhmx). No widgets here.
#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>

class QSqlQueryModel;
class Tdbhouse;

namespace queries {

// The slots the searches below run into, for the windows' grids. Each window has its own, so
// one window's search or closing never changes what another open window shows.
inline const QString kOrderListSlot = QStringLiteral("qwxcx");
inline const QString kPromisedTimeSlot = QStringLiteral("qjcsj");
inline const QString kOrderLabourSlot = QStringLiteral("qwxcxxm");
inline const QString kOrderPartsSlot = QStringLiteral("qwxcxpj");
inline const QString kConsumptionSlot = QStringLiteral("qxhmx");
inline const QString kPromisedSlot = QStringLiteral("qzhcx");

// The rows a list operation opened, for a grid (qwxcx, qwxcxxm, qwxcxpj, qzhcx, qxhmx, qllcx,
// qtccx, qtctj).
QSqlQueryModel *resultModel(Tdbhouse *house, const QString &name);
// Closes the named results: a window closing.
void closeResults(Tdbhouse *house, const QStringList &names);


// ---------------------------------------------------------------- repair order query

inline const QString kAll = QStringLiteral("所有");

struct OrderSearch {
    QString text;    // part of the name or telephone; empty matches every order
    QString from;    // 填单日期从, may be empty
    QString to;      // 到, may be empty
    QString plate;   // part of the plate, may be empty
    QString visited = kAll; // 所有, 否 or 是
};

struct OrderSums {
    double gsje = 0, pjje = 0, zje = 0, yhje = 0;
};

// Opens the found orders in qwxcx (by order number) and the first one's lines (loadOrderLines).
// Dates compare the day of the stored date (which may carry a time); a condition left empty is
// none. A bad date throws a Refusal naming the field; the order list and its lines are closed
// then (empty).
void listOrders(Tdbhouse *house, const OrderSearch &search);
// The sums over every order the search finds (the same conditions as listOrders). The window
// asks for them after its first screen is shown: with every condition emptied they read every
// order.
OrderSums sumOrders(Tdbhouse *house, const OrderSearch &search);
// listOrders, then sumOrders.
OrderSums searchOrders(Tdbhouse *house, const OrderSearch &search);
// Opens the labour lines (qwxcxxm) and parts lines (qwxcxpj) of order djh; an empty number
// gives two empty lists.
void loadOrderLines(Tdbhouse *house, const QString &djh);

// Fills the order print tables from the stored order djh (its stored operator, the dates
// without time) and returns the template to print with: sdg4 with parts lines, sdg4w without.
// An order no longer stored throws DbError.
QString reprintOrder(Tdbhouse *house, const QString &djh);
// Fills the approval form's print table from the stored order djh, printed today.
void reprintApproval(Tdbhouse *house, const QString &djh, const QDate &today);

// ---------------------------------------------------------------- detail queries

// Orders whose name or telephone starts with text, of exactly this plate (when given), promised
// up to the date and time of day (when a date is given), in qwxcx. Returns the row count.
int searchPromised(Tdbhouse *house, const QString &text, const QString &plate, const QString &date,
                   const QTime &time);

// Valid parts lines of repair orders whose plate contains `plate`, between the dates (each when
// given), of the class lb unless it reads 所有, in qzhcx by date and number. Returns the sum of
// their amounts.
double searchPartsByPlate(Tdbhouse *house, const QString &plate, const QString &from, const QString &to,
                          const QString &lb);

struct ConsumptionSums {
    double cbje = 0, xhje = 0, ylje = 0;
};
// Card consumption rows whose name or card number starts with text, between the dates, of the
// employee and the operator (each when given), bought by the customer or on introduction, in
// qxhmx by name. Returns the three sums.
ConsumptionSums searchConsumption(Tdbhouse *house, const QString &text, const QString &from, const QString &to,
                                  const QString &ygxm, const QString &czy);
// The employees (by entry order) and operators (by name) for the drop-downs.
QStringList employees(Tdbhouse *house);
QStringList operatorNames(Tdbhouse *house);
// Whether the operator dm may see every operator's records (yfjejx is 1).
bool seesAllOperators(Tdbhouse *house, const QString &dm);

} // namespace queries
