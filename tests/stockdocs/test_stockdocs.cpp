// Goods-in and warehouse issue documents: saving, all-or-nothing on failure, voiding,
// deleting, single-line delete, scratch line change, print tables.
#include "bothengines.h"
#include "inventory/catalogue.h"
#include "inventory/stockrule.h"
#include "inventory/suppliers.h"
#include "shell/docnumbers.h"
#include "shell/money.h"
#include "stockdocs/stockdocs.h"

#include <QtTest>

using namespace stockdocs;

namespace {
// Every typed line and header in these tests carries this date, so stored drq values are expected
// to read 2026-03-05.
const QString kDate = QStringLiteral("2026-03-05");

// The model/spec part defaults to empty; the issue test shows that two keys sharing code and name
// but differing in spec ("前" and "后") are separate stock items.
ItemKey key(const char *spbh, const char *spmc, const char *xhgg = "")
{
    return {QString::fromUtf8(spbh), QString::fromUtf8(spmc), QString::fromUtf8(xhgg)};
}

// Adds a catalogue item with unit 个, the given cost and sale price and the product category, plus
// an optional opening quantity, and fails the test unless the result is Added; cost 10 with qty 5
// gives a stock of 5 valued 50.
void addItem(Fixture &fx, const ItemKey &k, double cost, double price, double qty = 0)
{
    QCOMPARE(catalogue::add(fx.house, {k, QStringLiteral("个"), cost, price, stock::kProduct}, qty), CatalogueAddResult::Added);
}

// A scratch line typed as the entry window's boxes hold it.
void typeLine(Fixture &fx, Doc doc, const QString &djh, const ItemKey &k, const QString &sl, const QString &dj,
              const QString &je = {}, const QString &extra = {})
{
    // Fills only the fields the entry window would hold, then passes them through the same
    // conversion the window uses, so refusals and amount rules apply as in real entry.
    TypedLine t;
    t.spbh = k.spbh;
    t.spmc = k.spmc;
    t.xhgg = k.xhgg;
    t.dw = QStringLiteral("个");
    t.sl = sl;
    t.dj = dj;
    // A blank amount takes the proposed amount the window would show; passing one lets a test type
    // an amount that differs from quantity × cost, such as 9 for 3 × 3.333.
    t.je = je.isEmpty() ? proposedAmount(sl, dj) : je;
    // The extra value is the sale price on a goods-in line and the entered cost on an issue line;
    // the issue test reads it back as jhdj.
    if (doc == Doc::GoodsIn)
        t.xsdj = extra;
    else
        t.jhdj = extra;
    t.drq = kDate;
    // convertLine validates the line and stamps the document number and operator before it is
    // added to the scratch table of that document type (jf_jhlsb for goods-in, jf_cklsb for issue,
    // as the counts below show).
    addScratchLine(fx.house, doc, convertLine(doc, t, djh, QStringLiteral("管理员")));
}

// When no stock row exists the pair holds NaNs, which match no expected number, so a missing row
// cannot pass as a stock of zero.
QPair<double, double> level(Fixture &fx, const ItemKey &k)
{
    double q = 0, v = 0;
    if (!stock::level(fx.house, k, &q, &v))
        return {qQNaN(), qQNaN()};
    return {q, v};
}

// Supplier, phone, date, operator and the trailing "01" are fixed; "01" matches the digits that
// follow the date in numbers taken for these documents, such as JH260305010001.
GoodsInHeader goodsInHeader(const QString &djh, const QString &paid)
{
    return {djh, QStringLiteral("顺达商行"), QStringLiteral("13800000000"), kDate, paid, QStringLiteral("管理员"),
            QStringLiteral("01")};
}
} // namespace

// Each slot builds its own Fixture, so no test depends on rows left by another; the _data slots
// feed rows to the slot of the same name.
class TestStockDocs : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void goodsInSave();
    void goodsInPaidZeroMakesNoPayment();
    void failedSaveWritesNothing();
    void goodsInVoidAndDelete();
    void goodsInSingleLineDelete();
    void refusedLines_data();
    void refusedLines();
    void changeScratchLineUpdatesLoadedLine();
    void issue_data();
    void issue();
    void issueRefusals();
    void supplierAddedOnlyWhenAbsent();
    void printPagesOfSevenLines_data();
    void printPagesOfSevenLines();
    void searches();
    void goodsInNumberNeverReused();
    void newDocumentsTakeTheirNumberInTheSave();
    void subCentCostsKeepStockValue_data();
    void subCentCostsKeepStockValue();
    void emptyAmountIsQuantityTimesCost();
    void quantitiesCarryNoResidue();
};

void TestStockDocs::initTestCase()
{
    QH_SKIP_WITHOUT_SERVER();
}

