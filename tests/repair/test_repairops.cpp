// Repair order operations against a real database: stock, receipts, register, resave safety,
// scratch-table clean-up, labour lines.
#include "fileonly.h"
#include "fixture.h"
#include "inventory/stockrule.h"
#include "repair/partslines.h"
#include "repair/wxglops.h"
#include "shell/docnumbers.h"
#include "shell/money.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

using namespace repair;

namespace {
// The one item key (code, name, spec) shared by the stock row, the catalogue row and every oil
// line below.
const ItemKey kOil{QStringLiteral("JY01"), QStringLiteral("机油"), QStringLiteral("5W-30")};

// A catalogue item with cost 20 and a stock row of 10 worth 200.
void stockOil(Fixture &fx)
{
    // The catalogue row has cost 20 and price 35. The stock row holds 10 units worth 200, that is
    // 20 each, so each unit taken lowers the value by 20.
    fx.exec(QStringLiteral("insert into jf_spmcb (spbh, spmc, xhgg, dw, jhdj, dj, lb, pyzjh) values "
                           "('JY01', '机油', '5W-30', '升', 20, 35, '产品类', 'jy')"));
    stock::createRow(fx.house, kOil, QStringLiteral("升"), QStringLiteral("产品类"), 10, 200);
}

// All money and date fields are strings, so a row can hand in a bad value. The total of 70 equals
// one default oil line of 2 × 35.
OrderHeader header(const QString &djh, const QString &fkje = QStringLiteral("0"))
{
    OrderHeader h;
    h.djh = djh;
    h.drq = QStringLiteral("2024-12-05");
    h.khmc = QStringLiteral("张三");
    h.khdh = QStringLiteral("13800000000");
    h.cphm = QStringLiteral("沪A12345");
    h.cx = QStringLiteral("轩逸");
    h.wxsj = QStringLiteral("2024-12-05");
    h.wxsjTime = QTime(9, 30);
    h.zje = QStringLiteral("70");
    h.fkje = fkje;
    h.zjez = QStringLiteral("70");
    return h;
}

// The amount is quantity × 35. The default 2 gives 70, matching header()'s total.
PartsLine oilLine(double sl = 2)
{
    PartsLine l;
    l.spbh = kOil.spbh;
    l.spmc = kOil.spmc;
    l.xhgg = kOil.xhgg;
    l.dw = QStringLiteral("升");
    l.lb = QStringLiteral("产品类");
    l.sl = sl;
    l.dj = 35;
    l.je = sl * 35;
    l.jhdj = 20;
    return l;
}

// Saves as the editor does: an order stored under the number is saved again as loaded.
SaveResult save(OrderHeader h, const QList<PartsLine> &parts = {oilLine()}, const QList<LabourLine> &labour = {})
{
    OrderHeader stored;
    // An order already stored under the number is saved again at its stored version. A second save
    // of the same header is then a resave, not a new order refused as a duplicate. Nothing is read
    // when readOrder finds no order, or when the number is taken at save.
    if (!h.numberAtSave && h.loadedVersion < 0 && readOrder(dbhouse, h.djh, &stored))
        h.loadedVersion = stored.loadedVersion;
    // The operator name 管理员 is stored on the order and its receipts, with the code 01.
    return saveOrder(dbhouse, h, labour, parts, QStringLiteral("管理员"), QStringLiteral("01"));
}

// The message of the Refusal the save throws; empty when it saves.
QString refusalOf(const OrderHeader &h, const QString &czy = QStringLiteral("管理员"))
{
    // Unlike save(), this calls saveOrder with the header exactly as given and does no version
    // lookup. It also always saves one default oil line and no labour. Only a Refusal is caught;
    // any other exception reaches the test.
    try {
        saveOrder(dbhouse, h, {}, {oilLine()}, czy, QStringLiteral("01"));
    } catch (const Refusal &e) {
        return e.message();
    }
    return {};
}

QPair<double, double> oilStock()
{
    double q = 0, v = 0;
    // The quantity and value of the oil stock row, returned as a pair for QCOMPARE.
    stock::level(dbhouse, kOil, &q, &v);
    return {q, v};
}

// Everything a save or delete touches, as text, to compare states.
QString snapshot(Fixture &fx)
{
    QStringList out;
    // The tables are orders, parts lines, labour lines, receipts, stock, the customer register and
    // reported items. Each is ordered by a key so two snapshots of the same state compare equal
    // row for row.
    for (const char *sql : {"select * from wx_khwxb order by djh", "select * from wx_pjckb order by iid",
                            "select * from wx_gsmxb order by iid", "select * from x_hkb order by zddh",
                            "select * from jf_kcb order by iid", "select * from wx_khmcb order by iid",
                            "select * from x_bxxmb order by iid"}) {
        QSqlQuery q(fx.house->db());
        // The result of exec is not checked; a query that fails adds only its "--" separator.
        q.exec(QString::fromLatin1(sql));
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i).toString();
            out << row.join(QLatin1Char('|'));
        }
        out << QStringLiteral("--");
    }
    return out.join(QLatin1Char('\n'));
}
} // namespace

class TestRepairOps : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void stockFollowsTheSetting_data();
    void stockFollowsTheSetting();
    void serviceLinesMoveNoStock();
    void receipts_data();
    void receipts();
    void registerRowPerCustomerAndPlate();
    void reportedItemsKeptOnce();
    void headerAndLinesStored();
    void badValueNamesFieldAndWritesNothing_data();
    void badValueNamesFieldAndWritesNothing();
    void failingStatementMidResaveLeavesEverything();
    void deleteRemovesOrderReceiptsAndVisits();
    void resaveKeepsVisitedState();
    void cleanUpKeepsNamedLinesWithQuantity();
    void nonNumericQuantityRefusedByName();
    void loadCopiesStoredLines();
    void amountsStoredToTheCent_data();
    void amountsStoredToTheCent();
    void infiniteScratchLineRefused();
    void partsLineAmountFollowsQuantityTimesPrice();
    void commissionRounding_data();
    void commissionRounding();
    void labourLineByName();
    void newOrderTakesItsNumberInTheSave();
    void newOrderNeverReplacesAStoredOne();
    void editSavedMeanwhileIsRefused();
};

