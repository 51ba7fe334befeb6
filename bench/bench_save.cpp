// Times the repair editor's save of an order with 50 parts lines and 3 labour lines
// (repair::saveOrderFromScratch, stock moved, a receipt written) on an empty database and on a
// busy one, beside the same statements run raw through SQLite on the same connection: every
// statement the save ran is caught with a trace, and replayed as the statement it was prepared
// from with its parameters bound again (prepared once and reused, as the program does). Each
// case runs twice: with the database's default sync (what the shop waits for: every commit
// reaches the disk) and with PRAGMA synchronous=OFF (the statements alone), both sides alike
// each time. Between runs
// the saved order is deleted, so every run saves a new order into the same database.
//   bench_save [--db=FILE] [--runs=N] [--no-header] [generator options, see busydb.h]
// Without --db a busy database is generated in a temporary folder. The last two rows time the
// editor's click (the save and the next order's blank lines) in one transaction against the
// save and the reset in two, at the database's default sync and without sync; their "raw"
// column is the two-transaction figure.
#include "benchorder.h"
#include "busydb.h"
#include "store/schema.h"
#include "repair/wxglops.h"
#include "shell/dbware.h"
#include "shell/tglobal.h"
#include "store/schema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <map>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

struct Caught {
    std::string sql;      // the statement as prepared, with its parameters
    std::string expanded; // the same with the bound values written in
};
std::vector<Caught> g_caught;
bool g_catching = false;

int traced(unsigned, void *, void *p, void *x)
{
    if (!g_catching)
        return 0;
    // Statements of triggers come with a comment instead of their text: they run again when
    // the statement that fired them is replayed.
    if (x && std::string(static_cast<const char *>(x)).rfind("--", 0) == 0)
        return 0;
    auto *stmt = static_cast<sqlite3_stmt *>(p);
    char *expanded = sqlite3_expanded_sql(stmt);
    if (!expanded)
        return 0;
    g_caught.push_back({sqlite3_sql(stmt), expanded});
    sqlite3_free(expanded);
    return 0;
}

// One bound value read back from the expanded text.
struct Value {
    enum Kind { Null, Integer, Real, Text } kind = Null;
    std::string text;
};

bool isNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'
           || (static_cast<unsigned char>(c) >= 0x80);
}

// A quoted string starting at s[i] (quote q, doubled quotes inside); returns the index after it.
size_t skipQuoted(const std::string &s, size_t i, std::string *content)
{
    const char q = s[i++];
    while (i < s.size()) {
        if (s[i] == q) {
            if (i + 1 < s.size() && s[i + 1] == q) {
                if (content)
                    content->push_back(q);
                i += 2;
                continue;
            }
            return i + 1;
        }
        if (content)
            content->push_back(s[i]);
        ++i;
    }
    return i;
}

// Walks the statement and its expanded text side by side: where the statement has a
// parameter, the expanded text has the literal SQLite wrote for the bound value. Fills
// names (as written, "?" for a bare one) and values. False when the two do not line up.
bool readBindings(const Caught &c, std::vector<std::string> *names, std::vector<Value> *values)
{
    const std::string &t = c.sql, &e = c.expanded;
    size_t i = 0, j = 0;
    while (i < t.size()) {
        const char ch = t[i];
        if (ch == '\'' || ch == '"') {
            const size_t end = skipQuoted(t, i, nullptr);
            if (e.compare(j, end - i, t, i, end - i) != 0)
                return false;
            j += end - i;
            i = end;
            continue;
        }
        const bool param = ch == '?' || ((ch == ':' || ch == '@' || ch == '$') && i + 1 < t.size() && isNameChar(t[i + 1]));
        if (!param) {
            if (j >= e.size() || e[j] != ch)
                return false;
            ++i;
            ++j;
            continue;
        }
        size_t k = i + 1;
        while (k < t.size() && isNameChar(t[k]))
            ++k;
        names->push_back(t.substr(i, k - i));
        i = k;
        Value v;
        if (e.compare(j, 4, "NULL") == 0) {
            j += 4;
        } else if (e[j] == '\'') {
            v.kind = Value::Text;
            j = skipQuoted(e, j, &v.text);
        } else {
            size_t k2 = j;
            while (k2 < e.size() && (isNameChar(e[k2]) || e[k2] == '.' || e[k2] == '-' || e[k2] == '+'))
                ++k2;
            v.text = e.substr(j, k2 - j);
            v.kind = v.text.find_first_of(".eEnN") == std::string::npos ? Value::Integer : Value::Real;
            j = k2;
        }
        values->push_back(v);
    }
    return j == e.size();
}