void TestStockDocs::goodsInSave()
{
    Fixture fx;
    const ItemKey known = key("P1", "机油滤清器");
    const ItemKey fresh = key("N1", "刹车片", "前");
    const ItemKey oddAmount = key("P2", "火花塞");
    // Cost 10 gives a stock value of 5 × 10 = 50 before the save.
    addItem(fx, known, 10, 18, 5); // stock 5 valued 50
    addItem(fx, oddAmount, 3, 6);
    stock::deleteRow(fx.house, oddAmount); // in the catalogue, without a stock row
    // The supplier saved here is the header's default one; the save below is switched to 利华配件, so
    // the supplier count later measures only what the save itself added.
    suppliers::save(fx.house, {QStringLiteral("顺达商行"), QStringLiteral("555"), QStringLiteral("陈"), QStringLiteral("A区")});

    // Each row is code/name key, quantity, cost, typed amount and sale price; an empty amount is
    // replaced by the proposed quantity × cost.
    const struct {
        ItemKey k;
        const char *sl, *dj, *je, *xsdj;
    } lines[] = {
        {known, "2", "10", "", "18"},
        {fresh, "4", "25.5", "", "40"},
        {fresh, "1", "25.5", "", "40"},
        {oddAmount, "3", "3.333", "9", "6"}, // typed amount differs from 3 x 3.33
    };
    // Lines and header must carry the same number; the save reads the scratch lines of this
    // number.
    const QString djh = QStringLiteral("JH2603050100001");
    for (const auto &l : lines)
        typeLine(fx, Doc::GoodsIn, djh, l.k, QString::fromLatin1(l.sl), QString::fromLatin1(l.dj),
                 QString::fromLatin1(l.je), QString::fromLatin1(l.xsdj));

    // The header pays 50 of the total, so both a payment row and an unpaid remainder are expected.
    GoodsInHeader h = goodsInHeader(djh, QStringLiteral("50"));
    h.gysmc = QStringLiteral("利华配件");
    // The header's supplier wins over the default one: every stored line and the header are
    // expected to carry 利华配件.
    QVERIFY(saveGoodsIn(fx.house, h));

    // A successful save empties the goods-in scratch table.
    QCOMPARE(fx.count(QStringLiteral("jf_jhlsb")), 0);
    // Lines keep their typed amount: 火花塞 stores 9.0 although 3 × 3.333 = 9.999, and every line
    // starts unvoided (否).
    QCOMPARE(rowsText(fx, QStringLiteral("%1:%2:%3:%4:%5:%6"), QStringLiteral(";"), QStringLiteral("select spmc as c1, sl as c2, dj as c3, je as c4, sfzf as c5, gysmc as c6 from jf_jhb order by iid")),
             QStringLiteral("机油滤清器:2.0:10.0:20.0:否:利华配件;刹车片:4.0:25.5:102.0:否:利华配件;"
                            "刹车片:1.0:25.5:25.5:否:利华配件;火花塞:3.0:3.333:9.0:否:利华配件"));
    // One new catalogue row with its mnemonic, cost and sale price; its stock row got both lines.
    QCOMPARE(fx.count(QStringLiteral("jf_spmcb"), QStringLiteral("spbh='N1'")), 1);
    // The catalogue row for the new item takes its cost 25.5 from the line and its sale price 40
    // from the typed sale price.
    QCOMPARE(rowsText(fx, QStringLiteral("%1:%2:%3:%4"), QStringLiteral(""), QStringLiteral("select pyzjh as c1, jhdj as c2, dj as c3, lb as c4 from jf_spmcb where spbh='N1'")),
             QStringLiteral("scp:25.5:40.0:产品类"));
    // Both lines of the new item land on one stock row: 4 + 1 = 5 units valued 5 × 25.5 = 127.5.
    QCOMPARE(level(fx, fresh), qMakePair(5.0, 127.5));
    // The opening 5 valued 50 plus 2 × 10 gives 7 valued 70.
    QCOMPARE(level(fx, known), qMakePair(7.0, 70.0));
    // The stock value moves by quantity x cost, the totals by the typed amount.
    QCOMPARE(level(fx, oddAmount), qMakePair(3.0, 10.0));
    // The item had no stock row; the save created one without adding a second catalogue row.
    QCOMPARE(fx.count(QStringLiteral("jf_spmcb"), QStringLiteral("spbh='P2'")), 1);
    // Totals: quantity 2 + 4 + 1 + 3 = 10, amount 20 + 102 + 25.5 + 9 = 156.5, paid 50, unpaid
    // 156.5 − 50 = 106.5.
    QCOMPARE(rowsText(fx, QStringLiteral("%1:%2:%3:%4:%5:%6"), QStringLiteral(""), QStringLiteral("select zsl as c1, zje as c2, yfkje as c3, wfkje as c4, drq as c5, gysmc as c6 from y_rkhzb where djh=:d"), {{"d", djh}}),
             QStringLiteral("10.0:156.5:50.0:106.5:2026-03-05:利华配件"));
    // A non-zero paid amount writes one payment row for that amount, marked 应付款, with a payment
    // number starting YF.
    QCOMPARE(rowsText(fx, QStringLiteral("%1:%2:%3:%4:%5"), QStringLiteral(""), QStringLiteral("select hkje as c1, djrq as c2, bz as c3, khmc as c4, substr(zddh,1,2) as c5 from y_hkb where djh=:d"), {{"d", djh}}),
             QStringLiteral("50.0:2026-03-05:应付款:利华配件:YF"));
    QCOMPARE(fx.count(QStringLiteral("y_hkb")), 1);
    // The header's supplier was unknown, so the save added exactly one supplier row for it.
    QCOMPARE(fx.count(QStringLiteral("y_khmcb"), QStringLiteral("khmc='利华配件'")), 1);

    // A second document of the same supplier adds it no second time.
    typeLine(fx, Doc::GoodsIn, QStringLiteral("JH2"), known, QStringLiteral("1"), QStringLiteral("10"));
    // Reusing the header object keeps supplier 利华配件, which now already exists.
    h.djh = QStringLiteral("JH2");
    QVERIFY(saveGoodsIn(fx.house, h));
    QCOMPARE(fx.count(QStringLiteral("y_khmcb"), QStringLiteral("khmc='利华配件'")), 1);
    // No scratch lines: nothing saved.
    QVERIFY(!saveGoodsIn(fx.house, h));
    QCOMPARE(fx.count(QStringLiteral("y_rkhzb")), 2);
}

// An empty paid amount writes no payment row and leaves the whole 2 × 10 = 20 unpaid.
void TestStockDocs::goodsInPaidZeroMakesNoPayment()
{
    Fixture fx;
    const ItemKey k = key("P1", "机油");
    addItem(fx, k, 10, 18);
    typeLine(fx, Doc::GoodsIn, QStringLiteral("JH1"), k, QStringLiteral("2"), QStringLiteral("10"));
    QVERIFY(saveGoodsIn(fx.house, goodsInHeader(QStringLiteral("JH1"), QString())));
    QCOMPARE(fx.count(QStringLiteral("y_hkb")), 0);
    QCOMPARE(fx.scalar(QStringLiteral("select wfkje from y_rkhzb")).toDouble(), 20.0);
}

// A save that fails part-way must roll back every table it touched and keep the scratch lines, for
// goods-in and for issues.
void TestStockDocs::failedSaveWritesNothing()
{
    Fixture fx;
    const ItemKey a = key("A", "甲件");
    const ItemKey b = key("B", "乙件");
    addItem(fx, a, 10, 15, 1);
    // Makes the insert of the 乙件 line into jf_jhb fail, so the first line has already been written
    // when the save throws.
    plantFailure(fx, QStringLiteral("fail_second"), QStringLiteral("jf_jhb"), QStringLiteral("insert"),
                 QStringLiteral("new.spmc='乙件'"), QStringLiteral("写入失败"));
    typeLine(fx, Doc::GoodsIn, QStringLiteral("JH1"), a, QStringLiteral("2"), QStringLiteral("10"));
    typeLine(fx, Doc::GoodsIn, QStringLiteral("JH1"), b, QStringLiteral("3"), QStringLiteral("5"));

    QVERIFY_THROWS_EXCEPTION(DbError, saveGoodsIn(fx.house, goodsInHeader(QStringLiteral("JH1"), QStringLiteral("10"))));
    // Lines, header, payment, supplier and the new catalogue row of 乙件 are all absent after the
    // failure.
    QCOMPARE(fx.count(QStringLiteral("jf_jhb")), 0);
    QCOMPARE(fx.count(QStringLiteral("y_rkhzb")), 0);
    QCOMPARE(fx.count(QStringLiteral("y_hkb")), 0);
    QCOMPARE(fx.count(QStringLiteral("y_khmcb")), 0);
    QCOMPARE(fx.count(QStringLiteral("jf_spmcb"), QStringLiteral("spmc='乙件'")), 0);
    // The first line's stock change was undone: still the opening 1 valued 10.
    QCOMPARE(level(fx, a), qMakePair(1.0, 10.0));
    // Both scratch lines remain, so the same document can be saved again.
    QCOMPARE(fx.count(QStringLiteral("jf_jhlsb")), 2);

    removeFailure(fx, QStringLiteral("fail_second"), QStringLiteral("jf_jhb"));
    // The retry under the same number succeeds once the failure is removed.
    QVERIFY(saveGoodsIn(fx.house, goodsInHeader(QStringLiteral("JH1"), QStringLiteral("10"))));
    QCOMPARE(fx.count(QStringLiteral("jf_jhb")), 2);
    QCOMPARE(fx.count(QStringLiteral("y_hkb")), 1);
    // 1 + 2 = 3 units valued 10 + 2 × 10 = 30; the new item 乙件 gets 3 valued 3 × 5 = 15.
    QCOMPARE(level(fx, a), qMakePair(3.0, 30.0));
    QCOMPARE(level(fx, b), qMakePair(3.0, 15.0));

    // The same on an issue: a failing second line lowers no stock.
    plantFailure(fx, QStringLiteral("fail_issue"), QStringLiteral("jf_ckmxb"), QStringLiteral("insert"),
                 QStringLiteral("new.spmc='乙件'"), QStringLiteral("写入失败"));
    typeLine(fx, Doc::Issue, QStringLiteral("CK1"), a, QStringLiteral("1"), QStringLiteral("15"));
    typeLine(fx, Doc::Issue, QStringLiteral("CK1"), b, QStringLiteral("1"), QStringLiteral("8"));
    // The failure on the second issue line throws DbError after the first line has lowered stock
    // inside the save.
    QVERIFY_THROWS_EXCEPTION(DbError, saveIssue(fx.house, {QStringLiteral("CK1"), kDate, QStringLiteral("机修组"), QStringLiteral("管理员")}));
    QCOMPARE(fx.count(QStringLiteral("jf_ckmxb")), 0);
    // Stock of 甲件 is unchanged by the failed issue and both issue scratch lines are kept.
    QCOMPARE(level(fx, a), qMakePair(3.0, 30.0));
    QCOMPARE(fx.count(QStringLiteral("jf_cklsb")), 2);
}

