// Tdbhouse: the data session. One connection ("adoacccon") to dat/kqtdemo.mdb beside the
// program and the named query objects every window shares.
#pragma once
#include <QHash>
#include <QList>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <stdexcept>

class QSqlQueryModel;
class SqlDialect;
class TGlobal;
class Tdbhouse;

// A failed statement (or a refused operation): carries the text shown to the operator.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// A refused action (a typed value an operation will not take): the operator's message, shown as
// a plain message rather than an error; nothing was written.
class Refusal : public DbError {
public:
    using DbError::DbError;
};

// A statement that could not run because the connection to the database server broke (the
// server stopped, the network failed): the operator's message says so and whether anything was
// written. The next action connects again.
class ConnectionLost : public DbError {
public:
    using DbError::DbError;
};

// A reusable statement slot: close, clear, add lines, bind by name, open or execute, read by
// field name. Statements are prepared once per connection and rebound whenever their text
// comes again, whichever query object runs them; writes run straight on SQLite with Qt's
// binding rules, and a parameter left without a value refuses the statement.
// open() fetches its rows whole (a static result) so no statement stays open on the
// connection; grids bind to model(), which openModel() fills incrementally: the first rows at
// once, further rows as the grid scrolls (the model's own fetchMore).
class Query {
public:
    Query(const QString &name, Tdbhouse *house);
    ~Query();
    QString name() const { return m_name; }

    void close();
    void clear();
    void add(const QString &line);
    // close + clear + add: the usual start of the sequence.
    void setSql(const QString &sql);
    QString sql() const;
    void bind(const QString &param, const QVariant &value);

    void open();      // select; throws DbError
    void exec();      // insert, update, delete; throws DbError
    void openModel(); // select into model(), for a grid; throws DbError
    // Select into a new grid model handed to the caller, who owns it (a window keeps it as long
    // as it shows the rows): no other search replaces or empties it. The first screen of rows
    // is read at once, further rows as the grid scrolls; when the session closes the model lets
    // go of its statement and is empty. Throws DbError.
    std::unique_ptr<QSqlQueryModel> openGrid();

    // One row's columns with their values, in the order written.
    using Columns = QList<QPair<QString, QVariant>>;
    // Writes one row: "insert into table(c1,c2,...) values(:c1,:c2,...)" with each column's
    // value bound to its own name. Throws DbError.
    void insertRow(const QString &table, const Columns &values);
    // "update table set c1= :c1,... where <where>", the columns bound by name and where's own
    // parameters from whereBinds (names without colon). Throws DbError.
    void updateRows(const QString &table, const Columns &values, const QString &where, const Columns &whereBinds = {});

    bool isOpen() const { return m_open; }
    int recordCount() const { return m_rowCount; }
    bool isEmpty() const { return m_rowCount == 0; }
    bool eof() const { return m_pos >= m_rowCount; }
    void first() { m_pos = 0; }
    void next() { ++m_pos; }
    void last() { m_pos = m_rowCount == 0 ? 0 : m_rowCount - 1; }
    int pos() const { return m_pos; }
    void seek(int row) { m_pos = row; }
    int numRowsAffected() const { return m_affected; }
    // The iid the last insertRow()/exec() of an insert gave its row.
    QVariant lastInsertId() const;

    // Field of the current row; null when there is no current row or no such field. The name
    // is matched ignoring case, "table.field" names a column of that table.
    QVariant value(const QString &field) const;
    QString str(const QString &field) const;
    double num(const QString &field) const;
    QStringList fieldNames() const;

    QSqlQueryModel *model();
    // Rows of the last openModel(): those fetched, plus a count of the rest when more are pending.
    int modelRowCount();
    // Field of a row of model(), fetching further rows when that row is not fetched yet.
    QVariant modelValue(int row, const QString &field) const;
    // Drops the prepared statement and the model's result: before the connection closes.
    void release();

private:
    int column(const QString &field) const;
    QString m_name;
    int m_modelCount = -1;
    Tdbhouse *m_house;
    QStringList m_lines;
    mutable QString m_text; // m_lines joined, made when first asked for
    // The last row insertRow() wrote: its table, its columns and the statement's two lines.
    QString m_rowTable;
    QStringList m_rowColumns;
    QStringList m_rowLines;
    QString m_rowText;
    QList<QPair<QString, QVariant>> m_binds;
    // The rows of the last open(): column names and tables, values row after row.
    QStringList m_fields;
    QStringList m_tables;
    QList<QVariant> m_values;
    int m_rowCount = 0;
    int m_pos = 0;
    bool m_open = false;
    int m_affected = 0;
    mutable QVariant m_lastInsertId;
    // The table of the last insert whose iid is asked of the server when wanted (PostgreSQL
    // gives no row id by itself); empty once asked or when the id is known.
    mutable QString m_lastInsertTable;
    QSqlQueryModel *m_model = nullptr;
};

