// Several workstations on one PostgreSQL server, as a shop chain puts its branches on it: N
// processes (each its own connection, all under operator number 01 so that they draw from the
// same counters) work for a fixed time as clerks do, round after round: a new repair order with
// parts lines and a part received, a receipt on one of the latest orders, a goods-in and an
// issue of the same parts, and the order picker's list opened with its conditions empty. Then
// the database is checked: no number stored twice, stock and receivables as the stored
// documents say (violations: 0 expected).
//   bench_load [--workstations=1,3,10,20] [--seconds=20]
// Needs a server: QH_PG_HOST, QH_PG_USER (and QH_PG_PORT) as scripts/pgtest.sh exports them;
// each run makes a database qh_load_<N> of its own there and drops it at the end.
// Columns: ws = workstations; docs/s = documents saved per second by all of them (an order, a
// receipt, a goods-in and an issue count one each); order p50/p99 = the order save (lines,
// stock, receipt and numbers in one transaction), in ms; any p99 = the slowest 1% of every
// save; list p50 = the order picker's first screen; refused = saves the server refused (a
// deadlock's victim writes nothing and is counted here); deadlocks = the server's count for the
// database; lock waits = samples (every 20 ms) that found a connection waiting for a lock, and
// the most waiting at once; violations = the checks above that failed.
#include "shopday.h"

#include "repair/lookups.h"
#include "shell/dbware.h"
#include "shell/tglobal.h"
#include "store/schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlError>
#include <QSqlQueryModel>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {
QString env(const char *name)
{
    return QString::fromLocal8Bit(qgetenv(name));
}

QSqlDatabase serverConnection(const QString &name, const QString &database)
{
    QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    d.setHostName(env("QH_PG_HOST"));
    d.setPort(env("QH_PG_PORT").isEmpty() ? 5432 : env("QH_PG_PORT").toInt());
    d.setUserName(env("QH_PG_USER"));
    d.setDatabaseName(database);
    if (!d.open())
        qFatal("server %s: %s", qPrintable(database), qPrintable(d.lastError().text()));
    QSqlQuery(d).exec(QStringLiteral("set client_min_messages = warning"));
    return d;
}

void run(QSqlDatabase d, const QString &sql)
{
    QSqlQuery q(d);
    if (!q.exec(sql))
        qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
}

double scalar(QSqlDatabase d, const QString &sql)
{
    QSqlQuery q(d);
    return q.exec(sql) && q.next() ? q.value(0).toDouble() : 0;
}

TGlobal *settingsFor(const QString &programDir, const QString &database)
{
    auto *s = new TGlobal(programDir + QStringLiteral("qinghe.ini"));
    s->strsffk = QStringLiteral("否"); // orders move stock
    s->db_engine = QStringLiteral("postgresql");
    s->db_host = env("QH_PG_HOST");
    s->db_port = env("QH_PG_PORT");
    s->db_user = env("QH_PG_USER");
    s->db_name = database;
    return s;
}

// One workstation: rounds until the time is up. Prints "r <order> <receipt> <goods-in> <issue>
// <list>" (ms) per round, "e <message>" per refused step, "done" at the end.
int workstation(const QString &programDir, const QString &database, int index, int seconds)
{
    global = settingsFor(programDir, database);
    Tdbhouse::setSessionTables(schema::createSessionTables); // typed lines of its own, as the program's
    Tdbhouse house;
    QString error;
    if (!house.open(programDir, &error)) {
        std::printf("e %s\n", qPrintable(error));
        return 3;
    }
    const QString name = QStringLiteral("工位%1").arg(index + 1);
    QRandomGenerator rng(quint32(index + 1));
    QElapsedTimer clock;
    clock.start();
    for (int round = 0; clock.elapsed() < seconds * 1000; ++round) {
        shopday::RoundTimes t;
        try {
            shopday::round(house, name, index, round, rng, &t);
            QElapsedTimer list;
            list.start();
            // The picker's first screen, as its grid shows it.
            const std::unique_ptr<QSqlQueryModel> orders = lookups::repairOrders(house, {});
            orders->rowCount();
            const double listMs = double(list.nsecsElapsed()) / 1e6;
            std::printf("r %.3f %.3f %.3f %.3f %.3f\n", t.order, t.receipt, t.goodsIn, t.issue, listMs);
        } catch (const DbError &e) {
            std::printf("e %s\n", qPrintable(QString(e.message()).replace(QLatin1Char('\n'), QLatin1Char(' '))));
        }
        std::fflush(stdout);
    }
    std::printf("done\n");
    return 0;
}

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

