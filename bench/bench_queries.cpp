// Times the order query's first screen, the profit rebuild and the figures of each overview chart
// on a busy database, through the program and as the same statements run raw through SQLite,
// side by side.
//   bench_queries [--db=FILE] [--runs=N] [generator options, see busydb.h]
// Without --db the database is generated in a temporary folder; with --db an existing file is
// used as it is and a missing one is generated there (and kept for the next run).
#include "busydb.h"
#include "store/schema.h"
#include "queries/overview.h"
#include "queries/profit.h"
#include "queries/queryops.h"
#include "shell/dbware.h"
#include "shell/tglobal.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <sqlite3.h>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Reads the CPU time used so far by the whole process and turns it into milliseconds; for example
// 2 s and 500,000,000 ns give 2500 ms.
double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Medians of runs, in milliseconds: wall clock and the process's CPU time (the CPU time is
// steadier on a machine shared with other work).
struct Timing {
    double wall = 0, cpu = 0;
};

// Calls body once without timing it, then runs more times. It returns the middle element of each
// sorted list: with 5 runs index 2, the third fastest; with 4 runs also index 2, the upper of the
// two middle values.
Timing timed(int runs, const std::function<void()> &body)
{
    body(); // warm the page cache and the statement paths
    std::vector<double> wall, cpu;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        // Wall and CPU time are read around the same call, so both medians describe the same runs.
        const double c0 = cpuMs();
        body();
        cpu.push_back(cpuMs() - c0);
        wall.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    return {wall[wall.size() / 2], cpu[cpu.size() / 2]};
}

// A second connection to the same file straight through the SQLite C API, so the program's
// statements can be timed without the program's layers. It is opened read-write because rawProfit
// rewrites x_llb.
class Raw {
public:
    explicit Raw(const QString &file)
    {
        // Without SQLITE_OPEN_CREATE a missing file is not created; main only gets here after
        // ensureBusyDatabase has made or found the file.
        sqlite3_open_v2(QFile::encodeName(file).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
    }
    ~Raw() { sqlite3_close(m_db); }
    sqlite3 *db() const { return m_db; }

    // Runs sql with text parameters, reading every column of every row; the row callback gets
    // the statement positioned on the row.
    long long select(const char *sql, const std::vector<std::string> &params,
                     const std::function<void(sqlite3_stmt *)> &row = {})
    {
        sqlite3_stmt *s = nullptr;
        // A statement that fails to prepare prints SQLite's message and counts as zero rows.
        if (sqlite3_prepare_v2(m_db, sql, -1, &s, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "%s\n", sqlite3_errmsg(m_db));
            return 0;
        }
        // SQLite parameters are numbered from 1. SQLITE_TRANSIENT makes SQLite copy each string,
        // so params need not outlive the bind.
        for (size_t i = 0; i < params.size(); ++i)
            sqlite3_bind_text(s, int(i) + 1, params[i].c_str(), -1, SQLITE_TRANSIENT);
        long long n = 0;
        // Any result other than SQLITE_ROW ends the loop, so an error partway through ends the
        // read just as SQLITE_DONE does.
        while (sqlite3_step(s) == SQLITE_ROW) {
            ++n;
            const int cols = sqlite3_column_count(s);
            for (int c = 0; c < cols; ++c) {
                // Every column is folded into m_sink so the values are really fetched. Text adds
                // its byte length (a 3-byte value adds 3); NULL and blobs add nothing.
                switch (sqlite3_column_type(s, c)) {
                case SQLITE_INTEGER: m_sink += double(sqlite3_column_int64(s, c)); break;
                case SQLITE_FLOAT: m_sink += sqlite3_column_double(s, c); break;
                case SQLITE_TEXT: m_sink += double(sqlite3_column_bytes(s, c)); break;
                default: break;
                }
            }
            // The callback runs after the sink read, on the same row.
            if (row)
                row(s);
        }
        sqlite3_finalize(s);
        return n;
    }
    // Errors from exec are ignored.
    void exec(const char *sql) { sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr); }
    double sink() const { return m_sink; }

private:
    sqlite3 *m_db = nullptr;
    // Running total of everything read, checked in main so the reads have a use.
    double m_sink = 0;
};