void TestRepairOps::initTestCase()
{
    QH_SKIP_WITHOUT_SERVER();
}

void TestRepairOps::stockFollowsTheSetting_data()
{
    QTest::addColumn<QString>("strsffk");
    QTest::addColumn<double>("qtyAfterSave");
    QTest::addColumn<double>("valueAfterSave");
    // Under 否 the save takes 2 from stock: 10 − 2 = 8 and 200 − 2 × 20 = 160. Under 是 the stock
    // stays at 10 and 200.
    QTest::newRow("repair orders move stock") << QStringLiteral("否") << 8.0 << 160.0;
    QTest::newRow("warehouse issue moves stock") << QStringLiteral("是") << 10.0 << 200.0;
}

void TestRepairOps::stockFollowsTheSetting()
{
    QFETCH(QString, strsffk);
    QFETCH(double, qtyAfterSave);
    QFETCH(double, valueAfterSave);
    Fixture fx;
    fx.settings->strsffk = strsffk;
    stockOil(fx);
    const QString djh = QStringLiteral("WX2412010000001");

    // A first save under a new number is not a resave.
    QVERIFY(!save(header(djh)).resaved);
    QCOMPARE(oilStock(), qMakePair(qtyAfterSave, valueAfterSave));

    // Resaving without changes gives the stock back and takes it again.
    QVERIFY(save(header(djh)).resaved);
    QCOMPARE(oilStock(), qMakePair(qtyAfterSave, valueAfterSave));

    // Resaving with 3 instead of 2 takes one more under 否.
    save(header(djh), {oilLine(3)});
    // Under 否 a resave with 3 leaves 10 − 3 = 7. Under 是 the stock stays at 10.
    QCOMPARE(oilStock().first, strsffk == QStringLiteral("否") ? 7.0 : 10.0);

    // Deleting gives back whatever the last save took, whatever the setting.
    deleteOrder(fx.house, djh);
    QCOMPARE(oilStock(), qMakePair(10.0, 200.0));
}

void TestRepairOps::serviceLinesMoveNoStock()
{
    Fixture fx;
    fx.settings->strsffk = QStringLiteral("否");
    // The same key kept as a service item: its stock row is not of category 产品类.
    fx.exec(QStringLiteral("insert into jf_spmcb (spbh, spmc, xhgg, jhdj, lb) values ('JY01', '机油', '5W-30', 20, '服务类')"));
    // The stock row is of category 服务类 with 10 units worth 200. The line saved against it below
    // must leave it untouched even under 否.
    stock::createRow(fx.house, kOil, QStringLiteral("次"), QStringLiteral("服务类"), 10, 200);
    PartsLine l = oilLine();
    l.lb = QStringLiteral("服务类");
    save(header(QStringLiteral("WX2412010000002")), {l});
    QCOMPARE(oilStock(), qMakePair(10.0, 200.0));
    // The service line is still stored as a parts line.
    QCOMPARE(fx.count(QStringLiteral("wx_pjckb")), 1);
}

void TestRepairOps::receipts_data()
{
    QTest::addColumn<QString>("firstReceived");
    QTest::addColumn<double>("laterReceipt");   // another receipt added after the first save; 0 none
    QTest::addColumn<QString>("resaveReceived"); // empty: no resave
    QTest::addColumn<QList<double>>("receipts"); // hkje by zddh
    QTest::addColumn<double>("fkje");

    // An empty received amount counts as zero: no receipt is written and nothing is received.
    QTest::newRow("nothing received") << "0" << 0.0 << QString() << QList<double>{} << 0.0;
    QTest::newRow("empty received") << "" << 0.0 << QString() << QList<double>{} << 0.0;
    QTest::newRow("100 received") << "100" << 0.0 << QString() << QList<double>{100} << 100.0;
    // A resave changes the one receipt to 150 rather than adding a second.
    QTest::newRow("100 then resaved with 150") << "100" << 0.0 << "150" << QList<double>{150} << 150.0;
    // The resave replaces the order's own receipt of 100 with 80 and keeps the receipt of 30 added
    // meanwhile. Received becomes 80 + 30 = 110, and the owed amount 70 − 110 = −40.
    QTest::newRow("two receipts resaved with 80") << "100" << 30.0 << "80" << QList<double>{80, 30} << 110.0;
    QTest::newRow("0 then resaved with 50") << "0" << 0.0 << "50" << QList<double>{50} << 50.0;
}

