// Data session: the one connection, the named query objects, the print data sets.
#include "dbware.h"

#include "dbvalues.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQueryModel>
#include <QUuid>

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

// ---------------------------------------------------------------- Query

Query::Query(const QString &name, Tdbhouse *house) : m_name(name), m_house(house) {}

Query::~Query() = default;

void Query::close()
{
    m_rows.clear();
    m_pos = 0;
    m_open = false;
    m_modelCount = -1;
    if (m_model)
        m_model->clear();
}

void Query::clear()
{
    m_lines.clear();
    m_binds.clear();
}

void Query::add(const QString &line)
{
    m_lines << line;
}

void Query::setSql(const QString &sql)
{
    close();
    clear();
    add(sql);
}

void Query::bind(const QString &param, const QVariant &value)
{
    QString p = param.startsWith(QLatin1Char(':')) ? param : QLatin1Char(':') + param;
    // An empty text is stored and compared as empty text, never as NULL: a blank item number
    // must still match itself. Only an invalid QVariant binds NULL.
    const QVariant v = (value.typeId() == QMetaType::QString && value.toString().isNull())
                           ? QVariant(QStringLiteral(""))
                           : value;
    for (auto &b : m_binds)
        if (b.first == p) {
            b.second = v;
            return;
        }
    m_binds.append({p, v});
}

QSqlQuery &Query::prepared()
{
    if (!m_house->isOpen())
        throw DbError(QStringLiteral("数据库未打开"));
    const QString text = sql();
    if (m_stmtSql.isEmpty() || m_stmtSql != text) {
        m_stmt = QSqlQuery(m_house->db());
        m_stmt.setForwardOnly(true);
        m_stmtSql.clear();
        if (!m_stmt.prepare(text)) {
            const QString e = errorText(m_stmt.lastError());
            m_stmt = QSqlQuery();
            throw DbError(e);
        }
        m_stmtSql = text;
    }
    for (const auto &b : m_binds)
        m_stmt.bindValue(b.first, b.second);
    return m_stmt;
}

void Query::open()
{
    close();
    QSqlQuery &q = prepared();
    if (!q.exec()) {
        const QString e = errorText(q.lastError());
        release();
        throw DbError(e);
    }
    while (q.next())
        m_rows.append(q.record());
    q.finish();
    m_open = true;
    m_pos = 0;
}

void Query::exec()
{
    close();
    QSqlQuery &q = prepared();
    if (!q.exec()) {
        const QString e = errorText(q.lastError());
        release();
        throw DbError(e);
    }
    m_affected = q.numRowsAffected();
    m_lastInsertId = q.lastInsertId();
    q.finish();
}

void Query::openModel()
{
    close();
    // The model keeps its own statement (it stays open while rows are pending), so this one
    // is prepared apart from the cached statement of open()/exec().
    if (!m_house->isOpen())
        throw DbError(QStringLiteral("数据库未打开"));
    QSqlQuery q(m_house->db());
    if (!q.prepare(sql()))
        throw DbError(errorText(q.lastError()));
    for (const auto &b : m_binds)
        q.bindValue(b.first, b.second);
    if (!q.exec())
        throw DbError(errorText(q.lastError()));
    model()->setQuery(std::move(q));
    m_open = true;
}

void Query::insertRow(const QString &table, const Columns &values)
{
    QStringList columns, params;
    for (const auto &c : values) {
        columns << c.first;
        params << QLatin1Char(':') + c.first;
    }
    setSql(QStringLiteral("insert into %1(%2)").arg(table, columns.join(QLatin1Char(','))));
    add(QStringLiteral(" values(%1)").arg(params.join(QLatin1Char(','))));
    for (const auto &c : values)
        bind(c.first, c.second);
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
        QSqlQuery c(m_house->db());
        c.setForwardOnly(true);
        if (!c.prepare(QStringLiteral("select count(*) from (%1)").arg(counted)))
            throw DbError(errorText(c.lastError()));
        for (const auto &b : m_binds)
            c.bindValue(b.first, b.second);
        if (!c.exec() || !c.next())
            throw DbError(errorText(c.lastError()));
        m_modelCount = c.value(0).toInt();
    }
    return m_modelCount;
}

void Query::release()
{
    close();
    m_stmt = QSqlQuery();
    m_stmtSql.clear();
}

