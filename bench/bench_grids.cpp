// Times the list windows' and pickers' first screens, their searches and the next document
// numbers on a busy database: the program's path (the operation that fills the grid's model,
// then the grid laid out and painted once) beside the same statements run raw through SQLite.
// The statements are the ones the program ran, caught from its own connection with a trace,
// their parameters filled in, and the rows it stepped through each counted ("raw ms" steps each
// statement through exactly those rows: a grid's first screen and its count, not every row;
// "raw all rows" steps each to its last row, for information). The receivables cases run the
// tick clearing the window runs before its search, on both sides.
// The "window" cases time what the operator waits for: the window constructed, shown, its
// conditions set, its search run and the whole window painted once ("program ms"); "settled"
// adds what the window posted for after that first paint (totals computed once the rows show).
//   bench_grids [--db=FILE] [--runs=N] [--shots=DIR] [--split] [--only=TEXT] [generator options, see busydb.h]
// --split adds where the program's time goes: the operation (statements run, the model's first
// rows fetched), the grid's columns set and sized, the first paint.
// Prints one table: case, program ms, raw ms, ratio, raw all rows ms, settled ms, then the
// process's CPU time of the program's side and of the raw side with their ratio (steadier than
// the wall clock on a machine shared with other work); the minimum of the runs each. Then the
// process's peak memory after the whole tour.
#include "accounts/ledger.h"
#include "accounts/yskgl.h"
#include "busydb.h"
#include "customers/customerlookup.h"
#include "inventory/khgysgl.h"
#include "queries/wxcx.h"
#include "quietprompts.h"
#include "repair/cxts.h"
#include "repair/wxgl.h"
#include "stockdocs/spjhcx.h"
#include "shell/tglobal.h"
#include "store/schema.h"
#include "customers/customerops.h"
#include "inventory/catalogue.h"
#include "inventory/cataloguelookup.h"
#include "inventory/stocklevels.h"
#include "queries/queryops.h"
#include "repair/lookups.h"
#include "services/servicesops.h"
#include "shell/dbware.h"
#include "shell/docnumbers.h"
#include "shell/listgrid.h"
#include "shell/look.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QFile>
#include <QDir>
#include <QSqlDriver>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sqlite3.h>
#include <string>
#include <cstring>
#include <strings.h>
#include <unordered_map>
#include <sys/resource.h>
#include <ctime>
#include <vector>

namespace {

// The statements the program ran in one case, each with the rows the program stepped through
// it (caught with SQLite's statement and row trace on the program's own connection).
struct Caught {
    std::string sql;
    long rows = 0;
};
std::vector<Caught> g_caught;
std::unordered_map<void *, size_t> g_running; // statement -> its latest run in g_caught
bool g_catching = false;
volatile double g_sink = 0; // keeps the raw reads from being optimised away

double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}
double g_rawCpu = 0; // the CPU time of the last rawRun

bool startsWith(const std::string &s, size_t at, const char *word)
{
    const size_t n = std::strlen(word);
    return s.size() >= at + n && strncasecmp(s.c_str() + at, word, n) == 0;
}

int traced(unsigned kind, void *, void *p, void *)
{
    if (!g_catching)
        return 0;
    if (kind == SQLITE_TRACE_ROW) {
        const auto it = g_running.find(p);
        if (it != g_running.end())
            ++g_caught[it->second].rows;
        return 0;
    }
    auto *stmt = static_cast<sqlite3_stmt *>(p);
    g_running.erase(p);
    if (char *sql = sqlite3_expanded_sql(stmt)) {
        std::string s(sql);
        sqlite3_free(sql);
        const auto start = s.find_first_not_of(" \t\n");
        // Reads, and the writes a list runs before it reads (the receivables' tick clearing).
        if (start != std::string::npos && (startsWith(s, start, "select") || startsWith(s, start, "update"))) {
            g_running[p] = g_caught.size();
            g_caught.push_back({s, 0});
        }
    }
    return 0;
}

