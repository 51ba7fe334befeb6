// The shop at a glance: the figures behind the charts of the overview window, each from one
// grouped statement. Every figure sums exactly the rows the window it opens lists with the
// conditions it is opened with: a day's takings are the order query's 合计金额 for that day, an
// age group's amount the receivables still open of its orders, a part's value the repair-parts
// query's 总金额 for that part, a crew's labour the commission detail's 总维修金额. Days and months
// are worked out here and bound as "yyyy-MM-dd" texts, so the statements are the same on SQLite
// and PostgreSQL. Amounts come back to the cent. No widgets here.
#pragma once
#include <QDate>
#include <QList>
#include <QString>

class Tdbhouse;

namespace overview {

// ---------------------------------------------------------------- takings per day

// The order totals (zje) of the orders dated on each day of `month` and of the month before;
// index 0 is the first of the month, one entry for every day of it (0 where nothing was taken).
struct Takings {
    QDate month;     // first day of the chosen month
    QDate previous;  // first day of the month before
    QList<double> current, before;
    QList<int> currentOrders, beforeOrders;
    double currentTotal() const;
    double beforeTotal() const;
};
// month: any day of the chosen month.
Takings takings(Tdbhouse *house, const QDate &month);

// ---------------------------------------------------------------- labour, parts, discount

// One month of order headers: labour (gsje), parts (pjje), discount (yhje) and the total after
// discount (zje).
struct MonthMix {
    QDate month; // first day
    double labour = 0, parts = 0, discount = 0, total = 0;
    int orders = 0;
};
// The twelve months ending with the month of `last`, oldest first; months without orders are
// there with zeros.
QList<MonthMix> monthMix(Tdbhouse *house, const QDate &last);

// ---------------------------------------------------------------- receivables by age

// Orders still owing something (qkje of half a cent or more, as the receivables window's
// "未收清款" takes them), grouped by the age of their order date on `today`.
struct AgeGroup {
    QString caption;      // "0-30天" ...
    QDate from, to;       // the order days the receivables window is opened with
    double amount = 0;    // sum of qkje
    int customers = 0;    // distinct customer names
    int orders = 0;
};
// Four groups: 0–30, 31–90, 91–180 and over 180 days. An order dated after today counts in the
// first group, whose `to` then reaches its day; the last group's `from` is the oldest owing
// order's day (today − 181 days when there is none).
QList<AgeGroup> receivablesByAge(Tdbhouse *house, const QDate &today);

// ---------------------------------------------------------------- parts

struct PartFigure {
    QString spbh, spmc, xhgg;
    double quantity = 0;
    double amount = 0;  // issue value (topParts) or stock value (idleStock)
    QString lastIssued; // idleStock: the last day it went out, empty when never
};
// The `limit` product parts (lb 产品类) with the largest value on repair orders dated from..to
// (sum of je of wx_pjckb), largest first; ties by number.
QList<PartFigure> topParts(Tdbhouse *house, const QDate &from, const QDate &to, int limit = 10);
// The `limit` stock rows holding stock worth at least a cent whose item has gone out neither on
// a repair order nor on a valid warehouse issue in the `days` days up to today (an item never
// issued counts), largest stock value first.
QList<PartFigure> idleStock(Tdbhouse *house, const QDate &today, int days = 180, int limit = 10);

// ---------------------------------------------------------------- crews

// Labour lines dated from..to per crew: the orders they belong to and the labour received (ssje).
struct CrewFigure {
    QString crew; // bzmc; empty for lines without a crew
    int orders = 0;
    double labour = 0;
};
// By labour, largest first.
QList<CrewFigure> crews(Tdbhouse *house, const QDate &from, const QDate &to);

// ---------------------------------------------------------------- helpers

// First and last day of the month of `day`.
QDate monthStart(const QDate &day);
QDate monthEnd(const QDate &day);

} // namespace overview
