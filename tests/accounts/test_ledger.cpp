// The money-owed ledger on both sides: entries move their document's amounts and are undone by
// deleting them, refusals write nothing, batch settlement is all or nothing, searches and
// totals count to the cent.
#include "bothengines.h"
#include "accounts/ledger.h"
#include "shell/dbware.h"
#include "shell/session.h"

#include <QRegularExpression>
#include <QSqlQueryModel>
#include <QtTest>

using accounts::Ledger;

// QTest::addColumn needs a registered metatype, and the search tests carry the settled state as a
// data column.
Q_DECLARE_METATYPE(accounts::Settled)

namespace {
// Only the exact name "receivable" selects receivables; any other name, including "payable",
// selects payables.
const Ledger &sideNamed(const QString &name)
{
    return name == QLatin1String("receivable") ? accounts::receivables() : accounts::payables();
}

// Today shifted by offset days, in the yyyy-MM-dd form the tests store and search with, e.g.
// day(-30) for thirty days back.
QString day(int offset)
{
    return QDate::currentDate().addDays(offset).toString(QStringLiteral("yyyy-MM-dd"));
}

// A document owed on: a repair order or a goods-in payable, with paid recorded as its first entry.
void addDocument(Fixture &fx, const Ledger &side, const QString &djh, const QString &party, double total, double paid,
                 const QString &drq = day(0), bool ticked = false)
{
    // Table and column names come from the Ledger, so one helper writes both sides; owed is stored
    // as total − paid, so an overpaid document gets a negative owed (100 total, 120 paid gives
    // −20), and the tick flag is stored as 1 or 0.
    fx.exec(QStringLiteral("insert into %1 (djh,%2,%3,zje,%4,%5,drq,czy,sfxz) values (:djh,:p,'0513-1',:z,:paid,:owed,:d,'管理员',:t)")
                .arg(side.header, side.party, side.phone, side.paid, side.owed),
            {{"djh", djh}, {"p", party}, {"z", total}, {"paid", paid}, {"owed", total - paid}, {"d", drq}, {"t", ticked ? 1 : 0}});
    // A nonzero paid amount is also written as one entry linked to the document, so the document
    // has an entry to list and the snapshot holds it; a document with nothing paid has no entry.
    if (paid != 0)
        fx.exec(QStringLiteral("insert into %1 (zddh,%2,%3,zy,hkje,djrq,czy,lxdh,khmc,bz) values (:z,'',:djh,'',:a,:d,'admin','0513-1',:p,:bz)")
                    .arg(side.entries, side.manual, side.link),
                {{"z", side.kind.left(1) + djh}, {"djh", djh}, {"a", paid}, {"d", drq}, {"p", party}, {"bz", side.kind}});
}

// Reads paid and owed back through the ledger's own balanceOf rather than raw SQL.
accounts::Balance stored(Fixture &fx, const Ledger &side, const QString &djh)
{
    return accounts::balanceOf(fx.house, side, djh);
}

// Every entry carries the same phone, the manual number SD-7 and today's date; the summary is
// empty unless given.
accounts::EntryInput entry(const QString &djh, const QString &party, const QString &amount, const QString &summary = {})
{
    accounts::EntryInput in;
    in.djh = djh;
    in.party = party;
    in.phone = QStringLiteral("0513-1");
    in.manual = QStringLiteral("SD-7");
    in.summary = summary;
    in.amount = amount;
    in.date = day(0);
    return in;
}

// The loop also runs while the model reports more to fetch, so the list is meant to reach rows
// past the model's first fetch, not just those loaded so far.
QStringList listed(const std::unique_ptr<QSqlQueryModel> &m)
{
    QStringList out;
    for (int r = 0; r < m->rowCount() || m->canFetchMore(); ++r)
        out << gridRecord(*m, r).value(QStringLiteral("djh")).toString();
    return out;
}

// Everything the ledger may write, as text: headers, entries, summaries.
QString snapshot(Fixture &fx, const Ledger &side)
{
    // Three parts joined by '#': each header row as number:paid/owed/tick, each entry as
    // number:amount, then every summary name; any write by a call changes this text, so equal
    // snapshots before and after show nothing was written.
    return rowsText(fx, QStringLiteral("%1:%2/%3/%4"), QStringLiteral(";"), QStringLiteral("select djh as c1, %1 as c2, %2 as c3, sfxz as c4 from %3 order by djh")
                         .arg(side.paid, side.owed, side.header))
        + QLatin1Char('#')
        + rowsText(fx, QStringLiteral("%1:%2"), QStringLiteral(";"), QStringLiteral("select zddh as c1, hkje as c2 from %1 order by zddh").arg(side.entries))
        + QLatin1Char('#') + rowsText(fx, QStringLiteral("%1"), QStringLiteral(","), QStringLiteral("select zymc as c1 from x_zyb"));
}
} // namespace

