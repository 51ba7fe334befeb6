// A search field left empty is no condition: the lists, their counts and their sums take every
// row, also those whose searched columns hold nothing at all (an order whose customer name and
// telephone are missing, a parts line without a plate). A LIKE '%' on such a column is not
// true, and it made the database test every row instead of reading the count from an index.
#include "accounts/ledger.h"
#include "fixture.h"
#include "queries/queryops.h"
#include "repair/lookups.h"
#include "services/servicesops.h"

#include <QSqlQueryModel>
#include <QTest>

class TestEmptyConditions : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QH_SKIP_WITHOUT_SERVER(); }
    void everyRowWhenLeftEmpty_data();
    void everyRowWhenLeftEmpty();
};

void TestEmptyConditions::everyRowWhenLeftEmpty_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<double>("total"); // the list's sum where it has one, else -1
    QTest::newRow("order picker") << "order picker" << -1.0;
    QTest::newRow("order query") << "order query" << 300.0;
    QTest::newRow("promised time") << "promised" << -1.0;
    QTest::newRow("parts by plate") << "parts by plate" << 30.0;
    QTest::newRow("receivables") << "receivables" << -1.0;
    QTest::newRow("owed by customer") << "owed" << 250.0;
    QTest::newRow("return visits") << "visits" << -1.0;
}

void TestEmptyConditions::everyRowWhenLeftEmpty()
{
    QFETCH(QString, list);
    QFETCH(double, total);
    Fixture fx;
    // One order as typed, one whose name, telephone and plate are missing (NULL).
    fx.exec("insert into wx_khwxb (djh, drq, khmc, khdh, cphm, jcsj, zje, qkje) "
            "values ('WX01', '2024-03-01', '张三', '13800000001', '浙A12345', '2024-03-01 18:00:00', 100, 50)");
    fx.exec("insert into wx_khwxb (djh, drq, jcsj, zje, qkje) values ('WX02', '2024-03-02', '2024-03-02 18:00:00', 200, 200)");
    fx.exec("insert into wx_pjckb (djh, spmc, sl, dj, je, drq, cphm, sfzf) values ('WX01', '机油', 1, 10, 10, '2024-03-01', '浙A12345', '否')");
    fx.exec("insert into wx_pjckb (djh, spmc, sl, dj, je, drq, sfzf) values ('WX02', '机滤', 1, 20, 20, '2024-03-02', '否')");
    fx.exec("insert into wx_hfb (wxdh, wxrq, khmc, khdh, drq) values ('WX01', '2024-03-01', '张三', '13800000001', '2024-03-05')");
    fx.exec("insert into wx_hfb (wxdh, wxrq, drq) values ('WX02', '2024-03-02', '2024-03-06')");

    int rows = -1;
    double sum = -1;
    if (list == "order picker") {
        const std::unique_ptr<QSqlQueryModel> found = lookups::repairOrders(*fx.house, {});
        while (found->canFetchMore())
            found->fetchMore();
        rows = found->rowCount();
    } else if (list == "order query") {
        const queries::SearchedOrders searched = queries::searchOrders(*fx.house, {});
        sum = searched.sums.zje;
        rows = searched.found.orders->rowCount();
    } else if (list == "promised") {
        rows = queries::searchPromised(*fx.house, {}, {}, {}, QTime(18, 0)).count;
    } else if (list == "parts by plate") {
        const queries::PartsByPlate found = queries::searchPartsByPlate(*fx.house, {}, {}, {}, queries::kAll);
        sum = found.total;
        rows = found.rows->rowCount();
    } else if (list == "receivables") {
        rows = accounts::searchReceivables(*fx.house, {{}, {}, "2024-01-01", "2024-12-31", accounts::Settled::All}, false)->rowCount();
    } else if (list == "owed") {
        // Owed amounts grouped by name: the nameless order's row too.
        const accounts::OwedList owed = accounts::openOwedByCustomer(*fx.house, {});
        rows = owed.model->rowCount();
        sum = owed.total;
    } else if (list == "visits") {
        rows = services::listVisits(fx.house, {}, {}, {});
    }
    QCOMPARE(rows, 2);
    QCOMPARE(sum, total);
}

QTEST_GUILESS_MAIN(TestEmptyConditions)
#include "test_emptyconditions.moc"