// Runs the caught statements on a connection of its own: each stepped through as many rows as
// the program stepped (sameRows), or to its last row.
double rawRun(sqlite3 *db, const std::vector<Caught> &statements, bool sameRows)
{
    QElapsedTimer t;
    t.start();
    const double cpu0 = cpuMs();
    double sink = 0;
    for (const Caught &c : statements) {
        sqlite3_stmt *s = nullptr;
        if (sqlite3_prepare_v2(db, c.sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "raw: %s\n", sqlite3_errmsg(db));
            continue;
        }
        long stepped = 0;
        // A write steps once whatever its row count; a read stops where the program stopped.
        while ((!sameRows || stepped < std::max(c.rows, 1L)) && sqlite3_step(s) == SQLITE_ROW) {
            ++stepped;
            for (int col = 0, n = sqlite3_column_count(s); col < n; ++col)
                if (sqlite3_column_type(s, col) == SQLITE_TEXT)
                    sink += sqlite3_column_bytes(s, col);
                else
                    sink += sqlite3_column_double(s, col);
        }
        sqlite3_finalize(s);
    }
    g_sink = g_sink + sink;
    g_rawCpu = cpuMs() - cpu0;
    return double(t.nsecsElapsed()) / 1e6;
}

const QString kOwned = QStringLiteral("*");

struct Case {
    const char *name;
    QString query; // the query object whose model a grid shows; kOwned for the model the case
                   // hands over (a lookup's own rows); empty for none
    std::function<void()> run;
    // A window case: makes the window, shows it and runs its search (run is then empty).
    std::function<QWidget *()> window = {};
};

void settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    applyLook(app); // the grids are timed in the program's own style, font and style sheet
    QTemporaryDir tmp;
    bench::BusyRun run;
    QString error;
    if (!bench::readBusyRun(app.arguments().mid(1), tmp.filePath(QStringLiteral("busy.mdb")), 5, &run, &error) || !bench::ensureBusyDatabase(run, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const QString dbFile = run.db;
    const int runs = run.runs;
    const bench::BusyOptions &options = run.options;
    QString shots; // --shots=DIR: each grid's first screen saved there as a picture
    bool split = false;
    QString only; // --only=TEXT: just the cases whose name contains TEXT
    for (const QString &a : run.rest) {
        if (a == QStringLiteral("--split"))
            split = true;
        else if (a.startsWith(QStringLiteral("--only=")))
            only = a.mid(7);
        else if (a.startsWith(QStringLiteral("--shots=")))
            shots = a.mid(8);
    }
    global = new TGlobal(tmp.filePath(QStringLiteral("bench.ini")));
    QuietPrompts quiet;
    setPrompts(&quiet);
    Tdbhouse::setUpgrade(schema::upgrade); // as the program opens it: an older file gets its indexes
    Tdbhouse house;
    dbhouse = &house;
    if (!house.openFile(dbFile, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const QVariant handle = house.db().driver()->handle();
    sqlite3 *programDb = *static_cast<sqlite3 *const *>(handle.data());
    sqlite3_trace_v2(programDb, SQLITE_TRACE_STMT | SQLITE_TRACE_ROW, traced, nullptr);
    sqlite3 *raw = nullptr;
    sqlite3_open_v2(QFile::encodeName(dbFile).constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);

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
    std::unique_ptr<QSqlQueryModel> owned; // the rows the last lookup case handed over
    auto iso = [](const QDate &d) { return d.toString(Qt::ISODate); };
    // A plate with a few dozen orders, for the picker's plate search.
    QString plate;
    {
        sqlite3_stmt *s = nullptr;
        sqlite3_prepare_v2(raw, "select cphm from wx_khwxb where iid = (select max(iid) / 2 from wx_khwxb)", -1, &s, nullptr);
        if (s && sqlite3_step(s) == SQLITE_ROW)
            plate = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)));
        sqlite3_finalize(s);
    }
    const auto shown = [](QWidget *w) {
        w->resize(1024, 700);
        w->show();
        return w;
    };
    const auto clear = [](std::initializer_list<QLineEdit *> edits) {
        for (QLineEdit *e : edits)
            e->clear();
    };
    const QList<Case> cases = {
        {"customer list", QStringLiteral("qkhcx"), [&] { customers::search(&house, {}, {}); }},
        {"customer list search", QStringLiteral("qkhcx"), [&] { customers::search(&house, QStringLiteral("王"), {}); }},
        {"catalogue list", QStringLiteral("qspxxcx"), [&] { catalogue::search(&house, {}, {}); }},
        {"catalogue list search", QStringLiteral("qspxxcx"), [&] { catalogue::search(&house, QStringLiteral("机"), {}); }},
        {"stock list", QStringLiteral("qkccx"), [&] { stock::search(&house, {}, &qty, &value); }},
        {"stock list search", QStringLiteral("qkccx"), [&] { stock::search(&house, QStringLiteral("机"), &qty, &value); }},
        {"customer picker", kOwned, [&] { owned = customers::lookup(house, {}); }},
        {"catalogue picker", kOwned, [&] { owned = inventory::catalogueItems(house, {}, false); }},
        {"order picker 180 days", kOwned, [&] { owned = lookups::repairOrders(house, recent); }},
        {"order picker name", kOwned, [&] { owned = lookups::repairOrders(house, byName); }},
        {"order picker all emptied", kOwned, [&] { owned = lookups::repairOrders(house, {}); }},
        {"order query 180 days", kOwned,
         [&] { owned = queries::searchOrders(house, {QString(), recent.from.toString(Qt::ISODate), today.toString(Qt::ISODate), QString(), queries::kAll}).found.orders; }},
        {"order query all emptied", kOwned, [&] { owned = queries::searchOrders(house, {}).found.orders; }},
        // The receivables search as the window's "查询" runs it: the ticks of the range cleared
        // first (a write the raw side replays too); its dates cannot be left empty, so the
        // widest case is the ten years of orders.
        {"receivables 30 days", kOwned,
         [&] { owned = accounts::searchReceivables(house, {{}, {}, iso(today.addDays(-30)), iso(today), accounts::Settled::All}, true); }},
        {"receivables ten years", kOwned,
         [&] { owned = accounts::searchReceivables(house, {{}, {}, iso(today.addYears(-11)), iso(today), accounts::Settled::All}, true); }},
        {"return visits 7 days", services::kVisitListSlot, [&] { services::listVisits(&house, {}, today.addDays(-7), today); }},
        {"return visits all emptied", services::kVisitListSlot, [&] { services::listVisits(&house, {}, {}, {}); }},
        {"window: order picker, emptied", {}, {}, [&] {
             auto *w = static_cast<TFormcxts *>(shown(new TFormcxts));
             clear({w->Edit4, w->Edit5});
             w->btnQuery->click();
             return w;
         }},
        {"window: order picker, plate", {}, {}, [&] {
             auto *w = static_cast<TFormcxts *>(shown(new TFormcxts));
             clear({w->Edit4, w->Edit5});
             w->Edit3->setText(plate);
             w->btnQuery->click();
             return w;
         }},
        {"window: order query, 180 days", {}, {}, [&] {
             auto *w = static_cast<TFormwxcx *>(shown(new TFormwxcx));
             w->BitBtn1->click();
             return w;
         }},
        {"window: order query, emptied", {}, {}, [&] {
             auto *w = static_cast<TFormwxcx *>(shown(new TFormwxcx));
             clear({w->Edit1, w->Edit2, w->Edit3, w->Edit4});
             w->ComboBox1->setCurrentIndex(0);
             w->BitBtn1->click();
             return w;
         }},
        {"window: goods-in, 30 days", {}, {}, [&] { return shown(new TFormspjhcx); }},
        {"window: goods-in, emptied", {}, {}, [&] {
             auto *w = static_cast<TFormspjhcx *>(shown(new TFormspjhcx));
             clear({w->m_item, w->m_from, w->m_to, w->m_number});
             w->m_query->click();
             return w;
         }},
        {"window: receivables, 30 days", {}, {}, [&] { return shown(new TFormyskgl); }},
        {"window: suppliers", {}, {}, [&] { return shown(new TFormkhgysgl); }},
        {"window: repair editor", {}, {}, [&] { return shown(new TFormwxgl); }},
        {"next order number", {}, [&] { docnumbers::repairOrder(&house, QStringLiteral("01"), today); }},
        {"next receipt number", {}, [&] { docnumbers::receipt(&house, QStringLiteral("01"), today); }},
    };

    if (split)
        std::printf("%-30s %12s %12s %8s %14s %10s %10s %10s %8s %10s %10s %10s\n", "case", "program ms", "raw ms", "ratio", "raw all rows", "settled", "cpu prog", "cpu raw", "ratio", "operation", "columns", "paint");
    else
        std::printf("%-30s %12s %12s %8s %14s %10s %10s %10s %8s\n", "case", "program ms", "raw ms", "ratio", "raw all rows", "settled", "cpu prog", "cpu raw", "ratio");
    for (const Case &c : cases) {
        if (!only.isEmpty() && !QString::fromLatin1(c.name).contains(only))
            continue;
        double best = 1e18, bestRaw = 1e18, bestAll = 1e18, bestOp = 1e18, bestColumns = 1e18, bestPaint = 1e18, bestSettled = 1e18, bestCpu = 1e18, bestRawCpu = 1e18;
        for (int r = 0; r <= runs; ++r) { // the first run warms the caches and is not counted
            g_caught.clear();
            g_running.clear();
            g_catching = true;
            QElapsedTimer t;
            t.start();
            const double cpu0 = cpuMs();
            if (c.window) {
                QWidget *w = c.window();
                w->repaint();
                const double ms = double(t.nsecsElapsed()) / 1e6;
                const double cpu = cpuMs() - cpu0;
                g_catching = false; // the raw side: the statements run before the first paint
                settle();
                const double settled = double(t.nsecsElapsed()) / 1e6;
                if (r == 0 && !shots.isEmpty())
                    w->grab().save(QDir(shots).filePath(QString::fromLatin1(c.name).remove(QLatin1Char(':')).remove(QLatin1Char(',')).replace(QLatin1Char(' '), QLatin1Char('_')) + QStringLiteral(".png")));
                delete w;
                settle();
                const double rawMs = rawRun(raw, g_caught, true);
                const double rawCpu = g_rawCpu;
                const double allMs = rawRun(raw, g_caught, false);
                if (r > 0) {
                    best = std::min(best, ms);
                    bestCpu = std::min(bestCpu, cpu);
                    bestRawCpu = std::min(bestRawCpu, rawCpu);
                    bestSettled = std::min(bestSettled, settled);
                    bestRaw = std::min(bestRaw, rawMs);
                    bestAll = std::min(bestAll, allMs);
                    bestOp = bestColumns = bestPaint = 0;
                }
                continue;
            }
            try {
                c.run();
            } catch (const DbError &e) {
                std::fprintf(stderr, "%s: %s\n", c.name, qPrintable(e.message()));
                break;
            }
            const double opMs = double(t.nsecsElapsed()) / 1e6;
            double columnsMs = 0;
            if (!c.query.isEmpty()) {
                QSqlQueryModel *model = c.query == kOwned ? owned.get() : house.q(c.query).model();
                QList<GridColumn> columns;
                const QSqlRecord rec = model->record();
                for (int i = 0; i < rec.count(); ++i)
                    columns.append({rec.fieldName(i), rec.fieldName(i)});
                ShowGridColumns(&grid, model, columns);
                columnsMs = double(t.nsecsElapsed()) / 1e6 - opMs;
                grid.viewport()->repaint();
            }
            const double ms = double(t.nsecsElapsed()) / 1e6;
            const double cpu = cpuMs() - cpu0;
            g_catching = false;
            if (r == 0 && !shots.isEmpty() && !c.query.isEmpty())
                grid.grab().save(QDir(shots).filePath(QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('_')) + QStringLiteral(".png")));
            const double rawMs = rawRun(raw, g_caught, true);
            const double rawCpu = g_rawCpu;
            const double allMs = rawRun(raw, g_caught, false);
            if (r > 0) {
                best = std::min(best, ms);
                bestCpu = std::min(bestCpu, cpu);
                bestRawCpu = std::min(bestRawCpu, rawCpu);
                bestRaw = std::min(bestRaw, rawMs);
                bestAll = std::min(bestAll, allMs);
                bestOp = std::min(bestOp, opMs);
                bestColumns = std::min(bestColumns, columnsMs);
                bestPaint = std::min(bestPaint, ms - opMs - columnsMs);
                bestSettled = best;
            }
        }
        if (split)
            std::printf("%-30s %12.2f %12.2f %8.2f %14.2f %10.2f %10.2f %10.2f %8.2f %10.2f %10.2f %10.2f\n", c.name, best, bestRaw, best / std::max(bestRaw, 1e-3),
                        bestAll, bestSettled, bestCpu, bestRawCpu, bestCpu / std::max(bestRawCpu, 1e-3), bestOp, bestColumns, bestPaint);
        else
            std::printf("%-30s %12.2f %12.2f %8.2f %14.2f %10.2f %10.2f %10.2f %8.2f\n", c.name, best, bestRaw, best / std::max(bestRaw, 1e-3), bestAll, bestSettled,
                        bestCpu, bestRawCpu, bestCpu / std::max(bestRawCpu, 1e-3));
        std::fflush(stdout);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%-30s %12.1f MB\n", "peak memory after the tour", double(usage.ru_maxrss) / 1024.0);
    grid.setModel(nullptr);
    sqlite3_close(raw);
    house.close();
    dbhouse = nullptr;
    setPrompts(nullptr);
    delete global;
    global = nullptr;
    return 0;
}