void TestStockDocs::goodsInVoidAndDelete()
{
    Fixture fx;
    const ItemKey a = key("A", "甲件");
    const ItemKey b = key("B", "乙件");
    addItem(fx, a, 10, 15, 1);
    addItem(fx, b, 4, 6);
    typeLine(fx, Doc::GoodsIn, QStringLiteral("JH1"), a, QStringLiteral("2"), QStringLiteral("12"));
    // 乙件 is typed with amount 21 against 5 × 4 = 20, so the void can be checked to use cost, not
    // amount.
    typeLine(fx, Doc::GoodsIn, QStringLiteral("JH1"), b, QStringLiteral("5"), QStringLiteral("4"), QStringLiteral("21"));
    QVERIFY(saveGoodsIn(fx.house, goodsInHeader(QStringLiteral("JH1"), QStringLiteral("30"))));
    typeLine(fx, Doc::GoodsIn, QStringLiteral("JH2"), a, QStringLiteral("1"), QStringLiteral("10"));
    // After both saves 甲件 stands at 1 + 2 + 1 = 4 units valued 10 + 24 + 10 = 44.
    QVERIFY(saveGoodsIn(fx.house, goodsInHeader(QStringLiteral("JH2"), QStringLiteral("10"))));

    fx.addOperator(QStringLiteral("zhang"), QStringLiteral("张三"), QStringLiteral("02"), QStringLiteral("1"));
    // JH1 is not void yet, so even the admin operator's delete is refused.
    QVERIFY_THROWS_EXCEPTION(Refusal, deleteVoidDocument(fx.house, Doc::GoodsIn, QStringLiteral("JH1"), QStringLiteral("admin")));

    voidDocument(fx.house, Doc::GoodsIn, QStringLiteral("JH1"));
    // Stock back at each line's cost (12 each for a, 4 each for b), not the typed amount.
    QCOMPARE(level(fx, a), qMakePair(2.0, 20.0));
    // The void removes 5 × 4 = 20 from 乙件, not the typed 21, leaving exactly 0 units and 0 value.
    QCOMPARE(level(fx, b), qMakePair(0.0, 0.0));
    // Voiding marks the lines 是 and keeps them, but removes this document's header and payment;
    // JH2's payment is untouched.
    QCOMPARE(fx.count(QStringLiteral("jf_jhb"), QStringLiteral("djh='JH1' and sfzf='是'")), 2);
    QCOMPARE(fx.count(QStringLiteral("y_rkhzb"), QStringLiteral("djh='JH1'")), 0);
    QCOMPARE(fx.count(QStringLiteral("y_hkb"), QStringLiteral("djh='JH1'")), 0);
    QCOMPARE(fx.count(QStringLiteral("y_hkb"), QStringLiteral("djh='JH2'")), 1);

    try {
        // A second void is refused with its own message and must not return stock a second time.
        voidDocument(fx.house, Doc::GoodsIn, QStringLiteral("JH1"));
        QFAIL("second void accepted");
    } catch (const Refusal &e) {
        QCOMPARE(e.message(), QStringLiteral("此单据已经作废了，不用再作废了！"));
    }
    QCOMPARE(level(fx, a), qMakePair(2.0, 20.0));

    try {
        // Only the admin operator may delete a void document; a different operator is refused and
        // the lines remain.
        deleteVoidDocument(fx.house, Doc::GoodsIn, QStringLiteral("JH1"), QStringLiteral("zhang"));
        QFAIL("non-admin delete accepted");
    } catch (const Refusal &e) {
        QCOMPARE(e.message(), QStringLiteral("您不是admin操作员，没有此功能！"));
    }
    QCOMPARE(fx.count(QStringLiteral("jf_jhb"), QStringLiteral("djh='JH1'")), 2);
    // "Admin" is accepted here and "ADMIN" in the issue test, so the operator name is matched
    // without regard to case.
    deleteVoidDocument(fx.house, Doc::GoodsIn, QStringLiteral("JH1"), QStringLiteral("Admin"));
    QCOMPARE(fx.count(QStringLiteral("jf_jhb"), QStringLiteral("djh='JH1'")), 0);
    QCOMPARE(fx.count(QStringLiteral("jf_jhb"), QStringLiteral("djh='JH2'")), 1);
    // Deleting a void document leaves stock alone, since the void already gave it back.
    QCOMPARE(level(fx, a), qMakePair(2.0, 20.0));
}

