/*
 * Builds the overview figures, each from one statement on the qsum query of the given Tdbhouse,
 * which is opened, read row by row into the result and closed. Day ranges are bound as a half-open
 * text range, from the first day up to the text of the day after the last, so stored dates
 * carrying a time still fall inside. Days, months and age groups are laid out in C++ first, so
 * those without rows stay in the result as zeros. Amounts pass through money::round and counts
 * through whole.
 */
#include "overview.h"

#include "inventory/stockrule.h"
#include "shell/dates.h"
#include "shell/dbvalues.h"
#include "shell/dbware.h"
#include "shell/money.h"

#include <algorithm>
#include <numeric>

namespace overview {

namespace {

QString day(const QDate &d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// The stored dates whose day lies from..to, as a range of the stored text an index serves (a
// stored date may carry a time after its day).
void bindDays(Query &q, const QDate &from, const QDate &to)
{
    q.bind(QStringLiteral("rq0"), day(from));
    // Example: a `to` on the 31st binds rq1 to the text dates::dayAfterText gives for it, so a
    // stored '…-31 18:05' still sorts below rq1 and counts.
    q.bind(QStringLiteral("rq1"), dates::dayAfterText(day(to)));
}

int whole(const QVariant &v)
{
    // Counts may come back as any integer type or as null; toLongLong turns null into 0 before the
    // value is narrowed to int.
    return int(v.toLongLong());
}

// Amount half a cent or more: what the receivables window counts as still owing.
constexpr double kHalfCent = 0.005;

} // namespace

QDate monthStart(const QDate &d)
{
    return QDate(d.year(), d.month(), 1);
}

QDate monthEnd(const QDate &d)
{
    return QDate(d.year(), d.month(), d.daysInMonth());
}

double Takings::currentTotal() const
{
    return money::round(std::accumulate(current.begin(), current.end(), 0.0));
}

double Takings::beforeTotal() const
{
    return money::round(std::accumulate(before.begin(), before.end(), 0.0));
}

Takings takings(Tdbhouse *house, const QDate &month)
{
    Takings t;
    t.month = monthStart(month);
    t.previous = monthStart(t.month.addMonths(-1));
    // Every day of both months gets a zero slot, so a day without orders shows 0 and index d.day()
    // − 1 stays in range.
    t.current = QList<double>(t.month.daysInMonth(), 0.0);
    t.before = QList<double>(t.previous.daysInMonth(), 0.0);
    t.currentOrders = QList<int>(t.month.daysInMonth(), 0);
    t.beforeOrders = QList<int>(t.previous.daysInMonth(), 0);
    // The orders the order query lists for a day with its name field empty: those with a name
    // or a telephone.
    Query &q = house->qsum();
    q.setSql(QStringLiteral("select substr(drq,1,10) as rq,sum(zje) as je,count(*) as n from wx_khwxb "
                            "where drq>= :rq0 and drq< :rq1 and (khmc is not null or khdh is not null) "
                            "group by substr(drq,1,10)"));
    // One statement covers both months, from the first of the month before to the last day of the
    // chosen month; the loop sorts rows into the two lists by their month.
    bindDays(q, t.previous, monthEnd(t.month));
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        const QDate d = QDate::fromString(q.str(QStringLiteral("rq")), QStringLiteral("yyyy-MM-dd"));
        if (!d.isValid())
            continue;
        const double je = money::round(q.num(QStringLiteral("je")));
        const int n = whole(q.value(QStringLiteral("n")));
        if (monthStart(d) == t.month) {
            t.current[d.day() - 1] = je;
            t.currentOrders[d.day() - 1] = n;
        } else if (monthStart(d) == t.previous) {
            t.before[d.day() - 1] = je;
            t.beforeOrders[d.day() - 1] = n;
        }
    }
    q.close();
    return t;
}

QList<MonthMix> monthMix(Tdbhouse *house, const QDate &last)
{
    // Example: a `last` in June gives first = July of the year before, and the twelve slots run
    // from July to June.
    const QDate first = monthStart(last).addMonths(-11);
    QList<MonthMix> months;
    for (int i = 0; i < 12; ++i)
        months.append(MonthMix{first.addMonths(i)});
    Query &q = house->qsum();
    q.setSql(QStringLiteral("select substr(drq,1,7) as ny,sum(gsje) as gs,sum(pjje) as pj,sum(yhje) as yh,"
                            "sum(zje) as zj,count(*) as n from wx_khwxb "
                            "where drq>= :rq0 and drq< :rq1 and (khmc is not null or khdh is not null) "
                            "group by substr(drq,1,7)"));
    bindDays(q, first, monthEnd(last));
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        const QDate m = QDate::fromString(q.str(QStringLiteral("ny")) + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
        if (!m.isValid())
            continue;
        // The slot index counts months since first. With first in July of one year, March of the
        // next gives 12·1 + 3 − 7 = 8.
        const int i = int((m.year() - first.year()) * 12 + m.month() - first.month());
        if (i < 0 || i >= months.size())
            continue;
        MonthMix &r = months[i];
        r.labour = money::round(q.num(QStringLiteral("gs")));
        r.parts = money::round(q.num(QStringLiteral("pj")));
        r.discount = money::round(q.num(QStringLiteral("yh")));
        r.total = money::round(q.num(QStringLiteral("zj")));
        r.orders = whole(q.value(QStringLiteral("n")));
    }
    q.close();
    return months;
}

QList<AgeGroup> receivablesByAge(Tdbhouse *house, const QDate &today)
{
    // Upper bounds of the ages in days; the last group has none.
    const int upTo[] = {30, 90, 180};
    const QStringList captions = {QStringLiteral("0-30天"), QStringLiteral("31-90天"), QStringLiteral("91-180天"),
                                  QStringLiteral("180天以上")};
    QList<AgeGroup> groups;
    for (int g = 0; g < 4; ++g) {
        AgeGroup a;
        a.caption = captions[g];
        // The bounds come from upTo: group 0 is today−30..today, group 1 today−90..today−31, group
        // 2 today−180..today−91, and group 3 starts and ends at today−181 until the query results
        // widen it.
        a.to = g == 0 ? today : today.addDays(-upTo[g - 1] - 1);
        a.from = g < 3 ? today.addDays(-upTo[g]) : today.addDays(-upTo[2] - 1);
        groups.append(a);
    }
    // The group of an order by its day, the oldest group for what is older than every bound.
    // The receivables window lists the orders with a name (khmc like 'x%').
    Query &q = house->qsum();
    // The CASE tests from the newest bound down, so each order lands in the first group whose from
    // it reaches. An order dated after today is ≥ d0 and counts in group 0.
    q.setSql(QStringLiteral("select zl,sum(qkje) as je,count(distinct khmc) as kh,count(*) as n,"
                            "min(rq) as rq0,max(rq) as rq1 from "
                            "(select case when drq>= :d0 then 0 when drq>= :d1 then 1 when drq>= :d2 then 2 else 3 end as zl,"
                            "qkje,khmc,substr(drq,1,10) as rq from wx_khwxb where qkje>= :owed and khmc is not null) zlb "
                            "group by zl"));
    q.bind(QStringLiteral("d0"), day(groups[0].from));
    q.bind(QStringLiteral("d1"), day(groups[1].from));
    q.bind(QStringLiteral("d2"), day(groups[2].from));
    q.bind(QStringLiteral("owed"), kHalfCent);
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        const int g = whole(q.value(QStringLiteral("zl")));
        if (g < 0 || g > 3)
            continue;
        AgeGroup &a = groups[g];
        a.amount = money::round(q.num(QStringLiteral("je")));
        a.customers = whole(q.value(QStringLiteral("kh")));
        a.orders = whole(q.value(QStringLiteral("n")));
        const QDate oldest = QDate::fromString(q.str(QStringLiteral("rq0")), QStringLiteral("yyyy-MM-dd"));
        const QDate newest = QDate::fromString(q.str(QStringLiteral("rq1")), QStringLiteral("yyyy-MM-dd"));
        // Only the open ends move: group 3 goes back to its oldest order and group 0 forward to a
        // future-dated order, so opening the receivables window with from..to lists them all.
        if (g == 3 && oldest.isValid() && oldest < a.from)
            a.from = oldest;
        if (g == 0 && newest.isValid() && newest > a.to)
            a.to = newest;
    }
    q.close();
    return groups;
}

