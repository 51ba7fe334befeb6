/*
 * Holds the queries behind the crew commission window: the crew list, the line search with its two
 * totals, the per-crew statistics, and the wage detail that rewrites the customer, orders and
 * items tables for one crew's report. Every period search first checks both dates through
 * period(), so an empty or unreadable date stops the call before any SQL runs. Every query then
 * binds the same half-open day range and, unless queries::kAll was chosen, a crew filter. The
 * shared queries taken from Tdbhouse (qcx, qsum, qdel, qins) are reused, so each function sets its
 * own SQL before it binds and closes the query afterwards.
 */
#include "commission.h"

#include "queryops.h"
#include "shell/dates.h"
#include "shell/dbvalues.h"
#include "shell/dbware.h"
#include "shell/money.h"

#include <QSqlQueryModel>

namespace commission {

namespace {

// Holds the two checked date texts, the start day and the last day.
struct Period {
    QString rq0, rq1;
};

// Both dates are required: an empty or unreadable one is refused before anything runs.
Period period(const QString &from, const QString &to)
{
    // Whitespace-only text counts as empty and is refused with the field's name. Other text goes
    // to dates::requiredText.
    const auto required = [](const QString &field, const QString &text) {
        if (text.trimmed().isEmpty())
            throw Refusal(QStringLiteral("%1不能为空！").arg(field));
        return dates::requiredText(field, text);
    };
    // Elements of a braced list are evaluated left to right, so when both dates are bad the start
    // date is reported.
    return {required(QStringLiteral("日期从"), from), required(QStringLiteral("日期到"), to)};
}

// The lines whose day (a stored date may carry a time) lies in the period: the statement's
// " drq>= :rq0 and drq< :rq1 " with the day after the period as the second bound.
void bindPeriod(Query &q, const Period &p)
{
    q.bind(QStringLiteral("rq0"), p.rq0);
    // The upper bound is the day after the period's last day, so a line stamped at any time on
    // that last day still passes drq< :rq1.
    q.bind(QStringLiteral("rq1"), dates::dayAfterText(p.rq1));
}

void crewCondition(Query &q, const QString &crew)
{
    // The all-crews choice adds no condition. Any other crew appends its filter, which callers
    // must add before their order by or group by.
    if (crew == queries::kAll)
        return;
    q.add(QStringLiteral(" and bzmc= :bzmc "));
    q.bind(QStringLiteral("bzmc"), crew);
}

} // namespace

// Returns crew names in name order, read through the shared qcx query.
QStringList crews(Tdbhouse *house)
{
    Query &q = house->qcx();
    q.setSql(QStringLiteral("select * from wx_bzmcb order by bzmc "));
    q.open();
    QStringList out;
    for (q.first(); !q.eof(); q.next())
        out << q.str(QStringLiteral("bzmc"));
    q.close();
    return out;
}

// The total query and the list query are given the same period and crew conditions, so the totals
// match the rows shown. The list uses its own Query because openGrid hands its rows to the caller,
// while the shared qsum is closed again right after.
Lines searchLines(Tdbhouse &house, const QString &crew, const QString &from, const QString &to)
{
    const Period p = period(from, to);
    Query &sum = house.qsum();
    sum.setSql(QStringLiteral("select sum(ssje) as expr1001,sum(tcje) as expr1002 from wx_gsmxb where drq>= :rq0 and drq< :rq1 "));
    bindPeriod(sum, p);
    crewCondition(sum, crew);
    Query list(QString(), &house);
    list.setSql(QStringLiteral("select * from wx_gsmxb where drq>= :rq0 and drq< :rq1 "));
    bindPeriod(list, p);
    crewCondition(list, crew);
    list.add(QStringLiteral(" order by djh "));
    Lines found;
    found.rows = list.openGrid();
    sum.open();
    found.ssje = money::round(sum.num(QStringLiteral("expr1001")));
    found.tcje = money::round(sum.num(QStringLiteral("expr1002")));
    sum.close();
    return found;
}

// Works like searchLines, but the list groups by crew. Its per-crew sums and the total come from
// separate queries over the same conditions.
Statistics statistics(Tdbhouse &house, const QString &crew, const QString &from, const QString &to)
{
    const Period p = period(from, to);
    Query &sum = house.qsum();
    sum.setSql(QStringLiteral("select sum(tcje) as expr1001 from wx_gsmxb where drq>= :rq0 and drq< :rq1 "));
    bindPeriod(sum, p);
    crewCondition(sum, crew);
    Query list(QString(), &house);
    list.setSql(QStringLiteral("select bzmc,sum(tcje) as expr1001 from wx_gsmxb where drq>= :rq0 and drq< :rq1 "));
    bindPeriod(list, p);
    crewCondition(list, crew);
    list.add(QStringLiteral(" group by bzmc order by bzmc "));
    Statistics found;
    found.rows = list.openGrid();
    sum.open();
    found.total = money::round(sum.num(QStringLiteral("expr1001")));
    sum.close();
    return found;
}

// fillWageDetail gathers the crew's days and lines in the period. In one house->transact it
// empties the three report tables and writes one customer row for the crew, one order per day and
// one item per line. Each item's orderno is its day, which links it to that day's order.
void fillWageDetail(Tdbhouse *house, const QString &crew, const QString &from, const QString &to, const QDate &today,
                    const QString &jsr)
{
    const Period p = period(from, to);
    Query &q = house->qcx();
    q.setSql(QStringLiteral("select distinct substr(drq,1,10) as drq from wx_gsmxb where drq>= :rq0 and drq< :rq1 and bzmc= :bzmc order by drq "));
    bindPeriod(q, p);
    q.bind(QStringLiteral("bzmc"), crew);
    q.open();
    QStringList days;
    for (q.first(); !q.eof(); q.next())
        days << dbv::toDate(q.value(QStringLiteral("drq"))).toString(QStringLiteral("yyyy-MM-dd"));
    q.close();

    // Report columns are filled from commission fields: sl takes the commission ratio, dj the
    // repair amount and je the commission. A line with ssje 200, tcbl 10 and tcje 20 gives dj
    // "200.00" and je "20.00".
    struct Item {
        QString orderno, wxmc, sl, dj, je;
    };
    QList<Item> items;
    // Items are ordered by day, then iid; ixh numbers them 1, 2, 3… across the whole period, not
    // per day.
    q.setSql(QStringLiteral("select * from wx_gsmxb where drq>= :rq0 and drq< :rq1 and bzmc= :bzmc order by drq,iid "));
    bindPeriod(q, p);
    q.bind(QStringLiteral("bzmc"), crew);
    q.open();
    for (q.first(); !q.eof(); q.next())
        items.append({dbv::toDate(q.value(QStringLiteral("drq"))).toString(QStringLiteral("yyyy-MM-dd")),
                      q.str(QStringLiteral("wxmc")), dbv::number(q.num(QStringLiteral("tcbl"))),
                      QString::number(q.num(QStringLiteral("ssje")), 'f', 2),
                      QString::number(q.num(QStringLiteral("tcje")), 'f', 2)});
    q.close();

    house->transact([&] {
        Query &d = house->qdel();
        // The three deletes empty the report tables first, so only this crew's data remains for
        // the report.
        for (const char *sql : {"delete from orders ", "delete from items ", "delete from customer "}) {
            d.setSql(QString::fromLatin1(sql));
            d.exec();
        }
        Query &ins = house->qins();
        ins.setSql(QStringLiteral("insert into customer(custno,company,addr1,phone,sgdh,drq,fkqk,jzmc,jzghf,jzmc2,jzghf2,hjzmc,hjzghf,hjzmc2,hjzghf2,szmc,szghf,hszmc,hszghf,jsr)"));
        ins.add(QStringLiteral(" values(:custno,:company,:addr1,:phone,:sgdh,:drq,:fkqk,:jzmc,:jzghf,:jzmc2,:jzghf2,:hjzmc,:hjzghf,:hjzmc2,:hjzghf2,:szmc,:szghf,:hszmc,:hszghf,:jsr)"));
        // Columns that this report leaves unused are bound as empty strings, so every placeholder
        // in the statement has a value.
        for (const char *empty : {"addr1", "phone", "sgdh", "fkqk", "jzmc", "jzghf", "jzmc2", "jzghf2", "hjzmc",
                                  "hjzghf", "hjzmc2", "hjzghf2", "szmc", "szghf", "hszmc", "hszghf"})
            ins.bind(QString::fromLatin1(empty), QString());
        ins.bind(QStringLiteral("custno"), crew);
        ins.bind(QStringLiteral("company"), crew);
        ins.bind(QStringLiteral("drq"), dbv::date(today));
        ins.bind(QStringLiteral("jsr"), jsr);
        ins.exec();

        for (const QString &day : days) {
            ins.setSql(QStringLiteral("insert into orders(orderno,CustNo,sgdh,EmpNo) values(:orderno,:CustNo,:sgdh,:EmpNo)"));
            ins.bind(QStringLiteral("orderno"), day);
            ins.bind(QStringLiteral("CustNo"), crew);
            ins.bind(QStringLiteral("sgdh"), QString());
            // Every order carries EmpNo 1.
            ins.bind(QStringLiteral("EmpNo"), 1);
            ins.exec();
        }

        int ixh = 0;
        for (const Item &it : items) {
            ins.setSql(QStringLiteral("insert into items(orderno,spmc,xhgg,dw,sl,dj,je,bzsm,ixh)"));
            ins.add(QStringLiteral(" values(:orderno,:spmc,:xhgg,:dw,:sl,:dj,:je,:bzsm,:ixh)"));
            ins.bind(QStringLiteral("orderno"), it.orderno);
            ins.bind(QStringLiteral("spmc"), it.wxmc);
            // Both spmc and xhgg take the repair item name.
            ins.bind(QStringLiteral("xhgg"), it.wxmc);
            ins.bind(QStringLiteral("dw"), QString());
            ins.bind(QStringLiteral("sl"), it.sl);
            ins.bind(QStringLiteral("dj"), it.dj);
            ins.bind(QStringLiteral("je"), it.je);
            ins.bind(QStringLiteral("bzsm"), QString());
            // The pre-increment makes the first item's ixh 1.
            ins.bind(QStringLiteral("ixh"), ++ixh);
            ins.exec();
        }
    });
    // After the tables are rewritten, the datasets named Customers, Orders and LineItems are
    // closed through house->q.
    for (const char *set : {"Customers", "Orders", "LineItems"})
        house->q(QString::fromLatin1(set)).close();
}

} // namespace commission