void TestStockDocs::goodsInSingleLineDelete()
{
    Fixture fx;
    const ItemKey a = key("A", "甲件");
    const ItemKey b = key("B", "乙件");
    addItem(fx, a, 10, 15);
    addItem(fx, b, 4, 6);
    typeLine(fx, Doc::GoodsIn, QStringLiteral("JH1"), a, QStringLiteral("2"), QStringLiteral("10"));
    // 乙件 is typed with amount 19.9 against 5 × 4 = 20, so header totals and stock can be told
    // apart.
    typeLine(fx, Doc::GoodsIn, QStringLiteral("JH1"), b, QStringLiteral("5"), QStringLiteral("4"), QStringLiteral("19.9"));
    QVERIFY(saveGoodsIn(fx.house, goodsInHeader(QStringLiteral("JH1"), QStringLiteral("15"))));
    // Finds a saved line's iid by item name; each item has one line in the document queried.
    const auto iidOf = [&](const char *spmc) {
        return fx.scalar(QStringLiteral("select iid from jf_jhb where spmc=:m"), {{"m", QString::fromUtf8(spmc)}}).toLongLong();
    };
    const auto header = [&] {
        return rowsText(fx, QStringLiteral("%1:%2:%3:%4"), QStringLiteral(""), QStringLiteral("select zsl as c1, zje as c2, yfkje as c3, wfkje as c4 from y_rkhzb where djh='JH1'"));
    };
    // Header totals: 2 + 5 = 7 units, 20 + 19.9 = 39.9, paid 15, unpaid 39.9 − 15 = 24.9.
    QCOMPARE(header(), QStringLiteral("7.0:39.9:15.0:24.9"));

    // Deleting a line takes its quantity and cost out of stock and recomputes the header: 7 − 5 =
    // 2 units, 39.9 − 19.9 = 20, unpaid 20 − 15 = 5.
    deleteGoodsInLine(fx.house, iidOf("乙件"));
    QCOMPARE(level(fx, b), qMakePair(0.0, 0.0));
    QCOMPARE(header(), QStringLiteral("2.0:20.0:15.0:5.0"));
    // The last line: totals 0, not empty.
    deleteGoodsInLine(fx.house, iidOf("甲件"));
    // With no lines left the header stays with totals 0 and the paid 15 kept, so unpaid goes to
    // −15.
    QCOMPARE(header(), QStringLiteral("0.0:0.0:15.0:-15.0"));
    QCOMPARE(level(fx, a), qMakePair(0.0, 0.0));

    // A line of a void document stays: the void gave its stock back already.
    typeLine(fx, Doc::GoodsIn, QStringLiteral("JH2"), a, QStringLiteral("3"), QStringLiteral("10"));
    QVERIFY(saveGoodsIn(fx.house, goodsInHeader(QStringLiteral("JH2"), QStringLiteral("1"))));
    voidDocument(fx.house, Doc::GoodsIn, QStringLiteral("JH2"));
    // A line of a void document cannot be deleted; the line stays and stock is not lowered twice.
    QVERIFY_THROWS_EXCEPTION(Refusal, deleteGoodsInLine(fx.house, iidOf("甲件")));
    QCOMPARE(fx.count(QStringLiteral("jf_jhb"), QStringLiteral("djh='JH2'")), 1);
    QCOMPARE(level(fx, a), qMakePair(0.0, 0.0));
}

// Each row: document type, item name, quantity, cost or price, date and the exact refusal message
// expected from convertLine.
void TestStockDocs::refusedLines_data()
{
    QTest::addColumn<int>("doc");
    QTest::addColumn<QString>("spmc");
    QTest::addColumn<QString>("sl");
    QTest::addColumn<QString>("dj");
    QTest::addColumn<QString>("drq");
    QTest::addColumn<QString>("message");
    const int in = int(Doc::GoodsIn), out = int(Doc::Issue);
    QTest::newRow("no name") << in << "" << "1" << "2" << "2026-1-2" << "商品名称不能为空！";
    // A quantity of one blank counts as empty, not as an invalid number.
    QTest::newRow("no quantity") << out << "机油" << " " << "2" << "2026-1-2" << "数量不能为空！";
    QTest::newRow("no date") << in << "机油" << "1" << "2" << "" << "日期不能为空！";
    QTest::newRow("bad quantity") << in << "机油" << "1x" << "2" << "2026-1-2" << "数量不是有效的数字：1x";
    QTest::newRow("bad cost") << in << "机油" << "1" << "abc" << "2026-1-2" << "进货单价不是有效的数字：abc";
    // The price refusal is built with money::refusal, so this row follows whatever text that
    // function gives for a too-large amount.
    QTest::newRow("huge price") << out << "机油" << "1" << "1e13" << "2026-1-2" << money::refusal(QStringLiteral("单价"), QStringLiteral("1e13"), money::Parse::TooLarge);
    QTest::newRow("bad date") << out << "机油" << "1" << "2" << "2026-13-40" << "日期不是有效的日期：2026-13-40";
}

// convertLine takes no database, so these rows run without a Fixture; a line must be refused with
// exactly the listed message.
void TestStockDocs::refusedLines()
{
    QFETCH(int, doc);
    QFETCH(QString, spmc);
    QFETCH(QString, sl);
    QFETCH(QString, dj);
    QFETCH(QString, drq);
    QFETCH(QString, message);
    TypedLine t;
    t.spmc = spmc;
    t.sl = sl;
    t.dj = dj;
    t.drq = drq;
    try {
        convertLine(Doc(doc), t, QStringLiteral("X"), QStringLiteral("管理员"));
        QFAIL("line accepted");
    } catch (const Refusal &e) {
        QCOMPARE(e.message(), message);
    }
}

void TestStockDocs::changeScratchLineUpdatesLoadedLine()
{
    Fixture fx;
    // Two scratch lines with typed sale prices 3 and 6; the first one is then replaced in place.
    typeLine(fx, Doc::GoodsIn, QStringLiteral("JH1"), key("A", "甲件"), QStringLiteral("1"), QStringLiteral("2"), {}, QStringLiteral("3"));
    typeLine(fx, Doc::GoodsIn, QStringLiteral("JH1"), key("B", "乙件"), QStringLiteral("4"), QStringLiteral("5"), {}, QStringLiteral("6"));
    // The lowest iid is the first scratch line added.
    const qint64 first = fx.scalar(QStringLiteral("select min(iid) from jf_jhlsb")).toLongLong();
    // Every field changes: code, name, spec, unit, quantity 7, cost 8, typed amount 55 (not 7 × 8
    // = 56), sale price 9 and a date typed with slashes and no leading zeros.
    TypedLine t{QStringLiteral("C"), QStringLiteral("丙件"), QStringLiteral("大"), QStringLiteral("套"), QStringLiteral("7"),
                QStringLiteral("8"), QStringLiteral("55"), QStringLiteral("9"), {}, QStringLiteral("2026/4/1"), {}};
    QVERIFY(changeScratchLine(fx.house, Doc::GoodsIn, first, convertLine(Doc::GoodsIn, t, QStringLiteral("JH1"), QStringLiteral("x"))));
    // The replaced line keeps its typed amount 55 and stores the date as 2026-04-01; the second
    // line is untouched, with its proposed amount 4 × 5 = 20.
    QCOMPARE(rowsText(fx, QStringLiteral("%1%2%3%4:%5:%6:%7:%8:%9"), QStringLiteral(";"), QStringLiteral("select spbh as c1, spmc as c2, xhgg as c3, dw as c4, sl as c5, dj as c6, je as c7, xsdj as c8, drq as c9 from jf_jhlsb order by iid")),
             QStringLiteral("C丙件大套:7.0:8.0:55.0:9.0:2026-04-01;B乙件个:4.0:5.0:20.0:6.0:2026-03-05"));
    // An iid that names no scratch line makes the change return false.
    QVERIFY(!changeScratchLine(fx.house, Doc::GoodsIn, first + 100, convertLine(Doc::GoodsIn, t, QStringLiteral("JH1"), QStringLiteral("x"))));
}

