// Times on a PostgreSQL server what bench_grids and bench_save time on the SQLite file: the list
// windows' and pickers' first screens (the operation that fills the grid's model, then the grid
// laid out and painted once), the next document numbers, and the save of a 50-line order, each
// beside the same statements run raw through libpq on the same server.
// The database is the busy SQLite file of the other benchmarks moved to the server with the
// migration (timed, then ANALYZE so the planner has the statistics a server gathers by itself
// soon after), as a shop moves its data. The statements are the ones the program ran, caught
// from its own session (Tdbhouse::setStatementObserver) with their values; the raw side prepares
// each once on a libpq connection of its own and runs it with the same values as text:
//   raw ms        the rows the program read from each statement read: a grid's first screen
//                 (the statement of its first piece, with its limit, and the question for its
//                 number of columns) and its count; every row of a list read whole;
//   raw all rows  every row of every statement read;
//   raw cursor    a grid statement read whole by the program (one that cannot be read in
//                 pieces) through a cursor fetching only the rows the grid shows.
// The save replays the statements of one save (its transaction, its writes, the questions for
// the new keys) prepared once and reused, as the program does; between runs the saved order is
// deleted so every run saves a new order into the same database.
//   bench_server [--db=FILE] [--runs=N] [--database=NAME] [--keep] [generator options, see busydb.h]
// The server is the one libpq's environment names (PGHOST, PGPORT, PGUSER, a superuser that can
// make databases); bench/run.sh --postgresql starts a private one with scripts/pgtest.sh.
// --keep uses the moved database of an earlier run when it is there.
#include "accounts/ledger.h"
#include "benchorder.h"
#include "busydb.h"
#include "customers/customerlookup.h"
#include "customers/customerops.h"
#include "inventory/catalogue.h"
#include "inventory/cataloguelookup.h"
#include "inventory/stocklevels.h"
#include "queries/queryops.h"
#include "repair/lookups.h"
#include "repair/wxglops.h"
#include "services/servicesops.h"
#include "shell/dbware.h"
#include "shell/docnumbers.h"
#include "shell/listgrid.h"
#include "shell/look.h"
#include "shell/tglobal.h"
#include "store/migrate.h"
#include "store/schema.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <libpq-fe.h>
#include <map>
#include <string>
#include <vector>

namespace {

QString env(const char *name)
{
    return QString::fromLocal8Bit(qgetenv(name));
}

// A statement as libpq takes it: the text with $1.. for each :name in order, and the values.
struct Raw {
    std::string text;
    std::vector<std::string> values;
    std::vector<bool> nulls;
    int rows = 0; // rows the program read; -1 for all
    bool grid = false;
};

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

std::string valueText(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Bool: return v.toBool() ? "true" : "false";
    case QMetaType::Double: return QString::number(v.toDouble(), 'g', 17).toStdString();
    case QMetaType::QDate: return v.toDate().toString(Qt::ISODate).toStdString();
    case QMetaType::QDateTime: return v.toDateTime().toString(Qt::ISODateWithMs).toStdString();
    default: return v.toString().toStdString();
    }
}

// The observed statement made libpq's: each ":name" outside quotes becomes $n (every occurrence
// a parameter of its own, as Qt's driver does it) with the value bound to that name.
Raw toRaw(const Tdbhouse::Statement &s)
{
    Raw r;
    r.rows = s.rows;
    r.grid = s.rows < 0;
    QString out;
    const QString &t = s.text;
    int n = 0;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype end = t.indexOf(c, i + 1);
            out += t.mid(i, end < 0 ? -1 : end - i + 1);
            if (end < 0)
                break;
            i = end;
        } else if (c == QLatin1Char(':') && i + 1 < t.size() && isNameChar(t.at(i + 1)) && (i == 0 || t.at(i - 1) != QLatin1Char(':'))) {
            qsizetype end = i + 1;
            while (end < t.size() && isNameChar(t.at(end)))
                ++end;
            const QString name = t.mid(i + 1, end - i - 1);
            QVariant v;
            for (const auto &b : s.binds)
                if (b.first == name)
                    v = b.second;
            out += QStringLiteral("$%1").arg(++n);
            r.nulls.push_back(v.isNull());
            r.values.push_back(v.isNull() ? std::string() : valueText(v));
            i = end - 1;
        } else {
            out += c;
        }
    }
    r.text = out.toStdString();
    return r;
}

