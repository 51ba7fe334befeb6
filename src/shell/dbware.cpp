// Data session: the one connection, the named query objects, the print data sets.
#include "dbware.h"

#include "dbvalues.h"
#include "messages.h"
#include "serverversion.h"
#include "sqldialect.h"
#include "tglobal.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQueryModel>
#include <QUuid>
#include <QVarLengthArray>
#include <dlfcn.h>
#include <memory>
#include <optional>
#include <unordered_map>
#include <sqlite3.h>

Tdbhouse *dbhouse = nullptr;

namespace {
QString errorText(const QSqlError &e)
{
    QString t = e.databaseText();
    if (t.isEmpty())
        t = e.text();
    return t;
}
} // namespace

// ---------------------------------------------------------------- statements straight on SQLite

// Qt's driver binds each value through QVariant, named placeholders through its own tables
// and the text through a copy, and reads each row into a record of its own: for a save of many
// lines that costs several times what SQLite spends on the statements. Writes and the reads of
// Query::open() therefore run on the connection's own SQLite handle, with the functions of the
// SQLite library Qt's driver is using (found among the loaded libraries; a driver with SQLite
// built in leaves them on Qt's path). Values are bound and read back as Qt's driver does.
namespace {

struct Statement {
    sqlite3_stmt *stmt = nullptr;
    QStringList params; // name of parameter i+1 without its colon, "djh"
};

// The rows a read gave: column names (as Qt's driver names them) and tables, values row by row.
struct Rows {
    QStringList fields;
    QStringList tables;
    QList<QVariant> values;
    int count = 0;
};

struct Direct {
    sqlite3 *db = nullptr;
    decltype(&sqlite3_prepare_v2) prepare = nullptr;
    decltype(&sqlite3_bind_parameter_count) paramCount = nullptr;
    decltype(&sqlite3_bind_parameter_name) paramName = nullptr;
    decltype(&sqlite3_bind_null) bindNull = nullptr;
    decltype(&sqlite3_bind_int) bindInt = nullptr;
    decltype(&sqlite3_bind_int64) bindInt64 = nullptr;
    decltype(&sqlite3_bind_double) bindDouble = nullptr;
    decltype(&sqlite3_bind_text16) bindText16 = nullptr;
    decltype(&sqlite3_bind_blob) bindBlob = nullptr;
    decltype(&sqlite3_step) step = nullptr;
    decltype(&sqlite3_reset) reset = nullptr;
    decltype(&sqlite3_clear_bindings) clearBindings = nullptr;
    decltype(&sqlite3_finalize) finalize = nullptr;
    decltype(&sqlite3_errmsg16) errmsg16 = nullptr;
    decltype(&sqlite3_changes) changes = nullptr;
    decltype(&sqlite3_last_insert_rowid) lastInsertRowid = nullptr;
    decltype(&sqlite3_column_count) columnCount = nullptr;
    decltype(&sqlite3_column_name16) columnName16 = nullptr;
    decltype(&sqlite3_column_table_name16) columnTableName16 = nullptr; // absent without column metadata
    decltype(&sqlite3_column_type) columnType = nullptr;
    decltype(&sqlite3_column_int64) columnInt64 = nullptr;
    decltype(&sqlite3_column_double) columnDouble = nullptr;
    decltype(&sqlite3_column_text16) columnText16 = nullptr;
    decltype(&sqlite3_column_bytes16) columnBytes16 = nullptr;
    decltype(&sqlite3_column_blob) columnBlob = nullptr;
    decltype(&sqlite3_column_bytes) columnBytes = nullptr;
    std::unordered_map<QString, Statement> statements;

    ~Direct()
    {
        for (auto &w : statements)
            finalize(w.second.stmt);
    }

    // The functions of the loaded SQLite library whose version is the connection's; null when
    // there is none (a driver with SQLite built in) or the handle is not SQLite's, and when
    // QINGHE_SQLITE_THROUGH_QT is set (the tests run the data session's path through Qt's
    // driver too, as it runs where Qt carries its own SQLite).
    static Direct *reach(const QSqlDatabase &d)
    {
        if (qEnvironmentVariableIsSet("QINGHE_SQLITE_THROUGH_QT"))
            return nullptr;
        const QVariant handle = d.driver()->handle();
        if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
            return nullptr;
        sqlite3 *db = *static_cast<sqlite3 *const *>(handle.constData());
        void *lib = dlopen("libsqlite3.so.0", RTLD_LAZY | RTLD_NOLOAD);
        if (!lib)
            return nullptr;
        if (!db) {
            dlclose(lib);
            return nullptr;
        }
        auto libVersion = reinterpret_cast<decltype(&sqlite3_libversion)>(dlsym(lib, "sqlite3_libversion"));
        QSqlQuery v(d);
        const bool same = libVersion && v.exec(QStringLiteral("select sqlite_version()")) && v.next()
                          && v.value(0).toString() == QString::fromLatin1(libVersion());
        v.finish();
        auto *x = new Direct;
        x->db = db;
        bool all = same;
        auto get = [&](auto &fn, const char *name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
            all = all && fn;
        };
        get(x->prepare, "sqlite3_prepare_v2");
        get(x->paramCount, "sqlite3_bind_parameter_count");
        get(x->paramName, "sqlite3_bind_parameter_name");
        get(x->bindNull, "sqlite3_bind_null");
        get(x->bindInt, "sqlite3_bind_int");
        get(x->bindInt64, "sqlite3_bind_int64");
        get(x->bindDouble, "sqlite3_bind_double");
        get(x->bindText16, "sqlite3_bind_text16");
        get(x->bindBlob, "sqlite3_bind_blob");
        get(x->step, "sqlite3_step");
        get(x->reset, "sqlite3_reset");
        get(x->clearBindings, "sqlite3_clear_bindings");
        get(x->finalize, "sqlite3_finalize");
        get(x->errmsg16, "sqlite3_errmsg16");
        get(x->changes, "sqlite3_changes");
        get(x->lastInsertRowid, "sqlite3_last_insert_rowid");
        get(x->columnCount, "sqlite3_column_count");
        get(x->columnName16, "sqlite3_column_name16");
        get(x->columnType, "sqlite3_column_type");
        get(x->columnInt64, "sqlite3_column_int64");
        get(x->columnDouble, "sqlite3_column_double");
        get(x->columnText16, "sqlite3_column_text16");
        get(x->columnBytes16, "sqlite3_column_bytes16");
        get(x->columnBlob, "sqlite3_column_blob");
        get(x->columnBytes, "sqlite3_column_bytes");
        x->columnTableName16 =
                reinterpret_cast<decltype(&sqlite3_column_table_name16)>(dlsym(lib, "sqlite3_column_table_name16"));
        dlclose(lib); // the driver keeps the library loaded
        if (!all) {
            delete x;
            return nullptr;
        }
        return x;
    }

    QString error() const
    {
        return QString::fromUtf16(static_cast<const char16_t *>(errmsg16(db)));
    }

    // A null value as Qt's driver sees it: an invalid variant or a null text, bytes, date or time.
    static bool isNull(const QVariant &v)
    {
        if (v.isNull())
            return true;
        switch (v.typeId()) {
        case QMetaType::QString: return static_cast<const QString *>(v.constData())->isNull();
        case QMetaType::QByteArray: return static_cast<const QByteArray *>(v.constData())->isNull();
        case QMetaType::QDateTime: return static_cast<const QDateTime *>(v.constData())->isNull();
        case QMetaType::QDate: return static_cast<const QDate *>(v.constData())->isNull();
        case QMetaType::QTime: return static_cast<const QTime *>(v.constData())->isNull();
        default: return false;
        }
    }

    // kept: the text outlives the statement's run (its bindings are cleared before the value
    // goes), so SQLite need not copy it.
    int bindText(sqlite3_stmt *s, int i, const QString &text, bool kept = false) const
    {
        static const char16_t empty[1] = {0};
        const void *p = text.constData() ? static_cast<const void *>(text.constData()) : empty;
        return bindText16(s, i, p, int(text.size() * sizeof(char16_t)), kept ? SQLITE_STATIC : SQLITE_TRANSIENT);
    }

