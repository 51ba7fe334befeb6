// The statements that search orders and find the next document number use indexes (no full
// scan of the orders), the lists read their first screen and count from indexes, and a
// database made before those indexes gets them when it is opened, keeping its data, and the
// menu entries added since for granting.
#include "fixture.h"
#include "repair/lookups.h"
#include "services/servicesops.h"
#include "stockdocs/stockdocs.h"
#include "store/schema.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTest>

namespace {
// The plan of sql with the named values bound; one detail line per step.
QStringList plan(Tdbhouse *house, const QString &sql, const QVariantMap &binds)
{
    QSqlQuery q(house->db());
    if (!q.prepare(QStringLiteral("explain query plan ") + sql))
        return {QStringLiteral("prepare failed")};
    for (auto it = binds.begin(); it != binds.end(); ++it)
        q.bindValue(QLatin1Char(':') + it.key(), it.value());
    QStringList steps;
    if (!q.exec())
        return {QStringLiteral("exec failed")};
    while (q.next())
        steps << q.value(3).toString();
    return steps;
}

// Every step over `table` searches an index (a full scan, of the table or of an index, fails).
bool searchesOnly(const QStringList &steps, const QString &table)
{
    for (const QString &s : steps)
        if (s.contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(table))) && !s.startsWith(QLatin1String("SEARCH")))
            return false;
    return std::any_of(steps.begin(), steps.end(), [&](const QString &s) { return s.contains(table); });
}
} // namespace

class TestQueryPlans : public QObject {
    Q_OBJECT
private slots:
    void orderSearchUsesIndexes_data();
    void orderSearchUsesIndexes();
    void nextNumberUsesIndexes_data();
    void nextNumberUsesIndexes();
    void visitsOfAnOrderUseIndex();
    void listsReadFromIndexes_data();
    void listsReadFromIndexes();
    void olderDatabaseGetsItsIndexes();
};

void TestQueryPlans::orderSearchUsesIndexes_data()
{
    QTest::addColumn<QString>("customer");
    QTest::addColumn<QString>("plate");
    QTest::addColumn<QString>("djh");
    QTest::addColumn<bool>("dates");
    QTest::newRow("default 180 days") << "" << "" << "" << true;
    QTest::newRow("customer prefix, no dates") << "张" << "" << "" << false;
    QTest::newRow("plate, no dates") << "" << "浙A12345" << "" << false;
    QTest::newRow("number prefix, no dates") << "" << "" << "WX2412" << false;
}

void TestQueryPlans::orderSearchUsesIndexes()
{
    QFETCH(QString, customer);
    QFETCH(QString, plate);
    QFETCH(QString, djh);
    QFETCH(bool, dates);
    Fixture fx;
    lookups::OrderFilter f;
    f.customer = customer;
    f.plate = plate;
    f.djh = djh;
    if (dates) {
        f.from = QDate(2024, 6, 1);
        f.to = QDate(2024, 12, 1);
    }
    const std::unique_ptr<QSqlQueryModel> found = lookups::repairOrders(*fx.house, f);
    const QString sql = found->query().lastQuery();
    QVariantMap binds;
    if (!customer.isEmpty())
        binds = {{QStringLiteral("khmc"), customer + QLatin1Char('%')}, {QStringLiteral("khdh"), customer + QLatin1Char('%')}};
    if (dates) {
        binds.insert(QStringLiteral("rq0"), QStringLiteral("2024-06-01"));
        binds.insert(QStringLiteral("rq1"), QStringLiteral("2024-12-01"));
    }
    if (!plate.isEmpty())
        binds.insert(QStringLiteral("cphm"), plate);
    if (!djh.isEmpty())
        binds.insert(QStringLiteral("djh"), djh + QLatin1Char('%'));
    const QStringList steps = plan(fx.house, sql, binds);
    QVERIFY2(searchesOnly(steps, QStringLiteral("wx_khwxb")), qPrintable(steps.join(QStringLiteral(" | "))));
}

void TestQueryPlans::nextNumberUsesIndexes_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::newRow("repair orders") << "wx_khwxb" << "djh";
    QTest::newRow("goods-in") << "jf_jhb" << "djh";
    QTest::newRow("issue") << "jf_ckmxb" << "djh";
    QTest::newRow("receipts") << "x_hkb" << "zddh";
    QTest::newRow("payments") << "y_hkb" << "zddh";
}

void TestQueryPlans::nextNumberUsesIndexes()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    Fixture fx;
    // The statement the number series runs.
    const QString sql = QStringLiteral("select max(%1) as expr1000 from %2 where %1 like :p").arg(column, table);
    const QStringList steps = plan(fx.house, sql, {{QStringLiteral("p"), QStringLiteral("WX241201%")}});
    QVERIFY2(searchesOnly(steps, table), qPrintable(steps.join(QStringLiteral(" | "))));
}

// The visits of one order are found through their index (saving an order again and deleting one
// remove its visits).
void TestQueryPlans::visitsOfAnOrderUseIndex()
{
    Fixture fx;
    const QStringList steps = plan(fx.house, QStringLiteral("delete from wx_hfb where wxdh= :wxdh "),
                                   {{QStringLiteral("wxdh"), QStringLiteral("WX241201000001")}});
    QVERIFY2(searchesOnly(steps, QStringLiteral("wx_hfb")), qPrintable(steps.join(QStringLiteral(" | "))));
}