// Each row: opening quantity, quantity issued, catalogue cost at save, catalogue cost at void, and
// the expected stock after save and after void.
void TestStockDocs::issue_data()
{
    QTest::addColumn<double>("stockQty");
    QTest::addColumn<QString>("issued");
    QTest::addColumn<double>("costAtSave");
    QTest::addColumn<double>("costAtVoid");
    QTest::addColumn<double>("qtyAfter");
    QTest::addColumn<double>("valueAfter");
    QTest::addColumn<double>("valueAfterVoid");
    // Stock value starts at stockQty x 10; the line is entered while the cost is 10.
    QTest::newRow("more than on hand") << 2.0 << "3" << 10.0 << 10.0 << -1.0 << -10.0 << 20.0;
    // The issue lowers value at the catalogue cost at save time, not the entered cost: 50 − 2 × 12
    // = 26, and the void adds 2 × 12 back to 50.
    QTest::newRow("cost changed after entry") << 5.0 << "2" << 12.0 << 12.0 << 3.0 << 26.0 << 50.0;
    // The void adds back at the catalogue cost at void time: 50 − 3 × 10 = 20, then 20 + 3 × 11 =
    // 53, leaving the value 3 above where it started.
    QTest::newRow("cost changed before void") << 5.0 << "3" << 10.0 << 11.0 << 2.0 << 20.0 << 53.0;
}

void TestStockDocs::issue()
{
    QFETCH(double, stockQty);
    QFETCH(QString, issued);
    QFETCH(double, costAtSave);
    QFETCH(double, costAtVoid);
    QFETCH(double, qtyAfter);
    QFETCH(double, valueAfter);
    QFETCH(double, valueAfterVoid);
    Fixture fx;
    const ItemKey k = key("P1", "刹车片", "前");
    const ItemKey sibling = key("P1", "刹车片", "后");
    addItem(fx, k, 10, 30, stockQty);
    // A sibling with the same code and name but another spec must keep its 4 units valued 40
    // through save, void and delete.
    addItem(fx, sibling, 10, 30, 4);
    // Changes only the cost of the issued item, keeping unit, price 30 and category.
    const auto setCost = [&](double c) {
        catalogue::change(fx.house, {k, QStringLiteral("个"), c, 30, stock::kProduct});
    };
    // The line is entered with cost 10 before any cost change; the cost is changed only
    // afterwards.
    typeLine(fx, Doc::Issue, QStringLiteral("CK1"), k, issued, QStringLiteral("30"), {}, QStringLiteral("10"));
    setCost(costAtSave);
    QVERIFY(saveIssue(fx.house, {QStringLiteral("CK1"), kDate, QStringLiteral("李四"), QStringLiteral("管理员")}));
    QCOMPARE(level(fx, k), qMakePair(qtyAfter, valueAfter));
    QCOMPARE(level(fx, sibling), qMakePair(4.0, 40.0));
    // The line keeps the cost it was entered with, the issue price and the picker.
    QCOMPARE(rowsText(fx, QStringLiteral("%1:%2:%3:%4:%5:%6"), QStringLiteral(""), QStringLiteral("select jhdj as c1, dj as c2, je as c3, llr as c4, sfzf as c5, xhgg as c6 from jf_ckmxb")),
             QStringLiteral("10.0:30.0:%1:李四:否:前").arg(QString::number(issued.toDouble() * 30, 'f', 1)));
    // A successful issue save empties the issue scratch table.
    QCOMPARE(fx.count(QStringLiteral("jf_cklsb")), 0);

    setCost(costAtVoid);
    voidDocument(fx.house, Doc::Issue, QStringLiteral("CK1"));
    QCOMPARE(level(fx, k), qMakePair(stockQty, valueAfterVoid));
    QCOMPARE(level(fx, sibling), qMakePair(4.0, 40.0));
    QCOMPARE(fx.count(QStringLiteral("jf_ckmxb"), QStringLiteral("sfzf='是'")), 1);
    // A second void is refused and stock stays at its restored level.
    QVERIFY_THROWS_EXCEPTION(Refusal, voidDocument(fx.house, Doc::Issue, QStringLiteral("CK1")));
    QCOMPARE(level(fx, k), qMakePair(stockQty, valueAfterVoid));
    // Upper-case ADMIN is accepted; the delete removes the void lines without moving stock.
    deleteVoidDocument(fx.house, Doc::Issue, QStringLiteral("CK1"), QStringLiteral("ADMIN"));
    QCOMPARE(fx.count(QStringLiteral("jf_ckmxb")), 0);
    QCOMPARE(level(fx, k), qMakePair(stockQty, valueAfterVoid));
}

// Issue headers are checked before anything is written: an empty date and a picker of one blank
// are refused.
void TestStockDocs::issueRefusals()
{
    Fixture fx;
    typeLine(fx, Doc::Issue, QStringLiteral("CK1"), key("A", "甲件"), QStringLiteral("1"), QStringLiteral("2"));
    const struct {
        const char *drq, *llr, *message;
    } cases[] = {{"", "机修组", "日期不能为空！"}, {"2026-03-05", " ", "领料人不能为空！"}};
    for (const auto &c : cases) {
        try {
            saveIssue(fx.house, {QStringLiteral("CK1"), QString::fromUtf8(c.drq), QString::fromUtf8(c.llr), QStringLiteral("x")});
            QFAIL("issue saved");
        } catch (const Refusal &e) {
            QCOMPARE(e.message(), QString::fromUtf8(c.message));
        }
    }
    // No issue line was written and the scratch line is kept.
    QCOMPARE(fx.count(QStringLiteral("jf_ckmxb")), 0);
    QCOMPARE(fx.count(QStringLiteral("jf_cklsb")), 1);
}

void TestStockDocs::supplierAddedOnlyWhenAbsent()
{
    Fixture fx;
    // The existing supplier has phone 111 and contact details that addIfAbsent must not overwrite.
    suppliers::save(fx.house, {QStringLiteral("顺达商行"), QStringLiteral("111"), QStringLiteral("陈"), QStringLiteral("A区")});
    // An existing name makes addIfAbsent return false and leave that row as it is; a blank name is
    // also refused.
    QVERIFY(!suppliers::addIfAbsent(fx.house, {QStringLiteral("顺达商行"), QStringLiteral("999"), {}, {}}));
    QVERIFY(!suppliers::addIfAbsent(fx.house, {QStringLiteral(" "), QStringLiteral("999"), {}, {}}));
    // A new name is added with only its name and phone; contact and address stay empty.
    QVERIFY(suppliers::addIfAbsent(fx.house, {QStringLiteral("利华"), QStringLiteral("222"), {}, {}}));
    QCOMPARE(rowsText(fx, QStringLiteral("%1|%2|%3|%4"), QStringLiteral(";"), QStringLiteral("select khmc as c1, lxdh as c2, lxr as c3, khdz as c4 from y_khmcb order by khmc")),
             QStringLiteral("利华|222||;顺达商行|111|陈|A区"));
    // A goods-in document without a supplier name adds no supplier.
    typeLine(fx, Doc::GoodsIn, QStringLiteral("JH1"), key("A", "甲件"), QStringLiteral("1"), QStringLiteral("2"));
    GoodsInHeader h = goodsInHeader(QStringLiteral("JH1"), QStringLiteral("2"));
    // With the supplier name cleared the save succeeds and adds no supplier row.
    h.gysmc.clear();
    QVERIFY(saveGoodsIn(fx.house, h));
    QCOMPARE(fx.count(QStringLiteral("y_khmcb")), 2);
}