QList<PartFigure> topParts(Tdbhouse *house, const QDate &from, const QDate &to, int limit)
{
    Query &q = house->qsum();
    // The ties on spbh, spmc and xhgg keep the top `limit` the same from run to run when amounts
    // are equal.
    q.setSql(QStringLiteral("select spbh,spmc,xhgg,sum(sl) as sl,sum(je) as je from wx_pjckb "
                            "where drq>= :rq0 and drq< :rq1 and lb= :lb "
                            "group by spbh,spmc,xhgg order by sum(je) desc,spbh,spmc,xhgg limit :n"));
    bindDays(q, from, to);
    q.bind(QStringLiteral("lb"), stock::kProduct);
    q.bind(QStringLiteral("n"), limit);
    q.open();
    QList<PartFigure> out;
    for (q.first(); !q.eof(); q.next())
        out.append({q.str(QStringLiteral("spbh")), q.str(QStringLiteral("spmc")), q.str(QStringLiteral("xhgg")),
                    money::quantity(q.num(QStringLiteral("sl"))), money::round(q.num(QStringLiteral("je"))), {}});
    q.close();
    return out;
}

QList<PartFigure> idleStock(Tdbhouse *house, const QDate &today, int days, int limit)
{
    // The newest issue of the item, on a repair order or a valid warehouse issue, must be older
    // than `since`; each look-up is one probe of the item's issues by their newest date.
    Query &q = house->qsum();
    // A stock row with kcsl above 0 and kcje of at least half a cent is kept only when neither
    // issue table has a line with the same spbh, spmc and xhgg dated on or after since. Warehouse
    // lines count only when sfzf is 否. The two scalar subqueries bring back each table's newest
    // issue day for display.
    q.setSql(QStringLiteral(
        "select spbh,spmc,xhgg,kcsl,kcje,"
        "(select max(p.drq) from wx_pjckb p where p.spbh=k.spbh and p.spmc=k.spmc and p.xhgg=k.xhgg) as wxrq,"
        "(select max(c.drq) from jf_ckmxb c where c.spbh=k.spbh and c.spmc=k.spmc and c.xhgg=k.xhgg "
        "and c.sfzf= :sfzf) as ckrq "
        "from jf_kcb k where kcje>= :worth and kcsl>0 "
        "and not exists (select 1 from wx_pjckb p where p.spbh=k.spbh and p.spmc=k.spmc and p.xhgg=k.xhgg "
        "and p.drq>= :since) "
        "and not exists (select 1 from jf_ckmxb c where c.spbh=k.spbh and c.spmc=k.spmc and c.xhgg=k.xhgg "
        "and c.drq>= :since2 and c.sfzf= :sfzf2) "
        "order by kcje desc,spbh,spmc,xhgg limit :n"));
    // Example: days = 180 sets since to today minus 180 days. An item last issued 180 days ago is
    // therefore not idle, and one last issued 181 days ago is.
    const QString since = day(today.addDays(-days));
    q.bind(QStringLiteral("sfzf"), QStringLiteral("否"));
    q.bind(QStringLiteral("sfzf2"), QStringLiteral("否"));
    q.bind(QStringLiteral("worth"), kHalfCent);
    q.bind(QStringLiteral("since"), since);
    q.bind(QStringLiteral("since2"), since);
    q.bind(QStringLiteral("n"), limit);
    q.open();
    QList<PartFigure> out;
    for (q.first(); !q.eof(); q.next()) {
        // yyyy-MM-dd texts sort like dates, so std::max picks the later of the two newest days. An
        // empty text sorts below any date, so a missing side yields the other one, and when both
        // are missing the result is empty.
        const QString a = q.str(QStringLiteral("wxrq")).left(10), b = q.str(QStringLiteral("ckrq")).left(10);
        out.append({q.str(QStringLiteral("spbh")), q.str(QStringLiteral("spmc")), q.str(QStringLiteral("xhgg")),
                    money::quantity(q.num(QStringLiteral("kcsl"))), money::round(q.num(QStringLiteral("kcje"))),
                    std::max(a, b)});
    }
    q.close();
    return out;
}

QList<CrewFigure> crews(Tdbhouse *house, const QDate &from, const QDate &to)
{
    Query &q = house->qsum();
    // count(distinct djh) counts an order once however many labour lines of that crew it has;
    // lines with a null bzmc form one group.
    q.setSql(QStringLiteral("select bzmc,count(distinct djh) as n,sum(ssje) as je from wx_gsmxb "
                            "where drq>= :rq0 and drq< :rq1 group by bzmc order by sum(ssje) desc,bzmc"));
    bindDays(q, from, to);
    q.open();
    QList<CrewFigure> out;
    for (q.first(); !q.eof(); q.next())
        out.append({q.str(QStringLiteral("bzmc")), whole(q.value(QStringLiteral("n"))),
                    money::round(q.num(QStringLiteral("je")))});
    q.close();
    return out;
}

} // namespace overview