void TestRepairOps::receipts()
{
    QFETCH(QString, firstReceived);
    QFETCH(double, laterReceipt);
    QFETCH(QString, resaveReceived);
    QFETCH(QList<double>, receipts);
    QFETCH(double, fkje);
    Fixture fx;
    const QString djh = QStringLiteral("WX2412010000003");
    const SaveResult first = save(header(djh, firstReceived));
    // A receipt is created only for a nonzero amount. Its number starts with YS and its note is
    // 应收款.
    if (firstReceived.toDouble() != 0) {
        QVERIFY(first.newReceipt.startsWith(QStringLiteral("YS")));
        QCOMPARE(fx.scalar(QStringLiteral("select bz from x_hkb where zddh=:z"), {{"z", first.newReceipt}}).toString(),
                 QStringLiteral("应收款"));
        // The receipt carries the operator's name as the order does, not the login code.
        QCOMPARE(fx.scalar(QStringLiteral("select czy from x_hkb where zddh=:z"), {{"z", first.newReceipt}}).toString(),
                 QStringLiteral("管理员"));
    } else {
        QVERIFY(first.newReceipt.isEmpty());
    }
    if (laterReceipt != 0)
        fx.exec(QStringLiteral("insert into x_hkb (zddh, qkdh, hkje, bz) values ('YS99999999999999', :d, :h, '应收款')"),
                {{"d", djh}, {"h", laterReceipt}});
    // A null string means no resave. The data rows never hand in an empty string here.
    if (!resaveReceived.isNull())
        QVERIFY(save(header(djh, resaveReceived)).resaved);

    QList<double> stored;
    QSqlQuery q(fx.house->db());
    q.prepare(QStringLiteral("select hkje from x_hkb where qkdh=? order by zddh"));
    q.addBindValue(djh);
    q.exec();
    while (q.next())
        stored << q.value(0).toDouble();
    QCOMPARE(stored, receipts);
    // The order's received amount is the sum of its receipts, and its owed amount is the total of
    // 70 less that sum.
    QCOMPARE(fx.scalar(QStringLiteral("select fkje from wx_khwxb where djh=:d"), {{"d", djh}}).toDouble(), fkje);
    QCOMPARE(fx.scalar(QStringLiteral("select qkje from wx_khwxb where djh=:d"), {{"d", djh}}).toDouble(), 70 - fkje);
}

void TestRepairOps::registerRowPerCustomerAndPlate()
{
    Fixture fx;
    OrderHeader h = header(QStringLiteral("WX2412010000004"));
    h.khdz = QStringLiteral("老地址");
    save(h);
    // One register row is made for the customer and plate. It carries a pinyin code 'zs'.
    QCOMPARE(fx.count(QStringLiteral("wx_khmcb"), QStringLiteral("khmc='张三'")), 1);
    QCOMPARE(fx.scalar(QStringLiteral("select pyzjh from wx_khmcb where khmc='张三'")).toString(), QStringLiteral("zs"));

    // The same customer and plate takes over the new address; a new plate adds a row.
    h.djh = QStringLiteral("WX2412010000005");
    h.khdz = QStringLiteral("新地址");
    save(h);
    // The same customer and plate update their row in place, so the count stays 1 and the address
    // changes.
    QCOMPARE(fx.count(QStringLiteral("wx_khmcb"), QStringLiteral("khmc='张三'")), 1);
    QCOMPARE(fx.scalar(QStringLiteral("select khdz from wx_khmcb where khmc='张三'")).toString(), QStringLiteral("新地址"));
    h.djh = QStringLiteral("WX2412010000006");
    h.cphm = QStringLiteral("沪B99999");
    save(h);
    // A new plate for the same customer adds a second row.
    QCOMPARE(fx.count(QStringLiteral("wx_khmcb"), QStringLiteral("khmc='张三'")), 2);
}

void TestRepairOps::reportedItemsKeptOnce()
{
    Fixture fx;
    OrderHeader h = header(QStringLiteral("WX2412010000007"));
    h.bxxm = QStringLiteral("刹车异响");
    save(h);
    h.djh = QStringLiteral("WX2412010000008");
    save(h);
    // The same reported item on two orders is kept once.
    QCOMPARE(fx.count(QStringLiteral("x_bxxmb"), QStringLiteral("bxxm='刹车异响'")), 1);
    h.bxxm.clear();
    h.djh = QStringLiteral("WX2412010000009");
    save(h);
    // An order with no reported item adds none.
    QCOMPARE(fx.count(QStringLiteral("x_bxxmb")), 1);
}

void TestRepairOps::headerAndLinesStored()
{
    Fixture fx;
    OrderHeader h = header(QStringLiteral("WX2412010000010"), QStringLiteral("20"));
    h.jcsj = QStringLiteral("2024-12-06");
    h.jcsjTime = QTime(17, 0, 5);
    h.gmrq = QStringLiteral("2020-3-1");
    h.yhje = QStringLiteral("5");
    h.zje = QStringLiteral("85");
    h.zjez = QStringLiteral("90");
    // The labour line's later numbers are stored as shown below: 20 as the labour amount gsje and
    // 3 as the commission tcje.
    LabourLine lab{QStringLiteral("换机油"), QStringLiteral("机修组"), QString(), 25, 20, 15, 3};
    save(h, {oilLine()}, {lab});
    // The repair date and its separate time are stored together as one timestamp.
    QCOMPARE(fx.scalar(QStringLiteral("select wxsj from wx_khwxb")).toString(), QStringLiteral("2024-12-05 09:30:00"));
    QCOMPARE(fx.scalar(QStringLiteral("select jcsj from wx_khwxb")).toString(), QStringLiteral("2024-12-06 17:00:05"));
    // An end time never set is stored as null.
    QVERIFY(fx.scalar(QStringLiteral("select wgsj from wx_khwxb")).isNull());
    // A date typed without leading zeros is stored normalized.
    QCOMPARE(fx.scalar(QStringLiteral("select gmrq from wx_khwxb")).toString(), QStringLiteral("2020-03-01"));
    QCOMPARE(fx.scalar(QStringLiteral("select drq from wx_khwxb")).toString(), QStringLiteral("2024-12-05"));
    QCOMPARE(fx.scalar(QStringLiteral("select gsje from wx_khwxb")).toDouble(), 20.0);
    // The parts amount is the one oil line, 2 × 35 = 70.
    QCOMPARE(fx.scalar(QStringLiteral("select pjje from wx_khwxb")).toDouble(), 70.0);
    QCOMPARE(fx.scalar(QStringLiteral("select zje from wx_khwxb")).toDouble(), 85.0);
    // The owed amount is the total of 85 less the 20 received: 65.
    QCOMPARE(fx.scalar(QStringLiteral("select qkje from wx_khwxb")).toDouble(), 65.0);
    QCOMPARE(fx.scalar(QStringLiteral("select czy from wx_khwxb")).toString(), QStringLiteral("管理员"));
    QCOMPARE(fx.scalar(QStringLiteral("select cphm || '/' || drq || '/' || czy from wx_pjckb")).toString(),
             QStringLiteral("沪A12345/2024-12-05/管理员"));
    QCOMPARE(fx.scalar(QStringLiteral("select tcje from wx_gsmxb where wxmc='换机油'")).toDouble(), 3.0);
}