std::string text(sqlite3_stmt *s, int c)
{
    // The pointer is only valid until the next step, so it is copied now; NULL becomes an empty
    // string.
    const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(s, c));
    return t ? std::string(t) : std::string();
}

// The order query's first screen as the window runs it: the list, the sums, the lines of the
// first order.
void rawFirstScreen(Raw &raw, const std::string &from, const std::string &to)
{
    // Takes column 1 of the first listed row and uses it as the key for the two line queries; with
    // no rows it stays empty and those queries bind an empty string.
    std::string first;
    // In a plain C string "%%" is two percent signs, and LIKE '%%' matches any non-null text. Rows
    // whose khmc and khdh are both NULL fail both tests and drop out.
    raw.select("select * from wx_khwxb where (khmc like ? or khdh like ? ) and drq>= ? and drq<= ? order by djh ",
               {"%%", "%%", from, to}, [&first](sqlite3_stmt *s) {
                   if (first.empty())
                       first = text(s, 1);
               });
    // The sums use the same filter as the list and give one row.
    raw.select("select sum(gsje) as expr1001,sum(pjje) as expr1002,sum(zje) as expr1003,sum(yhje) as expr1004 from "
               "wx_khwxb where (khmc like ? or khdh like ? ) and drq>= ? and drq<= ? ",
               {"%%", "%%", from, to});
    raw.select(" select * from wx_gsmxb where djh= ? ", {first});
    raw.select(" select * from wx_pjckb where djh= ? ", {first});
}

// One customer's accumulated figures in the profit table.
struct ProfitRow {
    std::string khmc, khdh;
    double llje = 0, gsje = 0, gstcje = 0, pjxsje = 0, pjcbje = 0, yhje = 0;
};

