// The rows of a grid as the windows read them (a query slot's model, a window's own rows): the
// first screen read alone, every row reached by scrolling in the statement's order, none twice
// and none lost even where rows are equal in that order, the count of pending rows; the grid
// after its session closes or its server connection ends. On a server also: a connection that
// cannot be opened again at the next action says so and leaves the program working, and the
// action after the server is back works.
#include "fixture.h"
#include "shell/messages.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>

namespace {
constexpr int kCustomers = 700; // many screens

// Customers with few names (most rows equal in a name order), a third without plate, and
// rows that are the same in every column but the key.
void fillCustomers(Fixture &fx)
{
    fx.house->transact([&] {
        Query &q = fx.house->qins();
        q.setSql(QStringLiteral("insert into wx_khmcb (khmc, cph, khdh, khdz) values (:khmc, :cph, :khdh, :khdz)"));
        for (int i = 0; i < kCustomers; ++i) {
            q.bind(QStringLiteral("khmc"), QStringLiteral("客户%1").arg(i % 3));
            q.bind(QStringLiteral("cph"), i % 3 == 0 ? QVariant() : QVariant(QStringLiteral("沪A%1").arg(i % 40)));
            q.bind(QStringLiteral("khdh"), QStringLiteral("电话%1").arg(i % 5));
            q.bind(QStringLiteral("khdz"), QStringLiteral("同一地址"));
            q.exec();
        }
    });
}

QString rowText(const QSqlRecord &r)
{
    QStringList cells;
    for (int c = 0; c < r.count(); ++c)
        cells << (r.isNull(c) ? QStringLiteral("∅") : r.value(c).toString());
    return cells.join(QLatin1Char('|'));
}

// Every row of a statement read whole on the session's own connection, in the order it came.
QStringList wholeResult(Fixture &fx, const QString &sql, const QVariantMap &binds)
{
    QSqlQuery q(fx.house->db());
    if (!q.prepare(sql))
        qFatal("%s", qPrintable(q.lastError().text()));
    for (auto it = binds.begin(); it != binds.end(); ++it)
        q.bindValue(QLatin1Char(':') + it.key(), it.value());
    if (!q.exec())
        qFatal("%s", qPrintable(q.lastError().text()));
    QStringList rows;
    while (q.next())
        rows << rowText(q.record());
    return rows;
}

// The rows of a grid model, scrolled to its end.
QStringList scrolledRows(QSqlQueryModel &model)
{
    QStringList rows;
    for (int r = 0;; ++r) {
        const QSqlRecord rec = gridRecord(model, r);
        if (rec.isEmpty())
            break;
        rows << rowText(rec);
    }
    return rows;
}

QStringList column(const QStringList &rows, int c)
{
    QStringList keys;
    for (const QString &r : rows)
        keys << r.split(QLatin1Char('|')).value(c);
    return keys;
}

QStringList sorted(QStringList rows)
{
    std::sort(rows.begin(), rows.end());
    return rows;
}

// A connection of the test's own to the fixture's server database.
QSqlDatabase otherConnection(Fixture &fx)
{
    QString error;
    QSqlDatabase other = Tdbhouse::connectToServer(QStringLiteral("test-other"), ServerSettings::from(*fx.settings), &error);
    if (!other.isOpen())
        qFatal("%s", qPrintable(error));
    return other;
}

void endSession(Fixture &fx)
{
    const int pid = fx.scalar(QStringLiteral("select pg_backend_pid()")).toInt();
    {
        QSqlDatabase other = otherConnection(fx);
        QSqlQuery q(other);
        QVERIFY(q.exec(QStringLiteral("select pg_terminate_backend(%1)").arg(pid)));
        QTRY_VERIFY([&] {
            QSqlQuery gone(other);
            return gone.exec(QStringLiteral("select count(*) from pg_stat_activity where pid = %1").arg(pid)) && gone.next()
                   && gone.value(0).toInt() == 0;
        }());
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("test-other"));
}
} // namespace

class TestGridRows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QH_SKIP_WITHOUT_SERVER(); }
    void everyRowOnceInOrder_data();
    void everyRowOnceInOrder();
    void rowsAfterTheConnectionGoes_data();
    void rowsAfterTheConnectionGoes();
    void serverStillDownAtTheNextAction();
};