std::vector<Raw> g_caught;
bool g_catching = false;
volatile double g_sink = 0;

// Runs statements raw on conn: each text prepared once (kept in *prepared by text), executed
// with its values, its rows read (those the program read, or all).
double rawRun(PGconn *conn, const std::vector<Raw> &statements, std::map<std::string, std::string> *prepared, bool allRows,
              bool cursor = false)
{
    double sink = 0;
    QElapsedTimer t;
    t.start();
    for (const Raw &r : statements) {
        std::vector<const char *> values;
        for (size_t i = 0; i < r.values.size(); ++i)
            values.push_back(r.nulls[i] ? nullptr : r.values[i].c_str());
        PGresult *res = nullptr;
        if (cursor && r.grid) {
            // Only the rows the grid read, through a cursor of a transaction of its own.
            PQclear(PQexec(conn, "begin"));
            const std::string declare = "declare qh_raw no scroll cursor for " + r.text;
            PQclear(PQexecParams(conn, declare.c_str(), int(values.size()), nullptr, values.data(), nullptr, nullptr, 0));
            const std::string fetch = "fetch " + std::to_string(std::max(r.rows, 1)) + " from qh_raw";
            res = PQexec(conn, fetch.c_str());
        } else if (values.empty() && r.rows == 0) {
            res = PQexec(conn, r.text.c_str()); // begin, commit, savepoints
        } else {
            auto it = prepared->find(r.text);
            if (it == prepared->end()) {
                const std::string name = "qh_raw_" + std::to_string(prepared->size());
                PGresult *p = PQprepare(conn, name.c_str(), r.text.c_str(), int(values.size()), nullptr);
                if (PQresultStatus(p) != PGRES_COMMAND_OK)
                    std::fprintf(stderr, "raw prepare: %s: %s\n", PQerrorMessage(conn), r.text.c_str());
                PQclear(p);
                it = prepared->emplace(r.text, name).first;
            }
            res = PQexecPrepared(conn, it->second.c_str(), int(values.size()), values.data(), nullptr, nullptr, 0);
        }
        const ExecStatusType st = PQresultStatus(res);
        if (st != PGRES_TUPLES_OK && st != PGRES_COMMAND_OK)
            std::fprintf(stderr, "raw: %s: %s\n", PQerrorMessage(conn), r.text.c_str());
        const int rows = PQntuples(res), cols = PQnfields(res);
        const int read = allRows || r.rows < 0 ? rows : std::min(rows, r.rows);
        for (int row = 0; row < read; ++row)
            for (int col = 0; col < cols; ++col)
                sink += PQgetlength(res, row, col) + (PQgetisnull(res, row, col) ? 0 : *PQgetvalue(res, row, col));
        PQclear(res);
        if (cursor && r.grid)
            PQclear(PQexec(conn, "commit"));
    }
    g_sink = g_sink + sink;
    return double(t.nsecsElapsed()) / 1e6;
}

bool run(QSqlDatabase d, const QString &sql, QString *error = nullptr)
{
    QSqlQuery q(d);
    if (q.exec(sql))
        return true;
    if (error)
        *error = sql + QStringLiteral(": ") + q.lastError().text();
    return false;
}

ServerSettings settingsFor(const QString &database)
{
    return {env("PGHOST"), env("PGPORT"), database, env("PGUSER"), {}, QStringLiteral("(the environment)")};
}