// The print data sets: one print table each, a detail set follows its master's current row.
struct PrintDataSet {
    QString reportName; // the name a template refers to, e.g. "qkhdb_s"
    QString dataSet;    // e.g. "qkh"
    QString sql;
    QString master;     // data set name of the master, empty for none
    QString link;       // link column (same name in master and detail)
    QString order;      // order by, empty for as stored
};

// Where a PostgreSQL database is, as the settings file gives it (no password: libpq reads it
// from ~/.pgpass or PGPASSWORD).
struct ServerSettings {
    QString host;     // empty: this computer's socket
    QString port;     // empty: 5432
    QString database;
    QString user;     // empty: the system user's name
    QString sslmode;  // empty: libpq's default
    QString settingsFile; // named in the messages, so the operator knows what to correct
    static ServerSettings from(const TGlobal &settings);
};

class Tdbhouse : public QObject {
    Q_OBJECT
public:
    explicit Tdbhouse(QObject *parent = nullptr);
    ~Tdbhouse() override;

    // Opens the database the settings (the process-wide ones) name: programDir/dat/kqtdemo.mdb
    // by default, or the PostgreSQL database of the settings when their engine is postgresql.
    // Fails (false, *error set) when the file is missing or is not a usable database of this
    // program; a missing file is never created.
    bool open(const QString &programDir, QString *error = nullptr);
    bool openFile(const QString &file, QString *error = nullptr);
    // Opens a database on a PostgreSQL server. Fails (false, *error set in Chinese, naming
    // what to correct) when the server cannot be reached, refuses the role or its password, has
    // no such database, or the database is not one of this program. A database without any
    // table is first made into the delivered one by the initializer (setInitializer).
    bool openServer(const ServerSettings &server, QString *error = nullptr);
    // A connection of its own (connectionName, made here) to the server's database, with the
    // session's options; open, or not open with *error set as openServer sets it. The caller
    // closes it and removes connectionName.
    static QSqlDatabase connectToServer(const QString &connectionName, const ServerSettings &server, QString *error);
    // Closes the connection. The rows of the session tables go along with the session: the next
    // open puts them back (a backup or restore that reopens the file keeps the lines being typed).
    void close();
    // Open, or on a server whose connection broke, waiting to be connected again by the next
    // action.
    bool isOpen() const;
    // The SQLite file; empty while the session is on a server.
    QString databaseFile() const { return m_file; }
    QSqlDatabase db() const;
    // The SQL of the engine the session is on (SQLite's while closed).
    const SqlDialect &dialect() const;
    bool onServer() const;

    // The name this program's server connection is known by (application_name, see
    // shell/workstations.h): set now and again on every new connection. Nothing on SQLite.
    void setConnectionName(const QString &applicationName);
    // On a server: the connection was found gone (the server stopped or restarted, the network
    // broke, the session was ended). The session then opens it again, with the same settings and
    // name, at the start of the next action: a transaction, a statement, a grid.
    bool connectionBroken() const;
    // Opens the connection again when it was found broken. Throws DbError, the operator's
    // message, when the server still cannot be reached. Done by every action by itself.
    void renewConnection();
    // After statement failed with e: false when the connection stands (the failure is the
    // statement's own). When it broke: a read (repeatable) outside a transaction gets a new
    // connection and true, to run once more; anything else throws ConnectionLost.
    bool recoverFrom(const DbError &e, bool repeatable);

signals:
    // The connection is about to close: models the windows own let go of their statements.
    void closing();

public:
    // The named query object; an unknown name is a programming error and throws.
    Query &q(const QString &name);
    // For windows: the grid model of a slot an operation opened (the operation's header names
    // the slot), and closing it when the window goes.
    QSqlQueryModel *slotModel(const QString &name) { return q(name).model(); }
    void closeSlot(const QString &name) { q(name).close(); }
    // Field of a row of a slot's grid rows.
    QVariant slotValue(const QString &name, int row, const QString &field) { return q(name).modelValue(row, field); }
    // Runs the slot's statement again for its grid (a refresh after a change).
    void reopenSlot(const QString &name) { q(name).openModel(); }

    // Runs body inside one transaction: commits when it returns, rolls back and rethrows when
    // it throws. Nested calls join the outer transaction.
    void transact(const std::function<void()> &body);
    bool inTransaction() const { return m_depth > 0; }
    // Runs body inside the current transaction so that its failure is taken back alone: a
    // savepoint before it, released after it, rolled back to when it throws (the exception goes
    // on to the caller, who may go on with the transaction: PostgreSQL refuses every statement
    // after a failed one until the transaction ends or goes back to a savepoint). Outside a
    // transaction body just runs.
    void savepoint(const std::function<void()> &body);

    // Objects that hold the connection (a room's grid model, for one): kept by name, deleted
    // when the connection closes. Setting a name again deletes the object it held.
    QObject *connectionObject(const QString &name) const;
    void setConnectionObject(const QString &name, QObject *object);

