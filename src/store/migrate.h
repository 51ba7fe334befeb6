// Moving a shop's data: a database file of this program (SQLite) copied into an empty database
// on a PostgreSQL server, checked table by table, all or nothing.
#pragma once
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

namespace migrate {

// One table of the comparison after the copy: its rows and the sum of each money column in
// the file and on the server (sums to the cent, in cents).
struct TableCheck {
    QString table;
    qint64 sourceRows = 0;
    qint64 targetRows = 0;
    struct Sum {
        QString column;
        qint64 sourceCents = 0;
        qint64 targetCents = 0;
    };
    QList<Sum> sums;
    bool same() const;
};

struct Result {
    bool copied = false;      // committed: the server holds the file's data
    QString error;            // why nothing was copied (Chinese), empty when copied
    QList<TableCheck> checks; // the comparison, when the copy got that far
    qint64 rows = 0;          // rows copied
    // The comparison as lines of text, one table a line, differences marked.
    QStringList report() const;
};

// Called before each table is copied (done tables of total) and at the comparison; a window
// repaints here.
using Progress = std::function<void(int done, int total, const QString &table)>;

// Copies the program's SQLite database file sqliteFile into target, an open connection to an
// empty PostgreSQL database, in one transaction: the file is checked to be a sound database of
// this program (read only, nothing written beside it); a target holding any table is refused;
// every table is made and filled with the file's rows and keys, '' in a number column becomes
// NULL (any other text there that is no number refuses the copy, naming table, row and column);
// each key sequence is set past the largest key the file has given (deleted ones included);
// then every table's row count and the sum of every money column are compared. Any failure or
// difference rolls everything back: the target is left as empty as it was.
Result copyFile(const QString &sqliteFile, QSqlDatabase target, const Progress &progress = {});

// Why the database on the other end of target cannot take a copy (it has tables, or cannot
// be read); empty when it is empty.
QString targetRefusal(QSqlDatabase target);

} // namespace migrate
