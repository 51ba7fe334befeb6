// A payable made by a real goods-in document: the document's total, its first payment and the
// payments recorded afterwards move the same amounts the payables window shows.
#include "accounts/ledger.h"
#include "fixture.h"
#include "stockdocs/stockdocs.h"

#include <QTest>

class TestGoodsInPayable : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void goodsInDocumentIsPaidThroughPayables();
    void payablesCountCoversRowsNotFetchedYet();
};

void TestGoodsInPayable::initTestCase()
{
    QH_SKIP_WITHOUT_SERVER();
}

// A list longer than the grid's first fetch is counted whole.
void TestGoodsInPayable::payablesCountCoversRowsNotFetchedYet()
{
    Fixture fx;
    // Three hundred payables, numbered by a recursive count: for i=1 the cast gives "1001" and
    // substr from the second character keeps "001", so the numbers run JH001 to JH300, all
    // distinct and each owing 10.
    fx.exec(QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i < 300) "
                           "insert into y_rkhzb (djh,gysmc,lxdh,drq,zsl,zje,yfkje,wfkje,czy) "
                           "select 'JH' || substr(cast(1000 + i as text), 2), '顺达商行', '1', '2024-12-01', 1, 10, 0, 10, '管理员' from n"));
    // A Search left at its defaults sets no filter, so rows must equal all 300 inserted, including
    // those the grid's model has not fetched yet.
    QCOMPARE(accounts::searchPayables(*fx.house, accounts::Search{}).rows, 300);
}

void TestGoodsInPayable::goodsInDocumentIsPaidThroughPayables()
{
    Fixture fx;
    using namespace stockdocs;
    TypedLine typed;
    typed.spbh = QStringLiteral("B1");
    typed.spmc = QStringLiteral("刹车片");
    typed.dw = QStringLiteral("套");
    typed.sl = QStringLiteral("3");
    typed.dj = QStringLiteral("0.1");
    typed.je = QStringLiteral("0.3");
    typed.drq = QStringLiteral("2024-12-01");
    const QString djh = QStringLiteral("JH2412010101");
    // Two identical scratch lines of 3 at 0.1 (0.3 each), so the saved document totals 0.6.
    for (int i = 0; i < 2; ++i)
        addScratchLine(fx.house, Doc::GoodsIn, convertLine(Doc::GoodsIn, typed, djh, QStringLiteral("管理员")));
    GoodsInHeader h;
    h.djh = djh;
    h.gysmc = QStringLiteral("配件商行");
    h.drq = QStringLiteral("2024-12-01");
    h.yfkje = QStringLiteral("0.2");
    h.czy = QStringLiteral("管理员");
    h.userid = QStringLiteral("01");
    QVERIFY(saveGoodsIn(fx.house, h));

    const accounts::Ledger &side = accounts::payables();
    accounts::Balance b = accounts::balanceOf(fx.house, side, djh);
    // The header's first payment counts as paid: 0.2 paid, 0.6 − 0.2 = 0.4 still owed.
    QCOMPARE(b.paid, 0.2);
    QCOMPARE(b.owed, 0.4);

    accounts::EntryInput in;
    in.djh = djh;
    in.party = h.gysmc;
    in.amount = QStringLiteral("0.1");
    in.date = QStringLiteral("2024-12-02");
    const QString first = accounts::addEntry(fx.house, side, in, QStringLiteral("admin"), QStringLiteral("01"));
    // Entries on the payables side are numbered with the YF prefix.
    QVERIFY(first.startsWith(QStringLiteral("YF")));
    in.amount = QStringLiteral("0.3");
    accounts::addEntry(fx.house, side, in, QStringLiteral("admin"), QStringLiteral("01"));
    b = accounts::balanceOf(fx.house, side, djh);
    // 0.2 + 0.1 + 0.3 = 0.6 paid against a total of 0.6, so nothing is owed.
    QCOMPARE(b.paid, 0.6);
    QCOMPARE(b.owed, 0.0);

    accounts::Search s;
    // A number prefix that the saved document's number begins with, so the state filter alone
    // decides the result.
    s.number = QStringLiteral("JH241201");
    s.state = accounts::Settled::Cleared;
    const accounts::PayableTotals cleared = accounts::searchPayables(*fx.house, s);
    QCOMPARE(cleared.rows, 1);
    QCOMPARE(cleared.yfkje, 0.6);
    s.state = accounts::Settled::Open;
    QCOMPARE(accounts::searchPayables(*fx.house, s).rows, 0);

    // Deleting the 0.1 payment takes exactly that amount back: paid 0.6 − 0.1 = 0.5, owed 0.1.
    accounts::deleteEntry(fx.house, side, first);
    b = accounts::balanceOf(fx.house, side, djh);
    QCOMPARE(b.paid, 0.5);
    QCOMPARE(b.owed, 0.1);
}

QTEST_MAIN(TestGoodsInPayable)
#include "test_goodsinpayable.moc"
