// The figures of the overview on a small workshop: orders over two months (one of them with a
// time after its day, amounts in cents), receipts, two crews, stock with and without issues, an
// empty month; and each figure against the window its bar opens, which must list exactly what
// it sums.
#include "fixture.h"
#include "accounts/ledger.h"
#include "queries/commission.h"
#include "queries/overview.h"
#include "queries/queryops.h"
#include "shell/dbvalues.h"
#include "stockdocs/stockdocs.h"

#include <QSqlQueryModel>
#include <QSet>
#include <QSqlRecord>
#include <QtTest>

namespace {

// kMonth is the month most of twoMonths' orders fall in. kToday is a fixed today for the age
// groups and for idle stock, so those figures do not move with the clock.
const QDate kMonth(2025, 3, 1);
const QDate kToday(2025, 4, 10);

// zje is gsje + pjje − yhje. An fkje of −1 means paid in full: fkje = zje and qkje = 0. Otherwise
// qkje = zje − fkje; for WX1009, 9.004 − 9 = 0.004 is owed. khdh is 1390000 plus the last four
// characters of djh, so WX0001 gives 13900000001.
void order(Fixture &fx, const QString &djh, const QString &drq, const QString &khmc, double gsje, double pjje, double yhje,
           double fkje = -1)
{
    const double zje = gsje + pjje - yhje;
    fx.exec(QStringLiteral("insert into wx_khwxb (djh, drq, khmc, khdh, gsje, pjje, yhje, zje, fkje, qkje) "
                           "values (:djh, :drq, :khmc, :khdh, :gsje, :pjje, :yhje, :zje, :fkje, :qkje)"),
            {{"djh", djh}, {"drq", drq}, {"khmc", khmc}, {"khdh", QStringLiteral("1390000") + djh.right(4)},
             {"gsje", gsje}, {"pjje", pjje}, {"yhje", yhje}, {"zje", zje}, {"fkje", fkje < 0 ? zje : fkje},
             {"qkje", fkje < 0 ? 0.0 : zje - fkje}});
}

// gsje and ssje receive the same amount, and wxmc is always 保养.
void labour(Fixture &fx, const QString &djh, const QString &drq, const QString &crew, double ssje)
{
    fx.exec(QStringLiteral("insert into wx_gsmxb (djh, drq, wxmc, bzmc, gsje, ssje) values (:djh, :drq, '保养', :bzmc, :g, :s)"),
            {{"djh", djh}, {"drq", drq}, {"bzmc", crew}, {"g", ssje}, {"s", ssje}});
}

// dj is derived as je / sl, so two units for 30.0 cost 15 each. lb defaults to 产品类; service lines
// pass 服务类.
void part(Fixture &fx, const QString &djh, const QString &drq, const QString &spbh, const QString &spmc, double sl,
          double je, const QString &lb = QStringLiteral("产品类"))
{
    fx.exec(QStringLiteral("insert into wx_pjckb (djh, drq, spbh, spmc, xhgg, sl, dj, je, lb) "
                           "values (:djh, :drq, :spbh, :spmc, 'A', :sl, :dj, :je, :lb)"),
            {{"djh", djh}, {"drq", drq}, {"spbh", spbh}, {"spmc", spmc}, {"sl", sl}, {"dj", je / sl}, {"je", je}, {"lb", lb}});
}

void stockRow(Fixture &fx, const QString &spbh, const QString &spmc, double kcsl, double kcje)
{
    fx.exec(QStringLiteral("insert into jf_kcb (spbh, spmc, xhgg, kcsl, kcje, lb) values (:spbh, :spmc, 'A', :sl, :je, '产品类')"),
            {{"spbh", spbh}, {"spmc", spmc}, {"sl", kcsl}, {"je", kcje}});
}

// Each issue is one unit for 10 under document CK1. sfzf decides whether idleStock counts the
// issue.
void issue(Fixture &fx, const QString &spbh, const QString &spmc, const QDate &drq, const QString &sfzf)
{
    fx.exec(QStringLiteral("insert into jf_ckmxb (djh, spbh, spmc, xhgg, sl, dj, je, drq, llr, sfzf) "
                           "values ('CK1', :spbh, :spmc, 'A', 1, 10, 10, :drq, '机修组', :sfzf)"),
            {{"spbh", spbh}, {"spmc", spmc}, {"drq", drq.toString(Qt::ISODate)}, {"sfzf", sfzf}});
}

// Orders in February and March 2025 (and one on each side), with their labour and parts lines.
void twoMonths(Fixture &fx)
{
    // March: WX0001 50.05 + 60.05 − 10 = 100.10, WX0002 0.10, WX0003 0.20, WX0004 200 − 0.01 =
    // 199.99, total 300.39. February: WX0005 50.33 and WX0006 2.5, total 52.83. WX0007 (April,
    // 999) and WX0008 (January, 888) lie just outside these two months.
    order(fx, QStringLiteral("WX0001"), QStringLiteral("2025-03-05"), QStringLiteral("张三"), 50.05, 60.05, 10);
    order(fx, QStringLiteral("WX0002"), QStringLiteral("2025-03-05 10:30:00"), QStringLiteral("李四"), 0.1, 0, 0);
    order(fx, QStringLiteral("WX0003"), QStringLiteral("2025-03-05"), QStringLiteral("王五"), 0, 0.2, 0);
    order(fx, QStringLiteral("WX0004"), QStringLiteral("2025-03-31"), QStringLiteral("张三"), 100, 100, 0.01);
    order(fx, QStringLiteral("WX0005"), QStringLiteral("2025-02-28"), QStringLiteral("李四"), 20, 30.33, 0);
    order(fx, QStringLiteral("WX0006"), QStringLiteral("2025-02-01"), QStringLiteral("王五"), 1, 2, 0.5);
    order(fx, QStringLiteral("WX0007"), QStringLiteral("2025-04-01"), QStringLiteral("王五"), 999, 0, 0);
    order(fx, QStringLiteral("WX0008"), QStringLiteral("2025-01-31"), QStringLiteral("王五"), 888, 0, 0);
    labour(fx, QStringLiteral("WX0001"), QStringLiteral("2025-03-05"), QStringLiteral("机修组"), 30.1);
    labour(fx, QStringLiteral("WX0001"), QStringLiteral("2025-03-05"), QStringLiteral("机修组"), 19.95);
    labour(fx, QStringLiteral("WX0004"), QStringLiteral("2025-03-31"), QStringLiteral("机修组"), 100);
    labour(fx, QStringLiteral("WX0002"), QStringLiteral("2025-03-05 10:30:00"), QStringLiteral("钣喷组"), 0.1);
    labour(fx, QStringLiteral("WX0005"), QStringLiteral("2025-02-28"), QStringLiteral("钣喷组"), 20);
    part(fx, QStringLiteral("WX0001"), QStringLiteral("2025-03-05"), QStringLiteral("JY01"), QStringLiteral("机油"), 1, 30.05);
    part(fx, QStringLiteral("WX0001"), QStringLiteral("2025-03-05"), QStringLiteral("JY01"), QStringLiteral("机油"), 2, 30.0);
    part(fx, QStringLiteral("WX0003"), QStringLiteral("2025-03-05"), QStringLiteral("LB01"), QStringLiteral("机滤"), 1, 0.2);
    part(fx, QStringLiteral("WX0004"), QStringLiteral("2025-03-31"), QStringLiteral("SC01"), QStringLiteral("刹车片"), 1, 100);
    part(fx, QStringLiteral("WX0004"), QStringLiteral("2025-03-31"), QStringLiteral("FW01"), QStringLiteral("洗车"), 1, 500,
         QStringLiteral("服务类"));
    part(fx, QStringLiteral("WX0005"), QStringLiteral("2025-02-28"), QStringLiteral("LB01"), QStringLiteral("机滤"), 1, 900);
}

} // namespace