// The database `name` on the server made from the SQLite file by the migration (kept when keep
// and it holds the program's tables), analyzed. Prints the migration's time.
bool moveToServer(const QString &file, const QString &name, bool keep, QString *error)
{
    const QString admin = QStringLiteral("bench-admin"), target = QStringLiteral("bench-target");
    bool ok = true;
    {
        QSqlDatabase a = Tdbhouse::connectToServer(admin, settingsFor(QStringLiteral("postgres")), error);
        if (!a.isOpen())
            return false;
        QSqlQuery q(a);
        const bool exists = q.exec(QStringLiteral("select 1 from pg_database where datname = '%1'").arg(name)) && q.next();
        q.finish();
        bool filled = false;
        if (exists && keep) {
            QSqlDatabase t = Tdbhouse::connectToServer(target, settingsFor(name), error);
            QSqlQuery c(t);
            filled = c.exec(QStringLiteral("select count(*) from wx_khwxb")) && c.next() && c.value(0).toLongLong() > 0;
            c.finish();
            t.close();
        }
        QSqlDatabase::removeDatabase(target);
        if (!filled) {
            ok = run(a, QStringLiteral("drop database if exists %1 with (force)").arg(name), error)
                 && run(a, QStringLiteral("create database %1 encoding 'UTF8' template template0").arg(name), error);
            if (ok) {
                QSqlDatabase t = Tdbhouse::connectToServer(target, settingsFor(name), error);
                QElapsedTimer timer;
                timer.start();
                const migrate::Result r = migrate::copyFile(file, t);
                const double copied = double(timer.elapsed()) / 1000.0;
                ok = r.copied;
                if (!ok)
                    *error = r.error;
                else
                    std::printf("moved %s to the server: %lld rows in %.1f s\n", qPrintable(QFileInfo(file).fileName()), r.rows, copied);
                t.close();
            }
            QSqlDatabase::removeDatabase(target);
        }
        if (ok) {
            QSqlDatabase t = Tdbhouse::connectToServer(target, settingsFor(name), error);
            ok = run(t, QStringLiteral("analyze"), error);
            t.close();
        }
        QSqlDatabase::removeDatabase(target);
        a.close();
    }
    QSqlDatabase::removeDatabase(admin);
    return ok;
}

PGconn *rawConnection(const QString &database)
{
    const QByteArray info = QStringLiteral("dbname=%1").arg(database).toUtf8();
    PGconn *c = PQconnectdb(info.constData()); // host, port and user from libpq's environment
    if (PQstatus(c) != CONNECTION_OK)
        std::fprintf(stderr, "raw connection: %s\n", PQerrorMessage(c));
    return c;
}

const QString kOwned = QStringLiteral("*");

struct Case {
    const char *name;
    QString query; // the query object whose model a grid shows; kOwned for the model the case
                   // hands over (a lookup's own rows); empty for none
    std::function<void()> run;
};

