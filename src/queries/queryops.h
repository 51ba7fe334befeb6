// Repair queries: the stored repair orders found by customer, dates, plate and visit state with
// their sums and lines; reprints of a stored order; the promised-delivery list, the parts used
// by plate and the card consumption detail. Each search hands its rows over to the caller (a
// grid model the window owns). No widgets here.
#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>

#include <memory>

class QSqlQueryModel;
class Tdbhouse;

namespace queries {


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

// The labour lines and parts lines of one order, for grids the caller owns.
struct OrderLines {
    std::unique_ptr<QSqlQueryModel> labour;
    std::unique_ptr<QSqlQueryModel> parts;
};
// The orders found (by order number) and the first one's lines.
struct FoundOrders {
    std::unique_ptr<QSqlQueryModel> orders;
    OrderLines lines;
};

// The orders the search finds and the first one's lines (loadOrderLines). Dates compare the
// day of the stored date (which may carry a time); a condition left empty is none. A bad date
// throws a Refusal naming the field before anything runs.
FoundOrders listOrders(Tdbhouse &house, const OrderSearch &search);
// The sums over every order the search finds (the same conditions as listOrders). The window
// asks for them after its first screen is shown: with every condition emptied they read every
// order.
OrderSums sumOrders(Tdbhouse &house, const OrderSearch &search);
// listOrders, then sumOrders.
struct SearchedOrders {
    FoundOrders found;
    OrderSums sums;
};
SearchedOrders searchOrders(Tdbhouse &house, const OrderSearch &search);
// The labour lines and parts lines of order djh; an empty number gives two empty lists.
OrderLines loadOrderLines(Tdbhouse &house, const QString &djh);

// Fills the order print tables from the stored order djh (its stored operator, the dates
// without time) and returns the template to print with: sdg4 with parts lines, sdg4w without.
// An order no longer stored throws DbError.
QString reprintOrder(Tdbhouse *house, const QString &djh);
// Fills the approval form's print table from the stored order djh, printed today.
void reprintApproval(Tdbhouse *house, const QString &djh, const QDate &today);

// ---------------------------------------------------------------- detail queries

// Rows a detail query found, for a grid the caller owns, with their count.
struct FoundRows {
    std::unique_ptr<QSqlQueryModel> rows;
    int count = 0;
};
// Orders whose name or telephone starts with text, of exactly this plate (when given), promised
// up to the date and time of day (when a date is given), by number.
FoundRows searchPromised(Tdbhouse &house, const QString &text, const QString &plate, const QString &date,
                         const QTime &time);

struct PartsByPlate {
    std::unique_ptr<QSqlQueryModel> rows;
    double total = 0; // the sum of their amounts
};
// Valid parts lines of repair orders whose plate contains `plate`, between the dates (each when
// given), of the class lb unless it reads 所有, by date and number.
PartsByPlate searchPartsByPlate(Tdbhouse &house, const QString &plate, const QString &from, const QString &to,
                                const QString &lb);

struct ConsumptionSums {
    std::unique_ptr<QSqlQueryModel> rows;
    double cbje = 0, xhje = 0, ylje = 0;
};
// Card consumption rows whose name or card number starts with text, between the dates, of the
// employee and the operator (each when given), bought by the customer or on introduction, by
// name, with the three sums.
ConsumptionSums searchConsumption(Tdbhouse &house, const QString &text, const QString &from, const QString &to,
                                  const QString &ygxm, const QString &czy);
// The employees (by entry order) and operators (by name) for the drop-downs.
QStringList employees(Tdbhouse *house);
QStringList operatorNames(Tdbhouse *house);
// Whether the operator dm may see every operator's records (yfjejx is 1).
bool seesAllOperators(Tdbhouse *house, const QString &dm);

} // namespace queries
