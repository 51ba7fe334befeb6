// The stock rule: relative and absolute changes by item key.
#include "fixture.h"
#include "inventory/catalogue.h"
#include "inventory/stocklevels.h"
#include "inventory/stockrule.h"

#include <QtTest>

class TestStockRule : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void movements();
    void repairOrdersTouchOnlyProducts();
    void missingRowChangesNothing();
    void valueKeptToTheCent_data();
    void valueKeptToTheCent();
    void openingStockRefusesWhatIsNoQuantity_data();
    void openingStockRefusesWhatIsNoQuantity();
    void cataloguePricesToTheCent();
};

namespace {
const ItemKey kFilter{QStringLiteral("P01"), QStringLiteral("机油滤清器"), QStringLiteral("W712")};
// Seventeen significant digits print any binary noise, so 0.1+0.1+0.1 would show as
// 0.30000000000000004 and not pass for 0.3.
QString exact(double v)
{
    return QString::number(v, 'g', 17);
}
} // namespace

void TestStockRule::initTestCase()
{
    QH_SKIP_WITHOUT_SERVER();
}

void TestStockRule::valueKeptToTheCent_data()
{
    QTest::addColumn<double>("start");
    QTest::addColumn<QList<double>>("changes"); // value changes, one item in or out each
    QTest::addColumn<double>("value");
    // Three doubles of 0.1 add up to 0.30000000000000004; expecting exactly 0.3 means the stored
    // value is kept to the cent.
    QTest::newRow("0.1 x 3") << 0.0 << QList<double>{0.1, 0.1, 0.1} << 0.3;
    QTest::newRow("19.99 x 3") << 0.0 << QList<double>{19.99, 19.99, 19.99} << 59.97;
    // 1.1 - 1.0 - 0.1 in doubles leaves a tiny residue instead of 0; the row must end at exactly
    // 0.
    QTest::newRow("1.10 - 1.00 - 0.10") << 1.1 << QList<double>{-1.0, -0.1} << 0.0;
    // 3 * 0.1 is already 0.30000000000000004 before it reaches the stock, so 10.3 must come out
    // exact.
    QTest::newRow("a change with binary noise") << 10.0 << QList<double>{3 * 0.1} << 10.3;
}

void TestStockRule::valueKeptToTheCent()
{
    QFETCH(double, start);
    QFETCH(QList<double>, changes);
    QFETCH(double, value);
    Fixture fx;
    // The row starts at quantity 0 with value `start`; kProduct marks it as a product.
    stock::createRow(fx.house, kFilter, QStringLiteral("个"), stock::kProduct, 0, start);
    for (double d : changes)
        stock::change(fx.house, kFilter, d < 0 ? -1 : 1, d);
    double q = 0, v = 0;
    QVERIFY(stock::level(fx.house, kFilter, &q, &v));
    QCOMPARE(exact(v), exact(value));
}

void TestStockRule::openingStockRefusesWhatIsNoQuantity_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("error");
    QTest::newRow("1e308") << "1e308" << "库存数量超出范围：绝对值必须小于1000000000000";
    // 309 nines overflow even a double, yet the message is the same range error, not a parse
    // error.
    QTest::newRow("309 nines") << QString(309, QLatin1Char('9')) << "库存数量超出范围：绝对值必须小于1000000000000";
    QTest::newRow("1e999") << "1e999" << "库存数量超出范围：绝对值必须小于1000000000000";
    // "inf" and "1,5" are refused as not being numbers; a comma is not taken as a decimal point.
    QTest::newRow("inf") << "inf" << "“inf”不是有效的数字！";
    QTest::newRow("1,5") << "1,5" << "“1,5”不是有效的数字！";
}

void TestStockRule::openingStockRefusesWhatIsNoQuantity()
{
    QFETCH(QString, typed);
    QFETCH(QString, error);
    Fixture fx;
    fx.exec(QStringLiteral("insert into jf_spmcb (spbh,spmc,xhgg,jhdj,lb) values ('P01','机油滤清器','W712',10,'产品类')"));
    stock::createRow(fx.house, kFilter, QStringLiteral("个"), stock::kProduct, 4, 40);
    QString said;
    // setOpening returns false and reports its message through `said`, and the row keeps 4 and 40.
    QVERIFY(!stock::setOpening(fx.house, kFilter, typed, &said));
    QCOMPARE(said, error);
    double q = 0, v = 0;
    QVERIFY(stock::level(fx.house, kFilter, &q, &v));
    QCOMPARE(q, 4.0);
    QCOMPARE(v, 40.0);
    // "-0" is a quantity of 0.
    QVERIFY(stock::setOpening(fx.house, kFilter, QStringLiteral("-0"), &said));
    QVERIFY(stock::level(fx.house, kFilter, &q, &v));
    // exact() shows "0", not "-0", so the sign of -0 is dropped.
    QCOMPARE(exact(q), QStringLiteral("0"));
}