class TestLedger : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void entryLifecycle_data();
    void entryLifecycle();
    void refusalsWriteNothing_data();
    void refusalsWriteNothing();
    void batchSettlesTickedOwing_data();
    void batchSettlesTickedOwing();
    void batchFailureWritesNothing_data();
    void batchFailureWritesNothing();
    void searchReceivables_data();
    void searchReceivables();
    void searchPayables_data();
    void searchPayables();
    void ticksClearedOnlyInSearchedRange();
    void receivablesGoByTheDayOfTheStoredDate_data();
    void receivablesGoByTheDayOfTheStoredDate();
    void centsCountAsSettled();
    void owedByCustomer();
    void summaries();
    void listsOfOpenWindowsStayApart();
};

void TestLedger::initTestCase()
{
    QH_SKIP_WITHOUT_SERVER();
}

void TestLedger::entryLifecycle_data()
{
    QTest::addColumn<QString>("side");
    QTest::addColumn<double>("total");
    QTest::addColumn<double>("paid");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("prefix");
    // Worked through for the receivable row: 200 paid + 100 entered gives paid 300 and owed 500 −
    // 200 − 100 = 200; the payable row gives 500 paid and 500 owed.
    QTest::newRow("receivable") << "receivable" << 500.0 << 200.0 << "100" << "YS";
    QTest::newRow("payable") << "payable" << 1000.0 << 300.0 << "200" << "YF";
}

void TestLedger::entryLifecycle()
{
    QFETCH(QString, side);
    QFETCH(double, total);
    QFETCH(double, paid);
    QFETCH(QString, amount);
    QFETCH(QString, prefix);
    Fixture fx;
    const Ledger &l = sideNamed(side);
    addDocument(fx, l, QStringLiteral("D1"), QStringLiteral("顺达"), total, paid);
    const double a = amount.toDouble();

    // addEntry returns the new entry's number, which the later delete uses as its key.
    const QString zddh = accounts::addEntry(fx.house, l, entry("D1", "顺达", amount, "刷卡收讫"), QStringLiteral("admin"), session().userid);
    // kind letters, yymmdd, operator number, five-digit sequence
    const QRegularExpression form(QStringLiteral("^%1%2%3\\d{5}$")
                                      .arg(prefix, QDate::currentDate().toString(QStringLiteral("yyMMdd")), session().userid));
    QVERIFY2(form.match(zddh).hasMatch(), qPrintable(zddh));
    QCOMPARE(stored(fx, l, "D1").paid, paid + a);
    QCOMPARE(stored(fx, l, "D1").owed, total - paid - a);
    // The stored amount reads back with a fractional part, so "100" is expected as "100.0"; the
    // row also shows the link to D1, the manual number, the operator, the side's kind and the
    // summary.
    QCOMPARE(rowsText(fx, QStringLiteral("%1|%2|%3|%4|%5|%6"), QStringLiteral(""), QStringLiteral("select %1 as c1, %2 as c2, hkje as c3, czy as c4, bz as c5, zy as c6 from %3 where zddh= :z")
                           .arg(l.link, l.manual, l.entries), {{"z", zddh}}),
             QStringLiteral("D1|SD-7|%1|admin|%2|刷卡收讫").arg(amount + QStringLiteral(".0"), l.kind));

    // the summary is kept once however often it is used
    const QString second = accounts::addEntry(fx.house, l, entry("D1", "顺达", "1", "刷卡收讫"), QStringLiteral("admin"), session().userid);
    QCOMPARE(rowsText(fx, QStringLiteral("%1"), QStringLiteral(","), QStringLiteral("select zymc as c1 from x_zyb where zymc like '刷卡%'")), QStringLiteral("刷卡收讫"));
    // The second entry is removed before the first, so the amounts checked after the next delete
    // are the document's original ones.
    accounts::deleteEntry(fx.house, l, second);

    accounts::deleteEntry(fx.house, l, zddh);
    QCOMPARE(stored(fx, l, "D1").paid, paid);
    QCOMPARE(stored(fx, l, "D1").owed, total - paid);
    // The entry row itself is gone, not only its amount undone.
    QCOMPARE(fx.scalar(QStringLiteral("select count(*) from %1 where zddh= :z").arg(l.entries), {{"z", zddh}}).toInt(), 0);
    // a second delete of the same entry is refused and moves nothing
    QVERIFY_THROWS_EXCEPTION(DbError, accounts::deleteEntry(fx.house, l, zddh));
    QCOMPARE(stored(fx, l, "D1").paid, paid);
}