void TestRepairOps::badValueNamesFieldAndWritesNothing_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("named");
    // Each row names the header field to spoil, the value given, and a text the error must
    // contain: the field's label and, for range rows, the limit.
    QTest::newRow("received") << "fkje" << "12a" << "本次已收款金额";
    QTest::newRow("total") << "zje" << "abc" << "合计金额";
    QTest::newRow("discount") << "yhje" << "-" << "优惠金额";
    QTest::newRow("estimate") << "yjje" << "1,5" << "预计费用";
    QTest::newRow("form date") << "drq" << "2024-13-01" << "填单日期";
    QTest::newRow("repair time") << "wxsj" << "昨天" << "维修时间";
    QTest::newRow("promised time") << "jcsj" << "2024-02-30" << "承诺交车时间";
    QTest::newRow("purchase date") << "gmrq" << "x" << "购车日期";
    // Finite but no workshop amount: refused with the limit, not stored.
    QTest::newRow("total 1e308") << "zje" << "1e308" << "合计金额超出范围：绝对值必须小于1000000000000";
    // Exactly 1e12 is refused, because the absolute value must be less than 1000000000000.
    QTest::newRow("discount 1e12") << "yhje" << "1000000000000" << "优惠金额超出范围";
    QTest::newRow("received inf") << "fkje" << "inf" << "本次已收款金额不是有效的数字：inf";
}

void TestRepairOps::badValueNamesFieldAndWritesNothing()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, named);
    Fixture fx;
    fx.settings->strsffk = QStringLiteral("否");
    stockOil(fx);
    const QString djh = QStringLiteral("WX2412010000011");
    // A first save with 10 received gives the snapshot an order, a receipt and stock of 8 worth
    // 160.
    save(header(djh, QStringLiteral("10")));
    const QString before = snapshot(fx);

    OrderHeader h = header(djh, QStringLiteral("30"));
    // Maps each field name to the header member, so one data column picks the value to spoil.
    QHash<QString, QString *> f{{"fkje", &h.fkje}, {"zje", &h.zje},   {"yhje", &h.yhje}, {"yjje", &h.yjje},
                                {"drq", &h.drq},   {"wxsj", &h.wxsj}, {"jcsj", &h.jcsj}, {"gmrq", &h.gmrq}};
    *f.value(field) = value;
    try {
        // The resave would take 5 from stock and change the receipt to 30. The unchanged snapshot
        // proves that a refused value writes none of that.
        save(h, {oilLine(5)});
        QFAIL("the save went through");
    } catch (const DbError &e) {
        QVERIFY2(e.message().contains(named), qPrintable(e.message()));
    }
    QCOMPARE(snapshot(fx), before);
}

void TestRepairOps::failingStatementMidResaveLeavesEverything()
{
    Fixture fx;
    fx.settings->strsffk = QStringLiteral("否");
    stockOil(fx);
    const QString djh = QStringLiteral("WX2412010000012");
    save(header(djh, QStringLiteral("40")));
    // A second receipt of 5 is added, so the snapshot also holds a receipt the resave must keep.
    fx.exec(QStringLiteral("insert into x_hkb (zddh, qkdh, hkje, bz) values ('YS99999999999999', :d, 5, '应收款')"), {{"d", djh}});
    const QString before = snapshot(fx);
    QVERIFY(before.contains(QStringLiteral("机油")));

    // The parts insert fails after the old order has been taken apart and the header written.
    fx.refuse(QStringLiteral("wx_pjckb"), QStringLiteral("insert"), QStringLiteral("disk says no"));
    OrderHeader h = header(djh, QStringLiteral("60"));
    h.khdz = QStringLiteral("改过的地址");
    try {
        save(h, {oilLine(4)});
        QFAIL("the resave went through");
    } catch (const DbError &e) {
        QVERIFY2(e.message().contains(QStringLiteral("disk says no")), qPrintable(e.message()));
    }
    // Everything the resave did before the failing insert is undone, including the header, the
    // receipts and the stock given back.
    QCOMPARE(snapshot(fx), before);
    // The stock is still what the first save left: 10 − 2 = 8 worth 200 − 40 = 160.
    QCOMPARE(oilStock(), qMakePair(8.0, 160.0));

    // The same failure on delete leaves the order too.
    fx.allow(QStringLiteral("wx_pjckb"), QStringLiteral("insert"));
    fx.refuse(QStringLiteral("x_hkb"), QStringLiteral("delete"), QStringLiteral("locked"));
    QVERIFY_THROWS_EXCEPTION(DbError, deleteOrder(fx.house, djh));
    QCOMPARE(snapshot(fx), before);
}