    // The print data sets: the shell's own and those the rooms register for their print tables.
    static const QList<PrintDataSet> &printDataSets();
    // Adds a room's sets; a set of a name already registered replaces it.
    static void registerPrintDataSets(const QList<PrintDataSet> &sets);
    // Changes whenever sets are registered (for caches built from them).
    static int printDataSetsGeneration();
    // Rows of a print data set; for a detail set, only those whose link equals linkValue.
    QList<QSqlRecord> printRows(const QString &reportName, const QVariant &linkValue = {});

    static QStringList queryNames();
    static QString databaseRelativePath() { return QStringLiteral("dat/kqtdemo.mdb"); }
    // Tables every database of this program has; used to recognise one.
    static QStringList requiredTables();
    // For the benchmarks: every statement a session runs on a server (through Qt's driver), as
    // it was run, handed to observer when one is set (none by default).
    struct Statement {
        QString text;
        QList<QPair<QString, QVariant>> binds; // by name, without colon
        int rows = 0;                          // rows read; -1 for a grid's (its model reads them)
    };
    static void setStatementObserver(std::function<void(const Statement &)> observer);

    // Runs on every database this process opens, before it is used: the schema's upgrade of an
    // older file (installed by the program at start-up; the shell knows no tables).
    static void setUpgrade(std::function<void(QSqlDatabase)> upgrade);
    // Runs on a server database that has no table at all, before it is used: makes the
    // delivered database in it (installed by the program; the shell knows no tables). Throws
    // DbError when it cannot.
    static void setInitializer(std::function<void(QSqlDatabase)> initialize);
    // Runs on every connection the session opens, after the upgrade: makes the connection's own
    // session tables and names them (installed by the program; the shell knows no tables).
    // They are temporary tables with the names and columns of shared ones, which they hide for
    // every unqualified name on this connection: their rows (scratch lines, print tables) are
    // this session's alone and go with its connection. Throws DbError when it cannot.
    static void setSessionTables(std::function<QStringList(QSqlDatabase)> create);
    // The session tables of the open connection; empty when none were made.
    QStringList sessionTables() const { return m_sessionTables; }
    // The copy a restore writes beside the live file before it replaces it in one step.
    static QString incomingRestoreFile(const QString &live) { return live + QStringLiteral(".restore"); }
    // Clears what an interrupted restore left beside the database file: an unfinished incoming
    // copy is removed; a live file that an older two-step swap left missing is put back.
    static void recoverInterruptedRestore(const QString &file);

    // Shortcuts for the general statement slots.
    Query &qcx() { return q(QStringLiteral("qcx")); }
    Query &qins() { return q(QStringLiteral("qins")); }
    Query &qup() { return q(QStringLiteral("qup")); }
    Query &qsum() { return q(QStringLiteral("qsum")); }
    Query &qdel() { return q(QStringLiteral("qdel")); }

private:
    // Makes the connection of driver the session's (one connection per driver, made once).
    void useDriver(const QString &driver);
    // The checks and set-up after a connection opened: the program's tables, the upgrade.
    bool adopt(QString *error);
    // Closes the broken connection (what was kept on it goes: statements, grid rows, the
    // connection's objects) and opens it again as openServer did. Throws DbError.
    void reconnect();
    // The operator's message for a connection lost during an action; committing: while its
    // transaction was being committed (what was written is then not known).
    QString lostMessage(const QString &detail, bool committing = false) const;
    // Sets d up for the server (its options, never a password); false with *error when the
    // settings name no usable server.
    static bool configureServer(QSqlDatabase &d, const ServerSettings &server, QString *error);
    // Closes the connection; carry: the session tables' rows are kept for the next open.
    void closeConnection(bool carry);
    // Puts back the rows the last close took along into the session tables just made.
    void putBackCarriedRows();
    // The rows of one session table a close took along.
    struct CarriedRows {
        QString table;
        QStringList columns;
        QList<QVariantList> rows;
    };
    QList<CarriedRows> m_carried;
    QStringList m_sessionTables;
    QString m_connection;
    QHash<QString, QString> m_connections; // driver -> connection name
    const SqlDialect *m_dialect = nullptr;
    QString m_file;
    ServerSettings m_server;    // what openServer opened, for opening it again
    QString m_applicationName;  // the connection's name on the server
    bool m_lost = false;        // the server connection broke and is to be opened again
    // Connections opened again since the session started, and how many of them a write has told
    // the operator about: the session's own rows (typed lines) went with the broken connection.
    int m_renewed = 0;
    int m_renewedTold = 0;
    QHash<QString, Query *> m_queries;
    QHash<QString, QObject *> m_connectionObjects;
    int m_depth = 0;
};

// The process-wide data session.
extern Tdbhouse *dbhouse;

// The row of a grid model as a record (fetching further rows when that row is not read yet);
// an empty record when there is no such row.
QSqlRecord gridRecord(QSqlQueryModel &rows, int row);

// Runs one ad-hoc statement on the session with the given bound values (names without colon).
void execSql(Tdbhouse *house, const QString &sql, const QVariantMap &binds = {});