void TestLedger::refusalsWriteNothing_data()
{
    QTest::addColumn<QString>("side");
    QTest::addColumn<QString>("djh");
    QTest::addColumn<QString>("party");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("message");
    // Each row makes addEntry refuse, and the exact message is compared; "no amount" passes a
    // single space, which counts as empty.
    QTest::newRow("no number") << "receivable" << "" << "顺达" << "10" << day(0) << "欠款单号不能为空！";
    QTest::newRow("no customer") << "receivable" << "D1" << "" << "10" << day(0) << "客户名称单号不能为空！";
    QTest::newRow("no amount") << "receivable" << "D1" << "顺达" << " " << day(0) << "还款金额不能为空！";
    QTest::newRow("amount abc") << "receivable" << "D1" << "顺达" << "abc" << day(0) << "收款金额不是有效的数字：abc";
    QTest::newRow("payment abc") << "payable" << "D1" << "顺达" << "abc" << day(0) << "付款金额不是有效的数字：abc";
    QTest::newRow("bad date") << "receivable" << "D1" << "顺达" << "10" << "2024-13-40" << "登记日期不是有效的日期：2024-13-40";
    QTest::newRow("no document") << "payable" << "D9" << "顺达" << "10" << day(0) << "单据号为D9的单据不存在，不能登记！";
    QTest::newRow("receipt of 0") << "receivable" << "D1" << "顺达" << "0" << day(0) << "收款金额不能为0！";
    // 0.004 rounds to 0.00, so it is refused as zero even though the text is not "0".
    QTest::newRow("receipt rounding to 0.00") << "receivable" << "D1" << "顺达" << "0.004" << day(0) << "收款金额不能为0！";
    QTest::newRow("payment of 0.00") << "payable" << "D1" << "顺达" << "0.00" << day(0) << "付款金额不能为0！";
    // A tiny negative amount also rounds to zero cents and is refused with the same zero message
    // as 0.00.
    QTest::newRow("payment of -0.001") << "payable" << "D1" << "顺达" << "-0.001" << day(0) << "付款金额不能为0！";
}

void TestLedger::refusalsWriteNothing()
{
    QFETCH(QString, side);
    QFETCH(QString, djh);
    QFETCH(QString, party);
    QFETCH(QString, amount);
    QFETCH(QString, date);
    QFETCH(QString, message);
    Fixture fx;
    const Ledger &l = sideNamed(side);
    // D1 is the only document, so the "no document" row's D9 is missing while every other row
    // names an existing one.
    addDocument(fx, l, QStringLiteral("D1"), QStringLiteral("顺达"), 500, 200);
    const QString before = snapshot(fx, l);
    accounts::EntryInput in = entry(djh, party, amount, QStringLiteral("新摘要"));
    in.date = date;
    // Returning normally fails the row; a throw must be a DbError carrying exactly the expected
    // message.
    try {
        accounts::addEntry(fx.house, l, in, QStringLiteral("admin"), session().userid);
        QFAIL("not refused");
    } catch (const DbError &e) {
        QCOMPARE(e.message(), message);
    }
    // The refused call wrote nothing, not even the new summary it carried.
    QCOMPARE(snapshot(fx, l), before);
}

void TestLedger::batchSettlesTickedOwing_data()
{
    QTest::addColumn<QString>("side");
    QTest::addColumn<QString>("prefix");
    QTest::newRow("receivable") << "receivable" << "YS";
    QTest::newRow("payable") << "payable" << "YF";
}