void TestRepairOps::deleteRemovesOrderReceiptsAndVisits()
{
    Fixture fx;
    const QString djh = QStringLiteral("WX2412010000013");
    OrderHeader h = header(djh, QStringLiteral("10"));
    h.bxxm = QStringLiteral("异响");
    // The labour line must be removed with the order.
    save(h, {oilLine()}, {LabourLine{QStringLiteral("检查"), QStringLiteral("机修组"), {}, 10, 10, 15, 1.5}});
    // The second order has the same customer and plate and its own receipt of 10. It is what must
    // remain after the delete.
    save(header(QStringLiteral("WX2412010000014"), QStringLiteral("10")));
    fx.exec(QStringLiteral("insert into wx_hfb (wxdh, khmc) values (:d, '张三')"), {{"d", djh}});
    deleteOrder(fx.house, djh);
    for (const auto &[table, where] : QList<QPair<QString, QString>>{{"wx_khwxb", "djh=:d"},
                                                                  {"wx_pjckb", "djh=:d"},
                                                                  {"wx_gsmxb", "djh=:d"},
                                                                  {"x_hkb", "qkdh=:d"},
                                                                  {"wx_hfb", "wxdh=:d"}})
        QCOMPARE(fx.count(table, where, {{"d", djh}}), 0);
    // The other order, the register and the reported items stay.
    QCOMPARE(fx.count(QStringLiteral("wx_khwxb")), 1);
    // The remaining receipt is the second order's.
    QCOMPARE(fx.count(QStringLiteral("x_hkb")), 1);
    // Deleting an order leaves the customer register row.
    QCOMPARE(fx.count(QStringLiteral("wx_khmcb")), 1);
    QCOMPARE(fx.count(QStringLiteral("x_bxxmb")), 1);
    // A number never stored: nothing happens.
    deleteOrder(fx.house, QStringLiteral("WX0000000000000"));
    QCOMPARE(fx.count(QStringLiteral("wx_khwxb")), 1);
}

void TestRepairOps::resaveKeepsVisitedState()
{
    Fixture fx;
    const QString visited = QStringLiteral("WX2412010000015");
    const QString other = QStringLiteral("WX2412010000016");
    save(header(visited));
    save(header(other));
    // Reads an order's visited flag.
    const auto sfhf = [&fx](const QString &djh) {
        return fx.scalar(QStringLiteral("select sfhf from wx_khwxb where djh=:d"), {{"d", djh}}).toString();
    };
    // A newly saved order is not visited.
    QCOMPARE(sfhf(visited), QStringLiteral("否"));
    // The visit dialog records the visit and marks the order.
    fx.exec(QStringLiteral("insert into wx_hfb (wxdh, khmc) values (:d, '张三')"), {{"d", visited}});
    fx.exec(QStringLiteral("update wx_khwxb set sfhf='是' where djh=:d"), {{"d", visited}});
    // The resave must not reset the visited flag to 否.
    QVERIFY(save(header(visited)).resaved);
    QVERIFY(save(header(other)).resaved);
    QCOMPARE(sfhf(visited), QStringLiteral("是"));
    // The order that was never visited stays at 否.
    QCOMPARE(sfhf(other), QStringLiteral("否"));
}

void TestRepairOps::cleanUpKeepsNamedLinesWithQuantity()
{
    Fixture fx;
    // The 100 blank rows have a null quantity and an empty name.
    appendBlankPartsLines(fx.house, 100);
    QCOMPARE(fx.count(QStringLiteral("wx_pjckbbd")), 100);
    QVERIFY(fx.scalar(QStringLiteral("select sl from wx_pjckbbd limit 1")).isNull());
    QCOMPARE(fx.scalar(QStringLiteral("select spmc from wx_pjckbbd limit 1")).toString(), QString());
    fx.exec(QStringLiteral("insert into wx_pjckbbd (spmc, sl, dj, je) values ('机油', 2, 35, 70), ('滤芯', 0, 10, 0),"
                           " ('空调', null, 5, null), (null, 3, 1, 3), ('工时', -1, 50, -50)"));
    cleanUpBlankPartsLines(fx.house);
    // Only rows with a name and a nonzero quantity stay, negative ones included. 机油 (2) and 工时
    // (−1) stay; the rest and all 100 blanks go.
    QCOMPARE(fx.texts(QStringLiteral("select spmc from wx_pjckbbd order by iid")).join(QLatin1Char(',')), QStringLiteral("机油,工时"));
    // The sum of the kept amounts: 70 + (−50) = 20.
    QCOMPARE(scratchPartsSum(fx.house), 20.0);
}

// A quantity stored as text that is no number (only SQLite's typeless columns take one) is
// refused by name when read.
void TestRepairOps::nonNumericQuantityRefusedByName()
{
    QH_SQLITE_FILE_ONLY();
    Fixture fx;
    fx.exec(QStringLiteral("insert into wx_pjckbbd (spmc, sl, dj, je) values ('机油', 2, 35, 70), ('工时', -1, 50, -50)"));
    // The third row stores the text 'x2' as its quantity.
    fx.exec(QStringLiteral("insert into wx_pjckbbd (spmc, sl) values ('刹车片', 'x2')"));
    try {
        scratchPartsLines(fx.house);
        QFAIL("read a non-numeric quantity");
    } catch (const DbError &e) {
        // Rows are counted from 1 in their stored order, so the bad quantity is named as row 3.
        QVERIFY2(e.message().contains(QStringLiteral("第3行的数量")), qPrintable(e.message()));
    }
}