void grids(Tdbhouse &house, PGconn *raw, const bench::BusyOptions &options, int runs)
{
    QTableView grid;
    SetupListGrid(&grid);
    grid.resize(1000, 600);
    grid.show();
    QCoreApplication::processEvents();

    const QDate today = options.end;
    lookups::OrderFilter recent;
    recent.from = today.addDays(-180);
    recent.to = today;
    lookups::OrderFilter byName = recent;
    byName.customer = QStringLiteral("王");
    double qty = 0, value = 0;
    auto iso = [](const QDate &d) { return d.toString(Qt::ISODate); };
    Tdbhouse *h = &house;
    std::unique_ptr<QSqlQueryModel> owned; // the rows the last lookup case handed over
    const QList<Case> cases = {
        {"customer list", QStringLiteral("qkhcx"), [&] { customers::search(h, {}, {}); }},
        {"customer list search", QStringLiteral("qkhcx"), [&] { customers::search(h, QStringLiteral("王"), {}); }},
        {"catalogue list", QStringLiteral("qspxxcx"), [&] { catalogue::search(h, {}, {}); }},
        {"catalogue list search", QStringLiteral("qspxxcx"), [&] { catalogue::search(h, QStringLiteral("机"), {}); }},
        {"stock list", QStringLiteral("qkccx"), [&] { stock::search(h, {}, &qty, &value); }},
        {"stock list search", QStringLiteral("qkccx"), [&] { stock::search(h, QStringLiteral("机"), &qty, &value); }},
        {"customer picker", kOwned, [&] { owned = customers::lookup(house, {}); }},
        {"catalogue picker", kOwned, [&] { owned = inventory::catalogueItems(house, {}, false); }},
        {"order picker 180 days", kOwned, [&] { owned = lookups::repairOrders(house, recent); }},
        {"order picker name", kOwned, [&] { owned = lookups::repairOrders(house, byName); }},
        {"order picker all emptied", kOwned, [&] { owned = lookups::repairOrders(house, {}); }},
        {"order query 180 days", kOwned,
         [&] { owned = queries::searchOrders(*h, {QString(), recent.from.toString(Qt::ISODate), today.toString(Qt::ISODate), QString(), queries::kAll}).found.orders; }},
        {"order query all emptied", kOwned, [&] { owned = queries::searchOrders(*h, {}).found.orders; }},
        {"receivables 30 days", kOwned,
         [&] { owned = accounts::searchReceivables(*h, {{}, {}, iso(today.addDays(-30)), iso(today), accounts::Settled::All}, true); }},
        {"receivables ten years", kOwned,
         [&] { owned = accounts::searchReceivables(*h, {{}, {}, iso(today.addYears(-11)), iso(today), accounts::Settled::All}, true); }},
        {"return visits 7 days", services::kVisitListSlot, [&] { services::listVisits(h, {}, today.addDays(-7), today); }},
        {"return visits all emptied", services::kVisitListSlot, [&] { services::listVisits(h, {}, {}, {}); }},
        {"next order number", {}, [&] { docnumbers::repairOrder(h, QStringLiteral("01"), today); }},
        {"next receipt number", {}, [&] { docnumbers::receipt(h, QStringLiteral("01"), today); }},
    };
    std::printf("%-28s %12s %12s %8s %14s %12s\n", "case (PostgreSQL)", "program ms", "raw ms", "ratio", "raw all rows", "raw cursor");
    std::map<std::string, std::string> prepared;
    for (const Case &c : cases) {
        double best = 1e18, bestRaw = 1e18, bestAll = 1e18, bestCursor = 1e18;
        for (int r = 0; r <= runs; ++r) { // the first run warms the caches and is not counted
            g_caught.clear();
            g_catching = true;
            QElapsedTimer t;
            t.start();
            try {
                c.run();
            } catch (const DbError &e) {
                std::fprintf(stderr, "%s: %s\n", c.name, qPrintable(e.message()));
                break;
            }
            int shown = 0;
            if (!c.query.isEmpty()) {
                QSqlQueryModel *model = c.query == kOwned ? owned.get() : house.q(c.query).model();
                QList<GridColumn> columns;
                const QSqlRecord rec = model->record();
                for (int i = 0; i < rec.count(); ++i)
                    columns.append({rec.fieldName(i), rec.fieldName(i)});
                ShowGridColumns(&grid, model, columns);
                grid.viewport()->repaint();
                shown = model->rowCount();
            }
            const double ms = double(t.nsecsElapsed()) / 1e6;
            g_catching = false;
            for (Raw &raw : g_caught)
                if (raw.grid)
                    raw.rows = shown;
            const double rawMs = rawRun(raw, g_caught, &prepared, false);
            const double allMs = rawRun(raw, g_caught, &prepared, true);
            const double cursorMs = rawRun(raw, g_caught, &prepared, false, true);
            if (r > 0) {
                best = std::min(best, ms);
                bestRaw = std::min(bestRaw, rawMs);
                bestAll = std::min(bestAll, allMs);
                bestCursor = std::min(bestCursor, cursorMs);
            }
        }
        std::printf("%-28s %12.2f %12.2f %8.2f %14.2f %12.2f\n", c.name, best, bestRaw, best / std::max(bestRaw, 1e-3), bestAll, bestCursor);
        std::fflush(stdout);
    }
    grid.setModel(nullptr);
}