void TestLedger::batchSettlesTickedOwing()
{
    QFETCH(QString, side);
    QFETCH(QString, prefix);
    Fixture fx;
    const Ledger &l = sideNamed(side);
    // Only A is ticked, listed and owing, so settleTicked returns 1; its single entry is 100 − 20
    // = 80.
    addDocument(fx, l, "A", "甲", 100, 20, day(0), true);   // ticked, owes 80
    addDocument(fx, l, "B", "乙", 60, 60, day(0), true);    // ticked, owes nothing
    addDocument(fx, l, "C", "丙", 50, 0, day(0), false);    // owes 50, not ticked
    addDocument(fx, l, "D", "丁", 30, 0, day(0), true);     // ticked but not listed
    // Text of every other header row, taken before the batch, so that any change to them shows up
    // in the comparison afterwards.
    const QString untouched = rowsText(fx, QStringLiteral("%1%2%3"), QStringLiteral(","), QStringLiteral("select djh as c1, %1 as c2, %2 as c3 from %3 where djh<>'A'")
                                            .arg(l.paid, l.owed, l.header));

    QCOMPARE(accounts::settleTicked(fx.house, l, {"A", "B", "C"}, QStringLiteral("管理员"), session().userid), 1);
    QCOMPARE(stored(fx, l, "A").paid, 100.0);
    QCOMPARE(stored(fx, l, "A").owed, 0.0);
    QCOMPARE(rowsText(fx, QStringLiteral("%1%2%3"), QStringLiteral(","), QStringLiteral("select djh as c1, %1 as c2, %2 as c3 from %3 where djh<>'A'").arg(l.paid, l.owed, l.header)),
             untouched);
    // The batch entry carries the fixed batch summary, the operator passed in, today's date and
    // the side's two-letter prefix.
    QCOMPARE(rowsText(fx, QStringLiteral("%1|%2|%3|%4|%5|%6"), QStringLiteral(","), QStringLiteral("select %1 as c1, hkje as c2, zy as c3, czy as c4, djrq as c5, substr(zddh,1,2) as c6 from %2 where zddh like 'Y%'")
                           .arg(l.link, l.entries)),
             QStringLiteral("A|80.0|批量还款|管理员|%1|%2").arg(day(0), prefix));
    // What was settled is no longer ticked; what was not keeps its tick.
    QCOMPARE(rowsText(fx, QStringLiteral("%1%2"), QStringLiteral(","), QStringLiteral("select djh as c1, sfxz as c2 from %1 order by djh").arg(l.header)),
             QStringLiteral("A0,B1,C0,D1"));
}

void TestLedger::batchFailureWritesNothing_data()
{
    batchSettlesTickedOwing_data();
}

void TestLedger::batchFailureWritesNothing()
{
    QFETCH(QString, side);
    Fixture fx;
    const Ledger &l = sideNamed(side);
    addDocument(fx, l, "A", "甲", 100, 20, day(0), true);
    addDocument(fx, l, "B", "乙", 70, 0, day(0), true);
    // the second document's entry fails after the first one was written
    plantFailure(fx, QStringLiteral("boom"), l.entries, QStringLiteral("insert"), QStringLiteral("new.%1='B'").arg(l.link),
                 QStringLiteral("forced"));
    // With A processed before B, an equal snapshot after the throw shows A's entry and header
    // change were rolled back together with B's failed insert.
    const QString before = snapshot(fx, l);
    QVERIFY_THROWS_EXCEPTION(DbError, accounts::settleTicked(fx.house, l, {"A", "B"}, QStringLiteral("管理员"), session().userid));
    QCOMPARE(snapshot(fx, l), before);
}