void TestRepairOps::loadCopiesStoredLines()
{
    Fixture fx;
    const QString djh = QStringLiteral("WX2412010000015");
    // Two oil lines of 2 and 1 give a parts total of 70 + 35 = 105. The labour line has amount 8
    // and commission 1.2.
    save(header(djh), {oilLine(), oilLine(1)}, {LabourLine{QStringLiteral("检查"), QStringLiteral("机修组"), {}, 10, 8, 15, 1.2}});
    // The scratch tables are emptied before copying, so the counts below hold only the copied
    // lines.
    clearScratch(fx.house);
    copyOrderLinesToScratch(fx.house, djh);
    QCOMPARE(fx.count(QStringLiteral("wx_pjckbbd"), QStringLiteral("djh=:d"), {{"d", djh}}), 2);
    QCOMPARE(scratchPartsSum(fx.house), 105.0);
    QCOMPARE(scratchLabourSum(fx.house), 8.0);
    const QList<LabourLine> lab = scratchLabourLines(fx.house);
    QCOMPARE(lab.size(), 1);
    QCOMPARE(lab.first().tcje, 1.2);

    // Amounts an order line lacks (written by an earlier version) are copied as missing.
    fx.exec(QStringLiteral("update wx_gsmxb set ssje = null, tcbl = null, tcje = null"));
    fx.exec(QStringLiteral("update wx_pjckb set jhdj = null"));
    clearScratch(fx.house);
    copyOrderLinesToScratch(fx.house, djh);
    // Missing labour amounts are copied as nulls, not turned into zeros.
    QCOMPARE(fx.count(QStringLiteral("wx_gsmxbbd"), QStringLiteral("ssje is null and tcbl is null and tcje is null")), 1);
    QCOMPARE(fx.count(QStringLiteral("wx_pjckbbd"), QStringLiteral("jhdj is null")), 2);
    // A missing commission reads back as 0.
    QCOMPARE(scratchLabourLines(fx.house).first().tcje, 0.0);
}

void TestRepairOps::amountsStoredToTheCent_data()
{
    QTest::addColumn<QList<double>>("prices");        // one line of quantity 3 per price
    QTest::addColumn<QString>("total");               // the total as handed in (binary noise included)
    QTest::addColumn<QString>("received");            // received when first saved and resaved
    QTest::addColumn<double>("laterReceipt");         // a receipt recorded between the saves, 0 for none
    QTest::addColumn<QString>("je");                  // first line's stored amount, 17 digits
    QTest::addColumn<QString>("pjje");
    QTest::addColumn<QString>("qkje");
    QTest::newRow("0.1 x 3") << QList<double>{0.1} << QString::number(3 * 0.1, 'g', 17) << "0" << 0.0 << "0.29999999999999999"
                             << "0.29999999999999999" << "0.29999999999999999";
    QTest::newRow("19.99 x 3 and 0.1 x 3") << QList<double>{19.99, 0.1} << QString::number(3 * 19.99 + 3 * 0.1, 'g', 17)
                                           << "10" << 0.0 << "59.969999999999999" << "60.270000000000003"
                                           << "50.270000000000003";
    // 1.10 paid 1.00, then the 0.10 still owed (as a subtraction leaves it) paid later: nothing owed.
    QTest::newRow("1.10 - 1.00 - 0.10") << QList<double>{1.1 / 3} << "1.1" << "1" << (1.1 - 1.0) << "1.1000000000000001"
                                        << "1.1000000000000001" << "0";
}

void TestRepairOps::amountsStoredToTheCent()
{
    QFETCH(QList<double>, prices);
    QFETCH(QString, total);
    QFETCH(QString, received);
    QFETCH(double, laterReceipt);
    QFETCH(QString, je);
    QFETCH(QString, pjje);
    QFETCH(QString, qkje);
    Fixture fx;
    const QString djh = QStringLiteral("WX2412010000021");
    QList<PartsLine> lines;
    for (double price : prices) {
        PartsLine l;
        l.spmc = QStringLiteral("零件");
        l.sl = 3;
        l.dj = price;
        l.je = 3 * price; // as the grid computed it before amounts were rounded
        lines << l;
    }
    OrderHeader h = header(djh, received);
    h.zje = total;
    save(h, lines);
    if (laterReceipt != 0) {
        fx.exec(QStringLiteral("insert into x_hkb (zddh, qkdh, hkje, bz) values ('YS99999999999999', :d, :h, '应收款')"),
                {{"d", djh}, {"h", laterReceipt}});
        // The resave picks up the receipt written meanwhile.
        save(h, lines);
    }
    const auto stored = [&](const QString &sql) {
        // Prints the stored value to 17 significant digits, so a value off by binary noise does
        // not compare equal.
        return QString::number(fx.scalar(sql, {{"d", djh}}).toDouble(), 'g', 17);
    };
    QCOMPARE(stored(QStringLiteral("select je from wx_pjckb where djh=:d order by iid")), je);
    QCOMPARE(stored(QStringLiteral("select pjje from wx_khwxb where djh=:d")), pjje);
    QCOMPARE(stored(QStringLiteral("select qkje from wx_khwxb where djh=:d")), qkje);
    // The header's total and what was received are cents too.
    QCOMPARE(stored(QStringLiteral("select zje from wx_khwxb where djh=:d")),
             QString::number(money::round(total.toDouble()), 'g', 17));
    QCOMPARE(stored(QStringLiteral("select fkje from wx_khwxb where djh=:d")),
             QString::number(money::round(received.toDouble() + laterReceipt), 'g', 17));
}

void TestRepairOps::infiniteScratchLineRefused()
{
    // A line written with an infinite quantity by an earlier version is named, not saved (the
    // server's exact columns never held one).
    QH_SQLITE_FILE_ONLY();
    Fixture fx;
    fx.settings->strsffk = QStringLiteral("否");
    stockOil(fx);
    // The first scratch line is valid: 2 × 35 = 70 at cost 20.
    fx.exec(QStringLiteral("insert into wx_pjckbbd (spbh, spmc, xhgg, sl, dj, je, jhdj, lb) values "
                           "('JY01', '机油', '5W-30', 2, 35, 70, 20, '产品类')"));
    // SQLite reads the literal 9e999 as infinity, giving the second line an infinite quantity and
    // amount.
    fx.exec(QStringLiteral("insert into wx_pjckbbd (spbh, spmc, xhgg, sl, dj, je, jhdj, lb) values "
                           "('JY01', '机油', '5W-30', 9e999, 35, 9e999, 20, '产品类')"));
    try {
        saveOrderFromScratch(fx.house, header(QStringLiteral("WX2412010000031")), QStringLiteral("管理员"),
                             QStringLiteral("01"));
        QFAIL("the save went through");
    } catch (const DbError &e) {
        QCOMPARE(e.message(), QStringLiteral("第2行的数量超出范围：绝对值必须小于1000000000000"));
    }
    // The refusal comes before anything is written: no order, the stock still at 10 worth 200, and
    // both scratch lines left for editing.
    QCOMPARE(fx.count(QStringLiteral("wx_khwxb")), 0);
    QCOMPARE(oilStock(), qMakePair(10.0, 200.0));
    QCOMPARE(fx.count(QStringLiteral("wx_pjckbbd")), 2);
}

