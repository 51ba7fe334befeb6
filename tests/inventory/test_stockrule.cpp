// The stock rule: relative and absolute changes by item key.
#include "fixture.h"
#include "inventory/stockrule.h"

#include <QtTest>

class TestStockRule : public QObject {
    Q_OBJECT
private slots:
    void movements();
    void repairOrdersTouchOnlyProducts();
    void missingRowChangesNothing();
};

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
    stock::change(fx.house, k, -1, -1 * cost);
    QVERIFY(stock::level(fx.house, k, &q, &v));
    QCOMPARE(q, 5.0);
    QCOMPARE(v, 54.0);
    // opening stock 7 at cost 2.5 whatever the value was
    fx.exec(QStringLiteral("update jf_spmcb set jhdj=2.5"));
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
    const ItemKey svc{QString(), QStringLiteral("四轮定位"), QString()};
    stock::createRow(fx.house, svc, QString(), stock::kService, 0, 0);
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
    stock::change(fx.house, k, 5, 50);
    stock::set(fx.house, k, 5, 50);
    QCOMPARE(fx.count(QStringLiteral("jf_kcb")), 0);
    QVERIFY(!stock::hasRow(fx.house, k));
}

QTEST_GUILESS_MAIN(TestStockRule)
#include "test_stockrule.moc"