void TestGridRows::everyRowOnceInOrder_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantMap>("binds");
    QTest::addColumn<int>("key");       // the column of the statement's own order; -1 for none
    QTest::addColumn<bool>("screenFirst"); // the first screen is read alone
    QTest::newRow("names equal in thirds") << QStringLiteral("select khmc, cph, iid from wx_khmcb order by khmc") << QVariantMap{} << 0 << true;
    QTest::newRow("every row equal in the order")
            << QStringLiteral("select khmc, khdh, iid from wx_khmcb order by khdz") << QVariantMap{} << -1 << true;
    QTest::newRow("descending with empty plates")
            << QStringLiteral("select cph, khmc from wx_khmcb order by cph desc") << QVariantMap{} << 0 << true;
    QTest::newRow("rows alike in every column")
            << QStringLiteral("select khmc, khdh from wx_khmcb order by khmc") << QVariantMap{} << 0 << true;
    QTest::newRow("no order of its own") << QStringLiteral("select khdh, khmc from wx_khmcb") << QVariantMap{} << -1 << true;
    QTest::newRow("grouped, a condition bound")
            << QStringLiteral("select khmc, cph, count(*) as n from wx_khmcb where khdz = :dz group by khmc, cph order by n desc")
            << QVariantMap{{QStringLiteral("dz"), QStringLiteral("同一地址")}} << 2 << false;
    QTest::newRow("joined, an order by expression")
            << QStringLiteral("select a.khmc, b.khdh from wx_khmcb a join wx_khmcb b on b.iid = a.iid + 1 "
                              "where a.khmc like :m order by upper(a.khmc)")
            << QVariantMap{{QStringLiteral("m"), QStringLiteral("客户%")}} << 0 << true;
    QTest::newRow("a limit of its own")
            << QStringLiteral("select khmc, cph from wx_khmcb order by khmc limit 300") << QVariantMap{} << 0 << false;
    QTest::newRow("a comment at its end")
            << QStringLiteral("select khmc, iid from wx_khmcb order by khmc -- by name") << QVariantMap{} << 0 << true;
}

// Both ways a window gets its rows: a query slot's model and rows of its own. Each reads a
// screen first, then every row of the statement once, in its order (rows equal in that order
// may come in any order among themselves), and counts the rows still pending.
void TestGridRows::everyRowOnceInOrder()
{
    QFETCH(QString, sql);
    QFETCH(QVariantMap, binds);
    QFETCH(int, key);
    QFETCH(bool, screenFirst);
    Fixture fx;
    fillCustomers(fx);
    const QStringList whole = wholeResult(fx, sql, binds);
    QVERIFY(whole.size() > 64 || !screenFirst);
    for (const bool own : {false, true}) {
        Query &q = fx.house->qcx();
        q.setSql(sql);
        for (auto it = binds.begin(); it != binds.end(); ++it)
            q.bind(it.key(), it.value());
        std::unique_ptr<QSqlQueryModel> rows;
        QSqlQueryModel *model = nullptr;
        if (own) {
            rows = q.openGrid();
            model = rows.get();
        } else {
            q.openModel();
            model = q.model();
            QCOMPARE(q.modelRowCount(), int(whole.size()));
        }
        if (screenFirst) {
            QVERIFY2(model->rowCount() > 0 && model->rowCount() <= 64, qPrintable(QString::number(model->rowCount())));
            QVERIFY(model->canFetchMore());
        }
        QCOMPARE(model->record().count(), whole.value(0).count(QLatin1Char('|')) + 1);
        const QStringList got = scrolledRows(*model);
        QCOMPARE(got.size(), whole.size());
        QCOMPARE(sorted(got), sorted(whole));
        if (key >= 0)
            QCOMPARE(column(got, key), column(whole, key));
        QVERIFY(!model->canFetchMore());
        QCOMPARE(model->rowCount(), int(whole.size()));
        if (!own) {
            QCOMPARE(q.modelRowCount(), int(whole.size()));
            QCOMPARE(rowText(model->record(3)), got.at(3));
        }
    }
}

void TestGridRows::rowsAfterTheConnectionGoes_data()
{
    QTest::addColumn<bool>("serverEnds");
    QTest::newRow("the session closes") << false;
    QTest::newRow("the server ends the connection") << true;
}