class TestOverview : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void takingsPerDayOfTwoMonths();
    void monthMixOverTwelveMonths();
    void emptyMonth();
    void receivablesByAge();
    void topPartsAndCrews();
    void idleStock();
    void figuresAgreeWithTheListsTheyOpen();
};

void TestOverview::initTestCase()
{
    QH_SKIP_WITHOUT_SERVER();
}

void TestOverview::takingsPerDayOfTwoMonths()
{
    Fixture fx;
    twoMonths(fx);
    // Any day of March selects March. current holds one amount per day, indexed from day 1 at 0.
    // before holds the previous month, 28 days in 2025.
    const overview::Takings t = overview::takings(fx.house, QDate(2025, 3, 17));
    QCOMPARE(t.month, kMonth);
    QCOMPARE(t.previous, QDate(2025, 2, 1));
    QCOMPARE(t.current.size(), 31);
    QCOMPARE(t.before.size(), 28);
    // 100.10 + 0.10 (dated with a time) + 0.20: to the cent, not 100.39999.
    QCOMPARE(t.current[4], 100.4);
    // All three orders of 5 March count, the one with a time included.
    QCOMPARE(t.currentOrders[4], 3);
    // Index 30 is 31 March: WX0004 alone, 199.99.
    QCOMPARE(t.current[30], 199.99);
    QCOMPARE(t.before[27], 50.33);
    QCOMPARE(t.before[0], 2.5);
    QCOMPARE(t.current[0], 0.0);
    QCOMPARE(t.currentTotal(), 300.39);
    QCOMPARE(t.beforeTotal(), 52.83);
    // A month of 30 days beside one of 31.
    const overview::Takings april = overview::takings(fx.house, QDate(2025, 4, 30));
    QCOMPARE(april.current.size(), 30);
    // April's previous month is March, so it must equal March's own figures day by day.
    QCOMPARE(april.before, t.current);
    QCOMPARE(april.current[0], 999.0);
}