void save(const char *name, const QString &database, int runs)
{
    Tdbhouse house;
    dbhouse = &house;
    QString error;
    if (!house.openServer(settingsFor(database), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return;
    }
    PGconn *raw = rawConnection(database);
    std::map<std::string, std::string> prepared;
    double best = 1e18, bestRaw = 1e18;
    try {
        bench::fillScratch(&house);
        // Every run saves the same order into the same state: the statements caught in the
        // first run (which warms the caches and is not counted) are those of every run.
        const QString djh = QStringLiteral("WX991201900001");
        std::vector<Raw> caught;
        for (int r = 0; r <= runs; ++r) {
            g_caught.clear();
            g_catching = r == 0;
            QElapsedTimer t;
            t.start();
            repair::saveOrderFromScratch(&house, bench::orderHeader(djh), QStringLiteral("管理员"), QStringLiteral("1"));
            const double ms = double(t.nsecsElapsed()) / 1e6;
            g_catching = false;
            if (r == 0) {
                caught = g_caught;
                if (qEnvironmentVariableIsSet("BENCH_SAVE_LIST"))
                    for (const Raw &c : caught)
                        std::fprintf(stderr, "%s\n", c.text.c_str());
            }
            repair::deleteOrder(&house, djh); // the same state again for the raw side
            const double rawMs = rawRun(raw, caught, &prepared, true);
            repair::deleteOrder(&house, djh);
            if (r > 0) {
                best = std::min(best, ms);
                bestRaw = std::min(bestRaw, rawMs);
            }
        }
        repair::clearScratch(&house);
    } catch (const DbError &e) {
        std::fprintf(stderr, "save: %s\n", qPrintable(e.message()));
    }
    PQfinish(raw);
    house.close();
    dbhouse = nullptr;
    std::printf("%-28s %12.2f %12.2f %8.2f\n", name, best, bestRaw, best / std::max(bestRaw, 1e-3));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    applyLook(app); // the grids are timed in the program's own style, font and style sheet
    QTemporaryDir tmp;
    bench::BusyRun busy;
    QString error;
    if (!bench::readBusyRun(app.arguments().mid(1), tmp.filePath(QStringLiteral("busy.mdb")), 5, &busy, &error)
        || !bench::ensureBusyDatabase(busy, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    QString database = QStringLiteral("qh_bench");
    bool keep = false;
    for (const QString &a : busy.rest) {
        if (a.startsWith(QStringLiteral("--database=")))
            database = a.mid(11);
        else if (a == QStringLiteral("--keep"))
            keep = true;
    }
    if (env("PGHOST").isEmpty()) {
        std::fprintf(stderr, "no server: set PGHOST (and PGUSER), e.g. bench/run.sh --postgresql\n");
        return 1;
    }
    // The small database of the empty-database save: the program's fresh tables, a small
    // catalogue in stock, no orders.
    bench::BusyOptions small;
    small.customers = 20;
    small.catalogue = 60;
    small.orders = small.partsLines = small.labourLines = small.receipts = small.issues = 0;
    const QString emptyFile = tmp.filePath(QStringLiteral("empty.mdb"));
    const QString emptyDatabase = database + QStringLiteral("_empty");
    // The shop's program has opened its file before the move (an older file gets its new
    // columns and indexes then): the busy file is opened once the same way.
    Tdbhouse::setUpgrade(schema::upgrade);
    {
        Tdbhouse upgraded;
        if (!upgraded.openFile(busy.db, &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        upgraded.close();
    }
    Tdbhouse::setUpgrade({});
    if (!bench::createBusyDatabase(emptyFile, small, &error) || !moveToServer(emptyFile, emptyDatabase, false, &error)
        || !moveToServer(busy.db, database, keep, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    Tdbhouse::setStatementObserver([](const Tdbhouse::Statement &s) {
        if (g_catching)
            g_caught.push_back(toRaw(s));
    });
    {
        Tdbhouse house;
        dbhouse = &house;
        if (!house.openServer(settingsFor(database), &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        PGconn *raw = rawConnection(database);
        grids(house, raw, busy.options, busy.runs);
        PQfinish(raw);
        house.close();
        dbhouse = nullptr;
    }
    // Orders move stock (the stock rule setting), as in most workshops.
    TGlobal settings(tmp.filePath(QStringLiteral("bench.ini")), false);
    global = &settings;
    global->strsffk = QStringLiteral("否");
    std::printf("%-28s %12s %12s %8s\n", "case (PostgreSQL)", "program ms", "raw ms", "ratio");
    save("save 50 lines, empty db", emptyDatabase, busy.runs);
    save("save 50 lines, busy db", database, busy.runs);
    global = nullptr;
    Tdbhouse::setStatementObserver({});
    return 0;
}