QVariant Query::value(const QString &field) const
{
    if (m_pos < 0 || m_pos >= m_rows.size())
        return {};
    const QSqlRecord &r = m_rows.at(m_pos);
    const int i = r.indexOf(field);
    return i < 0 ? QVariant() : r.value(i);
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
    QStringList names;
    if (!m_rows.isEmpty())
        for (int i = 0; i < m_rows.first().count(); ++i)
            names << m_rows.first().fieldName(i);
    return names;
}

QSqlQueryModel *Query::model()
{
    if (!m_model)
        m_model = new QSqlQueryModel(m_house);
    return m_model;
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
        // document numbers
        "cx", "qlsh",
        // operators and rights
        "userk", "quserk", "pub", "qed", "funk", "subfunk", "yhgrant",
        // window result sets
        "qwxcx", "qwxxmbd", "qwxpjbd", "qwxcxpj", "qwxcxxm", "qwxhz", "qdckh", "qdcxm", "qdcspxx", "qdckc",
        "qdcr", "qkhcx", "qkhr", "qygcx", "qspcx", "qspxxcx", "qxsckcx", "qjhcx", "qjhlsb", "qpdcx", "qck",
        "qkccx", "qckcx", "qcklsb", "qwx", "qzm", "qbz", "qwxlb", "qllr", "qzy", "qzqk", "qhkmxcx", "qyfhz",
        "qzhcx", "qllcx", "qllmx", "qnjcx", "qbxcx", "qbxdq", "qnjdq", "qhfcx", "qtccx", "qtctj", "qsrcx",
        "qxhmx", "qtp", "qdctp",
        // own slots of windows that would otherwise share one with another open window
        "qwxcxdc", "qjcsj", "qyskxm", "qyskpj", "qyfmxcx", "qyfjhmx",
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
    m_connection = QStringLiteral("adoacccon-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    for (const QString &n : queryNames())
        m_queries.insert(n, new Query(n, this));
}

Tdbhouse::~Tdbhouse()
{
    close();
    qDeleteAll(m_queries);
    m_queries.clear();
    for (QObject *c : children())
        delete c; // query models hold the connection
    QSqlDatabase::removeDatabase(m_connection);
}

QSqlDatabase Tdbhouse::db() const
{
    return QSqlDatabase::database(m_connection, false);
}

bool Tdbhouse::isOpen() const
{
    return db().isOpen();
}

bool Tdbhouse::open(const QString &programDir, QString *error)
{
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
} // namespace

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
    // A usable database of this program opens and has its tables; anything else is refused.
    QSqlQuery q(d);
    QStringList have;
    if (q.exec(QStringLiteral("select name from sqlite_master where type='table'"))) {
        while (q.next())
            have << q.value(0).toString().toLower();
    } else {
        if (error)
            *error = errorText(q.lastError());
        q.finish();
        d.close();
        return false;
    }
    q.finish();
    for (const QString &t : requiredTables())
        if (!have.contains(t)) {
            if (error)
                *error = QStringLiteral("不是本程序的数据库：缺少表 %1").arg(t);
            d.close();
            return false;
        }
    QSqlQuery pragma(d);
    pragma.exec(QStringLiteral("PRAGMA foreign_keys=OFF"));
    // 32 MB of page cache: the lists of a busy workshop's orders stay in memory.
    pragma.exec(QStringLiteral("PRAGMA cache_size=-32000"));
    pragma.finish();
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
    return true;
}

void Tdbhouse::setUpgrade(std::function<void(QSqlDatabase)> upgrade)
{
    upgradeHook() = std::move(upgrade);
}

void Tdbhouse::close()
{
    for (Query *q : std::as_const(m_queries))
        q->release();
    qDeleteAll(m_connectionObjects);
    m_connectionObjects.clear();
    QSqlDatabase d = db();
    if (d.isOpen()) {
        // Lets SQLite refresh the statistics its query planner uses, cheaply, as it advises.
        QSqlQuery(d).exec(QStringLiteral("PRAGMA optimize"));
        d.close();
    }
    m_depth = 0;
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
    QSqlDatabase d = db();
    if (!d.transaction())
        throw DbError(errorText(d.lastError()));
    m_depth = 1;
    try {
        body();
    } catch (...) {
        m_depth = 0;
        d.rollback();
        throw;
    }
    m_depth = 0;
    if (!d.commit()) {
        const QString e = errorText(d.lastError());
        d.rollback();
        throw DbError(e);
    }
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