    // Binds v the way Qt's driver binds it (its types, its texts for dates and times).
    int bind(sqlite3_stmt *s, int i, const QVariant &v) const
    {
        if (isNull(v))
            return bindNull(s, i);
        switch (v.typeId()) {
        case QMetaType::QByteArray: {
            const QByteArray &b = *static_cast<const QByteArray *>(v.constData());
            return bindBlob(s, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        }
        case QMetaType::Int:
        case QMetaType::Bool: return bindInt(s, i, v.toInt());
        case QMetaType::Double: return bindDouble(s, i, v.toDouble());
        case QMetaType::UInt:
        case QMetaType::LongLong: return bindInt64(s, i, v.toLongLong());
        case QMetaType::QDateTime: return bindText(s, i, v.toDateTime().toString(Qt::ISODateWithMs));
        case QMetaType::QTime: return bindText(s, i, v.toTime().toString(QStringLiteral("hh:mm:ss.zzz")));
        case QMetaType::QString: return bindText(s, i, *static_cast<const QString *>(v.constData()), true);
        default: return bindText(s, i, v.toString());
        }
    }

    QString text16(const void *p, int bytes) const
    {
        return QString(static_cast<const QChar *>(p), bytes / int(sizeof(QChar)));
    }

    // Column c of the current row, as Qt's driver reads it: whole numbers as qlonglong, reals
    // as double, text as text, blobs as bytes and NULL as a null text.
    QVariant column(sqlite3_stmt *s, int c) const
    {
        switch (columnType(s, c)) {
        case SQLITE_INTEGER: return QVariant(qlonglong(columnInt64(s, c)));
        case SQLITE_FLOAT: return QVariant(columnDouble(s, c));
        case SQLITE_NULL: return QVariant(QMetaType::fromType<QString>());
        case SQLITE_BLOB: {
            const void *p = columnBlob(s, c);
            return QVariant(QByteArray(static_cast<const char *>(p), columnBytes(s, c)));
        }
        default: {
            const void *p = columnText16(s, c);
            return QVariant(text16(p, columnBytes16(s, c)));
        }
        }
    }

    // Names of the statement's columns, as Qt's driver gives them (double quotes taken out),
    // and the tables they come from.
    void columns(sqlite3_stmt *s, Rows *rows) const
    {
        const int n = columnCount(s);
        rows->fields.clear();
        rows->tables.clear();
        rows->fields.reserve(n);
        rows->tables.reserve(n);
        for (int c = 0; c < n; ++c) {
            const void *name = columnName16(s, c);
            rows->fields << (name ? QString::fromUtf16(static_cast<const char16_t *>(name)) : QString()).remove(QLatin1Char('"'));
            const void *table = columnTableName16 ? columnTableName16(s, c) : nullptr;
            rows->tables << (table ? QString::fromUtf16(static_cast<const char16_t *>(table)) : QString()).remove(QLatin1Char('"'));
        }
    }
};

// What each open data session (a Tdbhouse) keeps on its connection, made when it opens and
// dropped before it closes: its statements, prepared once and reused whenever their text comes
// again (an operation alternating statements on one query object prepares each only once),
// straight on SQLite, or on Qt's driver where SQLite cannot be reached directly.
struct Kept {
    std::unordered_map<QString, std::unique_ptr<QSqlQuery>> reads; // Qt's driver path
    std::unique_ptr<Direct> direct;
    // How many columns each grid statement read in pieces gives (server), asked once.
    std::unordered_map<QString, int> widths;
};

std::unordered_map<const Tdbhouse *, Kept> &kept()
{
    static std::unordered_map<const Tdbhouse *, Kept> all;
    return all;
}

Kept *keptOf(const Tdbhouse *house)
{
    auto &all = kept();
    auto it = all.find(house);
    return it == all.end() ? nullptr : &it->second;
}

Direct *directOf(const Tdbhouse *house)
{
    Kept *k = keptOf(house);
    return k ? k->direct.get() : nullptr;
}

// The kept statement of text, prepared on first use; null when the session keeps none (it is
// not open). Throws DbError when the text does not prepare.
QSqlQuery *keptRead(const Tdbhouse *house, const QSqlDatabase &db, const QString &text)
{
    Kept *k = keptOf(house);
    if (!k)
        return nullptr;
    auto it = k->reads.find(text);
    if (it != k->reads.end())
        return it->second.get();
    // A program runs a few hundred distinct statements; should a session collect many more,
    // the kept ones are dropped and collected again.
    if (k->reads.size() >= 512)
        k->reads.clear();
    auto q = std::make_unique<QSqlQuery>(db);
    q->setForwardOnly(true);
    if (!q->prepare(text))
        throw DbError(errorText(q->lastError()));
    return k->reads.emplace(text, std::move(q)).first->second.get();
}

// Runs a statement straight on SQLite with the values bound by name, as Qt's driver would bind
// them; the statement is prepared once per connection and kept. A read gives its rows to
// *rows; a write (rows null) its count of changed rows and the last inserted row id. False
// when SQLite is not reachable directly (the caller then runs it through Qt). Throws DbError
// on a failed statement.
bool runDirect(const Tdbhouse *house, const QString &text, const QList<QPair<QString, QVariant>> &binds, Rows *rows,
               int *affected = nullptr, QVariant *lastInsertId = nullptr);

// What a statement with a parameter left without a value is refused with, on either path (Qt's
// driver would run it with NULL).
const QString kUnboundParameter = QStringLiteral("Parameter count mismatch");

// The same through Qt's driver, for a driver with SQLite built in: the kept statement of text,
// the values bound by name, the rows or the count of changed rows and the last row id. Throws
// DbError on a failed statement (its kept statement dropped).
void runThroughQt(const Tdbhouse *house, const QString &text, const QList<QPair<QString, QVariant>> &binds,
                  Rows *rows, int *affected = nullptr, QVariant *lastInsertId = nullptr);

// Binds each value to the parameter of its name on a statement of Qt's driver.
void bindAll(QSqlQuery &q, const QList<QPair<QString, QVariant>> &binds)
{
    for (const auto &b : binds)
        q.bindValue(QLatin1Char(':') + b.first, b.second);
}

// The statements kept for text are dropped (after one failed).
void dropKept(const Tdbhouse *house, const QString &text)
{
    Kept *k = keptOf(house);
    if (!k)
        return;
    k->reads.erase(text);
    if (Direct *x = k->direct.get()) {
        auto it = x->statements.find(text);
        if (it != x->statements.end()) {
            x->finalize(it->second.stmt);
            x->statements.erase(it);
        }
    }
}

} // namespace

// ---------------------------------------------------------------- statements observed

namespace {
std::function<void(const Tdbhouse::Statement &)> &statementObserver()
{
    static std::function<void(const Tdbhouse::Statement &)> observer;
    return observer;
}

void observe(const QString &text, const QList<QPair<QString, QVariant>> &binds = {}, int rows = 0)
{
    if (statementObserver())
        statementObserver()({text, binds, rows});
}
} // namespace

void Tdbhouse::setStatementObserver(std::function<void(const Statement &)> observer)
{
    statementObserver() = std::move(observer);
}

// ---------------------------------------------------------------- the server connection's health

// Qt's PostgreSQL driver learns that its connection broke only when a statement fails on it;
// libpq itself knows (PQstatus), and reads what the server said while the connection was idle
// (PQconsumeInput: a server that ended the session has said so and closed it). Both are found
// among the loaded libraries, as SQLite's functions are: the driver has loaded libpq.
namespace {
struct Libpq {
    int (*status)(const void *) = nullptr;   // PQstatus: 0 is CONNECTION_OK
    int (*consumeInput)(void *) = nullptr;   // PQconsumeInput
};

const Libpq &libpq()
{
    static Libpq pq;
    if (!pq.status) {
        if (void *lib = dlopen("libpq.so.5", RTLD_LAZY | RTLD_NOLOAD)) {
            pq.consumeInput = reinterpret_cast<int (*)(void *)>(dlsym(lib, "PQconsumeInput"));
            pq.status = reinterpret_cast<int (*)(const void *)>(dlsym(lib, "PQstatus"));
            dlclose(lib); // the driver keeps the library loaded
        }
    }
    return pq;
}

// The libpq connection under a connection of Qt's PostgreSQL driver; null for any other.
void *pgConnection(const QSqlDatabase &d)
{
    const QSqlDriver *driver = d.driver();
    if (!driver)
        return nullptr;
    const QVariant handle = driver->handle();
    // PGconn is libpq's typedef of struct pg_conn; Qt names the type by either.
    if (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0)
        return nullptr;
    return *static_cast<void *const *>(handle.constData());
}
} // namespace

namespace {
// While what was kept on a server connection that broke is let go of (its statements, the
// grids' statements, a lines model): Qt's driver asks the server to free each prepared
// statement as it goes, which cannot reach a server that is gone and prints "Unable to free
// statement" for every one. Nothing is left to free there (the server's session ended, and its
// statements with it), so exactly those messages are dropped meanwhile; every other message
// goes on to the handler installed before.
class QuietStatementRelease {
public:
    QuietStatementRelease() { s_previous = qInstallMessageHandler(&filter); }
    ~QuietStatementRelease() { qInstallMessageHandler(s_previous); }
    QuietStatementRelease(const QuietStatementRelease &) = delete;
    QuietStatementRelease &operator=(const QuietStatementRelease &) = delete;

private:
    static void filter(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (type == QtWarningMsg && message.startsWith(QLatin1String("Unable to free statement")))
            return;
        if (s_previous)
            s_previous(type, context, message);
    }
    static inline QtMessageHandler s_previous = nullptr;
};
} // namespace

// ---------------------------------------------------------------- Query

Query::Query(const QString &name, Tdbhouse *house) : m_name(name), m_house(house) {}

Query::~Query() = default;

void Query::close()
{
    m_values.clear();
    m_rowCount = 0;
    m_pos = 0;
    m_open = false;
    m_modelCount = -1;
    if (m_model)
        m_model->clear();
}

void Query::clear()
{
    m_lines.clear();
    m_text.clear();
    m_binds.clear();
}

void Query::add(const QString &line)
{
    m_lines << line;
    m_text.clear();
}

void Query::setSql(const QString &sql)
{
    close();
    clear();
    add(sql);
}

namespace {
// An empty text is stored and compared as empty text, never as NULL: a blank item number must
// still match itself. A null variant binds NULL: an invalid QVariant, or the NULL a read gave,
// so that a missing amount read and written again stays missing instead of becoming '' (which
// a server's numeric column refuses).
QVariant bindable(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString && !value.isNull() && static_cast<const QString *>(value.constData())->isNull())
        return QVariant(QStringLiteral(""));
    return value;
}
} // namespace

// Values are kept under their parameter's name without the colon (most names come that way,
// so keeping them costs no copy); Qt's binding gets the colon added.
void Query::bind(const QString &param, const QVariant &value)
{
    const QString p = param.startsWith(QLatin1Char(':')) ? param.mid(1) : param;
    for (auto &b : m_binds)
        if (b.first == p) {
            b.second = bindable(value);
            return;
        }
    m_binds.append({p, bindable(value)});
}