void TestOverview::monthMixOverTwelveMonths()
{
    Fixture fx;
    twoMonths(fx);
    // Twelve months, oldest first, ending with the month of the given date: April 2024 to March
    // 2025.
    const QList<overview::MonthMix> months = overview::monthMix(fx.house, QDate(2025, 3, 9));
    QCOMPARE(months.size(), 12);
    QCOMPARE(months.first().month, QDate(2024, 4, 1));
    QCOMPARE(months.last().month, kMonth);
    const overview::MonthMix &march = months[11];
    // parts is 160.25, the sum of the order headers' pjje, not the 660.25 of March's parts lines.
    // Discount is 10 + 0.01.
    QCOMPARE(march.labour, 150.15);
    QCOMPARE(march.parts, 160.25);
    QCOMPARE(march.discount, 10.01);
    QCOMPARE(march.total, 300.39);
    QCOMPARE(march.orders, 4);
    // February: labour 20 + 1, parts 30.33 + 2, discount 0.5. months[9] is January, with WX0008
    // only.
    QCOMPARE(months[10].labour, 21.0);
    QCOMPARE(months[10].parts, 32.33);
    QCOMPARE(months[10].discount, 0.5);
    QCOMPARE(months[9].total, 888.0);
    QCOMPARE(months[0].orders, 0);
    QCOMPARE(months[0].total, 0.0);
}

// A month without an order: every day 0, every list empty, the month before still shown.
void TestOverview::emptyMonth()
{
    Fixture fx;
    twoMonths(fx);
    const QDate june(2025, 6, 1);
    // June has 30 days and May 31; no order falls in either.
    const overview::Takings t = overview::takings(fx.house, june);
    QCOMPARE(t.current, QList<double>(30, 0.0));
    QCOMPARE(t.before, QList<double>(31, 0.0));
    QCOMPARE(t.currentTotal(), 0.0);
    QVERIFY(overview::topParts(fx.house, june, overview::monthEnd(june)).isEmpty());
    QVERIFY(overview::crews(fx.house, june, overview::monthEnd(june)).isEmpty());
    const QList<overview::MonthMix> months = overview::monthMix(fx.house, june);
    QCOMPARE(months.last().orders, 0);
    // With June last, index 9 is April, which holds WX0007's 999.
    QCOMPARE(months[9].total, 999.0); // April
    // An empty database: four age groups of nothing, no idle stock.
    Fixture empty;
    const QList<overview::AgeGroup> ages = overview::receivablesByAge(empty.house, kToday);
    QCOMPARE(ages.size(), 4);
    for (const overview::AgeGroup &a : ages) {
        QCOMPARE(a.amount, 0.0);
        QCOMPARE(a.customers, 0);
    }
    // With no order at all, the oldest group starts 181 days before today. In receivablesByAge it
    // starts at the oldest owed order instead.
    QCOMPARE(ages[3].from, kToday.addDays(-181));
    QVERIFY(overview::idleStock(empty.house, kToday).isEmpty());
}