void TestRepairOps::partsLineAmountFollowsQuantityTimesPrice()
{
    Fixture fx;
    // The first row has a name and zero amounts.
    fx.exec(QStringLiteral("insert into wx_pjckbbd (spmc, sl, dj, je) values ('机油', 0, 0, 0)"));
    // The second row has an empty name, quantity 0 and an amount of 9 typed directly.
    fx.exec(QStringLiteral("insert into wx_pjckbbd (spmc, sl, dj, je) values ('', 0, 0, 9)"));
    PartsLinesModel *m = repair::partsLines(fx.house);
    m->select();
    QCOMPARE(m->rowCount(), 2);
    double announcedSl = -1, announcedJe = -1;
    // The handler is connected after select(), so only the edits below announce totals.
    QObject::connect(m, &PartsLinesModel::totalsChanged, [&](double sl, double je) {
        announcedSl = sl;
        announcedJe = je;
    });
    const int sl = m->fieldIndex(QStringLiteral("sl"));
    const int dj = m->fieldIndex(QStringLiteral("dj"));
    QVERIFY(m->setData(m->index(0, sl), 2));
    QVERIFY(m->setData(m->index(0, dj), 35.5));
    QVERIFY(m->submit());
    // The amount follows the quantity times the price: 2 × 35.5 = 71.
    QCOMPARE(fx.scalar(QStringLiteral("select je from wx_pjckbbd where spmc='机油'")).toDouble(), 71.0);
    QCOMPARE(announcedSl, 2.0);
    // The totals cover all rows: quantity 2 + 0 = 2 and amount 71 + 9 = 80.
    QCOMPARE(announcedJe, 80.0);
    // A line without a name and with quantity 0 keeps its amount as typed.
    QVERIFY(m->setData(m->index(1, dj), 3));
    QVERIFY(m->submit());
    QCOMPARE(fx.scalar(QStringLiteral("select je from wx_pjckbbd where spmc=''")).toDouble(), 9.0);
}

void TestRepairOps::commissionRounding_data()
{
    QTest::addColumn<double>("charge");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<double>("expected");
    // Commission is charge × ratio / 100 rounded to one decimal: 120 × 15% = 18.0, and 33.33 × 10%
    // = 3.333 gives 3.3.
    QTest::newRow("120 at 15%") << 120.0 << 15.0 << 18.0;
    QTest::newRow("33.33 at 10%") << 33.33 << 10.0 << 3.3;
    // 0.25 and 0.75 are exact in binary, so these are true ties. Both go to the even tenth: 0.2
    // and 0.8.
    QTest::newRow("0.5 at 50% ties down to even") << 0.5 << 50.0 << 0.2;
    QTest::newRow("1.5 at 50% ties up to even") << 1.5 << 50.0 << 0.8;
}

void TestRepairOps::commissionRounding()
{
    QFETCH(double, charge);
    QFETCH(double, ratio);
    QFETCH(double, expected);
    QCOMPARE(commission(charge, ratio), expected);
}

void TestRepairOps::labourLineByName()
{
    Fixture fx;
    QString msg;
    // An entry with labour and charged amounts of 120, ratio 15 and commission 18.
    LabourEntry e{QStringLiteral("WX1"), QStringLiteral("换机油"), QStringLiteral("机修组"), QString(),
                  QStringLiteral("120"), QStringLiteral("120"), QStringLiteral("15"), QStringLiteral("18")};
    QCOMPARE(saveLabourLine(fx.house, e, &msg), LabourSaveResult::Added);
    QCOMPARE(msg, QStringLiteral("新增成功！"));
    e.ssje = QStringLiteral("100");
    // Saving again under the same name replaces that line rather than adding one, so the count
    // stays 1 and the sum becomes 100.
    QCOMPARE(saveLabourLine(fx.house, e, &msg), LabourSaveResult::Changed);
    QCOMPARE(msg, QStringLiteral("修改成功！"));
    QCOMPARE(fx.count(QStringLiteral("wx_gsmxbbd")), 1);
    QCOMPARE(scratchLabourSum(fx.house), 100.0);

    // A bad number is refused before the old line of the name is deleted.
    e.tcje = QStringLiteral("1八");
    // The bad commission is refused by name, and the line saved before keeps its amount of 100.
    QCOMPARE(saveLabourLine(fx.house, e, &msg), LabourSaveResult::BadValue);
    QVERIFY2(msg.contains(QStringLiteral("提成金额")), qPrintable(msg));
    QCOMPARE(fx.count(QStringLiteral("wx_gsmxbbd")), 1);
    QCOMPARE(scratchLabourSum(fx.house), 100.0);

    e.wxmc.clear();
    // An empty name is refused first, with its own message.
    QCOMPARE(saveLabourLine(fx.house, e, &msg), LabourSaveResult::NameMissing);
    QCOMPARE(msg, QStringLiteral("项目名称不能为空！"));
    e.wxmc = QStringLiteral("x");
    e.bzmc.clear();
    // An empty team is refused next. Neither refusal adds a line.
    QCOMPARE(saveLabourLine(fx.house, e, &msg), LabourSaveResult::TeamMissing);
    QCOMPARE(msg, QStringLiteral("班组名称不能为空！"));
    QCOMPARE(fx.count(QStringLiteral("wx_gsmxbbd")), 1);
}