// Replays caught statements on db: each statement text prepared once (kept in *cache), its
// values bound, stepped to its last row reading every column, reset. Returns milliseconds.
double rawRun(sqlite3 *db, const std::vector<Caught> &statements, std::map<std::string, sqlite3_stmt *> *cache)
{
    // The values are read back before the clock starts: the program had them at hand too.
    struct Ready {
        const Caught *c;
        std::vector<std::string> names;
        std::vector<Value> values;
    };
    std::vector<Ready> ready;
    for (const Caught &c : statements) {
        Ready r{&c, {}, {}};
        if (!readBindings(c, &r.names, &r.values)) {
            std::fprintf(stderr, "raw: cannot read the values of %s\n", c.expanded.c_str());
            continue;
        }
        ready.push_back(std::move(r));
    }
    double sink = 0;
    QElapsedTimer t;
    t.start();
    for (const Ready &r : ready) {
        sqlite3_stmt *&s = (*cache)[r.c->sql];
        if (!s && sqlite3_prepare_v3(db, r.c->sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "raw: %s\n", sqlite3_errmsg(db));
            continue;
        }
        int next = 1;
        for (size_t n = 0; n < r.names.size(); ++n) {
            const std::string &name = r.names[n];
            int index = 0;
            if (name == "?")
                index = next;
            else if (name[0] == '?')
                index = std::stoi(name.substr(1));
            else
                index = sqlite3_bind_parameter_index(s, name.c_str());
            next = std::max(next, index + 1);
            const Value &v = r.values[n];
            switch (v.kind) {
            case Value::Null: sqlite3_bind_null(s, index); break;
            case Value::Integer: sqlite3_bind_int64(s, index, std::stoll(v.text)); break;
            case Value::Real: sqlite3_bind_double(s, index, std::stod(v.text)); break;
            case Value::Text: sqlite3_bind_text(s, index, v.text.data(), int(v.text.size()), SQLITE_TRANSIENT); break;
            }
        }
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW)
            for (int col = 0, n = sqlite3_column_count(s); col < n; ++col)
                sink += sqlite3_column_type(s, col) == SQLITE_TEXT ? sqlite3_column_bytes(s, col) : sqlite3_column_double(s, col);
        if (rc != SQLITE_DONE)
            std::fprintf(stderr, "raw: %s: %s\n", r.c->expanded.c_str(), sqlite3_errmsg(db));
        sqlite3_reset(s);
    }
    const double ms = double(t.nsecsElapsed()) / 1e6;
    if (sink < 0)
        std::fprintf(stderr, "%f\n", sink);
    return ms;
}

void exec(Tdbhouse *house, const QString &sql)
{
    QSqlQuery q(house->db());
    if (!q.exec(sql))
        throw DbError(sql);
}


struct Figures {
    double program = 1e18, raw = 1e18;
};