// Bounds from 2025-04-10: 30 days back is 2025-03-11, 90 is 2025-01-10 and 180 is 2024-10-12.
// 0-30天: WX1001 10.1 + WX1002 5.05 (dated on its bound, with a time) + WX1007 2 = 17.15. WX1007 is
// dated after today and stretches the group's end to 04-20. WX1009's 0.004 is not counted. 31-90天:
// WX1003 20 − 15.5 = 4.5. 91-180天: WX1004 is fully paid. 180天以上: 王五's 3 + 1 over two orders.
void TestOverview::receivablesByAge()
{
    Fixture fx;
    // Day by day around the bounds of the groups (today 2025-04-10).
    order(fx, QStringLiteral("WX1001"), QStringLiteral("2025-04-10"), QStringLiteral("张三"), 10.1, 0, 0, 0);
    order(fx, QStringLiteral("WX1002"), QStringLiteral("2025-03-11 18:00:00"), QStringLiteral("李四"), 5.05, 0, 0, 0);
    order(fx, QStringLiteral("WX1003"), QStringLiteral("2025-03-10"), QStringLiteral("张三"), 20, 0, 0, 0);
    order(fx, QStringLiteral("WX1004"), QStringLiteral("2024-10-12"), QStringLiteral("张三"), 7, 0, 0, 0);
    order(fx, QStringLiteral("WX1005"), QStringLiteral("2024-10-11"), QStringLiteral("王五"), 3, 0, 0, 0);
    order(fx, QStringLiteral("WX1006"), QStringLiteral("2023-01-01"), QStringLiteral("王五"), 1, 0, 0, 0);
    order(fx, QStringLiteral("WX1007"), QStringLiteral("2025-04-20"), QStringLiteral("赵六"), 2, 0, 0, 0);
    order(fx, QStringLiteral("WX1008"), QStringLiteral("2025-04-01"), QStringLiteral("钱七"), 50, 0, 0, 50); // paid
    order(fx, QStringLiteral("WX1009"), QStringLiteral("2025-04-01"), QStringLiteral("孙八"), 9.004, 0, 0, 9); // owes 0.004
    // Receipts through the ledger: WX1003 pays 15.50 of 20 later; WX1004 pays all.
    const auto receive = [&](const QString &djh, const QString &khmc, const QString &amount) {
        accounts::EntryInput in{djh, khmc, {}, {}, {}, {}, amount, QStringLiteral("2025-04-09")};
        accounts::addEntry(fx.house, accounts::receivables(), in, QStringLiteral("管理员"), QStringLiteral("01"));
    };
    receive(QStringLiteral("WX1003"), QStringLiteral("张三"), QStringLiteral("15.5"));
    receive(QStringLiteral("WX1004"), QStringLiteral("张三"), QStringLiteral("7"));

    const QList<overview::AgeGroup> ages = overview::receivablesByAge(fx.house, kToday);
    QCOMPARE(ages.size(), 4);
    struct Expected {
        const char *caption;
        double amount;
        int customers, orders;
        QDate from, to;
    };
    const Expected expected[] = {
        {"0-30天", 17.15, 3, 3, QDate(2025, 3, 11), QDate(2025, 4, 20)},
        {"31-90天", 4.5, 1, 1, QDate(2025, 1, 10), QDate(2025, 3, 10)},
        {"91-180天", 0, 0, 0, QDate(2024, 10, 12), QDate(2025, 1, 9)},
        {"180天以上", 4, 1, 2, QDate(2023, 1, 1), QDate(2024, 10, 11)},
    };
    for (int g = 0; g < 4; ++g) {
        QCOMPARE(ages[g].caption, QString::fromUtf8(expected[g].caption));
        QCOMPARE(ages[g].amount, expected[g].amount);
        QCOMPARE(ages[g].customers, expected[g].customers);
        QCOMPARE(ages[g].orders, expected[g].orders);
        QCOMPARE(ages[g].from, expected[g].from);
        QCOMPARE(ages[g].to, expected[g].to);
    }
}