namespace {
bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// For the scanners of statement text below: where a quoted run or a comment that starts at i
// ends (the index of its last character); i itself when none starts there; -1 when a quoted run
// or block comment is never closed (a line comment ends with the text). quotes: the characters
// that open a quoted run, '[' closed by ']'.
qsizetype quotedOrCommentEnd(const QString &text, qsizetype i, QStringView quotes)
{
    const qsizetype n = text.size();
    const QChar c = text.at(i);
    const bool next = i + 1 < n;
    if (quotes.contains(c))
        return text.indexOf(c == QLatin1Char('[') ? QLatin1Char(']') : c, i + 1);
    if (c == QLatin1Char('-') && next && text.at(i + 1) == QLatin1Char('-')) {
        const qsizetype end = text.indexOf(QLatin1Char('\n'), i);
        return end < 0 ? n - 1 : end;
    }
    if (c == QLatin1Char('/') && next && text.at(i + 1) == QLatin1Char('*')) {
        const qsizetype end = text.indexOf(QLatin1String("*/"), i + 2);
        return end < 0 ? -1 : end + 1;
    }
    return i;
}

// The ":name" parameters of a statement's text (names without the colon), as SQLite reads
// them: not inside quotes, bracketed names or comments.
QStringList parameterNames(const QString &text)
{
    QStringList names;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        // A doubled quote is two quoted runs in a row: the same skip.
        if (const qsizetype end = quotedOrCommentEnd(text, i, u"'\"`["); end != i) {
            if (end < 0)
                break;
            i = end;
        } else if (c == QLatin1Char(':') && i + 1 < n && isNameChar(text.at(i + 1))) {
            qsizetype end = i + 1;
            while (end < n && isNameChar(text.at(end)))
                ++end;
            names << text.mid(i + 1, end - i - 1);
            i = end - 1;
        }
    }
    return names;
}

// A value read through a driver other than SQLite's, as the program reads SQLite's: whole
// numbers as qlonglong, other numbers as double, NULL of any column as a null text.
QVariant asSqliteReads(const QVariant &v)
{
    if (v.isNull())
        return QVariant(QMetaType::fromType<QString>());
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::Bool: return QVariant(v.toLongLong());
    case QMetaType::Float: return QVariant(v.toDouble());
    default: return v;
    }
}

// True when text holds a second statement after a ";" (outside quotes and comments). Qt's
// PostgreSQL driver would run it while preparing the first.
bool holdsSecondStatement(const QString &text)
{
    const qsizetype n = text.size();
    bool ended = false;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (ended && !c.isSpace())
            return true;
        if (const qsizetype end = quotedOrCommentEnd(text, i, u"'\""); end != i) {
            if (end < 0)
                return false;
            i = end;
        } else if (c == QLatin1Char(';')) {
            ended = true;
        }
    }
    return false;
}

void runThroughQt(const Tdbhouse *house, const QString &text, const QList<QPair<QString, QVariant>> &binds,
                  Rows *rows, int *affected, QVariant *lastInsertId)
{
    const bool sqlite = &house->dialect() == &SqlDialect::sqlite();
    if (!sqlite && holdsSecondStatement(text))
        throw DbError(QStringLiteral("Unable to execute multiple statements at a time"));
    if (!house->dialect().preparesDefinitions() && binds.isEmpty() && SqlDialect::isDefinition(text)) {
        // A statement that makes or drops a table runs unprepared where the engine cannot
        // prepare it.
        QSqlQuery q(house->db());
        if (!q.exec(text))
            throw DbError(errorText(q.lastError()));
        observe(text);
        if (affected)
            *affected = 0;
        if (lastInsertId)
            *lastInsertId = QVariant();
        return;
    }
    QSqlQuery *q = keptRead(house, house->db(), text);
    if (!q)
        throw DbError(QStringLiteral("数据库未打开"));
    for (const QString &name : parameterNames(text))
        if (std::none_of(binds.cbegin(), binds.cend(), [&](const auto &b) { return b.first == name; }))
            throw DbError(kUnboundParameter);
    bindAll(*q, binds);
    if (!q->exec()) {
        const QString e = errorText(q->lastError());
        // A statement PostgreSQL refused stays prepared and sound; inside a transaction, which
        // the failure has spoiled, the server could not even take it back.
        if (sqlite || !house->inTransaction())
            dropKept(house, text);
        throw DbError(e);
    }
    if (rows) {
        const QSqlRecord r = q->record();
        rows->fields.clear();
        rows->tables.clear();
        for (int c = 0; c < r.count(); ++c) {
            rows->fields << r.fieldName(c);
            rows->tables << r.field(c).tableName();
        }
        rows->values.clear();
        rows->count = 0;
        while (q->next()) {
            for (int c = 0; c < r.count(); ++c)
                rows->values.append(sqlite ? q->value(c) : asSqliteReads(q->value(c)));
            ++rows->count;
        }
    }
    if (affected)
        *affected = q->numRowsAffected();
    if (!sqlite)
        observe(text, binds, rows ? rows->count : 0);
    // Qt's PostgreSQL driver would ask the server for lastval(): another statement after each
    // one, a wrong id after an insert into a table without a key, and an error (that spoils a
    // transaction) before any key was handed out. Query::lastInsertId() asks for the table's
    // own key instead, only when it is wanted.
    if (lastInsertId)
        *lastInsertId = sqlite ? q->lastInsertId() : QVariant();
    q->finish();
}
} // namespace

void Query::open()
{
    close();
    m_house->renewConnection();
    if (!m_house->isOpen())
        throw DbError(QStringLiteral("数据库未打开"));
    Rows rows;
    if (!runDirect(m_house, sql(), m_binds, &rows)) {
        try {
            runThroughQt(m_house, sql(), m_binds, &rows);
        } catch (const DbError &e) {
            if (!m_house->recoverFrom(e, true))
                throw;
            runThroughQt(m_house, sql(), m_binds, &rows);
        }
    }
    m_fields = std::move(rows.fields);
    m_tables = std::move(rows.tables);
    m_values = std::move(rows.values);
    m_rowCount = rows.count;
    m_open = true;
    m_pos = 0;
}

void Query::exec()
{
    close();
    m_house->renewConnection();
    if (!m_house->isOpen())
        throw DbError(QStringLiteral("数据库未打开"));
    m_lastInsertTable.clear();
    if (!runDirect(m_house, sql(), m_binds, nullptr, &m_affected, &m_lastInsertId)) {
        try {
            runThroughQt(m_house, sql(), m_binds, nullptr, &m_affected, &m_lastInsertId);
        } catch (const DbError &e) {
            m_house->recoverFrom(e, false);
            throw;
        }
        if (!m_lastInsertId.isValid() && m_house->onServer()) {
            static const QRegularExpression insertInto(QStringLiteral(R"(^\s*insert\s+into\s+([A-Za-z_][A-Za-z0-9_]*))"),
                                                       QRegularExpression::CaseInsensitiveOption);
            const QRegularExpressionMatch m = insertInto.match(sql());
            if (m.hasMatch())
                m_lastInsertTable = m.captured(1);
        }
    }
}

QVariant Query::lastInsertId() const
{
    if (!m_lastInsertTable.isEmpty()) {
        // The key iid of a table is an identity column: its sequence's value in this session is
        // the row just inserted. A table without iid gives none.
        // Inside a transaction a failed question (an iid given by the insert itself leaves the
        // sequence unused) is taken back to a savepoint, so the transaction goes on.
        const QString table = std::exchange(m_lastInsertTable, QString());
        QSqlQuery q(m_house->db());
        const bool inside = m_house->inTransaction();
        if (inside) {
            q.exec(QStringLiteral("savepoint qh_last_id"));
            observe(q.lastQuery());
        }
        // The table is the one its name finds on this connection: a session's own temporary
        // table before the shared one of the same name.
        const bool ok = q.exec(QStringLiteral("select currval(pg_get_serial_sequence(a.attrelid::regclass::text, 'iid')) "
                                              "from pg_attribute a where a.attrelid = to_regclass('%1') "
                                              "and a.attname = 'iid' and not a.attisdropped")
                                   .arg(table.toLower()))
                        && q.next();
        observe(q.lastQuery(), {}, ok ? 1 : 0);
        const QVariant id = ok ? asSqliteReads(q.value(0)) : QVariant();
        q.finish();
        if (inside) {
            q.exec(ok ? QStringLiteral("release savepoint qh_last_id") : QStringLiteral("rollback to savepoint qh_last_id"));
            observe(q.lastQuery());
        }
        m_lastInsertId = id.isNull() ? QVariant() : id;
    }
    return m_lastInsertId;
}

QString Query::sql() const
{
    if (m_text.isNull() && !m_lines.isEmpty())
        m_text = m_lines.join(QLatin1Char('\n'));
    return m_text;
}