// A list's first screen comes from an index in its order, and a list limited to some days finds
// them through the date index; a list whose conditions are all left empty counts its rows from
// an index alone (no condition tested on each row).
void TestQueryPlans::listsReadFromIndexes_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("expect"); // "ordered", "search" or "count"
    QTest::newRow("goods-in, every condition emptied") << "goods-in" << "jf_jhb" << "ordered";
    QTest::newRow("goods-in, 30 days") << "goods-in 30 days" << "jf_jhb" << "search";
    QTest::newRow("issues, 30 days") << "issues 30 days" << "jf_ckmxb" << "search";
    QTest::newRow("return visits, 7 days") << "visits 7 days" << "wx_hfb" << "search";
    QTest::newRow("order picker emptied, its count") << "order picker" << "wx_khwxb" << "count";
}

void TestQueryPlans::listsReadFromIndexes()
{
    QFETCH(QString, list);
    QFETCH(QString, table);
    QFETCH(QString, expect);
    Fixture fx;
    QString sql;
    QVariantMap binds;
    const QVariantMap days{{QStringLiteral("rq0"), QStringLiteral("2024-11-01")}, {QStringLiteral("rq1"), QStringLiteral("2024-12-01")}};
    if (list.startsWith(QLatin1String("goods-in")) || list.startsWith(QLatin1String("issues"))) {
        const bool issues = list.startsWith(QLatin1String("issues"));
        stockdocs::Filter f;
        if (list.endsWith(QLatin1String("days"))) {
            f.from = QStringLiteral("2024-11-01");
            f.to = QStringLiteral("2024-12-01");
            binds = days;
        }
        const stockdocs::FoundLines found = stockdocs::searchSaved(*fx.house, issues ? stockdocs::Doc::Issue : stockdocs::Doc::GoodsIn, f);
        sql = found.rows->query().lastQuery();
    } else if (list == QLatin1String("visits 7 days")) {
        services::listVisits(fx.house, {}, QDate(2024, 11, 24), QDate(2024, 12, 1));
        sql = fx.house->q(services::kVisitListSlot).sql();
        binds = days;
    } else {
        const std::unique_ptr<QSqlQueryModel> found = lookups::repairOrders(*fx.house, {});
        // The count of pending rows, as the grid asks it: the list without its order.
        sql = found->query().lastQuery();
        sql = QStringLiteral("select count(*) from (%1) as counted").arg(sql.left(sql.lastIndexOf(QLatin1String("order by"))));
    }
    const QStringList steps = plan(fx.house, sql, binds);
    const QString all = steps.join(QStringLiteral(" | "));
    if (expect == QLatin1String("search"))
        QVERIFY2(searchesOnly(steps, table), qPrintable(all));
    else if (expect == QLatin1String("ordered"))
        QVERIFY2(!all.contains(QLatin1String("TEMP B-TREE")) && all.contains(QStringLiteral("%1 USING INDEX").arg(table)), qPrintable(all));
    else
        QVERIFY2(all.contains(QStringLiteral("%1 USING COVERING INDEX").arg(table)), qPrintable(all));
}

void TestQueryPlans::olderDatabaseGetsItsIndexes()
{
    Fixture fx;
    fx.exec(QStringLiteral("insert into wx_khwxb (djh, khmc, drq) values ('WX241201000001', '老客户', '2024-12-01')"));
    // As an older version left it: none of the search indexes.
    const QStringList added = {QStringLiteral("wx_khwxb_drq"), QStringLiteral("wx_khwxb_cphm"), QStringLiteral("wx_khwxb_djh_nc"),
                               QStringLiteral("x_hkb_zddh_nc"), QStringLiteral("wx_hfb_wxdh"), QStringLiteral("wx_khwxb_owed"),
                               QStringLiteral("wx_gsmxb_drq"), QStringLiteral("wx_pjckb_drq"), QStringLiteral("wx_pjckb_item_drq"),
                               QStringLiteral("jf_ckmxb_item_drq"), QStringLiteral("jf_jhb_spmc"), QStringLiteral("jf_jhb_drq"),
                               QStringLiteral("jf_ckmxb_drq"), QStringLiteral("wx_hfb_drq")};
    for (const QString &i : added)
        fx.exec(QStringLiteral("drop index %1").arg(i));
    // Nor the menu entries added since: they could not be granted.
    fx.exec(QStringLiteral("delete from scd where funcename='s_jygk'"));
    QCOMPARE(fx.count(QStringLiteral("sqlite_master"), QStringLiteral("type='index' and name='wx_khwxb_drq'")), 0);
    fx.house->close();
    QVERIFY(fx.house->open(fx.programDir));
    for (const QString &i : added)
        QCOMPARE(fx.count(QStringLiteral("sqlite_master"), QStringLiteral("type='index' and name=:n"), {{QStringLiteral("n"), i}}), 1);
    QCOMPARE(fx.count(QStringLiteral("wx_khwxb"), QStringLiteral("khmc='老客户'")), 1);
    QCOMPARE(fx.count(QStringLiteral("scd"), QStringLiteral("funcename='s_jygk' and ownerename='m_sjtj' and funccname='经营概况'")), 1);
    // Opening again changes nothing.
    fx.house->close();
    QVERIFY(fx.house->open(fx.programDir));
    QCOMPARE(fx.count(QStringLiteral("sqlite_master"), QStringLiteral("type='index' and name='wx_khwxb_drq'")), 1);
    QCOMPARE(fx.count(QStringLiteral("scd")), schema::menuEntries().size());
}

QTEST_GUILESS_MAIN(TestQueryPlans)
#include "test_queryplans.moc"