void TestOverview::topPartsAndCrews()
{
    Fixture fx;
    twoMonths(fx);
    // March's product lines only: SC01 100, JY01 30.05 + 30.0 over 3 units, LB01 0.2. The 500
    // service line and February's 900 filter line are left out. The fourth argument in the call
    // below caps the number of rows.
    const QList<overview::PartFigure> top = overview::topParts(fx.house, kMonth, overview::monthEnd(kMonth));
    // Service lines and February's lines are not among them; two lines of one part are one row.
    QCOMPARE(top.size(), 3);
    QCOMPARE(top[0].spbh, QStringLiteral("SC01"));
    QCOMPARE(top[0].amount, 100.0);
    QCOMPARE(top[1].spbh, QStringLiteral("JY01"));
    QCOMPARE(top[1].amount, 60.05);
    QCOMPARE(top[1].quantity, 3.0);
    QCOMPARE(top[2].spmc, QStringLiteral("机滤"));
    QCOMPARE(top[2].amount, 0.2);
    QCOMPARE(overview::topParts(fx.house, kMonth, overview::monthEnd(kMonth), 1).size(), 1);

    // 机修组 is 30.1 + 19.95 + 100 = 150.05 over two distinct orders. 钣喷组 has only WX0002's 0.1,
    // because WX0005's line is February's.
    const QList<overview::CrewFigure> crews = overview::crews(fx.house, kMonth, overview::monthEnd(kMonth));
    QCOMPARE(crews.size(), 2);
    QCOMPARE(crews[0].crew, QStringLiteral("机修组"));
    QCOMPARE(crews[0].orders, 2); // two lines of WX0001 and one of WX0004
    QCOMPARE(crews[0].labour, 150.05);
    QCOMPARE(crews[1].crew, QStringLiteral("钣喷组"));
    QCOMPARE(crews[1].orders, 1);
    QCOMPARE(crews[1].labour, 0.1);
}

void TestOverview::idleStock()
{
    Fixture fx;
    stockRow(fx, QStringLiteral("K1"), QStringLiteral("上周修车用过"), 5, 500);
    part(fx, QStringLiteral("WX1"), kToday.addDays(-7).toString(Qt::ISODate), QStringLiteral("K1"), QStringLiteral("上周修车用过"), 1, 10);
    stockRow(fx, QStringLiteral("K2"), QStringLiteral("从未出库"), 3, 300.3);
    stockRow(fx, QStringLiteral("K3"), QStringLiteral("200天前领料"), 1, 100);
    issue(fx, QStringLiteral("K3"), QStringLiteral("200天前领料"), kToday.addDays(-200), QStringLiteral("否"));
    stockRow(fx, QStringLiteral("K4"), QStringLiteral("近期领料已作废"), 2, 50);
    issue(fx, QStringLiteral("K4"), QStringLiteral("近期领料已作废"), kToday.addDays(-20), QStringLiteral("是"));
    part(fx, QStringLiteral("WX2"), kToday.addDays(-400).toString(Qt::ISODate), QStringLiteral("K4"), QStringLiteral("近期领料已作废"), 1, 10);
    stockRow(fx, QStringLiteral("K5"), QStringLiteral("没有库存"), 0, 0);
    stockRow(fx, QStringLiteral("K6"), QStringLiteral("整180天前领料"), 1, 900);
    issue(fx, QStringLiteral("K6"), QStringLiteral("整180天前领料"), kToday.addDays(-180), QStringLiteral("否"));

    const QList<overview::PartFigure> idle = overview::idleStock(fx.house, kToday);
    QStringList found;
    for (const overview::PartFigure &p : idle)
        found << QStringLiteral("%1 %2 %3 %4").arg(p.spbh, dbv::money(p.amount), dbv::number(p.quantity), p.lastIssued);
    QCOMPARE(found, (QStringList{QStringLiteral("K2 300.30 3 "),
                                 QStringLiteral("K3 100.00 1 ") + kToday.addDays(-200).toString(Qt::ISODate),
                                 QStringLiteral("K4 50.00 2 ") + kToday.addDays(-400).toString(Qt::ISODate)}));
    // The third argument is the idle threshold in days; the fourth caps the result at two rows.
    QCOMPARE(overview::idleStock(fx.house, kToday, 180, 2).size(), 2);
}