void TestLedger::searchReceivables_data()
{
    QTest::addColumn<QString>("party");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("from");
    QTest::addColumn<accounts::Settled>("state");
    QTest::addColumn<QStringList>("expected");
    using S = accounts::Settled;
    // From thirty days back WX009 (sixty days back) is out of range; it only appears in the last
    // row, whose range starts ninety days back.
    QTest::newRow("all in range") << "" << "" << day(-30) << S::All << QStringList{"WX001", "WX002", "WX003", "WX0031"};
    // Party names match from their start only: 张 finds 张三 and 张四, while 三, inside a name, finds
    // nothing.
    QTest::newRow("name starts with") << "张" << "" << day(-30) << S::All << QStringList{"WX001", "WX002"};
    QTest::newRow("name inside is no match") << "三" << "" << day(-30) << S::All << QStringList{};
    // The receivable number is matched exactly: WX003 does not bring in WX0031, which starts with
    // it.
    QTest::newRow("number exact") << "" << "WX003" << day(-30) << S::All << QStringList{"WX003"};
    // Cleared means owed at or below zero, so overpaid WX002 (owes −20) counts alongside WX003
    // (owes 0).
    QTest::newRow("received incl. overpaid") << "" << "" << day(-30) << S::Cleared << QStringList{"WX002", "WX003"};
    QTest::newRow("not received") << "" << "" << day(-30) << S::Open << QStringList{"WX001", "WX0031"};
    // Open within the wider range for 李: WX0031 owes 50 and WX009 owes 40, while WX003, at 0,
    // stays out.
    QTest::newRow("wider range") << "李" << "" << day(-90) << S::Open << QStringList{"WX0031", "WX009"};
}

void TestLedger::searchReceivables()
{
    QFETCH(QString, party);
    QFETCH(QString, number);
    QFETCH(QString, from);
    QFETCH(accounts::Settled, state);
    QFETCH(QStringList, expected);
    Fixture fx;
    const Ledger &l = accounts::receivables();
    addDocument(fx, l, "WX001", "张三", 500, 200, day(-5));
    addDocument(fx, l, "WX002", "张四", 100, 120, day(-3)); // overpaid: owes -20
    addDocument(fx, l, "WX003", "李五", 80, 80, day(-1));
    addDocument(fx, l, "WX0031", "李五", 50, 0, day(0));
    addDocument(fx, l, "WX009", "李六", 40, 0, day(-60));
    // Fields in order: party, number, date from, date to, state.
    accounts::Search s{party, number, from, day(0), state};
    // The last argument true lets the search clear ticks in its range, as
    // ticksClearedOnlyInSearchedRange checks.
    const std::unique_ptr<QSqlQueryModel> found = accounts::searchReceivables(*fx.house, s, true);
    QCOMPARE(found->rowCount(), expected.size());
    QCOMPARE(listed(found), expected);
}

void TestLedger::searchPayables_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("from");
    QTest::addColumn<accounts::Settled>("state");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("totals");
    using S = accounts::Settled;
    // Totals are zje|yfkje|wfkje over the listed rows: 1000+500+200 = 1700, 0+500+300 = 800,
    // 1000+0−100 = 900.
    QTest::newRow("all, no dates") << "" << "" << S::All << QStringList{"JH2401010100001", "JH2401010100002", "JH2402010100001"} << "1700|800|900";
    // The payable number is a prefix match in any case, unlike the exact match on receivables.
    QTest::newRow("number starts with") << "JH2401" << "" << S::All << QStringList{"JH2401010100001", "JH2401010100002"} << "1500|500|1000";
    QTest::newRow("number starts with, any case") << "jh2401" << "" << S::All << QStringList{"JH2401010100001", "JH2401010100002"} << "1500|500|1000";
    // Paid-up includes the overpaid document: 500+200 = 700 total, 500+300 = 800 paid, 0−100 =
    // −100 owed.
    QTest::newRow("paid up incl. overpaid") << "" << "" << S::Cleared << QStringList{"JH2401010100002", "JH2402010100001"} << "700|800|-100";
    QTest::newRow("not paid up") << "" << "" << S::Open << QStringList{"JH2401010100001"} << "1000|0|1000";
    // From ten days back only the document dated two days back is left, with 200|300|−100.
    QTest::newRow("from a date") << "" << day(-10) << S::All << QStringList{"JH2402010100001"} << "200|300|-100";
}