void runLoad(int workstations, int seconds, const QString &self)
{
    const QString database = QStringLiteral("qh_load_%1").arg(workstations);
    QTemporaryDir dir;
    const QString programDir = dir.path() + QLatin1Char('/');
    {
        QSqlDatabase admin = serverConnection(QStringLiteral("load-admin"), QStringLiteral("postgres"));
        run(admin, QStringLiteral("drop database if exists %1 with (force)").arg(database));
        run(admin, QStringLiteral("create database %1 encoding 'UTF8' template template0").arg(database));
        admin.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("load-admin"));
    // The program's first start on the empty database makes its tables and delivered rows.
    global = settingsFor(programDir, database);
    Tdbhouse::setUpgrade(schema::upgrade);
    Tdbhouse::setInitializer([](QSqlDatabase db) {
        QString why;
        if (!schema::createInEmptyDatabase(db, QStringLiteral("stradminpd"), &why))
            throw DbError(why);
    });
    {
        Tdbhouse house;
        QString error;
        if (!house.open(programDir, &error))
            qFatal("%s", qPrintable(error));
        shopday::seedItems(house.db());
    }
    Tdbhouse::setInitializer({});

    QSqlDatabase watch = serverConnection(QStringLiteral("load-watch"), database);
    const double deadlocksBefore =
        scalar(watch, QStringLiteral("select deadlocks from pg_stat_database where datname = current_database()"));
    std::vector<std::unique_ptr<QProcess>> stations;
    for (int i = 0; i < workstations; ++i) {
        auto p = std::make_unique<QProcess>();
        p->setProgram(self);
        p->setArguments({QStringLiteral("--workstation"), programDir, database, QString::number(i), QString::number(seconds)});
        p->setProcessChannelMode(QProcess::SeparateChannels);
        p->start();
        if (!p->waitForStarted(10000))
            qFatal("a workstation did not start");
        stations.push_back(std::move(p));
    }
    // Lock waits, sampled while they work.
    int samples = 0, waitingSamples = 0, mostWaiting = 0;
    const auto running = [&] {
        return std::any_of(stations.begin(), stations.end(), [](const auto &p) { return p->state() != QProcess::NotRunning; });
    };
    while (running()) {
        const int waiting = int(scalar(watch, QStringLiteral("select count(distinct pid) from pg_locks where not granted")));
        ++samples;
        if (waiting > 0)
            ++waitingSamples;
        mostWaiting = std::max(mostWaiting, waiting);
        for (auto &p : stations)
            p->waitForFinished(20);
    }
    const double deadlocks =
        scalar(watch, QStringLiteral("select deadlocks from pg_stat_database where datname = current_database()")) - deadlocksBefore;

    std::vector<double> orders, every, lists;
    int rounds = 0, refused = 0;
    QStringList firstRefusals;
    for (auto &p : stations) {
        const QStringList lines = QString::fromLocal8Bit(p->readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString &line : lines) {
            const QStringList f = line.split(QLatin1Char(' '));
            if (f.first() == QLatin1String("r") && f.size() == 6) {
                ++rounds;
                orders.push_back(f[1].toDouble());
                for (int i = 1; i <= 4; ++i)
                    every.push_back(f[i].toDouble());
                lists.push_back(f[5].toDouble());
            } else if (f.first() == QLatin1String("e")) {
                ++refused;
                if (firstRefusals.size() < 3)
                    firstRefusals << line.mid(2);
            }
        }
    }
    const QStringList violations = shopday::violations(watch);
    watch.close();
    watch = QSqlDatabase(); // lets go of the connection before it is removed
    QSqlDatabase::removeDatabase(QStringLiteral("load-watch"));
    {
        QSqlDatabase admin = serverConnection(QStringLiteral("load-admin"), QStringLiteral("postgres"));
        run(admin, QStringLiteral("drop database if exists %1 with (force)").arg(database));
        admin.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("load-admin"));

    std::printf("%3d %8.1f %9.1f %9.1f %9.1f %9.1f %8d %9.0f %6d/%-5d %4d %10lld\n", workstations,
                double(rounds * 4) / seconds, percentile(orders, 0.5), percentile(orders, 0.99), percentile(every, 0.99),
                percentile(lists, 0.5), refused, deadlocks, waitingSamples, samples, mostWaiting,
                static_cast<long long>(violations.size()));
    for (const QString &r : firstRefusals)
        std::printf("    refused: %s\n", qPrintable(r));
    for (const QString &v : violations.mid(0, 5))
        std::printf("    violation: %s\n", qPrintable(v));
    std::fflush(stdout);
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 6 && args[1] == QLatin1String("--workstation"))
        return workstation(args[2], args[3], args[4].toInt(), args[5].toInt());
    if (env("QH_PG_HOST").isEmpty() || env("QH_PG_USER").isEmpty()) {
        std::fprintf(stderr, "bench_load needs a PostgreSQL server: eval \"$(bash scripts/pgtest.sh start)\" first\n");
        return 2;
    }
    QList<int> counts{1, 3, 10, 20};
    int seconds = 20;
    for (const QString &a : args.mid(1)) {
        if (a.startsWith(QLatin1String("--workstations="))) {
            counts.clear();
            for (const QString &n : a.mid(15).split(QLatin1Char(',')))
                counts << n.toInt();
        } else if (a.startsWith(QLatin1String("--seconds="))) {
            seconds = a.mid(10).toInt();
        }
    }
    std::printf("%3s %8s %9s %9s %9s %9s %8s %9s %12s %4s %10s\n", "ws", "docs/s", "order p50", "order p99", "any p99",
                "list p50", "refused", "deadlocks", "lock waits", "most", "violations");
    for (int n : counts)
        runLoad(n, seconds, app.applicationFilePath());
    return 0;
}