// A grid with rows pending when its session closes is empty; when the server ends the
// connection, the grid keeps what it read and reads no further, the next action connects again
// and empties it; a grid opened then reads every row.
void TestGridRows::rowsAfterTheConnectionGoes()
{
    QFETCH(bool, serverEnds);
    if (serverEnds && !Fixture::onServer())
        QSKIP("a connection to a server ends; the SQLite file has none");
    // The statements of a connection that is gone are let go of without a word each.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("Unable to free statement")));
    Fixture fx;
    fillCustomers(fx);
    const QString sql = QStringLiteral("select khmc, cph, iid from wx_khmcb order by iid");
    Query &slot = fx.house->q(QStringLiteral("qkhcx"));
    slot.setSql(sql);
    slot.openModel();
    Query &other = fx.house->qcx();
    other.setSql(sql);
    const std::unique_ptr<QSqlQueryModel> own = other.openGrid();
    QVERIFY(own->canFetchMore() && own->rowCount() <= 64);
    QVERIFY(slot.model()->canFetchMore() && slot.model()->rowCount() <= 64);
    if (serverEnds) {
        endSession(fx);
        // The rows pending are not read; the grid stays as it was, nothing thrown.
        const int shown = own->rowCount();
        QVERIFY(gridRecord(*own, kCustomers - 1).isEmpty());
        QCOMPARE(own->rowCount(), shown);
        QVERIFY(!own->canFetchMore());
        QCOMPARE(slot.modelValue(kCustomers - 1, QStringLiteral("iid")), QVariant());
        // The next action connects again; the grids of the old connection are empty.
        QCOMPARE(fx.count(QStringLiteral("wx_khmcb")), kCustomers);
    } else {
        fx.house->close();
        QVERIFY(gridRecord(*own, 5).isEmpty());
        QCOMPARE(slot.modelValue(5, QStringLiteral("iid")), QVariant());
        QString error;
        QVERIFY2(fx.house->open(fx.programDir, &error), qPrintable(error));
    }
    QCOMPARE(own->rowCount(), 0);
    QVERIFY(!own->canFetchMore());
    QCOMPARE(slot.model()->rowCount(), 0);
    QCOMPARE(slot.modelRowCount(), 0);
    slot.openModel();
    QCOMPARE(scrolledRows(*slot.model()), wholeResult(fx, sql, {}));
}

// The server is still down when the next action opens the connection again: the action says so
// in the operator's words (what cannot be reached, where, which settings file) and writes
// nothing; the program stays up and asks again at the action after. Once the server is back,
// the next action works. The server "goes down" for this session alone: it reaches the server
// through a socket folder of its own whose socket is taken away and put back.
void TestGridRows::serverStillDownAtTheNextAction()
{
    if (!Fixture::onServer())
        QSKIP("a server that cannot be reached; the SQLite file is always there");
    QTest::failOnWarning(QRegularExpression(QStringLiteral("Unable to free statement")));
    Fixture fx;
    fillCustomers(fx);
    const QString port = fx.settings->db_port.isEmpty() ? QStringLiteral("5432") : fx.settings->db_port;
    const QString socketName = QStringLiteral(".s.PGSQL.") + port;
    const QTemporaryDir folder;
    const QString socket = QDir(folder.path()).filePath(socketName);
    const QString serverSocket = QDir(fx.settings->db_host).filePath(socketName);
    QVERIFY(QFile::link(serverSocket, socket));
    ServerSettings server = ServerSettings::from(*fx.settings);
    server.host = folder.path();
    QString error;
    QVERIFY2(fx.house->openServer(server, &error), qPrintable(error));
    Query &slot = fx.house->q(QStringLiteral("qkhcx"));
    slot.setSql(QStringLiteral("select khmc, iid from wx_khmcb order by iid"));
    slot.openModel();
    QVERIFY(slot.model()->rowCount() > 0);

    endSession(fx);
    QVERIFY(QFile::remove(socket)); // the server is down
    const auto refused = [&](const std::function<void()> &action) {
        try {
            action();
            QFAIL("the action ran without a server");
        } catch (const ConnectionLost &e) {
            for (const QString &said : {QStringLiteral("连接中断了"), QStringLiteral("没有写入任何数据"), QStringLiteral("无法连接数据库服务器"),
                                        server.host, port, fx.iniFile})
                QVERIFY2(e.message().contains(said), qPrintable(said + QStringLiteral(" not in: ") + e.message()));
        }
        QVERIFY(fx.house->isOpen()); // still the session, waiting for the server
    };
    refused([&] { fx.count(QStringLiteral("wx_khmcb")); });
    QCOMPARE(slot.model()->rowCount(), 0);
    refused([&] { fx.house->transact([&] { fx.exec(QStringLiteral("delete from wx_khmcb")); }); });
    refused([&] { slot.openModel(); });
    QCOMPARE(slot.model()->rowCount(), 0);

    QVERIFY(QFile::link(serverSocket, socket)); // the server is back
    QCOMPARE(fx.count(QStringLiteral("wx_khmcb")), kCustomers);
    slot.openModel();
    QCOMPARE(slot.modelRowCount(), kCustomers);
    // The first write after a new connection says the typed lines went with the old one; the
    // one after it is written.
    try {
        fx.house->transact([&] { fx.exec(QStringLiteral("delete from wx_khmcb where iid = 1")); });
        QFAIL("the first write after the connection was opened again ran");
    } catch (const ConnectionLost &e) {
        QCOMPARE(e.message(), messages::kTypedLinesLost);
    }
    QCOMPARE(fx.count(QStringLiteral("wx_khmcb")), kCustomers);
    fx.house->transact([&] { fx.exec(QStringLiteral("delete from wx_khmcb where iid = 1")); });
    QCOMPARE(fx.count(QStringLiteral("wx_khmcb")), kCustomers - 1);
}

QTEST_MAIN(TestGridRows)
#include "test_gridrows.moc"