void TestStockDocs::printPagesOfSevenLines_data()
{
    QTest::addColumn<int>("doc");
    QTest::addColumn<bool>("fromScratch");
    QTest::newRow("goods-in entry") << int(Doc::GoodsIn) << true;
    QTest::newRow("goods-in saved") << int(Doc::GoodsIn) << false;
    QTest::newRow("issue entry") << int(Doc::Issue) << true;
    QTest::newRow("issue saved") << int(Doc::Issue) << false;
}

// Fifteen lines, quantities 1 to 15 at price 2.5, must be split into print pages of seven: 7, 7
// and 1.
void TestStockDocs::printPagesOfSevenLines()
{
    QFETCH(int, doc);
    QFETCH(bool, fromScratch);
    const Doc d = Doc(doc);
    Fixture fx;
    const QString djh = QStringLiteral("DOC1");
    for (int i = 1; i <= 15; ++i) {
        const QByteArray n = QByteArray::number(i);
        // Each item gets opening stock 100, so the saved issue variant never runs short.
        addItem(fx, key(n.constData(), ("件" + n).constData()), 2, 3, 100);
        typeLine(fx, d, djh, key(n.constData(), ("件" + n).constData()), QString::number(i), QStringLiteral("2.5"));
    }
    // The saved variants print from the stored tables, the entry variants from the scratch tables.
    if (!fromScratch) {
        if (d == Doc::GoodsIn)
            QVERIFY(saveGoodsIn(fx.house, goodsInHeader(djh, QStringLiteral("1"))));
        else
            QVERIFY(saveIssue(fx.house, {djh, kDate, QStringLiteral("机修组"), QStringLiteral("x")}));
    }
    // The table whose lines get the page codes written back depends on both the document type and
    // whether it is saved.
    const QString lineTable = fromScratch ? (d == Doc::GoodsIn ? "jf_jhlsb" : "jf_cklsb") : (d == Doc::GoodsIn ? "jf_jhb" : "jf_ckmxb");
    // Stale codes of an earlier print are replaced.
    fx.exec(QStringLiteral("update %1 set zdjh='old'").arg(lineTable));

    // Returns the page codes in order, built from the document number and the page count.
    const QStringList codes = fillPrintTables(fx.house, d, fromScratch, {djh, QStringLiteral("顺达商行"), QStringLiteral("555"), kDate, QStringLiteral("管理员")});
    QCOMPARE(codes, QStringList({"DOC1_1", "DOC1_2", "DOC1_3"}));
    QCOMPARE(rowsText(fx, QStringLiteral("%1=%2"), QStringLiteral(","), QStringLiteral("select spbh as c1, zdjh as c2 from %1 order by iid").arg(lineTable)),
             QStringLiteral("1=DOC1_1,2=DOC1_1,3=DOC1_1,4=DOC1_1,5=DOC1_1,6=DOC1_1,7=DOC1_1,8=DOC1_2,9=DOC1_2,10=DOC1_2,"
                            "11=DOC1_2,12=DOC1_2,13=DOC1_2,14=DOC1_2,15=DOC1_3"));
    // tb_mxb gets one row per line, grouped by page code.
    QCOMPARE(rowsText(fx, QStringLiteral("%1:%2"), QStringLiteral(","), QStringLiteral("select zdjh as c1, count(*) as c2 from tb_mxb group by zdjh order by zdjh")),
             QStringLiteral("DOC1_1:7,DOC1_2:7,DOC1_3:1"));
    // Amount as text with two decimals; total 120 x 2.5 = 300.
    QCOMPARE(fx.scalar(QStringLiteral("select je from tb_mxb where spbh='3'")).toString(), QStringLiteral("7.50"));
    // Every page header repeats the whole document's totals, 1 + … + 15 = 120 units and 120 × 2.5
    // = 300.00, plus the amount in words, date and name; the phone appears only on goods-in pages.
    QCOMPARE(rowsText(fx, QStringLiteral("%1|%2|%3|%4|%5|%6|%7"), QStringLiteral(";"), QStringLiteral("select zdjh as c1, zje as c2, zsl as c3, jedx as c4, drq as c5, khmc as c6, lxdh as c7 from tb_khb order by zdjh")),
             QStringList({"DOC1_1", "DOC1_2", "DOC1_3"}).replaceInStrings(QRegularExpression("$"), QStringLiteral("|300.00|120.0|叁佰元整|2026-03-05|顺达商行|%1").arg(d == Doc::GoodsIn ? "555" : "")).join(';'));

    if (fromScratch) {
        // Printing from scratch lines is refused without a date and without a document number.
        QVERIFY_THROWS_EXCEPTION(Refusal, fillPrintTables(fx.house, d, true, {djh, {}, {}, QString(), {}}));
        QVERIFY_THROWS_EXCEPTION(Refusal, fillPrintTables(fx.house, d, true, {QString(), {}, {}, kDate, {}}));
    }
}

void TestStockDocs::searches()
{
    Fixture fx;
    const ItemKey a = key("AB1", "刹车片");
    // Opening stock 10 covers both issues of one unit.
    addItem(fx, a, 10, 15, 10);
    const struct {
        const char *djh, *drq, *llr;
    } docs[] = {{"CK1", "2026-03-01", "机修组"}, {"CK2", "2026-03-10", "临时工"}};
    for (const auto &d : docs) {
        typeLine(fx, Doc::Issue, QString::fromLatin1(d.djh), a, QStringLiteral("1"), QStringLiteral("15"));
        // Each issue is one unit at price 15, so every found line adds 15 to the amount total.
        QVERIFY(saveIssue(fx.house, {QString::fromLatin1(d.djh), QString::fromLatin1(d.drq), QString::fromUtf8(d.llr), QStringLiteral("x")}));
    }
    // Lines carry the date they were typed with.
    fx.exec(QStringLiteral("update jf_ckmxb set drq=case djh when 'CK1' then '2026-03-01' else '2026-03-10' end"));
    // CK2 is voided so the void filter has one line to find, while the kAll rows still count both.
    voidDocument(fx.house, Doc::Issue, QStringLiteral("CK2"));
    const struct {
        Filter f;
        int rows;
    } cases[] = {
        {{QString(), QString(), QString(), QString(), kAll, kAll}, 2},
        {{QStringLiteral("AB"), QString(), QString(), QString(), kAll, kAll}, 2},
        {{QStringLiteral("ab"), QString(), QString(), QString(), kAll, kAll}, 2}, // whatever the case, on both engines
        {{QStringLiteral("B1"), QString(), QString(), QString(), kAll, kAll}, 0}, // starts with
        {{QString(), QStringLiteral("2026-3-5"), QString(), QString(), kAll, kAll}, 1},
        {{QString(), QString(), QString(), QStringLiteral("CK1"), kAll, kAll}, 1},
        {{QString(), QString(), QString(), QString(), kVoid, kAll}, 1},
        {{QString(), QString(), QString(), QString(), kAll, QStringLiteral("临时工")}, 1},
    };
    // Each case checks the line count and that the amount total is 15 per line found.
    for (const auto &c : cases) {
        const FoundLines found = searchSaved(*fx.house, Doc::Issue, c.f);
        QCOMPARE(found.count, c.rows);
        QCOMPARE(found.je, 15.0 * c.rows);
    }
    // A date that is not a date is refused rather than matching nothing.
    QVERIFY_THROWS_EXCEPTION(Refusal, searchSaved(*fx.house, Doc::Issue, {QString(), QStringLiteral("x"), {}, {}, kAll, kAll}));

    // Repair parts: product lines in range only.
    fx.exec(QStringLiteral("insert into wx_pjckb(djh,spbh,spmc,sl,dj,je,lb,drq) values "
                           "('WX1','AB1','刹车片',2,15,30,'产品类','2026-03-02'),"
                           "('WX1','S1','工时',1,50,50,'服务类','2026-03-02'),"
                           "('WX2','AB1','刹车片',1,15,15,'产品类','2026-05-02')"));
    // In the March range only the product line of WX1 counts; the service line and the May line
    // are left out, giving 1 line and 30.
    FoundLines found = searchRepairParts(*fx.house, QString(), QStringLiteral("2026-03-01"), QStringLiteral("2026-03-31"));
    QCOMPARE(found.count, 1);
    QCOMPARE(found.je, 30.0);
    // No date range: both product lines of code prefix AB are found, 2 + 1 = 3 units.
    found = searchRepairParts(*fx.house, QStringLiteral("AB"), QString(), QString());
    QCOMPARE(found.count, 2);
    QCOMPARE(found.sl, 3.0);
    // The code prefix matches in mixed case as well.
    QCOMPARE(searchRepairParts(*fx.house, QStringLiteral("aB"), QString(), QString()).count, 2);
}

