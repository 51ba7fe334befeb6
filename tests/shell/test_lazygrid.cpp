// Grids over a result larger than one fetch: rows arrive as the grid asks for them, the open
// statement leaves writes, transactions and closing the connection working, a row is found
// again by its key, and statements are reused while their text stays the same.
#include "fixture.h"
#include "shell/listgrid.h"

#include <QSqlQueryModel>
#include <QTableView>
#include <QtTest>

namespace {
constexpr int kRows = 3000; // many times one fetch of the model

void fillCategories(Fixture &fx)
{
    fx.house->transact([&] {
        fx.exec(QStringLiteral("delete from wx_lbb"));
        Query &q = fx.house->qins();
        q.setSql(QStringLiteral("insert into wx_lbb (wxlb) values (:v)"));
        for (int i = 0; i < kRows; ++i) {
            q.bind(QStringLiteral("v"), QStringLiteral("类别%1").arg(i, 5, 10, QLatin1Char('0')));
            q.exec();
        }
    });
}

Query &openCategories(Fixture &fx)
{
    Query &q = fx.house->qcx();
    q.setSql(QStringLiteral("select wxlb from wx_lbb order by wxlb"));
    q.openModel();
    return q;
}
} // namespace

class TestLazyGrid : public QObject {
    Q_OBJECT
private slots:
    void firstScreenIsPartialCountIsWhole();
    void pendingRowsSurviveWritesAndTransactions_data();
    void pendingRowsSurviveWritesAndTransactions();
    void closingWithRowsPendingReleasesTheFile();
    void moveToRowFetchesUntilFound_data();
    void moveToRowFetchesUntilFound();
    void reusedStatementRebindsAndFollowsNewText();
};

void TestLazyGrid::firstScreenIsPartialCountIsWhole()
{
    Fixture fx;
    fillCategories(fx);
    const int all = fx.count(QStringLiteral("wx_lbb"));
    Query &q = openCategories(fx);
    // The first fetch is about a screen of rows; each later one adds more, up to every row.
    const int first = q.model()->rowCount();
    QVERIFY2(first >= 40 && first <= 64, qPrintable(QString::number(first)));
    QVERIFY(q.model()->canFetchMore());
    q.model()->fetchMore();
    QVERIFY(q.model()->rowCount() > first);
    QCOMPARE(q.model()->data(q.model()->index(first, 0)).toString(), QStringLiteral("类别%1").arg(first, 5, 10, QLatin1Char('0')));
    QCOMPARE(q.modelRowCount(), all);
    // A row past the fetched ones is read on demand.
    QCOMPARE(q.modelValue(all - 1, QStringLiteral("wxlb")).toString(),
             fx.scalar(QStringLiteral("select max(wxlb) from wx_lbb")).toString());
    QCOMPARE(q.modelValue(all, QStringLiteral("wxlb")), QVariant());
    // The count of pending rows keeps a statement's own limit and conditions.
    q.setSql(QStringLiteral("select wxlb from wx_lbb where wxlb >= :v order by wxlb desc limit 700"));
    q.bind(QStringLiteral("v"), QStringLiteral("类别00100"));
    q.openModel();
    QVERIFY(q.model()->canFetchMore());
    QCOMPARE(q.modelRowCount(), 700);
    q.setSql(QStringLiteral("select wxlb from wx_lbb where wxlb >= :v ORDER BY wxlb"));
    q.bind(QStringLiteral("v"), QStringLiteral("类别02000"));
    q.openModel();
    QCOMPARE(q.modelRowCount(), kRows - 2000);
    // A result shorter than a screen comes whole at once.
    q.setSql(QStringLiteral("select wxlb from wx_lbb order by wxlb limit 10"));
    q.openModel();
    QCOMPARE(q.model()->rowCount(), 10);
    QVERIFY(!q.model()->canFetchMore());
}

void TestLazyGrid::pendingRowsSurviveWritesAndTransactions_data()
{
    QTest::addColumn<bool>("fail");
    QTest::newRow("committed") << false;
    QTest::newRow("rolled back") << true;
}