void TestLedger::searchPayables()
{
    QFETCH(QString, number);
    QFETCH(QString, from);
    QFETCH(accounts::Settled, state);
    QFETCH(QStringList, expected);
    QFETCH(QString, totals);
    Fixture fx;
    const Ledger &l = accounts::payables();
    addDocument(fx, l, "JH2401010100001", "顺达", 1000, 0, day(-40), true);
    addDocument(fx, l, "JH2401010100002", "顺达", 500, 500, day(-30));
    addDocument(fx, l, "JH2402010100001", "利华", 200, 300, day(-2)); // overpaid
    // With both dates empty, no date bound applies.
    accounts::Search s{QString(), number, from, QString(), state};
    const accounts::PayableTotals t = accounts::searchPayables(*fx.house, s);
    QCOMPARE(listed(t.model), expected);
    QCOMPARE(QStringLiteral("%1|%2|%3").arg(t.zje).arg(t.yfkje).arg(t.wfkje), totals);
    // the search keeps ticks
    QCOMPARE(fx.scalar(QStringLiteral("select sfxz from y_rkhzb where djh='JH2401010100001'")).toInt(), 1);
}

void TestLedger::receivablesGoByTheDayOfTheStoredDate_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QStringList>("expected");
    // A month is searched through the date index, fifteen months in number order; both keep
    // to the day of the stored date, whatever time follows it.
    QTest::newRow("a month") << "2024-03-01" << "2024-03-30" << QStringList{"WXa", "WXb", "WXd", "WXf"};
    // Fifteen months take in WXh and WXc, but not WXi (just before the start), WXe (the day after
    // the end) or WXg (no date).
    QTest::newRow("fifteen months") << "2023-01-01" << "2024-03-30" << QStringList{"WXa", "WXb", "WXc", "WXd", "WXf", "WXh"};
    // WXd's time of 23:59:59 still counts on its own day.
    QTest::newRow("one day") << "2024-03-30" << "2024-03-30" << QStringList{"WXd"};
    // The last day there is: its next day has no four-digit year, the bound still sorts after it.
    QTest::newRow("up to 9999-12-31") << "9999-12-01" << "9999-12-31" << QStringList{"WXz"};
}

void TestLedger::receivablesGoByTheDayOfTheStoredDate()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QStringList, expected);
    Fixture fx;
    const Ledger &l = accounts::receivables();
    // Stored dates in several forms: date only, with seconds, with a T separator, hours and
    // minutes only, and empty.
    const QList<QPair<QString, QString>> orders = {
            {"WXa", "2024-03-01"}, {"WXb", "2024-03-01 00:00:00"}, {"WXc", "2024-02-29 23:59:59"},
            {"WXd", "2024-03-30 23:59:59"}, {"WXe", "2024-03-31"}, {"WXf", "2024-03-15T08:00"},
            {"WXg", QString()}, {"WXh", "2023-06-01 09:30"}, {"WXi", "2022-12-31"}, {"WXz", "9999-12-31 18:00:00"}};
    // Every order is ticked, so the orders left unticked afterwards are the ones the search
    // reached.
    for (const auto &o : orders)
        addDocument(fx, l, o.first, QStringLiteral("甲"), 10, 0, o.second, true);
    accounts::Search s{QString(), QString(), from, to, accounts::Settled::All};
    QCOMPARE(listed(accounts::searchReceivables(*fx.house, s, true)), expected);
    // The ticks of exactly those orders are cleared.
    QCOMPARE(rowsText(fx, QStringLiteral("%1"), QStringLiteral(","), QStringLiteral("select djh as c1 from wx_khwxb where sfxz=0 order by djh")),
             expected.join(QLatin1Char(',')));
}