Figures measure(const QString &file, int runs, bool syncOff)
{
    Figures f;
    Tdbhouse::setUpgrade(schema::upgrade); // as the program opens it: an older file gets its indexes
    // The scratch tables are the session's own, as in the program.
    Tdbhouse::setSessionTables(schema::createSessionTables);
    Tdbhouse house;
    dbhouse = &house;
    QString error;
    if (!house.openFile(file, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return f;
    }
    if (syncOff)
        exec(&house, QStringLiteral("PRAGMA synchronous=OFF"));
    sqlite3 *db = *static_cast<sqlite3 *const *>(house.db().driver()->handle().data());
    std::map<std::string, sqlite3_stmt *> cache;
    try {
        bench::fillScratch(&house);
        // Every run saves the same order into the same state, so the statements caught in the
        // first run (which warms the caches and is not counted) are those of every run; the
        // timed runs go without the trace.
        const QString djh = QStringLiteral("WX991201900001");
        std::vector<Caught> caught;
        for (int r = 0; r <= runs; ++r) {
            g_caught.clear();
            g_catching = r == 0;
            if (r == 0)
                sqlite3_trace_v2(db, SQLITE_TRACE_STMT, traced, nullptr);
            QElapsedTimer t;
            t.start();
            repair::saveOrderFromScratch(&house, bench::orderHeader(djh), QStringLiteral("管理员"), QStringLiteral("1"));
            const double ms = double(t.nsecsElapsed()) / 1e6;
            if (r == 0) {
                sqlite3_trace_v2(db, 0, nullptr, nullptr);
                g_catching = false;
                caught = g_caught;
                if (qEnvironmentVariableIsSet("BENCH_SAVE_LIST"))
                    for (const Caught &c : caught)
                        std::fprintf(stderr, "%s\n", c.expanded.c_str());
            }
            repair::deleteOrder(&house, djh); // the same state again for the raw side
            const double rawMs = rawRun(db, caught, &cache);
            repair::deleteOrder(&house, djh);
            if (r > 0) {
                f.program = std::min(f.program, ms);
                f.raw = std::min(f.raw, rawMs);
            }
        }
        repair::clearScratch(&house);
    } catch (const DbError &e) {
        std::fprintf(stderr, "save: %s\n", qPrintable(e.message()));
    }
    for (auto &entry : cache)
        sqlite3_finalize(entry.second);
    house.close();
    dbhouse = nullptr;
    return f;
}

// The writing of the editor's "保存" click: the save and the scratch tables made ready for the
// next order (100 blank lines), either in one transaction (saveOrderFromScratch with the blank
// lines, as the editor does) or as the save and then the editor's reset in a transaction of its
// own (how the click wrote before). The database's default sync, or none (syncOff). Min ms.
double measureClick(const QString &file, int runs, bool syncOff, bool oneTransaction)
{
    double best = 1e18;
    Tdbhouse house;
    dbhouse = &house;
    QString error;
    if (!house.openFile(file, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return best;
    }
    if (syncOff)
        exec(&house, QStringLiteral("PRAGMA synchronous=OFF"));
    try {
        const QString djh = QStringLiteral("WX991201900001");
        for (int r = 0; r <= runs; ++r) {
            bench::fillScratch(&house);
            QElapsedTimer t;
            t.start();
            if (oneTransaction) {
                repair::saveOrderFromScratch(&house, bench::orderHeader(djh), QStringLiteral("管理员"), QStringLiteral("1"), 100);
            } else {
                repair::saveOrderFromScratch(&house, bench::orderHeader(djh), QStringLiteral("管理员"), QStringLiteral("1"));
                repair::resetScratch(&house, 100);
            }
            const double ms = double(t.nsecsElapsed()) / 1e6;
            repair::deleteOrder(&house, djh);
            if (r > 0)
                best = std::min(best, ms);
        }
        repair::clearScratch(&house);
    } catch (const DbError &e) {
        std::fprintf(stderr, "click: %s\n", qPrintable(e.message()));
    }
    house.close();
    dbhouse = nullptr;
    return best;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir tmp;
    bench::BusyRun run;
    QString error;
    if (!bench::readBusyRun(app.arguments().mid(1), tmp.filePath(QStringLiteral("busy.mdb")), 9, &run, &error) || !bench::ensureBusyDatabase(run, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const QString dbFile = run.db;
    const int runs = run.runs;
    const bool header = !run.rest.contains(QStringLiteral("--no-header"));
    // The empty database: the program's fresh tables, a small catalogue in stock, no orders.
    bench::BusyOptions small;
    small.customers = 20;
    small.catalogue = 60;
    small.orders = small.partsLines = small.labourLines = small.receipts = small.issues = small.goodsIn = small.suppliers = 0;
    const QString emptyFile = tmp.filePath(QStringLiteral("empty.mdb"));
    if (!bench::createBusyDatabase(emptyFile, small, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    // Orders move stock (the stock rule setting), as in most workshops.
    TGlobal settings(tmp.filePath(QStringLiteral("bench.ini")), false);
    global = &settings;
    global->strsffk = QStringLiteral("否");

    if (header)
        std::printf("%-28s %12s %12s %8s\n", "case", "program ms", "raw ms", "ratio");
    const struct {
        const char *name;
        QString file;
        bool syncOff;
    } cases[] = {{"save 50 lines, empty db", emptyFile, false},
                 {"save 50 lines, busy db", dbFile, false},
                 {"save, empty db, sync off", emptyFile, true},
                 {"save, busy db, sync off", dbFile, true}};
    for (const auto &c : cases) {
        const Figures f = measure(c.file, runs, c.syncOff);
        std::printf("%-28s %12.2f %12.2f %8.2f\n", c.name, f.program, f.raw, f.program / std::max(f.raw, 1e-3));
        std::fflush(stdout);
    }
    // The click, busy database: one transaction against the save and reset apart.
    for (const bool syncOff : {false, true}) {
        const double two = measureClick(dbFile, runs, syncOff, false);
        const double one = measureClick(dbFile, runs, syncOff, true);
        std::printf("%-28s %12.2f %12.2f %8.2f\n", syncOff ? "click, sync off: 1 vs 2 tx" : "click, default sync: 1 vs 2 tx",
                    one, two, one / std::max(two, 1e-3));
        std::fflush(stdout);
    }
    global = nullptr;
    return 0;
}