void Query::insertRow(const QString &table, const Columns &values)
{
    // The text is "insert into table(c1,c2,...)" and " values(:c1,:c2,...)" on two lines;
    // each column is its own parameter. Rows of the same table and columns in a row (a
    // document's lines) reuse the text.
    close();
    clear();
    m_binds.reserve(values.size());
    for (const auto &c : values) {
        bool seen = false; // a column named twice keeps its last value, as bind() does
        for (auto &b : m_binds)
            if (b.first == c.first) {
                b.second = bindable(c.second);
                seen = true;
            }
        if (!seen)
            m_binds.append({c.first, bindable(c.second)});
    }
    bool same = table == m_rowTable && values.size() == m_rowColumns.size();
    for (qsizetype i = 0; same && i < values.size(); ++i)
        same = values.at(i).first == m_rowColumns.at(i);
    if (!same) {
        qsizetype names = 0;
        for (const auto &c : values)
            names += c.first.size() + 2;
        QString head, tail;
        head.reserve(table.size() + names + 16);
        tail.reserve(names + 16);
        head += QStringLiteral("insert into ") + table + QLatin1Char('(');
        tail += QStringLiteral(" values(");
        m_rowColumns.clear();
        for (qsizetype i = 0; i < values.size(); ++i) {
            const QString &name = values.at(i).first;
            if (i > 0) {
                head += QLatin1Char(',');
                tail += QLatin1Char(',');
            }
            head += name;
            tail += QLatin1Char(':');
            tail += name;
            m_rowColumns << name;
        }
        head += QLatin1Char(')');
        tail += QLatin1Char(')');
        m_rowTable = table;
        m_rowLines = QStringList{head, tail};
        m_rowText = m_rowLines.join(QLatin1Char('\n'));
    }
    m_lines = m_rowLines;
    m_text = m_rowText;
    exec();
}

void Query::updateRows(const QString &table, const Columns &values, const QString &where, const Columns &whereBinds)
{
    QStringList sets;
    for (const auto &c : values)
        sets << QStringLiteral("%1= :%1").arg(c.first);
    setSql(QStringLiteral("update %1 set %2 where %3").arg(table, sets.join(QLatin1Char(',')), where));
    for (const auto &c : values)
        bind(c.first, c.second);
    for (const auto &c : whereBinds)
        bind(c.first, c.second);
    exec();
}

int Query::modelRowCount()
{
    if (!m_model)
        return 0;
    if (!m_model->canFetchMore())
        return m_model->rowCount();
    if (m_modelCount < 0) {
        // Rows still pending: counted by the database, not by fetching them into the grid.
        // A closing ORDER BY does not change the count but can make SQLite sort every row
        // first, so it is left out (not when a LIMIT follows it).
        QString counted = sql();
        static const QRegularExpression tailOrder(QStringLiteral(R"(\border\s+by\s[^()';]*$)"),
                                                  QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = tailOrder.match(counted);
        if (m.hasMatch() && !m.captured().contains(QLatin1String("limit"), Qt::CaseInsensitive))
            counted.truncate(m.capturedStart());
        const QString text = QStringLiteral("select count(*) from (%1) as counted").arg(counted);
        Rows rows;
        if (!runDirect(m_house, text, m_binds, &rows)) {
            // The rows counted are those of the grid's statement on this connection: a broken
            // one cannot be replaced here.
            try {
                runThroughQt(m_house, text, m_binds, &rows);
            } catch (const DbError &e) {
                m_house->recoverFrom(e, false);
                throw;
            }
        }
        m_modelCount = rows.count > 0 ? rows.values.first().toInt() : 0;
    }
    return m_modelCount;
}

void Query::release()
{
    close();
    dropKept(m_house, sql());
}

// The column of field, found the way a Qt record finds it: the first column of that name in any
// case, or for "table.field" the first of that name and table.
int Query::column(const QString &field) const
{
    const qsizetype dot = field.indexOf(QLatin1Char('.'));
    const QStringView table = dot < 0 ? QStringView() : QStringView(field).left(dot);
    const QStringView name = dot < 0 ? QStringView(field) : QStringView(field).mid(dot + 1);
    for (qsizetype c = 0; c < m_fields.size(); ++c) {
        const QString &f = m_fields.at(c);
        if (f.compare(field, Qt::CaseInsensitive) == 0
            || (dot >= 0 && f.compare(name, Qt::CaseInsensitive) == 0
                && m_tables.at(c).compare(table, Qt::CaseInsensitive) == 0))
            return int(c);
    }
    return -1;
}

QVariant Query::value(const QString &field) const
{
    if (m_pos < 0 || m_pos >= m_rowCount)
        return {};
    const int c = column(field);
    return c < 0 ? QVariant() : m_values.at(qsizetype(m_pos) * m_fields.size() + c);
}

QString Query::str(const QString &field) const
{
    return dbv::text(value(field));
}

double Query::num(const QString &field) const
{
    return dbv::toDouble(value(field));
}

QStringList Query::fieldNames() const
{
    return m_rowCount > 0 ? m_fields : QStringList();
}

namespace {
using Binds = QList<QPair<QString, QVariant>>;

// Whether a grid statement's rows can be read from the server in pieces, and how: a select (or
// with … select) without a LIMIT, OFFSET, FETCH or FOR clause of its own; ordered: it ends in
// an ORDER BY of its own, which the pieces' order continues.
struct SelectShape {
    bool pageable = false;
    bool ordered = false;
};

SelectShape selectShape(const QString &text)
{
    SelectShape shape;
    const qsizetype n = text.size();
    int depth = 0;
    QString first;
    QString previous; // the last word seen outside brackets
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (const qsizetype end = quotedOrCommentEnd(text, i, u"'\""); end != i) {
            if (end < 0)
                return {};
            i = end;
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            --depth;
        } else if (c == QLatin1Char(';')) {
            return {}; // a second statement, or one whose end is not the text's
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            qsizetype end = i + 1;
            while (end < n && (text.at(end).isLetterOrNumber() || text.at(end) == QLatin1Char('_') || text.at(end) == QLatin1Char('$')))
                ++end;
            const bool param = i > 0 && text.at(i - 1) == QLatin1Char(':');
            const QString word = text.mid(i, end - i).toLower();
            i = end - 1;
            if (param || depth != 0)
                continue;
            if (first.isEmpty())
                first = word;
            if (word == QLatin1String("limit") || word == QLatin1String("offset") || word == QLatin1String("fetch")
                || word == QLatin1String("for") || word == QLatin1String("into"))
                return {};
            if (word == QLatin1String("by") && previous == QLatin1String("order"))
                shape.ordered = true;
            else if (word == QLatin1String("union") || word == QLatin1String("except") || word == QLatin1String("intersect"))
                shape.ordered = false; // an order of a part before it is not the whole's
            previous = word;
        }
    }
    shape.pageable = depth == 0 && (first == QLatin1String("select") || first == QLatin1String("with"));
    return shape;
}

// The number of columns text gives: asked of the server once per text and connection (the
// statement planned and run without rows).
int columnsOf(Tdbhouse *house, const QString &text, const Binds &binds)
{
    Kept *k = keptOf(house);
    if (k) {
        const auto it = k->widths.find(text);
        if (it != k->widths.end())
            return it->second;
    }
    const QString probe = QStringLiteral("select * from (\n%1\n) as qh_columns limit 0").arg(text);
    QSqlQuery q(house->db());
    if (!q.prepare(probe) || (bindAll(q, binds), !q.exec()))
        throw DbError(errorText(q.lastError()));
    observe(probe, binds, 0);
    const int n = q.record().count();
    if (k)
        k->widths[text] = n;
    return n;
}

// The rows of a grid. On SQLite (and for a server statement that cannot be read in pieces) it is
// Qt's query model over the statement's own result, whose first fetch is about a screen of rows
// instead of Qt's 256 (each row read is every column converted, most of what a search costs
// beside its statement); later fetches, as the grid scrolls, take Qt's step.
// On a server, Qt's driver would receive a statement's whole result before the first row (a
// list of every order of a busy shop: seconds), so the rows are read in pieces instead: the
// statement with its order made total (its own ORDER BY, then every column in turn) and
// "limit … offset …", a first screen at once and pieces growing with the rows read as the grid
// scrolls. Rows equal in the statement's own order keep one place in every piece, so a row is
// never shown twice or lost at a piece's edge. Nothing stays open on the server between pieces
// (no cursor, no transaction): each piece is a statement of its own.
class GridModel : public QSqlQueryModel {
public:
    using QSqlQueryModel::QSqlQueryModel;

    // The statement's own result (already run) for the grid.
    void showResult(QSqlQuery &&q)
    {
        beginResetModel();
        dropPieces();
        QSqlQueryModel::setQuery(std::move(q));
        endResetModel();
    }

    // The rows of a select for the grid, read in pieces from the server, the first screen now.
    // False when the statement cannot be read in pieces (the caller runs it whole). Throws
    // DbError when it fails.
    bool showPieces(Tdbhouse *house, const QString &text, const Binds &binds)
    {
        const SelectShape shape = selectShape(text);
        if (!shape.pageable)
            return false;
        const int columns = columnsOf(house, text, binds);
        if (columns <= 0)
            return false;
        QString paged = text + (shape.ordered ? QStringLiteral("\n, ") : QStringLiteral("\norder by "));
        for (int c = 1; c <= columns; ++c)
            paged += (c > 1 ? QStringLiteral(",") : QString()) + QString::number(c);
        paged += QStringLiteral(" limit :qh_rows offset :qh_skip");
        QSqlQuery first(house->db());
        if (!first.prepare(paged))
            throw DbError(errorText(first.lastError()));
        QList<QVariant> rows;
        const bool more = readPiece(first, paged, binds, 0, kFirstRows, &rows);
        beginResetModel();
        dropPieces();
        m_house = house;
        m_text = paged;
        m_binds = binds;
        m_columns = columns;
        m_values = std::move(rows);
        m_more = more;
        m_pieces = true;
        // Its columns are the grid's columns; the fetch Qt's model makes as it takes a
        // statement is none here (the first screen is read).
        m_adopting = true;
        QSqlQueryModel::setQuery(std::move(first));
        m_adopting = false;
        endResetModel();
        return true;
    }

    void clear() override
    {
        beginResetModel();
        dropPieces();
        QSqlQueryModel::clear();
        endResetModel();
    }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        if (!m_pieces)
            return QSqlQueryModel::rowCount(parent);
        return parent.isValid() ? 0 : int(m_values.size() / m_columns);
    }

    QVariant data(const QModelIndex &item, int role = Qt::DisplayRole) const override
    {
        if (!m_pieces)
            return QSqlQueryModel::data(item, role);
        if (!item.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole) || item.column() >= m_columns
            || item.row() >= rowCount())
            return {};
        return m_values.at(qsizetype(item.row()) * m_columns + item.column());
    }

    bool canFetchMore(const QModelIndex &parent = QModelIndex()) const override
    {
        if (!m_pieces)
            return QSqlQueryModel::canFetchMore(parent);
        return !parent.isValid() && m_more;
    }

    void fetchMore(const QModelIndex &parent = QModelIndex()) override
    {
        if (m_adopting)
            return;
        if (m_pieces) {
            fetchPiece(parent);
            return;
        }
        const int fetched = rowCount();
        if (parent.isValid() || fetched > 0 || !canFetchMore()) {
            QSqlQueryModel::fetchMore(parent);
            return;
        }
        // Reading a row past the fetched ones makes the model fetch up to it.
        data(createIndex(kFirstRows - 1, 0));
        if (rowCount() == fetched && canFetchMore())
            QSqlQueryModel::fetchMore(parent);
    }