void TestLazyGrid::pendingRowsSurviveWritesAndTransactions()
{
    QFETCH(bool, fail);
    Fixture fx;
    fillCategories(fx);
    const int before = fx.count(QStringLiteral("wx_lbb"));
    Query &q = openCategories(fx);
    QVERIFY(q.model()->canFetchMore());
    try {
        fx.house->transact([&] {
            fx.exec(QStringLiteral("insert into wx_lbb (wxlb) values ('zz新类别')"));
            fx.exec(QStringLiteral("update wx_lbb set wxlb = wxlb where wxlb = '类别00001'"));
            if (fail)
                throw DbError(QStringLiteral("停止"));
        });
        QVERIFY(!fail);
    } catch (const DbError &) {
        QVERIFY(fail);
    }
    QCOMPARE(fx.count(QStringLiteral("wx_lbb")), before + (fail ? 0 : 1));
    // A later single write outside a transaction is kept too.
    fx.exec(QStringLiteral("insert into wx_khmcb (khmc) values ('张三')"));
    QCOMPARE(fx.count(QStringLiteral("wx_khmcb"), QStringLiteral("khmc = '张三'")), 1);
    // The grid still reaches its last row after them.
    while (q.model()->canFetchMore())
        q.model()->fetchMore();
    QVERIFY(q.model()->rowCount() >= before);
    QCOMPARE(q.model()->index(before - 1, 0).data().toString(), QStringLiteral("类别%1").arg(kRows - 1, 5, 10, QLatin1Char('0')));
}

void TestLazyGrid::closingWithRowsPendingReleasesTheFile()
{
    Fixture fx;
    fillCategories(fx);
    Query &q = openCategories(fx);
    Query &cached = fx.house->q(QStringLiteral("qsum"));
    cached.setSql(QStringLiteral("select count(*) as n from wx_lbb"));
    cached.open();
    QVERIFY(q.model()->canFetchMore());
    fx.house->close();
    QVERIFY(!fx.house->isOpen());
    QCOMPARE(q.model()->rowCount(), 0);
    // What a restore does: the session closed, the file replaced, the session opened again.
    const QString copy = fx.databaseFile + QStringLiteral(".copy");
    QVERIFY(QFile::copy(fx.databaseFile, copy));
    QVERIFY(QFile::remove(fx.databaseFile));
    QVERIFY(QFile::rename(copy, fx.databaseFile));
    QString error;
    QVERIFY2(fx.house->open(fx.programDir, &error), qPrintable(error));
    cached.open();
    QCOMPARE(cached.num(QStringLiteral("n")), double(fx.count(QStringLiteral("wx_lbb"))));
    openCategories(fx);
    QVERIFY(q.model()->canFetchMore());
    fx.exec(QStringLiteral("insert into wx_lbb (wxlb) values ('再写')"));
}

void TestLazyGrid::moveToRowFetchesUntilFound_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("found");
    QTest::newRow("first screen") << 3 << true;
    QTest::newRow("past first fetch") << kRows - 2 << true;
    QTest::newRow("absent") << -1 << false;
}

void TestLazyGrid::moveToRowFetchesUntilFound()
{
    QFETCH(int, index);
    QFETCH(bool, found);
    Fixture fx;
    fillCategories(fx);
    Query &q = openCategories(fx);
    QTableView grid;
    SetupListGrid(&grid);
    ShowGridColumns(&grid, q.model(), {{QStringLiteral("wxlb"), QStringLiteral("类别")}});
    const QString key = index < 0 ? QStringLiteral("没有") : QStringLiteral("类别%1").arg(index, 5, 10, QLatin1Char('0'));
    QCOMPARE(MoveToRow(&grid, QStringLiteral("wxlb"), key), found);
    if (found) {
        QCOMPARE(grid.currentIndex().row(), index);
        QCOMPARE(CurrentField(&grid, QStringLiteral("wxlb")).toString(), key);
        // Only what was needed was fetched.
        QVERIFY(q.model()->rowCount() < kRows || index >= kRows - 256);
    } else {
        QVERIFY(!grid.currentIndex().isValid());
    }
}

void TestLazyGrid::reusedStatementRebindsAndFollowsNewText()
{
    Fixture fx;
    fillCategories(fx);
    Query &q = fx.house->qcx();
    q.setSql(QStringLiteral("select wxlb from wx_lbb where wxlb = :v"));
    for (int i : {5, 17, 2999}) {
        const QString v = QStringLiteral("类别%1").arg(i, 5, 10, QLatin1Char('0'));
        q.bind(QStringLiteral("v"), v);
        q.open();
        QCOMPARE(q.recordCount(), 1);
        QCOMPARE(q.str(QStringLiteral("wxlb")), v);
    }
    q.setSql(QStringLiteral("select count(*) as n from wx_lbb where wxlb >= :v"));
    q.bind(QStringLiteral("v"), QStringLiteral("类别02999"));
    q.open();
    QCOMPARE(q.num(QStringLiteral("n")), 1.0);
    // A failing statement leaves the slot usable for the next one.
    q.setSql(QStringLiteral("select nope from wx_lbb"));
    QVERIFY_THROWS_EXCEPTION(DbError, q.open());
    q.setSql(QStringLiteral("select count(*) as n from wx_lbb"));
    q.open();
    QCOMPARE(q.num(QStringLiteral("n")), double(fx.count(QStringLiteral("wx_lbb"))));
}

QTEST_MAIN(TestLazyGrid)
#include "test_lazygrid.moc"