// A new goods-in or issue (no number typed) takes its number in its save, and every line of it
// carries that number; an issue under a number already stored is refused, not merged into it.
void TestStockDocs::newDocumentsTakeTheirNumberInTheSave()
{
    Fixture fx;
    const ItemKey k = key("P1", "机油");
    addItem(fx, k, 10, 18, 20);
    // The number is built from today's date, not the document date kDate.
    const QString day = QDate::currentDate().toString(QStringLiteral("yyMMdd"));
    typeLine(fx, Doc::GoodsIn, QString(), k, QStringLiteral("2"), QStringLiteral("10"));
    typeLine(fx, Doc::GoodsIn, QString(), k, QStringLiteral("3"), QStringLiteral("10"));
    QString taken;
    QVERIFY(saveGoodsIn(fx.house, goodsInHeader(QString(), QStringLiteral("5")), &taken));
    // The first goods-in number of the day ends in 010001: the code 01 and counter 0001.
    QCOMPARE(taken, QStringLiteral("JH") + day + QStringLiteral("010001"));
    // Every line, the header and the payment carry the number taken in the save.
    QCOMPARE(fx.texts(QStringLiteral("select distinct djh from jf_jhb")), QStringList{taken});
    QCOMPARE(fx.texts(QStringLiteral("select djh from y_rkhzb")), QStringList{taken});
    QCOMPARE(fx.texts(QStringLiteral("select djh from y_hkb")), QStringList{taken});
    QVERIFY(fx.texts(QStringLiteral("select zddh from y_hkb")).value(0).startsWith(QStringLiteral("YF") + day));

    typeLine(fx, Doc::Issue, QString(), k, QStringLiteral("1"), QStringLiteral("18"));
    // The issue takes its own number series with the CK prefix, starting again at 0001.
    QVERIFY(saveIssue(fx.house, {QString(), kDate, QStringLiteral("机修组"), QStringLiteral("管理员")}, QStringLiteral("01"), &taken));
    QCOMPARE(taken, QStringLiteral("CK") + day + QStringLiteral("010001"));
    QCOMPARE(fx.texts(QStringLiteral("select djh from jf_ckmxb")), QStringList{taken});

    typeLine(fx, Doc::Issue, taken, k, QStringLiteral("4"), QStringLiteral("18"));
    // An issue under a number already stored is refused rather than merged into it.
    QVERIFY_THROWS_EXCEPTION(Refusal, saveIssue(fx.house, {taken, kDate, QStringLiteral("机修组"), QStringLiteral("管理员")}));
    QCOMPARE(fx.count(QStringLiteral("jf_ckmxb")), 1);
    // Only the first issue's line exists and stock is 20 + 2 + 3 − 1 = 24, so the refused issue
    // lowered nothing.
    QCOMPARE(level(fx, k).first, 24.0);
}

QTEST_MAIN(TestStockDocs)
#include "test_stockdocs.moc"

// A document whose only line was deleted keeps its header and its payment: its number must not
// come round again, or the next document would share them (and a void of either remove both).
void TestStockDocs::goodsInNumberNeverReused()
{
    Fixture fx;
    const ItemKey k = key("P1", "机油");
    addItem(fx, k, 10, 18);
    const QDate day(2026, 3, 5);
    // The first goods-in number for 5 March 2026 with code 01.
    const QString first = docnumbers::goodsIn(fx.house, QStringLiteral("01"), day);
    QCOMPARE(first, QStringLiteral("JH260305010001"));
    typeLine(fx, Doc::GoodsIn, first, k, QStringLiteral("2"), QStringLiteral("10"));
    QVERIFY(saveGoodsIn(fx.house, goodsInHeader(first, QStringLiteral("10"))));
    // Deleting the only line leaves the header and its payment of 10 in place.
    deleteGoodsInLine(fx.house, fx.scalar(QStringLiteral("select iid from jf_jhb")).toLongLong());
    QCOMPARE(fx.count(QStringLiteral("jf_jhb")), 0);

    const QString next = docnumbers::goodsIn(fx.house, QStringLiteral("01"), day);
    // The next number skips 0001 although no line uses it, because its header remains.
    QCOMPARE(next, QStringLiteral("JH260305010002"));

    // A save under a number that exists is refused whole, whoever typed it.
    GoodsInHeader other = goodsInHeader(first, QStringLiteral("0"));
    other.gysmc = QStringLiteral("利华配件");
    typeLine(fx, Doc::GoodsIn, first, k, QStringLiteral("1"), QStringLiteral("10"));
    try {
        saveGoodsIn(fx.house, other);
        QFAIL("a second header under one number");
    } catch (const Refusal &e) {
        // The refusal names the number that is already taken.
        QVERIFY2(e.message().contains(first), qPrintable(e.message()));
    }
    // The refused save wrote no second header, kept its scratch line and did not raise stock,
    // which stays 0 after the deleted line.
    QCOMPARE(fx.count(QStringLiteral("y_rkhzb")), 1);
    QCOMPARE(fx.count(QStringLiteral("jf_jhlsb")), 1); // the typed line is kept for a new number
    QCOMPARE(level(fx, k), qMakePair(0.0, 0.0));

    // Under its own number the document saves, and the first supplier keeps its payment.
    fx.exec(QStringLiteral("update jf_jhlsb set djh=:d"), {{"d", next}});
    other.djh = next;
    QVERIFY(saveGoodsIn(fx.house, other));
    // Each number has its own header and supplier.
    QCOMPARE(rowsText(fx, QStringLiteral("%1:%2"), QStringLiteral(";"), QStringLiteral("select djh as c1, gysmc as c2 from y_rkhzb order by djh")),
             QStringLiteral("%1:顺达商行;%2:利华配件").arg(first, next));
    // The second header paid 0, so the only payment is the first document's 10.
    QCOMPARE(rowsText(fx, QStringLiteral("%1:%2:%3"), QStringLiteral(","), QStringLiteral("select djh as c1, khmc as c2, hkje as c3 from y_hkb")),
             QStringLiteral("%1:顺达商行:10.0").arg(first));
    // Voiding the second document removes only its own rows; the first document's header and
    // payment stay.
    voidDocument(fx.house, Doc::GoodsIn, next);
    QCOMPARE(fx.count(QStringLiteral("y_rkhzb"), QStringLiteral("djh=:d"), {{"d", first}}), 1);
    QCOMPARE(fx.count(QStringLiteral("y_hkb")), 1);
}