private:
    static constexpr int kFirstRows = 64;
    static constexpr int kStep = 256;

    // Reads count rows from skip on through q (prepared with text) into *rows; true when
    // more follow. Throws DbError.
    static bool readPiece(QSqlQuery &q, const QString &text, const Binds &binds, int skip, int count,
                          QList<QVariant> *rows)
    {
        bindAll(q, binds);
        q.bindValue(QStringLiteral(":qh_rows"), count + 1); // one more: whether more follow
        q.bindValue(QStringLiteral(":qh_skip"), skip);
        if (!q.exec())
            throw DbError(errorText(q.lastError()));
        const int columns = q.record().count();
        int read = 0;
        while (read < count && q.next()) {
            for (int c = 0; c < columns; ++c)
                rows->append(q.value(c));
            ++read;
        }
        const bool more = q.next();
        if (statementObserver()) {
            Binds all = binds;
            all.append({QStringLiteral("qh_rows"), count + 1});
            all.append({QStringLiteral("qh_skip"), skip});
            observe(text, all, read + (more ? 1 : 0));
        }
        return more;
    }

    // The next piece, as the grid scrolls or a caller asks for a row further down: as many
    // rows as were read so far (at least kStep), so that a long list takes few pieces. A piece
    // that cannot be read (the connection broke) ends the rows: the grid shows those it has,
    // the next action connects again and empties it.
    void fetchPiece(const QModelIndex &parent)
    {
        if (parent.isValid() || !m_more)
            return;
        const int have = rowCount();
        const int count = std::max(kStep, have);
        QList<QVariant> rows;
        bool more = false;
        try {
            if (!m_house->isOpen() || m_house->connectionBroken())
                throw DbError(QStringLiteral("server closed the connection"));
            if (!m_next) {
                m_next = std::make_unique<QSqlQuery>(m_house->db());
                if (!m_next->prepare(m_text))
                    throw DbError(errorText(m_next->lastError()));
            }
            m_house->savepoint([&] { more = readPiece(*m_next, m_text, m_binds, have, count, &rows); });
        } catch (const DbError &e) {
            m_more = false;
            qWarning("grid rows not read further: %s", qPrintable(e.message()));
            try {
                m_house->recoverFrom(e, false); // a broken connection is marked for the next action
            } catch (const DbError &) {
            }
            return;
        }
        const int added = int(rows.size() / m_columns);
        if (added > 0) {
            beginInsertRows(QModelIndex(), have, have + added - 1);
            m_values.append(rows);
            m_more = more;
            endInsertRows();
        } else {
            m_more = false;
        }
    }

    void dropPieces()
    {
        m_pieces = false;
        m_more = false;
        m_values.clear();
        m_next.reset();
        m_house = nullptr;
        m_binds.clear();
        m_text.clear();
    }

    bool m_pieces = false;
    bool m_adopting = false;
    bool m_more = false;
    Tdbhouse *m_house = nullptr;
    QString m_text;  // the statement of the pieces: total order, limit and offset
    Binds m_binds;
    int m_columns = 0;
    QList<QVariant> m_values; // the rows read, row after row
    std::unique_ptr<QSqlQuery> m_next; // the statement of the pieces after the first
};

// Puts the rows of text with binds into rows for a grid: on a server in pieces when the
// statement allows, otherwise its own result (a screen read now, the rest as the grid
// scrolls). A read that failed because the connection broke runs once more on a new one.
// Throws DbError.
void showRows(GridModel &rows, Tdbhouse *house, const QString &text, const Binds &binds)
{
    if (house->onServer() && holdsSecondStatement(text))
        throw DbError(QStringLiteral("Unable to execute multiple statements at a time"));
    const auto whole = [&] {
        QSqlQuery q(house->db());
        if (!q.prepare(text) || (bindAll(q, binds), !q.exec()))
            throw DbError(errorText(q.lastError()));
        rows.showResult(std::move(q));
        if (house->onServer())
            observe(text, binds, -1);
    };
    const auto run = [&] {
        if (!house->onServer()) {
            whole();
            return;
        }
        bool pieces = false;
        try {
            // Inside a transaction a statement the server refuses is taken back alone.
            house->savepoint([&] { pieces = rows.showPieces(house, text, binds); });
        } catch (const DbError &e) {
            if (house->connectionBroken())
                throw;
            // A statement whose columns cannot all be ordered (or that the shape misread):
            // read whole, as it is.
            qWarning("grid rows read whole: %s", qPrintable(e.message()));
        }
        if (!pieces)
            whole();
    };
    try {
        run();
    } catch (const DbError &e) {
        if (!house->recoverFrom(e, true))
            throw;
        run();
    }
}
} // namespace

QSqlQueryModel *Query::model()
{
    if (!m_model)
        m_model = new GridModel(m_house);
    return m_model;
}

std::unique_ptr<QSqlQueryModel> Query::openGrid()
{
    m_house->renewConnection();
    if (!m_house->isOpen())
        throw DbError(QStringLiteral("数据库未打开"));
    auto rows = std::make_unique<GridModel>();
    showRows(*rows, m_house, sql(), m_binds);
    QSqlQueryModel *model = rows.get();
    QObject::connect(m_house, &Tdbhouse::closing, model, [model] { model->clear(); });
    return rows;
}

void Query::openModel()
{
    close();
    // The model keeps its own statement (it stays open while rows are pending), so this one
    // is prepared apart from the cached statement of open()/exec().
    m_house->renewConnection();
    if (!m_house->isOpen())
        throw DbError(QStringLiteral("数据库未打开"));
    model();
    showRows(*static_cast<GridModel *>(m_model), m_house, sql(), m_binds);
    m_open = true;
}

QSqlRecord gridRecord(QSqlQueryModel &rows, int row)
{
    if (row < 0)
        return {};
    while (row >= rows.rowCount() && rows.canFetchMore())
        rows.fetchMore();
    return row < rows.rowCount() ? rows.record(row) : QSqlRecord();
}

QVariant Query::modelValue(int row, const QString &field) const
{
    if (!m_model || row < 0)
        return {};
    while (row >= m_model->rowCount() && m_model->canFetchMore())
        m_model->fetchMore();
    if (row >= m_model->rowCount())
        return {};
    const QSqlRecord r = m_model->record(row);
    const int i = r.indexOf(field);
    return i < 0 ? QVariant() : r.value(i);
}

// ---------------------------------------------------------------- Tdbhouse

QStringList Tdbhouse::queryNames()
{
    return {
        // general statements
        "qcx", "qins", "qup", "qsum", "qdel", "qy", "qxy", "qin", "q11", "q22", "qq", "qzbd", "qkqt", "qtx",
        // scratch tables of the document editors
        "qcxbd", "qinsbd", "qupbd", "qsumbd", "qdelbd",
        // document numbers, named locks
        "cx", "qlsh", "qlock",
        // operators and rights
        "userk", "quserk", "pub", "qed", "funk", "subfunk", "yhgrant",
        // window result sets
        "qwxxmbd", "qwxpjbd", "qdckc",
        "qkhcx", "qkhr", "qygcx", "qspcx", "qspxxcx", "qjhlsb", "qpdcx", "qck",
        "qkccx", "qcklsb", "qwx", "qzm", "qbz", "qwxlb", "qllr",
        "qllmx", "qnjcx", "qbxcx", "qbxdq", "qnjdq", "qhfcx", "qsrcx",
        "qtp", "qdctp",
        // service reminders: the reminder list, the plans, the due rows' computation
        "qbydq", "qbyxm", "qbylc", "qbydqjs",
        // pictures
        "qsave2",
        // print data sets
        "qkh", "qdd", "qdd2", "qkh3", "qdd3", "qkdst", "Customers", "Orders", "LineItems",
    };
}

QStringList Tdbhouse::requiredTables()
{
    return {"userk", "x_csb", "wx_khwxb", "wx_pjckb", "jf_spmcb", "jf_kcb", "fcd", "scd", "yhqxb"};
}

Tdbhouse::Tdbhouse(QObject *parent) : QObject(parent)
{
    useDriver(QStringLiteral("QSQLITE"));
    for (const QString &n : queryNames())
        m_queries.insert(n, new Query(n, this));
}

Tdbhouse::~Tdbhouse()
{
    closeConnection(false);
    qDeleteAll(m_queries);
    m_queries.clear();
    for (QObject *c : children())
        delete c; // query models hold the connection
    for (const QString &name : std::as_const(m_connections))
        QSqlDatabase::removeDatabase(name);
}

