// A busy workshop database for benchmarks: customers with their vehicles, a catalogue with its
// stock, repair orders over several years with labour and parts lines, receipts, return
// visits, warehouse issues, suppliers and goods-in documents. Deterministic: the same options
// give the same rows. Written straight through SQLite in one transaction with prepared
// statements, the program's indexes made after the rows (a million orders with five million
// parts lines take minutes, not hours).
#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace bench {

struct BusyOptions {
    std::uint64_t seed = 20241201;
    int customers = 20000;
    int catalogue = 5000;
    int orders = 200000;
    int partsLines = 1000000;
    int labourLines = 200000;
    int receipts = 180000;      // at most one per order
    int issues = 20000;         // warehouse issue lines
    int goodsIn = 50000;        // goods-in lines, five to a document
    int suppliers = 150;
    int years = 10;             // orders dated over this many years up to `end`
    QDate end = QDate::currentDate();
};

// Reads "--seed=N", "--orders=N", "--parts=N", "--labour=N", "--customers=N", "--catalogue=N",
// "--receipts=N", "--issues=N", "--goodsin=N", "--suppliers=N", "--years=N", "--end=yyyy-MM-dd"
// into *options; other arguments
// are left for the caller in *rest. False with *error on a bad value.
bool parseBusyOptions(const QStringList &args, BusyOptions *options, QStringList *rest, QString *error);

// What the benchmarks on a busy database take: the generator options above, "--db=FILE" (the
// database; generated there when missing) and "--runs=N". Other arguments are left in rest.
struct BusyRun {
    BusyOptions options;
    QString db;
    int runs = 0;
    QStringList rest;
};
// Reads the arguments into *run (the database defaults to defaultDb, runs to defaultRuns).
// False with *error on a bad value.
bool readBusyRun(const QStringList &args, const QString &defaultDb, int defaultRuns, BusyRun *run, QString *error);
// Generates run's database when it is not there. False with *error on failure.
bool ensureBusyDatabase(const BusyRun &run, QString *error);

// Creates file as a fresh program database and fills it. False with *error on failure.
bool createBusyDatabase(const QString &file, const BusyOptions &options, QString *error);

// Fills an existing, empty program database.
bool fillBusyDatabase(const QString &file, const BusyOptions &options, QString *error);

} // namespace bench