void TestLedger::ticksClearedOnlyInSearchedRange()
{
    Fixture fx;
    const Ledger &l = accounts::receivables();
    addDocument(fx, l, "WX1", "甲", 10, 0, day(-5), true);
    addDocument(fx, l, "WX2", "乙", 10, 0, day(-50), true);
    accounts::Search s{QString(), QString(), day(-30), day(0), accounts::Settled::All};
    accounts::searchReceivables(*fx.house, s, false); // a reopen keeps every tick
    QCOMPARE(rowsText(fx, QStringLiteral("%1"), QStringLiteral(","), QStringLiteral("select sfxz as c1 from wx_khwxb order by djh")), QStringLiteral("1,1"));
    // Only WX1, five days back, is in range; WX2, fifty days back, keeps its tick, giving "0,1".
    accounts::searchReceivables(*fx.house, s, true);
    QCOMPARE(rowsText(fx, QStringLiteral("%1"), QStringLiteral(","), QStringLiteral("select sfxz as c1 from wx_khwxb order by djh")), QStringLiteral("0,1"));
    // Searched again with nothing ticked in its range, no row is rewritten (no write to the disk).
    if (!Fixture::onServer()) {
        // total_changes() is SQLite's count of rows changed on the connection, so this check runs
        // only on the file engine.
        const qint64 changed = fx.scalar(QStringLiteral("select total_changes()")).toLongLong();
        accounts::searchReceivables(*fx.house, s, true);
        QCOMPARE(fx.scalar(QStringLiteral("select total_changes()")).toLongLong(), changed);
    }

    // the date range is required: a bad date stops before any tick is cleared
    accounts::setTick(fx.house, l, fx.scalar(QStringLiteral("select iid from wx_khwxb where djh='WX1'")).toLongLong(), true);
    // Month 13 and day 40 make the end date invalid.
    s.to = QStringLiteral("2024-13-40");
    try {
        accounts::searchReceivables(*fx.house, s, true);
        QFAIL("not refused");
    } catch (const DbError &e) {
        QCOMPARE(e.message(), QStringLiteral("日期到不是有效的日期：2024-13-40"));
    }
    // The tick is still 1, so the refusal came before any tick was written.
    QCOMPARE(fx.scalar(QStringLiteral("select sfxz from wx_khwxb where djh='WX1'")).toInt(), 1);
}

void TestLedger::centsCountAsSettled()
{
    Fixture fx;
    const Ledger &l = accounts::receivables();
    addDocument(fx, l, "WX1", "甲", 1.10, 0);
    // 1.00 + 0.10 pays off 1.10 in two entries, whose float sum need not be exactly 1.10 unless
    // amounts are kept to the cent.
    accounts::addEntry(fx.house, l, entry("WX1", "甲", "1.00"), QStringLiteral("admin"), session().userid);
    accounts::addEntry(fx.house, l, entry("WX1", "甲", "0.10"), QStringLiteral("admin"), session().userid);
    // stored to the cent: exactly 0, not a residue a fuzzy compare would let through
    QVERIFY(stored(fx, l, "WX1").owed == 0.0);
    QVERIFY(stored(fx, l, "WX1").paid == 1.10);
    // an order left owing a float residue (1.10 - 1.00 - 0.10) counts as received too
    if (Fixture::onServer())
        QSKIP("an amount column on the server keeps cents only: no residue can be stored there");
    addDocument(fx, l, "WX2", "乙", 1.10, 0);
    // The float expression is not exactly zero, as the next check confirms, so the row owes a
    // residue below one cent.
    fx.exec(QStringLiteral("update wx_khwxb set fkje=1.10, qkje= :q where djh='WX2'"), {{"q", 1.10 - 1.00 - 0.10}});
    QVERIFY(fx.scalar(QStringLiteral("select qkje from wx_khwxb where djh='WX2'")).toDouble() != 0);

    accounts::Search s{QString(), QString(), day(-1), day(0), accounts::Settled::Cleared};
    // Both the exact zero and the residue count as settled; none is left open.
    QCOMPARE(listed(accounts::searchReceivables(*fx.house, s, true)), (QStringList{"WX1", "WX2"}));
    s.state = accounts::Settled::Open;
    QCOMPARE(listed(accounts::searchReceivables(*fx.house, s, true)), QStringList());
    // Nor is the residue listed as owed by its customer: the total is 0 and no row is shown.
    const accounts::OwedList owed = accounts::openOwedByCustomer(*fx.house, QString());
    QCOMPARE(owed.total, 0.0);
    QCOMPARE(owed.model->rowCount(), 0);

    // a batch on the residue writes no entry of 0.00
    accounts::setTick(fx.house, l, fx.scalar(QStringLiteral("select iid from wx_khwxb where djh='WX2'")).toLongLong(), true);
    // The residue rounds to 0.00, so the batch writes no entry and settles nothing.
    QCOMPARE(accounts::settleTicked(fx.house, l, {"WX2"}, QStringLiteral("管理员"), session().userid), 0);
}

