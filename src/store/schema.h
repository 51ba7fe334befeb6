// The database: every table, column, default and index, and the delivered database.
#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include "../shell/sqldialect.h"

#include <QList>
#include <QPair>

namespace schema {
// The statements that make every table and index, in order, as the dialect writes them (one
// description of the tables gives both engines' statements).
QStringList statements(const SqlDialect &dialect);
// Names of every table.
QStringList tableNames();
// The tables an upgrade adds to a database an older version made (a backup may lack them).
QStringList tablesAddedByUpgrade();
// The tables whose rows belong to one data session (the editors' scratch lines, the print and
// result tables): each connection has its own temporary table of each, of the same name and
// columns, which hides the shared one for every unqualified name on that connection.
QStringList sessionTables();
// The statements that make a connection's own session tables.
QStringList sessionStatements(const SqlDialect &dialect);
// Makes them on db, a connection just opened, and names them (what Tdbhouse::setSessionTables
// takes). Throws DbError on failure.
QStringList createSessionTables(QSqlDatabase db);
// A table's columns, lower case, in order; empty for an unknown table.
QStringList columnNames(const QString &table);
// The same columns with what each holds (the key iid, first when the table has one, is an
// Integer).
QList<QPair<QString, ColumnKind>> columnKinds(const QString &table);
// True when the table has the key iid, numbered by the database.
bool hasKey(const QString &table);
// Creates every table and index on an open, empty database, in its engine's dialect. Throws
// DbError on failure.
void create(QSqlDatabase db);
// Checks that db is a sound database of this program: every table and every column the
// program uses is there, it holds no object but the program's own (every table and index as
// the statements above create them, an index an upgrade adds may be missing) and SQLite's own
// (sequence and statistics tables, constraint indexes), the file is as long as its pages say,
// and a full integrity check passes. False with the reason in Chinese in *why (technical text after "详细信息：").
bool verify(QSqlDatabase db, const QString &file, QString *why);
// Brings a database made by an older version up to date: adds every index it lacks and offers
// every menu entry it lacks for granting (a row of scd); other data and existing indexes are
// untouched. Throws DbError on failure.
void upgrade(QSqlDatabase db);
// Writes the starting rows of a delivered database: the operator "admin" with the given
// password (stored hashed), the menu groups and entries rights are granted for, the
// parameter row, warehouses and the starting lists. Throws DbError on failure.
void seed(QSqlDatabase db, const QString &adminPassword);
// Creates the delivered database file (and its folder). Never overwrites an existing file:
// returns false with *error set when the file exists or cannot be made.
bool createDeliveredDatabase(const QString &file, const QString &adminPassword, QString *error = nullptr);
// Makes the delivered database inside an open database that has no table yet (a new database
// on a PostgreSQL server): every table and index and the starting rows, all or nothing. A
// database with any table is refused, false with the reason in *error.
bool createInEmptyDatabase(QSqlDatabase db, const QString &adminPassword, QString *error = nullptr);

// The menu groups and entries of the main window, as the rights tables list them.
struct MenuEntry {
    const char *group;   // group entry name, e.g. "m_rccl"
    const char *name;    // entry name, e.g. "s_rccl"
    const char *caption; // caption
};
struct MenuGroup {
    const char *name;
    const char *caption;
};
const QList<MenuGroup> &menuGroups();
const QList<MenuEntry> &menuEntries();
} // namespace schema