void Tdbhouse::useDriver(const QString &driver)
{
    auto it = m_connections.find(driver);
    if (it == m_connections.end()) {
        const QString name = QStringLiteral("adoacccon-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        QSqlDatabase::addDatabase(driver, name);
        it = m_connections.insert(driver, name);
    }
    m_connection = *it;
}

QSqlDatabase Tdbhouse::db() const
{
    return QSqlDatabase::database(m_connection, false);
}

const SqlDialect &Tdbhouse::dialect() const
{
    return m_dialect ? *m_dialect : SqlDialect::sqlite();
}

bool Tdbhouse::onServer() const
{
    return m_dialect == &SqlDialect::postgresql();
}

ServerSettings ServerSettings::from(const TGlobal &settings)
{
    return {settings.db_host.trimmed(), settings.db_port.trimmed(), settings.db_name.trimmed(),
            settings.db_user.trimmed(), settings.db_sslmode.trimmed(), settings.path()};
}

bool Tdbhouse::isOpen() const
{
    // What the session keeps on its connection exists only while it is open (looked up far
    // more cheaply than the connection by its name).
    return m_lost || keptOf(this) || db().isOpen();
}

bool Tdbhouse::open(const QString &programDir, QString *error)
{
    if (global) {
        const SqlDialect *engine = SqlDialect::named(global->db_engine);
        if (!engine) {
            if (error)
                *error = QStringLiteral("设置文件 %1 中的数据库类型 db_engine=%2 无法识别：应为 sqlite 或 postgresql。")
                             .arg(global->path(), global->db_engine);
            return false;
        }
        if (engine == &SqlDialect::postgresql())
            return openServer(ServerSettings::from(*global), error);
    }
    QString dir = programDir;
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return openFile(dir + databaseRelativePath(), error);
}

namespace {
std::function<void(QSqlDatabase)> &upgradeHook()
{
    static std::function<void(QSqlDatabase)> hook;
    return hook;
}

std::function<void(QSqlDatabase)> &initializeHook()
{
    static std::function<void(QSqlDatabase)> hook;
    return hook;
}

std::function<QStringList(QSqlDatabase)> &sessionTablesHook()
{
    static std::function<QStringList(QSqlDatabase)> hook;
    return hook;
}

// What the operator reads when the server's database cannot be opened: what went wrong in
// words, where it was looked for and what to correct, then libpq's own text.
QString serverOpenMessage(const ServerSettings &s, const QString &detail)
{
    const QString host = s.host.isEmpty() ? QStringLiteral("本机") : s.host;
    const QString port = s.port.isEmpty() ? QStringLiteral("5432") : s.port;
    const QString user = s.user.isEmpty() ? QString::fromLocal8Bit(qgetenv("USER")) : s.user;
    const QString d = detail.toLower();
    QString what;
    if (d.contains(QLatin1String("password authentication failed")) || d.contains(QLatin1String("no password supplied"))
        || d.contains(QLatin1String("password is required")))
        what = QStringLiteral("数据库服务器 %1:%2 拒绝了用户 %3 的密码。请在本机的 ~/.pgpass（或环境变量 PGPASSWORD）中写入正确的密码。")
                   .arg(host, port, user);
    else if (d.contains(QLatin1String("database \"")) && d.contains(QLatin1String("does not exist")))
        what = QStringLiteral("数据库服务器 %1:%2 上没有数据库 %3。请先在服务器上建好这个空数据库，或改正设置文件 %4 中的 db_name。")
                   .arg(host, port, s.database, s.settingsFile);
    else if (d.contains(QLatin1String("role \"")) && d.contains(QLatin1String("does not exist")))
        what = QStringLiteral("数据库服务器 %1:%2 上没有用户 %3。请先在服务器上建好这个用户，或改正设置文件 %4 中的 db_user。")
                   .arg(host, port, user, s.settingsFile);
    else if (d.contains(QLatin1String("could not connect")) || d.contains(QLatin1String("connection refused"))
             || d.contains(QLatin1String("no such file or directory")) || d.contains(QLatin1String("could not translate host name"))
             || d.contains(QLatin1String("timeout expired")) || d.contains(QLatin1String("no route to host"))
             || d.contains(QLatin1String("network is unreachable")) || d.contains(QLatin1String("connection to server")))
        what = QStringLiteral("无法连接数据库服务器 %1 的端口 %2。请确认服务器已开启、网络畅通，以及设置文件 %3 中的 db_host 和 db_port 是否正确。")
                   .arg(host, port, s.settingsFile);
    else
        what = QStringLiteral("无法打开数据库服务器 %1:%2 上的数据库 %3（设置文件 %4）。").arg(host, port, s.database, s.settingsFile);
    return detail.trimmed().isEmpty() ? what : what + QStringLiteral("\n详细信息：") + detail.trimmed();
}
} // namespace

QString serverversion::refusal(const QString &versionNum, const QString &host, const QString &port, const QString &settingsFile)
{
    bool ok = false;
    const int num = versionNum.trimmed().toInt(&ok);
    // server_version_num is major * 10000 + minor since version 10.
    const int major = ok ? num / 10000 : 0;
    if (major == kMajor)
        return {};
    const QString found = major > 0 ? QStringLiteral("PostgreSQL %1").arg(major) : QStringLiteral("无法识别的版本（%1）").arg(versionNum);
    return QStringLiteral("数据库服务器 %1:%2 是 %3，本程序只用于 PostgreSQL %4。请连接 PostgreSQL %4 的服务器，或改正设置文件 %5 中的 db_host 和 db_port。")
        .arg(host.isEmpty() ? QStringLiteral("本机") : host, port.isEmpty() ? QStringLiteral("5432") : port, found)
        .arg(kMajor)
        .arg(settingsFile);
}

void Tdbhouse::recoverInterruptedRestore(const QString &file)
{
    const QString incoming = incomingRestoreFile(file);
    if (QFile::exists(incoming))
        QFile::remove(incoming);
    const QString previous = file + QStringLiteral(".previous");
    if (!QFile::exists(file) && QFile::exists(previous))
        QFile::rename(previous, file);
}

bool Tdbhouse::openFile(const QString &file, QString *error)
{
    close();
    useDriver(QStringLiteral("QSQLITE"));
    m_dialect = &SqlDialect::sqlite();
    m_file = file;
    recoverInterruptedRestore(file);
    QFileInfo fi(file);
    if (!fi.exists() || !fi.isFile()) {
        if (error)
            *error = QStringLiteral("数据库文件不存在：%1").arg(file);
        return false;
    }
    QSqlDatabase d = db();
    d.setDatabaseName(file);
    d.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!d.open()) {
        if (error)
            *error = errorText(d.lastError());
        return false;
    }
    return adopt(error);
}

bool Tdbhouse::configureServer(QSqlDatabase &d, const ServerSettings &server, QString *error)
{
    const auto fail = [&](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
        return fail(QStringLiteral("本机没有 Qt 的 PostgreSQL 驱动（Debian 软件包 libqt6sql6-psql），无法连接设置文件 %1 中的数据库服务器。")
                        .arg(server.settingsFile));
    bool portOk = true;
    const int port = server.port.isEmpty() ? 5432 : server.port.toInt(&portOk);
    if (!portOk || port <= 0 || port > 65535)
        return fail(QStringLiteral("设置文件 %1 中的 db_port=%2 不是端口号。").arg(server.settingsFile, server.port));
    if (server.database.isEmpty())
        return fail(QStringLiteral("设置文件 %1 中没有写数据库名 db_name。").arg(server.settingsFile));
    d.setHostName(server.host);
    d.setPort(port);
    d.setDatabaseName(server.database);
    d.setUserName(server.user);
    // Never a password here: libpq takes it from ~/.pgpass or PGPASSWORD by itself.
    d.setPassword(QString());
    QStringList options{QStringLiteral("connect_timeout=10")};
    if (!server.sslmode.isEmpty())
        options << QStringLiteral("sslmode=") + server.sslmode;
    d.setConnectOptions(options.join(QLatin1Char(';')));
    // Exact numbers are read as double, as SQLite's REAL columns are.
    d.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    return true;
}

QSqlDatabase Tdbhouse::connectToServer(const QString &connectionName, const ServerSettings &server, QString *error)
{
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL"))) {
        QSqlDatabase none;
        configureServer(none, server, error);
        return none;
    }
    QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    if (!configureServer(d, server, error))
        return d;
    if (!d.open()) {
        if (error)
            *error = serverOpenMessage(server, errorText(d.lastError()));
        return d;
    }
    QSqlQuery(d).exec(QStringLiteral("set client_min_messages = warning"));
    return d;
}

bool Tdbhouse::openServer(const ServerSettings &server, QString *error)
{
    close();
    m_file.clear();
    m_server = server;
    m_dialect = &SqlDialect::postgresql();
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL"))) {
        QSqlDatabase none;
        return configureServer(none, server, error);
    }
    useDriver(QStringLiteral("QPSQL"));
    QSqlDatabase d = db();
    if (!configureServer(d, server, error))
        return false;
    if (!d.open()) {
        if (error)
            *error = serverOpenMessage(server, errorText(d.lastError()));
        return false;
    }
    // The server's notices ("already exists, skipping" of the upgrade's indexes) are no news
    // for the operator.
    QSqlQuery(d).exec(QStringLiteral("set client_min_messages = warning"));
    {
        QSqlQuery v(d);
        const QString num = v.exec(QStringLiteral("show server_version_num")) && v.next() ? v.value(0).toString() : QString();
        v.finish();
        const QString refusal = serverversion::refusal(num, server.host, server.port, server.settingsFile);
        if (!refusal.isEmpty()) {
            d.close();
            if (error)
                *error = refusal;
            return false;
        }
    }
    return adopt(error);
}