void TestLedger::owedByCustomer()
{
    Fixture fx;
    const Ledger &l = accounts::receivables();
    addDocument(fx, l, "WX1", "张三", 100.10, 0);
    addDocument(fx, l, "WX2", "张三", 50, 30);
    addDocument(fx, l, "WX3", "李四", 20, 0);
    addDocument(fx, l, "WX4", "张五", 10, 40); // overpaid: not owing
    addDocument(fx, l, "WX5", "王六", 10, 10);
    const accounts::OwedList owed = accounts::openOwedByCustomer(*fx.house, QString());
    // Only positive owed counts: 100.10 + (50 − 30) + 20 = 140.10; WX4's −30 and WX5's 0 stay out.
    QCOMPARE(owed.total, 140.10);
    QSqlQueryModel *m = owed.model.get();
    QStringList rows;
    for (int r = 0; r < m->rowCount(); ++r)
        rows << gridRecord(*m, r).value("khmc").toString() + QLatin1Char('=')
                    + QString::number(gridRecord(*m, r).value("wfkje").toDouble());
    // Rows are per customer: 张三's two orders sum to 120.1, 李四 owes 20.
    QCOMPARE(rows, (QStringList{"张三=120.1", "李四=20"}));
    // The customer filter 李 keeps only 李四's 20.
    QCOMPARE(accounts::openOwedByCustomer(*fx.house, QStringLiteral("李")).total, 20.0);
}

void TestLedger::summaries()
{
    Fixture fx;
    // Emptied first so that only the three summaries inserted next exist.
    fx.exec(QStringLiteral("delete from x_zyb"));
    for (const char *z : {"现金收款", "现金", "转账"})
        fx.exec(QStringLiteral("insert into x_zyb(zymc) values(:z)"), {{"z", QString::fromUtf8(z)}});
    std::unique_ptr<QSqlQueryModel> found;
    auto shown = [&] {
        QStringList out;
        for (int r = 0; r < found->rowCount(); ++r)
            out << gridRecord(*found, r).value("zymc").toString();
        return out;
    };
    // Lookup by prefix: 现金 finds 现金 and 现金收款 but not 转账.
    found = accounts::lookupSummaries(*fx.house, QStringLiteral("现金"));
    QCOMPARE(found->rowCount(), 2);
    QCOMPARE(shown(), (QStringList{"现金", "现金收款"}));
    // 金 occurs only inside names, never at the start, so nothing is found.
    QCOMPARE(accounts::lookupSummaries(*fx.house, QStringLiteral("金"))->rowCount(), 0);
    accounts::deleteSummary(fx.house, fx.scalar(QStringLiteral("select iid from x_zyb where zymc='现金'")).toLongLong());
    // An empty text lists every summary left after the delete.
    found = accounts::lookupSummaries(*fx.house, QString());
    QCOMPARE(found->rowCount(), 2);
    QCOMPARE(shown(), (QStringList{"现金收款", "转账"}));
}

// The receivables and payables windows may be open together: one's entries and their going
// never change the rows the other shows.
void TestLedger::listsOfOpenWindowsStayApart()
{
    Fixture fx;
    const Ledger &r = accounts::receivables();
    const Ledger &p = accounts::payables();
    addDocument(fx, r, QStringLiteral("WX1"), QStringLiteral("顺达"), 100, 30);
    addDocument(fx, p, QStringLiteral("JH1"), QStringLiteral("联运"), 80, 20);
    // Each document has one entry, written by addDocument from its paid amount.
    const std::unique_ptr<QSqlQueryModel> receipts = accounts::openEntries(*fx.house, r, QStringLiteral("WX1"));
    QCOMPARE(receipts->rowCount(), 1);
    QCOMPARE(accounts::openEntries(*fx.house, p, QStringLiteral("JH1"))->rowCount(), 1);
    // The goods-in lines model is opened for the payable and destroyed at once, while the receipts
    // model is still held.
    accounts::openGoodsInLines(*fx.house, QStringLiteral("JH1")).reset();
    // The held receipts model still shows its one row, linked to WX1, not the payable's.
    QCOMPARE(receipts->rowCount(), 1);
    QCOMPARE(receipts->record(0).value(QStringLiteral("qkdh")).toString(), QStringLiteral("WX1"));
}

QTEST_MAIN(TestLedger)
#include "test_ledger.moc"