void TestStockRule::cataloguePricesToTheCent()
{
    Fixture fx;
    // Cost 3 * 0.1 and price 3 * 19.99 both carry binary noise; adding with quantity 3 also
    // creates a stock row.
    CatalogueItem item{kFilter, QStringLiteral("个"), 3 * 0.1, 3 * 19.99, stock::kProduct};
    QCOMPARE(catalogue::add(fx.house, item, 3), CatalogueAddResult::Added);
    QCOMPARE(exact(fx.scalar(QStringLiteral("select jhdj from jf_spmcb")).toDouble()), exact(0.3));
    QCOMPARE(exact(fx.scalar(QStringLiteral("select dj from jf_spmcb")).toDouble()), exact(59.97));
    // The opening stock value is 3 × 0.3 = 0.9, kept to the cent.
    QCOMPARE(exact(fx.scalar(QStringLiteral("select kcje from jf_kcb")).toDouble()), exact(0.9));
    // 1.1 - 1.0 is 0.10000000000000009 and 0.7 + 0.1 is 0.7999999999999999; the change must store
    // 0.1 and 0.8.
    item.jhdj = 1.1 - 1.0;
    item.dj = 0.7 + 0.1;
    catalogue::change(fx.house, item);
    QCOMPARE(exact(fx.scalar(QStringLiteral("select jhdj from jf_spmcb")).toDouble()), exact(0.1));
    QCOMPARE(exact(fx.scalar(QStringLiteral("select dj from jf_spmcb")).toDouble()), exact(0.8));
}

void TestStockRule::movements()
{
    Fixture fx;
    const ItemKey k{QStringLiteral("P01"), QStringLiteral("机油滤清器"), QStringLiteral("W712")};
    fx.exec(QStringLiteral("insert into jf_spmcb (spbh,spmc,xhgg,jhdj,lb) values ('P01','机油滤清器','W712',10,'产品类')"));
    stock::createRow(fx.house, k, QStringLiteral("个"), stock::kProduct, 4, 40);
    // goods-in of 2 at 12, then an issue of 1 at the catalogue cost 10
    stock::change(fx.house, k, 2, 2 * 12.0);
    double q = 0, v = 0;
    QVERIFY(stock::level(fx.house, k, &q, &v));
    QCOMPARE(q, 6.0);
    QCOMPARE(v, 64.0);
    const double cost = stock::catalogueCost(fx.house, k);
    QCOMPARE(cost, 10.0);
    // One out at the catalogue cost of 10 takes 64 down to 54.
    stock::change(fx.house, k, -1, -1 * cost);
    QVERIFY(stock::level(fx.house, k, &q, &v));
    QCOMPARE(q, 5.0);
    QCOMPARE(v, 54.0);
    // opening stock 7 at cost 2.5 whatever the value was
    fx.exec(QStringLiteral("update jf_spmcb set jhdj=2.5"));
    // set replaces quantity and value together: 7 × 2.5 = 17.5, whatever the 54 before.
    stock::set(fx.house, k, 7, 7 * stock::catalogueCost(fx.house, k));
    QVERIFY(stock::level(fx.house, k, &q, &v));
    QCOMPARE(q, 7.0);
    QCOMPARE(v, 17.5);
    // the key is compared exactly: another model is another item
    QCOMPARE(stock::catalogueCost(fx.house, {QStringLiteral("P01"), QStringLiteral("机油滤清器"), QStringLiteral("W713")}), 0.0);
}

void TestStockRule::repairOrdersTouchOnlyProducts()
{
    Fixture fx;
    // A service key with an empty code and an empty model.
    const ItemKey svc{QString(), QStringLiteral("四轮定位"), QString()};
    stock::createRow(fx.house, svc, QString(), stock::kService, 0, 0);
    // With the last argument true the service quantity stays 0; with false the same change takes
    // it to -1.
    stock::change(fx.house, svc, -1, -50, true);
    double q = 0, v = 0;
    QVERIFY(stock::level(fx.house, svc, &q, &v));
    QCOMPARE(q, 0.0);
    stock::change(fx.house, svc, -1, -50, false);
    QVERIFY(stock::level(fx.house, svc, &q, &v));
    QCOMPARE(q, -1.0);
}

void TestStockRule::missingRowChangesNothing()
{
    Fixture fx;
    const ItemKey k{QStringLiteral("X"), QStringLiteral("无此配件"), QString()};
    // Neither change nor set on a key with no stock row creates one.
    stock::change(fx.house, k, 5, 50);
    stock::set(fx.house, k, 5, 50);
    QCOMPARE(fx.count(QStringLiteral("jf_kcb")), 0);
    QVERIFY(!stock::hasRow(fx.house, k));
}

QTEST_GUILESS_MAIN(TestStockRule)
#include "test_stockrule.moc"