bool Tdbhouse::adopt(QString *error)
{
    QSqlDatabase d = db();
    // A usable database of this program opens and has its tables; anything else is refused.
    const auto tables = [&](QStringList *have) {
        QSqlQuery q(d);
        if (!q.exec(dialect().tableNamesQuery())) {
            if (error)
                *error = errorText(q.lastError());
            return false;
        }
        while (q.next())
            *have << q.value(0).toString().toLower();
        return true;
    };
    QStringList have;
    if (!tables(&have)) {
        d.close();
        return false;
    }
    if (have.isEmpty() && onServer() && initializeHook()) {
        try {
            initializeHook()(d);
        } catch (const DbError &e) {
            if (error)
                *error = QStringLiteral("在数据库 %1 中建表失败：%2").arg(d.databaseName(), e.message());
            d.close();
            return false;
        }
        if (!tables(&have)) {
            d.close();
            return false;
        }
    }
    for (const QString &t : requiredTables())
        if (!have.contains(t)) {
            if (error)
                *error = QStringLiteral("不是本程序的数据库：缺少表 %1").arg(t);
            d.close();
            return false;
        }
    if (!onServer()) {
        QSqlQuery pragma(d);
        pragma.exec(QStringLiteral("PRAGMA foreign_keys=OFF"));
        // 32 MB of page cache: the lists of a busy workshop's orders stay in memory.
        pragma.exec(QStringLiteral("PRAGMA cache_size=-32000"));
        pragma.finish();
    }
    if (upgradeHook()) {
        try {
            upgradeHook()(d);
        } catch (const DbError &e) {
            if (error)
                *error = QStringLiteral("数据库升级失败：%1").arg(e.message());
            d.close();
            return false;
        }
    }
    m_sessionTables.clear();
    if (sessionTablesHook()) {
        try {
            m_sessionTables = sessionTablesHook()(d);
        } catch (const DbError &e) {
            if (error)
                *error = QStringLiteral("无法建立本机的临时数据表：%1").arg(e.message());
            d.close();
            return false;
        }
        putBackCarriedRows();
    }
    kept()[this].direct.reset(Direct::reach(d));
    return true;
}

void Tdbhouse::putBackCarriedRows()
{
    const QList<CarriedRows> carried = std::exchange(m_carried, {});
    QSqlDatabase d = db();
    if (carried.isEmpty() || !d.transaction())
        return;
    QString failure;
    for (const CarriedRows &t : carried) {
        if (!m_sessionTables.contains(t.table) || t.rows.isEmpty())
            continue;
        QStringList marks;
        for (qsizetype i = 0; i < t.columns.size(); ++i)
            marks << QStringLiteral("?");
        QSqlQuery q(d);
        if (!q.prepare(QStringLiteral("insert into %1 (%2) values (%3)").arg(t.table, t.columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))))) {
            failure = errorText(q.lastError());
            break;
        }
        for (const QVariantList &row : t.rows) {
            for (qsizetype i = 0; i < row.size(); ++i)
                q.bindValue(int(i), row.at(i));
            if (!q.exec()) {
                failure = errorText(q.lastError());
                break;
            }
        }
        // The server's key numbering goes on after the keys put back (SQLite's AUTOINCREMENT
        // does so by itself).
        if (failure.isEmpty() && onServer() && t.columns.contains(QStringLiteral("iid"), Qt::CaseInsensitive)
            && !q.exec(QStringLiteral("select setval(pg_get_serial_sequence('%1', 'iid'), max(iid)) from %1").arg(t.table)))
            failure = errorText(q.lastError());
        if (!failure.isEmpty())
            break;
    }
    if (failure.isEmpty() && d.commit())
        return;
    // Lines being typed are not worth a session that cannot open: they are dropped.
    d.rollback();
    qWarning("session rows not put back: %s", qPrintable(failure));
}

void Tdbhouse::setUpgrade(std::function<void(QSqlDatabase)> upgrade)
{
    upgradeHook() = std::move(upgrade);
}

void Tdbhouse::setInitializer(std::function<void(QSqlDatabase)> initialize)
{
    initializeHook() = std::move(initialize);
}

void Tdbhouse::setSessionTables(std::function<QStringList(QSqlDatabase)> create)
{
    sessionTablesHook() = std::move(create);
}

namespace {
bool runDirect(const Tdbhouse *house, const QString &text, const QList<QPair<QString, QVariant>> &binds, Rows *rows,
               int *affected, QVariant *lastInsertId)
{
    Direct *x = directOf(house);
    if (!x)
        return false;
    auto it = x->statements.find(text);
    if (it == x->statements.end()) {
        if (x->statements.size() >= 512) {
            for (auto &w : x->statements)
                x->finalize(w.second.stmt);
            x->statements.clear();
        }
        Statement w;
        const QByteArray utf8 = text.toUtf8();
        const char *rest = nullptr;
        if (x->prepare(x->db, utf8.constData(), int(utf8.size()), &w.stmt, &rest) != SQLITE_OK) {
            const QString e = x->error();
            x->finalize(w.stmt);
            throw DbError(e);
        }
        // One statement a text, as Qt's driver runs them: a second one is refused, not dropped.
        if (!w.stmt || (rest && !QByteArray(rest).trimmed().isEmpty())) {
            x->finalize(w.stmt);
            throw DbError(w.stmt ? QStringLiteral("Unable to execute multiple statements at a time")
                                 : QStringLiteral("No query"));
        }
        for (int i = 1, n = x->paramCount(w.stmt); i <= n; ++i) {
            const char *name = x->paramName(w.stmt, i);
            // ":djh" is kept as "djh", the way the values are named; nameless ones never match.
            w.params << (name && name[0] != '?' ? QString::fromUtf8(name + 1) : QString());
        }
        it = x->statements.emplace(text, std::move(w)).first;
    }
    const Statement &w = it->second;
    x->reset(w.stmt);
    x->clearBindings(w.stmt);
    // Each value goes to the parameter of its name (the names usually come in the order of
    // the statement, so the search starts after the last one found). A parameter left
    // without a value refuses the statement.
    const qsizetype n = w.params.size();
    QVarLengthArray<bool, 64> bound(n, false);
    qsizetype hint = 0;
    for (const auto &b : binds) {
        for (qsizetype k = 0; k < n; ++k) {
            const qsizetype i = (hint + k) % n;
            if (w.params.at(i) != b.first)
                continue;
            if (x->bind(w.stmt, int(i + 1), b.second) != SQLITE_OK) {
                const QString e = x->error();
                x->clearBindings(w.stmt);
                throw DbError(e);
            }
            bound[i] = true;
            hint = i + 1;
            break;
        }
    }
    for (qsizetype i = 0; i < n; ++i)
        if (!bound[i]) {
            x->clearBindings(w.stmt);
            throw DbError(kUnboundParameter);
        }
    int rc = x->step(w.stmt);
    if (rows) {
        x->columns(w.stmt, rows);
        rows->values.clear();
        rows->count = 0;
        const int n = int(rows->fields.size());
        for (; rc == SQLITE_ROW; rc = x->step(w.stmt)) {
            for (int c = 0; c < n; ++c)
                rows->values.append(x->column(w.stmt, c));
            ++rows->count;
        }
    }
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        x->reset(w.stmt);
        const QString e = x->error();
        x->clearBindings(w.stmt);
        throw DbError(e);
    }
    x->reset(w.stmt);
    x->clearBindings(w.stmt);
    if (affected)
        *affected = x->changes(x->db);
    if (lastInsertId) {
        const qint64 id = x->lastInsertRowid(x->db);
        *lastInsertId = id ? QVariant(id) : QVariant();
    }
    return true;
}
} // namespace

// ---------------------------------------------------------------- Tdbhouse

void Tdbhouse::close()
{
    closeConnection(true);
}

void Tdbhouse::closeConnection(bool carry)
{
    {
        std::optional<QuietStatementRelease> quiet;
        if (onServer() && connectionBroken())
            quiet.emplace();
        emit closing();
        for (Query *q : std::as_const(m_queries))
            q->release();
        kept().erase(this);
        qDeleteAll(m_connectionObjects);
        m_connectionObjects.clear();
    }
    QSqlDatabase d = db();
    // The session's rows go with the session, not with its connection (what an unfinished
    // transaction wrote is not taken along: it is rolled back).
    if (carry && d.isOpen() && m_depth == 0) {
        m_carried.clear();
        for (const QString &table : std::as_const(m_sessionTables)) {
            QSqlQuery q(d);
            q.setForwardOnly(true);
            if (!q.exec(QStringLiteral("select * from ") + table))
                continue;
            CarriedRows t{table, {}, {}};
            const QSqlRecord r = q.record();
            for (int i = 0; i < r.count(); ++i)
                t.columns << r.fieldName(i);
            while (q.next()) {
                QVariantList row;
                row.reserve(r.count());
                for (int i = 0; i < r.count(); ++i)
                    row << q.value(i);
                t.rows << row;
            }
            if (!t.rows.isEmpty())
                m_carried << t;
        }
    }
    m_sessionTables.clear();
    if (d.isOpen()) {
        // Lets SQLite refresh the statistics its query planner uses, cheaply, as it advises.
        if (!onServer())
            QSqlQuery(d).exec(QStringLiteral("PRAGMA optimize"));
        d.close();
    }
    m_depth = 0;
    m_lost = false;
}

