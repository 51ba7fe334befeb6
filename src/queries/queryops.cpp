#include "queryops.h"

#include "repair/wxprintops.h"
#include "shell/dates.h"
#include "shell/dbvalues.h"
#include "shell/dbware.h"
#include "shell/money.h"
#include "shell/sqldialect.h"

#include <functional>

namespace queries {

namespace {

// The same conditions go into a list and its sums.
void forBoth(Query &a, Query &b, const std::function<void(Query &)> &f)
{
    f(a);
    f(b);
}

QString likeBoth(const QString &text)
{
    return QLatin1Char('%') + text + QLatin1Char('%');
}

QString prefix(const QString &text)
{
    return text + QLatin1Char('%');
}

} // namespace

QSqlQueryModel *resultModel(Tdbhouse *house, const QString &name)
{
    return house->q(name).model();
}

void closeResults(Tdbhouse *house, const QStringList &names)
{
    for (const QString &n : names)
        house->q(n).close();
}


// ---------------------------------------------------------------- repair order query

namespace {
// The order query's conditions, written after "where": only those given (an empty field is no
// condition, so an emptied search reads the orders through no LIKE '%' on each).
void orderConditions(Tdbhouse *house, Query &q, const OrderSearch &s, const QString &rq0, const QString &rq1)
{
    if (!s.text.isEmpty()) {
        q.add(QStringLiteral(" and (%1 or %2 ) ").arg(house->dialect().like(QStringLiteral("khmc"), QStringLiteral(":khmc")), house->dialect().like(QStringLiteral("khdh"), QStringLiteral(":khdh"))));
        q.bind(QStringLiteral("khmc"), likeBoth(s.text));
        q.bind(QStringLiteral("khdh"), likeBoth(s.text));
    }
    dates::addDayRange(q, QStringLiteral("drq"), rq0, rq1);
    if (!s.plate.isEmpty()) {
        q.add(QStringLiteral(" and %1 ").arg(house->dialect().like(QStringLiteral("cphm"), QStringLiteral(":cphm"))));
        q.bind(QStringLiteral("cphm"), likeBoth(s.plate));
    }
    if (s.visited != kAll) {
        q.add(QStringLiteral(" and sfhf= :sfhf "));
        q.bind(QStringLiteral("sfhf"), s.visited);
    }
}

struct OrderDays {
    QString rq0, rq1;
};

OrderDays orderDays(Tdbhouse *house, const OrderSearch &s)
{
    try {
        return {dates::optionalText(QStringLiteral("填单日期从"), s.from), dates::optionalText(QStringLiteral("填单日期到"), s.to)};
    } catch (const DbError &) {
        // A refused condition leaves no list of an earlier search behind.
        for (const QString &slot : {kOrderListSlot, kOrderLabourSlot, kOrderPartsSlot})
            house->closeSlot(slot);
        throw;
    }
}
} // namespace

void listOrders(Tdbhouse *house, const OrderSearch &s)
{
    const OrderDays days = orderDays(house, s);
    Query &list = house->q(kOrderListSlot);
    list.setSql(QStringLiteral("select * from wx_khwxb where 1=1 "));
    orderConditions(house, list, s, days.rq0, days.rq1);
    list.add(QStringLiteral(" order by djh "));
    list.openModel();
    loadOrderLines(house, dbv::text(list.modelValue(0, QStringLiteral("djh"))));
}

OrderSums sumOrders(Tdbhouse *house, const OrderSearch &s)
{
    const OrderDays days = orderDays(house, s);
    Query &sum = house->qsum();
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
    sum.close();
    return r;
}

OrderSums searchOrders(Tdbhouse *house, const OrderSearch &s)
{
    listOrders(house, s);
    return sumOrders(house, s);
}

void loadOrderLines(Tdbhouse *house, const QString &djh)
{
    Query &lab = house->q(queries::kOrderLabourSlot);
    lab.setSql(QStringLiteral(" select * from wx_gsmxb where djh= :djh "));
    lab.bind(QStringLiteral("djh"), djh);
    lab.openModel();
    Query &parts = house->q(queries::kOrderPartsSlot);
    parts.setSql(QStringLiteral(" select * from wx_pjckb where djh= :djh "));
    parts.bind(QStringLiteral("djh"), djh);
    parts.openModel();
}

namespace {
repair::OrderDocument stored(Tdbhouse *house, const QString &djh)
{
    repair::OrderDocument doc;
    if (!repair::readStoredOrder(house, djh, &doc))
        throw DbError(QStringLiteral("维修单%1已不存在！").arg(djh));
    return doc;
}
} // namespace

QString reprintOrder(Tdbhouse *house, const QString &djh)
{
    return repair::fillOrderPrintTables(house, stored(house, djh));
}

void reprintApproval(Tdbhouse *house, const QString &djh, const QDate &today)
{
    repair::fillApprovalPrintTable(house, stored(house, djh), today);
}

// ---------------------------------------------------------------- detail queries

int searchPromised(Tdbhouse *house, const QString &text, const QString &plate, const QString &date,
                   const QTime &time)
{
    const QString day = dates::optionalText(QStringLiteral("承诺交车时间"), date);
    Query &q = house->q(kPromisedTimeSlot);
    q.setSql(QStringLiteral("select * from wx_khwxb where 1=1 "));
    if (!text.isEmpty()) {
        q.add(QStringLiteral(" and (%1 or %2 ) ").arg(house->dialect().like(QStringLiteral("khmc"), QStringLiteral(":khmc")), house->dialect().like(QStringLiteral("khdh"), QStringLiteral(":khdh"))));
        q.bind(QStringLiteral("khmc"), prefix(text));
        q.bind(QStringLiteral("khdh"), prefix(text));
    }
    if (!plate.isEmpty()) {
        q.add(QStringLiteral(" and cphm= :cphm "));
        q.bind(QStringLiteral("cphm"), plate);
    }
    if (!day.isEmpty()) {
        // jcsj is stored with seconds: the bound carries the time of day.
        q.add(QStringLiteral(" and jcsj<= :rq1 "));
        q.bind(QStringLiteral("rq1"), day + QLatin1Char(' ') + time.toString(QStringLiteral("HH:mm:ss")));
    }
    q.add(QStringLiteral(" order by djh "));
    q.openModel();
    return q.modelRowCount();
}

double searchPartsByPlate(Tdbhouse *house, const QString &plate, const QString &from, const QString &to,
                          const QString &lb)
{
    const QString rq0 = dates::optionalText(QStringLiteral("日期从"), from);
    const QString rq1 = dates::optionalText(QStringLiteral("日期到"), to);
    Query &list = house->q(queries::kPromisedSlot);
    Query &sum = house->qsum();
    const QString plateLike = house->dialect().likeIfGiven(plate, QStringLiteral("cphm"), QStringLiteral(":cphm"));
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
        q.add(QStringLiteral(" and sfzf= :sfzf "));
        q.bind(QStringLiteral("sfzf"), QStringLiteral("否"));
    });
    list.add(QStringLiteral(" order by drq,spbh "));
    list.openModel();
    sum.open();
    const double total = money::round(sum.num(QStringLiteral("expr1002")));
    sum.close();
    return total;
}