// Each row: quantity, cost and typed amount, then the cost expected in lines and catalogue, the
// stock value and the header total.
void TestStockDocs::subCentCostsKeepStockValue_data()
{
    QTest::addColumn<QString>("sl");
    QTest::addColumn<QString>("dj");
    QTest::addColumn<QString>("je");
    QTest::addColumn<double>("storedCost");
    QTest::addColumn<double>("stockValue");
    QTest::addColumn<double>("total");
    // Typed amount 35 equals 1000 × 0.035, so stock value and total agree at 35.
    QTest::newRow("screws 1000 x 0.035") << "1000" << "0.035" << "35" << 0.035 << 35.0 << 35.0;
    QTest::newRow("clips 400 x 0.0125") << "400" << "0.0125" << "" << 0.0125 << 5.0 << 5.0;
    // Costs keep four decimals: 0.01235 is stored as 0.0124, and stock value and total both use
    // it, 10000 × 0.0124 = 124.
    QTest::newRow("fifth decimal rounds") << "10000" << "0.01235" << "" << 0.0124 << 124.0 << 124.0;
    QTest::newRow("whole cents") << "3" << "12.5" << "" << 12.5 << 37.5 << 37.5;
}

// Unit costs keep their decimals: the stock value, the catalogue cost and the document's total
// agree with what the supplier charged.
void TestStockDocs::subCentCostsKeepStockValue()
{
    QFETCH(QString, sl);
    QFETCH(QString, dj);
    QFETCH(QString, je);
    QFETCH(double, storedCost);
    QFETCH(double, stockValue);
    QFETCH(double, total);
    Fixture fx;
    const ItemKey k = key("LS", "螺丝", "M6");
    // The item is not in the catalogue, so the save creates it with the line's cost and sale price
    // 0.08.
    typeLine(fx, Doc::GoodsIn, QStringLiteral("JH1"), k, sl, dj, je, QStringLiteral("0.08"));
    QVERIFY(saveGoodsIn(fx.house, goodsInHeader(QStringLiteral("JH1"), QStringLiteral("1"))));
    QCOMPARE(fx.scalar(QStringLiteral("select dj from jf_jhb")).toDouble(), storedCost);
    QCOMPARE(fx.scalar(QStringLiteral("select jhdj from jf_spmcb where spbh='LS'")).toDouble(), storedCost);
    QCOMPARE(level(fx, k).second, stockValue);
    QCOMPARE(fx.scalar(QStringLiteral("select zje from y_rkhzb")).toDouble(), total);
    // The header paid 1, so the unpaid part is the total less 1.
    QCOMPARE(fx.scalar(QStringLiteral("select wfkje from y_rkhzb")).toDouble(), total - 1);

    // Issued at the catalogue cost and voided again: the value comes back to the cent.
    typeLine(fx, Doc::Issue, QStringLiteral("CK1"), k, QStringLiteral("1"), QStringLiteral("0.08"), {}, dj);
    QCOMPARE(fx.scalar(QStringLiteral("select jhdj from jf_cklsb")).toDouble(), storedCost);
    QVERIFY(saveIssue(fx.house, {QStringLiteral("CK1"), kDate, QStringLiteral("机修组"), QStringLiteral("管理员")}));
    voidDocument(fx.house, Doc::Issue, QStringLiteral("CK1"));
    // Saving and voiding one unit returns the stock value to exactly its value after goods-in.
    QCOMPARE(level(fx, k).second, stockValue);
}

// Quantity and cost typed before the name propose no amount in the window: the line still
// carries quantity x cost, never 0.
void TestStockDocs::emptyAmountIsQuantityTimesCost()
{
    Fixture fx;
    const ItemKey k = key("P1", "机油");
    addItem(fx, k, 12, 18);
    TypedLine t;
    t.spbh = k.spbh;
    t.spmc = k.spmc;
    t.sl = QStringLiteral("4");
    t.dj = QStringLiteral("12");
    // A blank amount, as left by a window that proposed nothing, must not be stored as 0.
    t.je = QStringLiteral(" ");
    t.drq = kDate;
    addScratchLine(fx.house, Doc::GoodsIn, convertLine(Doc::GoodsIn, t, QStringLiteral("JH1"), QStringLiteral("管理员")));
    QVERIFY(saveGoodsIn(fx.house, goodsInHeader(QStringLiteral("JH1"), QStringLiteral("48"))));
    // The blank amount becomes 4 × 12 = 48 on the stored line.
    QCOMPARE(fx.scalar(QStringLiteral("select je from jf_jhb")).toDouble(), 48.0);
    // Paid 48 against a total of 48 leaves nothing unpaid.
    QCOMPARE(rowsText(fx, QStringLiteral("%1:%2"), QStringLiteral(""), QStringLiteral("select zje as c1, wfkje as c2 from y_rkhzb")), QStringLiteral("48.0:0.0"));
    QCOMPARE(level(fx, k), qMakePair(4.0, 48.0));

    // A name of blanks is no name.
    t.spmc = QStringLiteral("   ");
    // The name is checked after trimming, so three blanks are refused like an empty name.
    QVERIFY_THROWS_EXCEPTION(Refusal, convertLine(Doc::GoodsIn, t, QStringLiteral("JH2"), QStringLiteral("管理员")));
}

void TestStockDocs::quantitiesCarryNoResidue()
{
    Fixture fx;
    const ItemKey k = key("JY", "机油", "散装");
    addItem(fx, k, 30, 45);
    // Three lines of 0.1 at cost 30, totalling 0.3 units valued 9.
    for (int i = 0; i < 3; ++i)
        typeLine(fx, Doc::GoodsIn, QStringLiteral("JH1"), k, QStringLiteral("0.1"), QStringLiteral("30"));
    QVERIFY(saveGoodsIn(fx.house, goodsInHeader(QStringLiteral("JH1"), QStringLiteral("9"))));
    // The header's quantity total is 0.3.
    QCOMPARE(fx.scalar(QStringLiteral("select zsl from y_rkhzb")).toDouble(), 0.3);
    voidDocument(fx.house, Doc::GoodsIn, QStringLiteral("JH1"));
    // Exactly nothing left, not 2.8e-17: a stock of 0 compares as 0.
    QCOMPARE(fx.count(QStringLiteral("jf_kcb"), QStringLiteral("spbh='JY' and kcsl=0 and kcje=0")), 1);
}
