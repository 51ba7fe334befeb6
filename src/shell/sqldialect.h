// The SQL that differs between the two database engines the program runs on: the embedded
// SQLite file (the default) and a PostgreSQL server. Everything else is plain SQL shared by both.
#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// What a column holds; each engine renders it as its own type.
enum class ColumnKind {
    Text,       // text
    NoCaseText, // text compared and kept unique without regard to case
    Integer,    // whole number
    Money,      // amount to the cent
    Price,      // unit price or cost to four decimals
    Quantity,   // quantity or points to six decimals
    Number,     // any other number (a rate, a factor)
    Blob,       // bytes (a picture)
};

class SqlDialect {
public:
    virtual ~SqlDialect() = default;

    // "sqlite" or "postgresql", as the settings name the engine.
    virtual QString name() const = 0;
    // Qt's driver of the engine.
    virtual QString driver() const = 0;

    // The definition of a table's own key column iid: numbered by the database, never reused.
    virtual QString keyColumn() const = 0;
    virtual QString columnType(ColumnKind kind) const = 0;
    // One column of an index that serves searches ignoring case.
    virtual QString noCaseIndexColumn(const QString &column) const = 0;
    // Statements run once before the tables are made (what their columns need).
    virtual QStringList preparation() const = 0;

    // A LIKE match of expr against pattern (a parameter or an expression) ignoring the case of
    // Latin letters, with "%" and "_" as the only special characters, as SQLite's LIKE matches.
    virtual QString like(const QString &expr, const QString &pattern) const = 0;
    // like(expr, pattern) when the text searched for is given, "1=1" when it is empty: a search
    // field left empty is no condition, instead of a LIKE '%' tested on every row (which keeps
    // a list's count and sums from an index). The caller binds pattern only for a given text.
    QString likeIfGiven(const QString &text, const QString &expr, const QString &pattern) const
    {
        return text.isEmpty() ? QStringLiteral("1=1") : like(expr, pattern);
    }
    // expr equal to value (a parameter or an expression) ignoring the case of Latin letters, as
    // SQLite's NOCASE compares.
    virtual QString equalsNoCase(const QString &expr, const QString &value) const = 0;
    // The clause that locks the rows a select reads until the transaction ends ("" when the
    // engine locks the whole database on the first write anyway).
    virtual QString forUpdate() const = 0;
    // A select holding a lock named by the parameter :name until the transaction ends, so that
    // programs checking for a row before they insert it (an item received for the first time,
    // a customer's register row) take turns; "" when the engine's first write locks the whole
    // database anyway.
    virtual QString lockNameStatement() const = 0;

    // A select giving the names of the database's tables (one column).
    virtual QString tableNamesQuery() const = 0;
    // A select giving the names of the database's indexes (one column).
    virtual QString indexNamesQuery() const = 0;
    // The columns of a table, lower case; empty when there is no such table.
    virtual QStringList columnNames(const QSqlDatabase &db, const QString &table) const = 0;
    // False when the engine cannot prepare statements that create or change tables: those
    // run as they are, unprepared.
    virtual bool preparesDefinitions() const = 0;

    static const SqlDialect &sqlite();
    static const SqlDialect &postgresql();
    // The dialect of an open connection, by its driver; SQLite's for any other.
    static const SqlDialect &of(const QSqlDatabase &db);
    // The dialect of an engine's name in the settings; null for an unknown name.
    static const SqlDialect *named(const QString &engine);
    // True when sql creates, changes or drops a table, an index or another object.
    static bool isDefinition(const QString &sql);
};