void rawProfit(Raw &raw)
{
    std::vector<ProfitRow> rows;
    std::unordered_map<std::string, size_t> index;
    // Rows are found by khmc alone. A later row with the same name but another khdh adds to the
    // first row and keeps that row's khdh. The map stores positions rather than references because
    // push_back may move the rows.
    const auto at = [&](const std::string &khmc, const std::string &khdh) -> ProfitRow & {
        const auto it = index.find(khmc);
        if (it != index.end())
            return rows[it->second];
        index.emplace(khmc, rows.size());
        rows.push_back({khmc, khdh});
        return rows.back();
    };
    // The work sum goes into both llje and gsje; the commission sum goes into gstcje.
    raw.select("select khmc,khdh,sum(ssje) as expr1001,sum(tcje) as expr1002 from wx_gsmxb where (khmc like ? or "
               "khdh like ? ) group by khmc,khdh order by khmc,khdh ",
               {"%", "%"}, [&](sqlite3_stmt *s) {
                   ProfitRow &r = at(text(s, 0), text(s, 1));
                   r.llje += sqlite3_column_double(s, 2);
                   r.gsje += sqlite3_column_double(s, 2);
                   r.gstcje += sqlite3_column_double(s, 3);
               });
    // Only parts lines with sfzf "否" count. The margin sl*(dj-jhdj) adds to llje, while cost and
    // sales go to pjcbje and pjxsje.
    raw.select("select khmc,khdh, sum(sl*(dj-jhdj)) as expr1001,sum(jhdj*sl) as expr1002,sum(dj*sl) as expr1003 from "
               "wx_pjckb where (khmc like ? or khdh like ? ) and sfzf= ? group by khmc,khdh order by khmc,khdh ",
               {"%", "%", "否"}, [&](sqlite3_stmt *s) {
                   ProfitRow &r = at(text(s, 0), text(s, 1));
                   r.llje += sqlite3_column_double(s, 2);
                   r.pjcbje += sqlite3_column_double(s, 3);
                   r.pjxsje += sqlite3_column_double(s, 4);
               });
    // llr is used as the customer key with an empty khdh. It merges into a customer of the same
    // name if one exists, otherwise it becomes a new row.
    raw.select("select llr, sum(sl*(dj-jhdj)) as expr1001,sum(sl*jhdj) as expr1002,sum(sl*dj) as expr1003 from "
               "jf_ckmxb where llr like ? and sfzf= ? group by llr order by llr ",
               {"%", "否"}, [&](sqlite3_stmt *s) {
                   ProfitRow &r = at(text(s, 0), std::string());
                   r.llje += sqlite3_column_double(s, 1);
                   r.pjcbje += sqlite3_column_double(s, 2);
                   r.pjxsje += sqlite3_column_double(s, 3);
               });
    // The discount lowers llje and is kept in yhje, but only for names already gathered; other
    // names are skipped.
    raw.select("select khmc, sum(yhje) as expr1001 from wx_khwxb where ( khmc like ? or khdh like ? ) group by khmc "
               "order by khmc ",
               {"%", "%"}, [&](sqlite3_stmt *s) {
                   const auto it = index.find(text(s, 0));
                   if (it == index.end())
                       return;
                   rows[it->second].llje -= sqlite3_column_double(s, 1);
                   rows[it->second].yhje += sqlite3_column_double(s, 1);
               });
    // One transaction lets the delete and all the inserts commit together instead of committing
    // once per row.
    raw.exec("BEGIN");
    raw.exec("delete from x_llb ");
    sqlite3_stmt *ins = nullptr;
    sqlite3_prepare_v2(raw.db(),
                       "insert into x_llb(khmc,khdh,llje,pjxsje,gsje,pjcbje,zwxje,gstcje,yhje) values(?,?,?,?,?,?,?,?,?)",
                       -1, &ins, nullptr);
    for (const ProfitRow &r : rows) {
        // Rows with an empty name, from NULL or empty khmc, are not written.
        if (r.khmc.empty())
            continue;
        // SQLITE_STATIC is enough because r stays alive until the step and reset below.
        sqlite3_bind_text(ins, 1, r.khmc.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(ins, 2, r.khdh.c_str(), -1, SQLITE_STATIC);
        // These fill parameters 3 to 9 in the column order of the insert. zwxje is parts sales
        // plus work: pjxsje 300 and gsje 200 give 500.
        const double values[] = {r.llje, r.pjxsje, r.gsje, r.pjcbje, r.pjxsje + r.gsje, r.gstcje, r.yhje};
        for (int i = 0; i < 7; ++i)
            sqlite3_bind_double(ins, i + 3, values[i]);
        sqlite3_step(ins);
        // The reset lets the same statement be reused; the next row's binds replace these.
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    raw.exec("COMMIT");
    // Reads the rebuilt table back, as the result screen would.
    raw.select("select * from x_llb order by khmc,khdh ", {});
}

// The statements of the overview's charts for a month and a day "today", as the program binds them.
struct OverviewDays {
    std::string prevStart, monthAfter;  // takings: the month before to the end of the month
    std::string yearStart;              // the twelve months
    std::string monthStart;             // top parts, crews
    std::string d30, d90, d180;         // age bounds
    std::string since;                  // idle: 180 days before today
};

std::string iso(const QDate &d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd")).toStdString();
}

// prevStart is the first day of the previous month and monthAfter is the day after the month's
// end, used as an exclusive bound with drq < ?. yearStart lies eleven months before the first day,
// which makes twelve months together with this one. d180 and since hold the same value.
OverviewDays overviewDays(const QDate &month, const QDate &today)
{
    const QDate first = overview::monthStart(month);
    const std::string after = iso(overview::monthEnd(month).addDays(1));
    return {iso(first.addMonths(-1)), after, iso(first.addMonths(-11)), iso(first),
            iso(today.addDays(-30)), iso(today.addDays(-90)), iso(today.addDays(-180)), iso(today.addDays(-180))};
}

void rawTakings(Raw &raw, const OverviewDays &d)
{
    // substr(drq,1,10) is the date part, so orders are summed per day. Orders with neither a name
    // nor a phone are left out.
    raw.select("select substr(drq,1,10) as rq,sum(zje) as je,count(*) as n from wx_khwxb where drq>= ? and drq< ? and "
               "(khmc is not null or khdh is not null) group by substr(drq,1,10)",
               {d.prevStart, d.monthAfter});
}

void rawMonths(Raw &raw, const OverviewDays &d)
{
    // substr(drq,1,7) groups by year and month.
    raw.select("select substr(drq,1,7) as ny,sum(gsje) as gs,sum(pjje) as pj,sum(yhje) as yh,sum(zje) as zj,count(*) as n "
               "from wx_khwxb where drq>= ? and drq< ? and (khmc is not null or khdh is not null) group by substr(drq,1,7)",
               {d.yearStart, d.monthAfter});
}

void rawAges(Raw &raw, const OverviewDays &d)
{
    // The case tests run in order: group 0 is within 30 days, 1 is 30 to 90, 2 is 90 to 180, and 3
    // is older. Balances below 0.005 count as settled.
    raw.select("select zl,sum(qkje) as je,count(distinct khmc) as kh,count(*) as n,min(rq) as rq0,max(rq) as rq1 from "
               "(select case when drq>= ? then 0 when drq>= ? then 1 when drq>= ? then 2 else 3 end as zl,qkje,khmc,"
               "substr(drq,1,10) as rq from wx_khwxb where qkje>= 0.005 and khmc is not null) zlb group by zl",
               {d.d30, d.d90, d.d180});
}

void rawTopParts(Raw &raw, const OverviewDays &d)
{
    // lb is bound to "产品类". Ties in value are broken by spbh, spmc and xhgg, so the same ten rows
    // come back each run.
    raw.select("select spbh,spmc,xhgg,sum(sl) as sl,sum(je) as je from wx_pjckb where drq>= ? and drq< ? and lb= ? "
               "group by spbh,spmc,xhgg order by sum(je) desc,spbh,spmc,xhgg limit 10",
               {d.monthStart, d.monthAfter, "产品类"});
}

void rawIdle(Raw &raw, const OverviewDays &d)
{
    // Stock with a positive quantity and value, and with neither a repair parts line nor an
    // unvoided issue since the bound. Each row also shows the latest date of each kind.
    raw.select("select spbh,spmc,xhgg,kcsl,kcje,"
               "(select max(p.drq) from wx_pjckb p where p.spbh=k.spbh and p.spmc=k.spmc and p.xhgg=k.xhgg) as wxrq,"
               "(select max(c.drq) from jf_ckmxb c where c.spbh=k.spbh and c.spmc=k.spmc and c.xhgg=k.xhgg and c.sfzf= ?) as ckrq "
               "from jf_kcb k where kcje>= 0.005 and kcsl>0 "
               "and not exists (select 1 from wx_pjckb p where p.spbh=k.spbh and p.spmc=k.spmc and p.xhgg=k.xhgg and p.drq>= ?) "
               "and not exists (select 1 from jf_ckmxb c where c.spbh=k.spbh and c.spmc=k.spmc and c.xhgg=k.xhgg "
               "and c.drq>= ? and c.sfzf= ?) order by kcje desc,spbh,spmc,xhgg limit 10",
               {"否", d.since, d.since, "否"});
}

void rawCrews(Raw &raw, const OverviewDays &d)
{
    raw.select("select bzmc,count(distinct djh) as n,sum(ssje) as je from wx_gsmxb where drq>= ? and drq< ? "
               "group by bzmc order by sum(ssje) desc,bzmc",
               {d.monthStart, d.monthAfter});
}

// The ratio is program time over raw time; it shows 0 when the raw time is 0 rather than dividing
// by it.
void line(const QString &what, const Timing &program, const Timing &raw)
{
    std::printf("%s\n", qPrintable(what));
    std::printf("  %-10s %12.1f %12.1f %8.2f\n", "wall", program.wall, raw.wall, raw.wall > 0 ? program.wall / raw.wall : 0.0);
    std::printf("  %-10s %12.1f %12.1f %8.2f\n", "cpu", program.cpu, raw.cpu, raw.cpu > 0 ? program.cpu / raw.cpu : 0.0);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir tmp;
    bench::BusyRun run;
    QString error;
    // Leftover arguments that readBusyRun did not take end up in run.rest.
    if (!bench::readBusyRun(app.arguments().mid(1), tmp.path() + QStringLiteral("/dat/kqtdemo.mdb"), 5, &run, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 2;
    }
    if (!run.rest.isEmpty()) {
        std::fprintf(stderr, "unknown argument: %s\n", qPrintable(run.rest.first()));
        return 2;
    }
    if (!bench::ensureBusyDatabase(run, &error)) {
        std::fprintf(stderr, "generating: %s\n", qPrintable(error));
        return 1;
    }
    const QString file = run.db;
    const int runs = run.runs;

    // The settings file is placed in the temporary folder and goes away with it.
    global = new TGlobal(tmp.path() + QStringLiteral("/bench.ini"));
    Tdbhouse::setUpgrade(schema::upgrade); // as the program opens it: an older file gets its indexes
    Tdbhouse house;
    if (!house.openFile(file, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    // The raw connection opens after house.openFile, so it sees the file after any upgrade has
    // run.
    Raw raw(file);

    // All ranges count back from the current date, so the row counts change with the day of the
    // run.
    const QDate today = QDate::currentDate();
    const QString from = today.addDays(-180).toString(QStringLiteral("yyyy-MM-dd"));
    const QString to = today.toString(QStringLiteral("yyyy-MM-dd"));
    int listed = 0;
    const Timing screenProgram = timed(runs, [&] {
        // listed keeps the row count of the last timed run.
        listed = queries::searchOrders(house, {QString(), from, to, QString(), queries::kAll}).found.orders->rowCount();
    });
    const Timing screenRaw = timed(runs, [&] { rawFirstScreen(raw, from.toStdString(), to.toStdString()); });

    int customers = 0;
    const Timing profitProgram = timed(runs, [&] {
        // The empty filters stand against rawProfit's "%" patterns.
        profit::rebuild(&house, QString(), QString(), QString());
        customers = profit::openResult(house)->rowCount();
    });
    const Timing profitRaw = timed(runs, [&] { rawProfit(raw); });

    // The overview of the last full month, receivables and idle stock as of today.
    const QDate month = today.addMonths(-1);
    const OverviewDays days = overviewDays(month, today);
    const QDate first = overview::monthStart(month), last = overview::monthEnd(month);
    // program returns a row count for the report; raw only reads.
    struct Chart {
        QString what;
        std::function<int()> program;
        std::function<void()> raw;
    };
    const QList<Chart> charts = {
        {QStringLiteral("overview: takings per day, two months"),
         [&] { return int(overview::takings(&house, month).current.size()); }, [&] { rawTakings(raw, days); }},
        {QStringLiteral("overview: twelve months"), [&] { return int(overview::monthMix(&house, month).size()); },
         [&] { rawMonths(raw, days); }},
        {QStringLiteral("overview: receivables by age"),
         [&] { return int(overview::receivablesByAge(&house, today).size()); }, [&] { rawAges(raw, days); }},
        {QStringLiteral("overview: top ten parts"), [&] { return int(overview::topParts(&house, first, last).size()); },
         [&] { rawTopParts(raw, days); }},
        {QStringLiteral("overview: idle stock"), [&] { return int(overview::idleStock(&house, today).size()); },
         [&] { rawIdle(raw, days); }},
        {QStringLiteral("overview: crews"), [&] { return int(overview::crews(&house, first, last).size()); },
         [&] { rawCrews(raw, days); }},
    };
    QList<QPair<Timing, Timing>> chartTimes;
    QList<int> chartRows;
    for (const Chart &c : charts) {
        int rows = 0;
        // rows keeps the count from the last run. The program side is timed before the raw side
        // for each chart.
        const Timing program = timed(runs, [&] { rows = c.program(); });
        chartTimes.append({program, timed(runs, c.raw)});
        chartRows.append(rows);
    }

    std::printf("median of %d runs, milliseconds\n", runs);
    std::printf("  %-10s %12s %12s %8s\n", "", "program", "raw sqlite", "ratio");
    line(QStringLiteral("order query first screen (%1 rows)").arg(listed), screenProgram, screenRaw);
    line(QStringLiteral("profit rebuild (%1 customers)").arg(customers), profitProgram, profitRaw);
    // These totals are sums of the per-chart medians, not a median of whole passes.
    Timing all{}, allRaw{};
    for (int i = 0; i < charts.size(); ++i) {
        line(QStringLiteral("%1 (%2 rows)").arg(charts[i].what).arg(chartRows[i]), chartTimes[i].first, chartTimes[i].second);
        all.wall += chartTimes[i].first.wall;
        all.cpu += chartTimes[i].first.cpu;
        allRaw.wall += chartTimes[i].second.wall;
        allRaw.cpu += chartTimes[i].second.cpu;
    }
    line(QStringLiteral("overview: the six charts' figures"), all, allRaw);
    std::fprintf(stderr, "%s", raw.sink() == 0.5 ? " " : ""); // keeps the raw reads from being optimised away
    // The connection is closed before global is deleted.
    house.close();
    delete global;
    global = nullptr;
    return 0;
}