// Every bar sums the rows of the list it opens, with the conditions it opens it with: the order
// query for each day of both months and for the month, the receivables of each age group, the
// repair-parts lines of each part, the commission lines of each crew.
void TestOverview::figuresAgreeWithTheListsTheyOpen()
{
    Fixture fx;
    twoMonths(fx);
    // WX2001 owes 10.3 − 0.15 = 10.15 on 20 March. WX2002 owes 40 from June 2024, so more than one
    // age group has something to compare.
    order(fx, QStringLiteral("WX2001"), QStringLiteral("2025-03-20"), QStringLiteral("张三"), 10.1, 0.2, 0, 0.15);
    order(fx, QStringLiteral("WX2002"), QStringLiteral("2024-06-01"), QStringLiteral("李四"), 40, 0, 0, 0);
    const auto day = [](const QDate &d) { return d.toString(QStringLiteral("yyyy-MM-dd")); };

    const overview::Takings t = overview::takings(fx.house, kMonth);
    int compared = 0;
    // Each day of both months is compared with the order query for that single day. The 1 + on
    // both sides is needed because qFuzzyCompare fails whenever one of its arguments is 0.
    for (const auto &[first, amounts] : {std::pair{t.month, t.current}, std::pair{t.previous, t.before}})
        for (int i = 0; i < amounts.size(); ++i) {
            const QString d = day(first.addDays(i));
            const queries::OrderSums sums = queries::searchOrders(*fx.house, {QString(), d, d, QString(), queries::kAll}).sums;
            QVERIFY2(qFuzzyCompare(1 + sums.zje, 1 + amounts[i]), qPrintable(d));
            compared += amounts[i] != 0;
        }
    // The days with takings are 5, 20 and 31 March and 1 and 28 February: five. The count proves
    // the loop compared real amounts rather than only zeros.
    QCOMPARE(compared, 5);
    const overview::MonthMix march = overview::monthMix(fx.house, kMonth).last();
    const queries::OrderSums month =
        queries::searchOrders(*fx.house, {QString(), day(kMonth), day(overview::monthEnd(kMonth)), QString(), queries::kAll}).sums;
    QCOMPARE(month.zje, march.total);
    QCOMPARE(month.yhje, march.discount);

    // The groups are computed from the real current date, so their bounds move. Each still has to
    // match the open receivables it lists. Every row is fetched before summing, and the amounts
    // are compared at the cent.
    for (const overview::AgeGroup &a : overview::receivablesByAge(fx.house, QDate::currentDate())) {
        accounts::Search s;
        s.from = day(a.from);
        s.to = day(a.to);
        s.state = accounts::Settled::Open;
        const std::unique_ptr<QSqlQueryModel> m = accounts::searchReceivables(*fx.house, s, false);
        while (m->canFetchMore())
            m->fetchMore();
        double owed = 0;
        QSet<QString> customers;
        for (int r = 0; r < m->rowCount(); ++r) {
            owed += m->record(r).value(QStringLiteral("qkje")).toDouble();
            customers << m->record(r).value(QStringLiteral("khmc")).toString();
        }
        QCOMPARE(dbv::money(owed), dbv::money(a.amount));
        QCOMPARE(m->rowCount(), a.orders);
        QCOMPARE(int(customers.size()), a.customers);
    }

    // Each part is looked up by its code, name and model, and both amount and quantity must match
    // its figure.
    for (const overview::PartFigure &p : overview::topParts(fx.house, kMonth, overview::monthEnd(kMonth))) {
        const ItemKey key{p.spbh, p.spmc, p.xhgg};
        const stockdocs::FoundLines found = stockdocs::searchRepairParts(*fx.house, p.spbh, day(kMonth), day(overview::monthEnd(kMonth)), &key);
        QCOMPARE(found.je, p.amount);
        QCOMPARE(found.sl, p.quantity);
    }

    // A crew's labour must equal the ssje total of its commission lines over the same month.
    for (const overview::CrewFigure &c : overview::crews(fx.house, kMonth, overview::monthEnd(kMonth))) {
        QCOMPARE(commission::searchLines(*fx.house, c.crew, day(kMonth), day(overview::monthEnd(kMonth))).ssje, c.labour);
    }
}

QTEST_MAIN(TestOverview)
#include "test_overview.moc"
