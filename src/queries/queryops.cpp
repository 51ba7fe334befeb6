/*
 * Builds and runs the SQL behind the repair-order query and the detail queries, handing each list
 * over as a grid model the caller owns, with its sums or count. Each search builds its own list
 * query and reuses the house's shared qsum query for the figures, feeding both the same conditions
 * in the same order so the figures cover exactly the listed rows. Date texts go through
 * dates::optionalText with the field's label before any statement is built. Every use of a shared
 * query sets its SQL, opens and closes it before returning, so nothing carries over between calls.
 */
#include "queryops.h"

#include "repair/wxprintops.h"
#include "shell/dates.h"
#include "shell/dbvalues.h"
#include "shell/dbware.h"
#include "shell/money.h"
#include "shell/sqldialect.h"

#include <QSqlQueryModel>

#include <functional>

namespace queries {

namespace {

// The same conditions go into a list and its sums.
void forBoth(Query &a, Query &b, const std::function<void(Query &)> &f)
{
    // Both queries get the same fragments and bindings in the same order, so their placeholders
    // and bound names always match.
    f(a);
    f(b);
}

// Contains-match pattern: "ab" becomes "%ab%".
QString likeBoth(const QString &text)
{
    return QLatin1Char('%') + text + QLatin1Char('%');
}

// Starts-with pattern: "ab" becomes "ab%", so "abc" matches but "xab" does not.
QString prefix(const QString &text)
{
    return text + QLatin1Char('%');
}

} // namespace

// ---------------------------------------------------------------- repair order query

namespace {
// The order query's conditions, written after "where": only those given (an empty field is no
// condition, so an emptied search reads the orders through no LIKE '%' on each).
void orderConditions(Tdbhouse &house, Query &q, const OrderSearch &s, const QString &rq0, const QString &rq1)
{
    // An empty text adds no condition at all rather than a match-anything LIKE. The dialect writes
    // the LIKE for the database in use.
    if (!s.text.isEmpty()) {
        q.add(QStringLiteral(" and (%1 or %2 ) ").arg(house.dialect().like(QStringLiteral("khmc"), QStringLiteral(":khmc")), house.dialect().like(QStringLiteral("khdh"), QStringLiteral(":khdh"))));
        q.bind(QStringLiteral("khmc"), likeBoth(s.text));
        q.bind(QStringLiteral("khdh"), likeBoth(s.text));
    }
    // Adds the drq bounds for whichever of rq0 and rq1 is non-empty.
    dates::addDayRange(q, QStringLiteral("drq"), rq0, rq1);
    if (!s.plate.isEmpty()) {
        q.add(QStringLiteral(" and %1 ").arg(house.dialect().like(QStringLiteral("cphm"), QStringLiteral(":cphm"))));
        q.bind(QStringLiteral("cphm"), likeBoth(s.plate));
    }
    // kAll ("所有") means no condition; any other choice is compared exactly with sfhf.
    if (s.visited != kAll) {
        q.add(QStringLiteral(" and sfhf= :sfhf "));
        q.bind(QStringLiteral("sfhf"), s.visited);
    }
}

// The two checked date texts, shared by the list and the sums so both use identical bounds.
struct OrderDays {
    QString rq0, rq1;
};

// Called separately by listOrders and sumOrders, so each checks the dates itself before running
// anything.
OrderDays orderDays(const OrderSearch &s)
{
    return {dates::optionalText(QStringLiteral("填单日期从"), s.from), dates::optionalText(QStringLiteral("填单日期到"), s.to)};
}
} // namespace

FoundOrders listOrders(Tdbhouse &house, const OrderSearch &s)
{
    const OrderDays days = orderDays(s);
    Query list(QString(), &house);
    // "where 1=1" lets every optional condition begin with " and ", whichever of them are present.
    list.setSql(QStringLiteral("select * from wx_khwxb where 1=1 "));
    orderConditions(house, list, s, days.rq0, days.rq1);
    list.add(QStringLiteral(" order by djh "));
    FoundOrders found;
    found.orders = list.openGrid();
    // Only the first listed order's lines are loaded; the window loads the others as its current
    // row moves.
    found.lines = loadOrderLines(house, dbv::text(gridRecord(*found.orders, 0).value(QStringLiteral("djh"))));
    return found;
}

OrderSums sumOrders(Tdbhouse &house, const OrderSearch &s)
{
    const OrderDays days = orderDays(s);
    // The shared qsum query: it is closed again below so the next search can reuse it.
    Query &sum = house.qsum();
    sum.setSql(QStringLiteral("select sum(gsje) as expr1001,sum(pjje) as expr1002,sum(zje) as expr1003,"
                              "sum(yhje) as expr1004 from wx_khwxb where 1=1 "));
    orderConditions(house, sum, s, days.rq0, days.rq1);
    sum.open();
    OrderSums r;
    // Sums of stored cents, to the cent: summing many amounts in binary leaves a trace below it.
    r.gsje = money::round(sum.num(QStringLiteral("expr1001")));
    r.pjje = money::round(sum.num(QStringLiteral("expr1002")));
    r.zje = money::round(sum.num(QStringLiteral("expr1003")));
    r.yhje = money::round(sum.num(QStringLiteral("expr1004")));
    // Closing frees the shared query for the next caller.
    sum.close();
    return r;
}

// Two separate statements with the same conditions; the dates are checked once for each.
SearchedOrders searchOrders(Tdbhouse &house, const OrderSearch &s)
{
    SearchedOrders r;
    r.found = listOrders(house, s);
    r.sums = sumOrders(house, s);
    return r;
}

// Each grid gets its own Query because both models are handed over together. djh is compared
// exactly.
OrderLines loadOrderLines(Tdbhouse &house, const QString &djh)
{
    OrderLines lines;
    Query lab(QString(), &house);
    lab.setSql(QStringLiteral(" select * from wx_gsmxb where djh= :djh "));
    lab.bind(QStringLiteral("djh"), djh);
    lines.labour = lab.openGrid();
    Query parts(QString(), &house);
    parts.setSql(QStringLiteral(" select * from wx_pjckb where djh= :djh "));
    parts.bind(QStringLiteral("djh"), djh);
    lines.parts = parts.openGrid();
    return lines;
}

namespace {
// A false read throws before any print table is touched, naming the order number.
repair::OrderDocument stored(Tdbhouse *house, const QString &djh)
{
    repair::OrderDocument doc;
    if (!repair::readStoredOrder(house, djh, &doc))
        throw DbError(QStringLiteral("维修单%1已不存在！").arg(djh));
    return doc;
}
} // namespace

// The stored order feeds the print tables; the returned name is the template to load.
QString reprintOrder(Tdbhouse *house, const QString &djh)
{
    return repair::fillOrderPrintTables(house, stored(house, djh));
}

void reprintApproval(Tdbhouse *house, const QString &djh, const QDate &today)
{
    repair::fillApprovalPrintTable(house, stored(house, djh), today);
}

// ---------------------------------------------------------------- detail queries

FoundRows searchPromised(Tdbhouse &house, const QString &text, const QString &plate, const QString &date,
                         const QTime &time)
{
    // Checked first, so a bad date stops the search before either query runs. time matters only
    // when a date is given.
    const QString day = dates::optionalText(QStringLiteral("承诺交车时间"), date);
    Query list(QString(), &house);
    // The count uses the shared qsum query, closed again after reading.
    Query &count = house.qsum();
    list.setSql(QStringLiteral("select * from wx_khwxb where 1=1 "));
    count.setSql(QStringLiteral("select count(*) as expr1000 from wx_khwxb where 1=1 "));
    forBoth(list, count, [&](Query &q) {
        if (!text.isEmpty()) {
            q.add(QStringLiteral(" and (%1 or %2 ) ").arg(house.dialect().like(QStringLiteral("khmc"), QStringLiteral(":khmc")), house.dialect().like(QStringLiteral("khdh"), QStringLiteral(":khdh"))));
            // Starts-with here, unlike the contains match of the order query.
            q.bind(QStringLiteral("khmc"), prefix(text));
            q.bind(QStringLiteral("khdh"), prefix(text));
        }
        if (!plate.isEmpty()) {
            // Exact plate comparison, unlike searchPartsByPlate's contains match.
            q.add(QStringLiteral(" and cphm= :cphm "));
            q.bind(QStringLiteral("cphm"), plate);
        }
        if (!day.isEmpty()) {
            // jcsj is stored with seconds: the bound carries the time of day.
            q.add(QStringLiteral(" and jcsj<= :rq1 "));
            // A time of 17:30 gives the bound "<day> 17:30:00", so promises later that day are
            // left out.
            q.bind(QStringLiteral("rq1"), day + QLatin1Char(' ') + time.toString(QStringLiteral("HH:mm:ss")));
        }
    });
    list.add(QStringLiteral(" order by djh "));
    FoundRows found;
    found.rows = list.openGrid();
    count.open();
    // count(*) comes back as one row; toInt turns its value into the count.
    found.count = count.value(QStringLiteral("expr1000")).toInt();
    count.close();
    return found;
}

PartsByPlate searchPartsByPlate(Tdbhouse &house, const QString &plate, const QString &from, const QString &to,
                                const QString &lb)
{
    const QString rq0 = dates::optionalText(QStringLiteral("日期从"), from);
    const QString rq1 = dates::optionalText(QStringLiteral("日期到"), to);
    Query list(QString(), &house);
    Query &sum = house.qsum();
    // The same fragment opens both statements' conditions; the cphm value is bound below only when
    // plate is given, as the fragment expects.
    const QString plateLike = house.dialect().likeIfGiven(plate, QStringLiteral("cphm"), QStringLiteral(":cphm"));
    // expr1001 is each row's quantity times sl*jhdj, computed by the database per row.
    list.setSql(QStringLiteral("select *,(sl*jhdj) as expr1001 from wx_pjckb where %1 ").arg(plateLike));
    sum.setSql(QStringLiteral("select sum(je) as expr1002 from wx_pjckb where %1 ").arg(plateLike));
    forBoth(list, sum, [&](Query &q) {
        if (!plate.isEmpty())
            q.bind(QStringLiteral("cphm"), likeBoth(plate));
        dates::addDayRange(q, QStringLiteral("drq"), rq0, rq1);
        if (lb != kAll) {
            q.add(QStringLiteral(" and lb= :lb "));
            q.bind(QStringLiteral("lb"), lb);
        }
        // Always present: only rows whose sfzf is "否" are listed and summed.
        q.add(QStringLiteral(" and sfzf= :sfzf "));
        q.bind(QStringLiteral("sfzf"), QStringLiteral("否"));
    });
    // Date first, then part number within a day.
    list.add(QStringLiteral(" order by drq,spbh "));
    PartsByPlate found;
    found.rows = list.openGrid();
    sum.open();
    found.total = money::round(sum.num(QStringLiteral("expr1002")));
    sum.close();
    return found;
}

ConsumptionSums searchConsumption(Tdbhouse &house, const QString &text, const QString &from, const QString &to,
                                  const QString &ygxm, const QString &czy)
{
    const QString rq0 = dates::optionalText(QStringLiteral("消费日期从"), from);
    const QString rq1 = dates::optionalText(QStringLiteral("消费日期到"), to);
    Query list(QString(), &house);
    Query &sum = house.qsum();
    // One fragment for both statements; its placeholders are bound below only when text is given.
    const QString nameOrCard = QStringLiteral("(%1 or %2 ) ").arg(house.dialect().likeIfGiven(text, QStringLiteral("khxm"), QStringLiteral(":khxm")), house.dialect().likeIfGiven(text, QStringLiteral("khkh"), QStringLiteral(":khkh")));
    list.setSql(QStringLiteral("select * from jf_xhgmb where ") + nameOrCard);
    sum.setSql(QStringLiteral("select sum(cbje) as expr1001,sum(xhje) as expr1002,sum(ylje) as expr1003 from "
                              "jf_xhgmb where ") + nameOrCard);
    forBoth(list, sum, [&](Query &q) {
        if (!text.isEmpty()) {
            q.bind(QStringLiteral("khxm"), prefix(text));
            q.bind(QStringLiteral("khkh"), prefix(text));
        }
        dates::addDayRange(q, QStringLiteral("rq"), rq0, rq1);
        if (!ygxm.isEmpty()) {
            q.add(QStringLiteral(" and ygxm= :ygxm "));
            q.bind(QStringLiteral("ygxm"), ygxm);
        }
        if (!czy.isEmpty()) {
            q.add(QStringLiteral(" and czy= :czy "));
            q.bind(QStringLiteral("czy"), czy);
        }
        // Only rows of these two purchase kinds are listed and summed.
        q.add(QStringLiteral(" and (gmlx= :gm1  or gmlx= :gm2) "));
        q.bind(QStringLiteral("gm1"), QStringLiteral("自已购买"));
        q.bind(QStringLiteral("gm2"), QStringLiteral("被介绍购买"));
    });
    list.add(QStringLiteral(" order by khxm "));
    ConsumptionSums r;
    r.rows = list.openGrid();
    sum.open();
    r.cbje = money::round(sum.num(QStringLiteral("expr1001")));
    r.xhje = money::round(sum.num(QStringLiteral("expr1002")));
    r.ylje = money::round(sum.num(QStringLiteral("expr1003")));
    sum.close();
    return r;
}

namespace {
// Reads one field from every row of sql through the shared qcx query, in the statement's order; no
// rows give an empty list.
QStringList column(Tdbhouse *house, const QString &sql, const QString &field)
{
    Query &q = house->qcx();
    q.setSql(sql);
    q.open();
    QStringList out;
    for (q.first(); !q.eof(); q.next())
        out << q.str(field);
    q.close();
    return out;
}
} // namespace

QStringList employees(Tdbhouse *house)
{
    return column(house, QStringLiteral("select * from jf_ygb order by iid "), QStringLiteral("ygxm"));
}

QStringList operatorNames(Tdbhouse *house)
{
    return column(house, QStringLiteral("select * from userk order by loginuser "), QStringLiteral("loginuser"));
}

// An operator with no userk row, or with yfjejx other than 1, gets false.
bool seesAllOperators(Tdbhouse *house, const QString &dm)
{
    Query &q = house->qcx();
    q.setSql(QStringLiteral("select yfjejx from userk where dm= :dm "));
    q.bind(QStringLiteral("dm"), dm);
    q.open();
    const bool all = !q.isEmpty() && q.num(QStringLiteral("yfjejx")) == 1;
    q.close();
    return all;
}

} // namespace queries