Query &Tdbhouse::q(const QString &name)
{
    auto it = m_queries.find(name);
    if (it == m_queries.end())
        throw DbError(QStringLiteral("unknown query object %1").arg(name));
    return **it;
}

void Tdbhouse::transact(const std::function<void()> &body)
{
    if (m_depth > 0) {
        ++m_depth;
        try {
            body();
        } catch (...) {
            --m_depth;
            throw;
        }
        --m_depth;
        return;
    }
    renewConnection();
    // A connection opened again since the last write took this connection's own rows (the
    // lines typed and not yet saved) along: no write goes on as if they were there.
    if (m_renewed != m_renewedTold && !m_sessionTables.isEmpty()) {
        m_renewedTold = m_renewed;
        throw ConnectionLost(messages::kTypedLinesLost);
    }
    QSqlDatabase d = db();
    if (!d.transaction()) {
        const DbError e(errorText(d.lastError()));
        // Nothing was sent but the beginning: on a connection found broken just now the
        // transaction starts again on a new one.
        if (!recoverFrom(e, true))
            throw e;
        d = db();
        if (!m_sessionTables.isEmpty()) {
            m_renewedTold = m_renewed;
            throw ConnectionLost(messages::kTypedLinesLost);
        }
        if (!d.transaction())
            throw ConnectionLost(lostMessage(errorText(d.lastError())));
    }
    if (onServer())
        observe(QStringLiteral("begin"));
    m_depth = 1;
    try {
        body();
    } catch (const ConnectionLost &) {
        m_depth = 0;
        d.rollback();
        throw;
    } catch (const DbError &e) {
        m_depth = 0;
        d.rollback();
        // A statement that failed because the connection broke: the server took the whole
        // transaction back.
        recoverFrom(e, false);
        throw;
    } catch (...) {
        m_depth = 0;
        d.rollback();
        throw;
    }
    m_depth = 0;
    if (onServer() && connectionBroken()) {
        // Broken before the commit was sent: the server never committed.
        m_lost = true;
        d.rollback();
        throw ConnectionLost(lostMessage(QStringLiteral("server closed the connection")));
    }
    if (!d.commit()) {
        const QString e = errorText(d.lastError());
        if (onServer() && connectionBroken()) {
            m_lost = true;
            throw ConnectionLost(lostMessage(e, true));
        }
        d.rollback();
        throw DbError(e);
    }
    if (onServer())
        observe(QStringLiteral("commit"));
}

bool Tdbhouse::connectionBroken() const
{
    if (!onServer())
        return false;
    if (m_lost)
        return true;
    void *conn = pgConnection(db());
    const Libpq &pq = libpq();
    if (!conn || !pq.status)
        return false;
    pq.consumeInput(conn);
    return pq.status(conn) != 0;
}

void Tdbhouse::renewConnection()
{
    if (m_depth == 0 && onServer() && (m_lost || (keptOf(this) && connectionBroken())))
        reconnect();
}

bool Tdbhouse::recoverFrom(const DbError &e, bool repeatable)
{
    if (dynamic_cast<const ConnectionLost *>(&e))
        throw ConnectionLost(e.message());
    if (!onServer() || !connectionBroken())
        return false;
    if (repeatable && m_depth == 0) {
        reconnect();
        return true;
    }
    m_lost = true;
    throw ConnectionLost(lostMessage(e.message()));
}

void Tdbhouse::reconnect()
{
    m_lost = true;
    // What was kept on the broken connection goes, as when the session closes; the windows'
    // grids empty and the objects bound to the connection (a lines model) are made anew.
    {
        const QuietStatementRelease quiet;
        emit closing();
        for (Query *q : std::as_const(m_queries))
            q->release();
        kept().erase(this);
        qDeleteAll(m_connectionObjects);
        m_connectionObjects.clear();
    }
    QSqlDatabase d = db();
    d.close();
    m_depth = 0;
    if (!d.open())
        throw ConnectionLost(QStringLiteral("与数据库服务器的连接中断了，重新连接也没有成功，这次操作没有完成，没有写入任何数据。")
                             + serverOpenMessage(m_server, errorText(d.lastError())));
    QSqlQuery(d).exec(QStringLiteral("set client_min_messages = warning"));
    QString error;
    if (!adopt(&error))
        throw ConnectionLost(QStringLiteral("与数据库服务器的连接中断后重新连接上了，但数据库无法使用：%1").arg(error));
    m_lost = false;
    ++m_renewed;
    if (!m_applicationName.isEmpty())
        setConnectionName(m_applicationName);
}

QString Tdbhouse::lostMessage(const QString &detail, bool committing) const
{
    const QString host = m_server.host.isEmpty() ? QStringLiteral("本机") : m_server.host;
    const QString port = m_server.port.isEmpty() ? QStringLiteral("5432") : m_server.port;
    const QString what = committing
            ? QStringLiteral("与数据库服务器 %1:%2 的连接在提交时中断了，无法确定这次保存是否已经写入。请确认服务器已开启、网络畅通后，重新查询核对；程序下一次操作时会重新连接。")
            : QStringLiteral("与数据库服务器 %1:%2 的连接中断了，这次操作没有完成，没有写入任何数据。请确认服务器已开启、网络畅通后再做一次；程序下一次操作时会重新连接。");
    const QString d = detail.trimmed();
    return what.arg(host, port) + (d.isEmpty() ? QString() : QStringLiteral("\n详细信息：") + d);
}

void Tdbhouse::setConnectionName(const QString &applicationName)
{
    m_applicationName = applicationName;
    if (!onServer() || !isOpen() || m_lost)
        return;
    QSqlQuery q(db());
    q.prepare(QStringLiteral("select set_config('application_name', ?, false)"));
    q.addBindValue(applicationName);
    // A connection without a name only drops out of the list of who is working.
    q.exec();
}

void Tdbhouse::savepoint(const std::function<void()> &body)
{
    if (m_depth == 0) {
        body();
        return;
    }
    const QString name = QStringLiteral("qh_savepoint_%1").arg(m_depth);
    QSqlQuery q(db());
    if (!q.exec(QStringLiteral("savepoint ") + name))
        throw DbError(errorText(q.lastError()));
    observe(q.lastQuery());
    ++m_depth;
    try {
        body();
    } catch (...) {
        --m_depth;
        q.exec(QStringLiteral("rollback to savepoint ") + name);
        q.exec(QStringLiteral("release savepoint ") + name);
        throw;
    }
    --m_depth;
    if (!q.exec(QStringLiteral("release savepoint ") + name))
        throw DbError(errorText(q.lastError()));
    observe(q.lastQuery());
}

QObject *Tdbhouse::connectionObject(const QString &name) const
{
    return m_connectionObjects.value(name);
}

void Tdbhouse::setConnectionObject(const QString &name, QObject *object)
{
    QObject *old = m_connectionObjects.take(name);
    if (old != object)
        delete old;
    if (object)
        m_connectionObjects.insert(name, object);
}

namespace {
QList<PrintDataSet> &registeredPrintDataSets()
{
    static QList<PrintDataSet> sets = {
        {"qkh3db_s", "qkh3", "select * from tb_khb", "", "", ""},
        {"qdddb3_s", "qdd3", "select * from tb_mxb", "qkh3", "zdjh", "zdjh"},
        {"CustomersDS", "Customers", "select * from customer", "", "", "Company"},
        {"OrdersDS", "Orders", "select * from orders", "Customers", "CustNo", "CustNo"},
        {"ItemsDS", "LineItems", "select * from items", "Orders", "OrderNo", "OrderNo, ixh"},
    };
    return sets;
}
int g_printDataSetsGeneration = 0;
} // namespace

const QList<PrintDataSet> &Tdbhouse::printDataSets()
{
    return registeredPrintDataSets();
}

void Tdbhouse::registerPrintDataSets(const QList<PrintDataSet> &sets)
{
    QList<PrintDataSet> &all = registeredPrintDataSets();
    for (const PrintDataSet &s : sets) {
        bool replaced = false;
        for (PrintDataSet &known : all)
            if (known.reportName == s.reportName) {
                known = s;
                replaced = true;
            }
        if (!replaced)
            all << s;
    }
    ++g_printDataSetsGeneration;
}

int Tdbhouse::printDataSetsGeneration()
{
    return g_printDataSetsGeneration;
}

QList<QSqlRecord> Tdbhouse::printRows(const QString &reportName, const QVariant &linkValue)
{
    renewConnection();
    for (const PrintDataSet &s : printDataSets()) {
        if (s.reportName != reportName && s.dataSet != reportName)
            continue;
        QString sql = s.sql;
        if (!s.master.isEmpty())
            sql += QStringLiteral(" where %1 = :link").arg(s.link);
        if (!s.order.isEmpty())
            sql += QStringLiteral(" order by ") + s.order;
        QSqlQuery q(db());
        q.setForwardOnly(true);
        if (!q.prepare(sql))
            throw DbError(errorText(q.lastError()));
        if (!s.master.isEmpty())
            q.bindValue(QStringLiteral(":link"), linkValue);
        if (!q.exec())
            throw DbError(errorText(q.lastError()));
        QList<QSqlRecord> rows;
        while (q.next())
            rows << q.record();
        return rows;
    }
    throw DbError(QStringLiteral("没有数据集 %1").arg(reportName));
}

void execSql(Tdbhouse *house, const QString &sql, const QVariantMap &binds)
{
    Query &q = house->q(QStringLiteral("qkqt"));
    q.setSql(sql);
    for (auto it = binds.begin(); it != binds.end(); ++it)
        q.bind(it.key(), it.value());
    q.exec();
}