ConsumptionSums searchConsumption(Tdbhouse *house, const QString &text, const QString &from, const QString &to,
                                  const QString &ygxm, const QString &czy)
{
    const QString rq0 = dates::optionalText(QStringLiteral("消费日期从"), from);
    const QString rq1 = dates::optionalText(QStringLiteral("消费日期到"), to);
    Query &list = house->q(queries::kConsumptionSlot);
    Query &sum = house->qsum();
    const QString nameOrCard = QStringLiteral("(%1 or %2 ) ").arg(house->dialect().likeIfGiven(text, QStringLiteral("khxm"), QStringLiteral(":khxm")), house->dialect().likeIfGiven(text, QStringLiteral("khkh"), QStringLiteral(":khkh")));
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
        q.add(QStringLiteral(" and (gmlx= :gm1  or gmlx= :gm2) "));
        q.bind(QStringLiteral("gm1"), QStringLiteral("自已购买"));
        q.bind(QStringLiteral("gm2"), QStringLiteral("被介绍购买"));
    });
    list.add(QStringLiteral(" order by khxm "));
    list.openModel();
    sum.open();
    ConsumptionSums r;
    r.cbje = money::round(sum.num(QStringLiteral("expr1001")));
    r.xhje = money::round(sum.num(QStringLiteral("expr1002")));
    r.ylje = money::round(sum.num(QStringLiteral("expr1003")));
    sum.close();
    return r;
}

namespace {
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