// A new order has no number until its save takes one: consecutive saves take consecutive
// numbers, continuing the highest number stored (an older database's orders).
void TestRepairOps::newOrderTakesItsNumberInTheSave()
{
    Fixture fx;
    stockOil(fx);
    // Numbers are the office's prefix followed by a running number. Seeding 000041 makes the next
    // new order continue from it.
    const QString prefix = docnumbers::repairOrderPrefix(QStringLiteral("01"));
    save(header(prefix + QStringLiteral("000041")));
    OrderHeader h = header(QString());
    // With numberAtSave the same header is saved as a new order each time, taking the next number.
    h.numberAtSave = true;
    const SaveResult first = save(h);
    QCOMPARE(first.djh, prefix + QStringLiteral("000042"));
    // A new order starts at version 1.
    QCOMPARE(first.version, 1);
    // Its lines carry the number taken.
    QCOMPARE(fx.texts(QStringLiteral("select spmc from wx_pjckb where djh= :d"), {{"d", first.djh}}), QStringList{kOil.spmc});
    h.khmc = QStringLiteral("李四");
    const SaveResult second = save(h);
    QCOMPARE(second.djh, prefix + QStringLiteral("000043"));
    QCOMPARE(fx.texts(QStringLiteral("select khmc from wx_khwxb where djh= :d"), {{"d", second.djh}}), QStringList{QStringLiteral("李四")});
    // The seeded order plus two new ones make 3.
    QCOMPARE(fx.count(QStringLiteral("wx_khwxb")), 3);
    // A save that fails gives its number back with everything else.
    fx.refuse(QStringLiteral("x_hkb"), QStringLiteral("insert"), QStringLiteral("disk says no"));
    // A nonzero received amount forces a receipt insert, which is refused here.
    h.fkje = QStringLiteral("10");
    QVERIFY_THROWS_EXCEPTION(DbError, save(h));
    fx.allow(QStringLiteral("x_hkb"), QStringLiteral("insert"));
    // The failed save took no number, so the next one is 000044 and not 000045.
    QCOMPARE(save(h).djh, prefix + QStringLiteral("000044"));
}

// A new order whose number is stored meanwhile is refused: the stored order stays whole.
void TestRepairOps::newOrderNeverReplacesAStoredOne()
{
    Fixture fx;
    stockOil(fx);
    const QString djh = QStringLiteral("WX2412010000050");
    save(header(djh, QStringLiteral("30")));
    const QString before = snapshot(fx);
    // This header was never read from the store, and refusalOf saves it as given. It is therefore
    // treated as a new order over an existing number.
    OrderHeader typedElsewhere = header(djh);
    typedElsewhere.khmc = QStringLiteral("王五");
    QCOMPARE(refusalOf(typedElsewhere), QStringLiteral("维修单号%1已存在（另一张维修单已用此单号保存），不能保存为新单！").arg(djh));
    // The stored order, its receipt and the stock are untouched.
    QCOMPARE(snapshot(fx), before);
}

// Two sessions load the same order; the first to save wins, the second is told who saved it and
// when, and nothing of the first save is lost. Reloaded, the second saves.
void TestRepairOps::editSavedMeanwhileIsRefused()
{
    Fixture fx;
    stockOil(fx);
    const QString djh = QStringLiteral("WX2412010000060");
    save(header(djh));
    OrderHeader mine, theirs;
    QVERIFY(readOrder(dbhouse, djh, &mine));
    QVERIFY(readOrder(dbhouse, djh, &theirs));
    // Both sessions loaded version 1.
    QCOMPARE(mine.loadedVersion, 1);
    theirs.khmc = QStringLiteral("前台");
    theirs.wxsj = QStringLiteral("2024-12-05");
    // The other session saves first, as 赵六 from office 02, which makes the stored order version 2.
    QCOMPARE(saveOrder(dbhouse, theirs, {}, {oilLine(3)}, QStringLiteral("赵六"), QStringLiteral("02")).version, 2);
    const QString after = snapshot(fx);

    mine.khmc = QStringLiteral("办公室");
    const QString refused = refusalOf(mine);
    // The refusal names who saved it and when, and asks for the order to be loaded again.
    QVERIFY2(refused.startsWith(QStringLiteral("此单据已被 赵六 于 ")), qPrintable(refused));
    QVERIFY2(refused.endsWith(QStringLiteral("修改，请重新调出后再修改。")), qPrintable(refused));
    // The refusal also names the machine the other save came from; here that is this host.
    QVERIFY2(refused.contains(QSysInfo::machineHostName()), qPrintable(refused));
    // The refused save leaves exactly what the first save wrote.
    QCOMPARE(snapshot(fx), after);

    // After loading again at version 2 the same change saves.
    QVERIFY(readOrder(dbhouse, djh, &mine));
    mine.khmc = QStringLiteral("办公室");
    QCOMPARE(refusalOf(mine), QString());
    QCOMPARE(fx.texts(QStringLiteral("select khmc from wx_khwxb")), QStringList{QStringLiteral("办公室")});
    // An order deleted meanwhile is not brought back by a save of what was loaded.
    deleteOrder(dbhouse, djh);
    // An order deleted after loading is refused with the deleted message, and the save does not
    // store it again.
    QCOMPARE(refusalOf(mine), QStringLiteral("维修单%1已被删除，不能保存！请重新调出后再修改。").arg(djh));
    QCOMPARE(fx.count(QStringLiteral("wx_khwxb")), 0);
}

QTEST_MAIN(TestRepairOps)
#include "test_repairops.moc"
