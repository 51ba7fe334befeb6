/*
 * Gives each test a throwaway program folder and a database of its own, then logs in as admin. The
 * database is a SQLite file, or, when QH_TEST_ENGINE is "postgresql", a per-process database on a
 * test server. A Fixture installs its settings and house as the program's globals for its
 * lifetime. The server database is created on first use, emptied of tables by every later Fixture,
 * and dropped when the application ends. The query helpers all run through the house's named
 * queries. refuse and allow add and remove a trigger that makes one kind of write to a table fail.
 */
#include "fixture.h"

#include "shell/password.h"
#include "store/schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace {
// An unset variable gives empty text.
QString env(const char *name)
{
    return QString::fromLocal8Bit(qgetenv(name));
}

// A connection of the fixture's own to the server (database db), for making and emptying the
// test program's database.
QSqlDatabase serverConnection(const QString &name, const QString &db)
{
    // A connection of this name is reused without opening it if it is already registered;
    // otherwise a QPSQL one is added. The host, port, user and database are set again on every
    // call.
    QSqlDatabase d = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false)
                                                  : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    d.setHostName(env("QH_PG_HOST"));
    // When QH_PG_PORT is empty, PostgreSQL's default port 5432 is used.
    d.setPort(env("QH_PG_PORT").isEmpty() ? 5432 : env("QH_PG_PORT").toInt());
    d.setUserName(env("QH_PG_USER"));
    d.setDatabaseName(db);
    if (!d.isOpen()) {
        // A failed open stops the whole test program, since no test can run without the server.
        if (!d.open())
            qFatal("test server %s: %s", qPrintable(db), qPrintable(d.lastError().text()));
        // This is set only when the connection is freshly opened. It hides the notices that the
        // "if exists" and "cascade" statements would print.
        QSqlQuery(d).exec(QStringLiteral("set client_min_messages = warning"));
    }
    return d;
}

void serverExec(QSqlDatabase d, const QString &sql)
{
    QSqlQuery q(d);
    if (!q.exec(sql))
        qFatal("test server: %s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
}

QString &testDatabase()
{
    // The name lives in a function-local static and outlives each Fixture. Empty text means no
    // server database has been made yet.
    static QString name;
    return name;
}

void dropTestDatabase()
{
    // SQLite runs never set the name, so for them there is nothing to drop.
    if (testDatabase().isEmpty())
        return;
    {
        QSqlDatabase own = QSqlDatabase::database(QStringLiteral("fixture-own"), false);
        own.close();
        QSqlDatabase d = serverConnection(QStringLiteral("fixture-maintenance"), QStringLiteral("postgres"));
        QSqlQuery(d).exec(QStringLiteral("drop database if exists %1 with (force)").arg(testDatabase()));
        d.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fixture-own"));
    QSqlDatabase::removeDatabase(QStringLiteral("fixture-maintenance"));
    testDatabase().clear();
}

// The test program's database on the server, made on first use and empty of tables after
// each call (the fixture's database is made anew by the program's first start on it).
QString emptyTestDatabase()
{
    if (testDatabase().isEmpty()) {
        // The name is built from the application name and the process id, so that parallel test
        // programs never share a database. For example, an application named test_x with pid 4242
        // gives qh_test_x_4242. Any character outside a–z, 0–9 and '_' becomes '_', which keeps
        // the name a plain SQL identifier.
        QString name = QStringLiteral("qh_%1_%2").arg(QCoreApplication::applicationName().toLower()).arg(QCoreApplication::applicationPid());
        name.replace(QRegularExpression(QStringLiteral("[^a-z0-9_]")), QStringLiteral("_"));
        QSqlDatabase d = serverConnection(QStringLiteral("fixture-maintenance"), QStringLiteral("postgres"));
        // A leftover database with the same name is dropped first. The new one is created from
        // template0, which PostgreSQL requires when the encoding is chosen explicitly.
        serverExec(d, QStringLiteral("drop database if exists %1 with (force)").arg(name));
        serverExec(d, QStringLiteral("create database %1 encoding 'UTF8' template template0").arg(name));
        d.close();
        testDatabase() = name;
        // The drop is registered once, and it runs when the QCoreApplication is destroyed.
        qAddPostRoutine(dropTestDatabase);
    }
    QSqlDatabase d = serverConnection(QStringLiteral("fixture-own"), testDatabase());
    // Dropping and recreating the public schema gives every Fixture after the first an empty
    // database as well.
    serverExec(d, QStringLiteral("drop schema if exists public cascade"));
    serverExec(d, QStringLiteral("create schema public"));
    return testDatabase();
}
} // namespace

bool Fixture::onServer()
{
    // Only the exact text "postgresql" selects the server. Any other value, or none, means SQLite.
    return env("QH_TEST_ENGINE") == QLatin1String("postgresql");
}

QString Fixture::missingServer()
{
    // A SQLite run never lacks anything. A server run returns the first missing requirement as
    // text.
    if (!onServer())
        return {};
    if (env("QH_PG_HOST").isEmpty() || env("QH_PG_USER").isEmpty())
        return QStringLiteral("QH_TEST_ENGINE=postgresql but no test server: set QH_PG_HOST and QH_PG_USER "
                              "(scripts/test.sh starts one with scripts/pgtest.sh)");
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
        return QStringLiteral("QH_TEST_ENGINE=postgresql but Qt's QPSQL driver is missing (libqt6sql6-psql)");
    return {};
}

Fixture::Fixture(const QString &adminPassword)
{
    // The temporary folder's name holds a space and non-Latin characters, so every path the
    // program builds carries them. QTemporaryDir removes the folder when the Fixture is destroyed.
    m_tmp = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/qh 测试-XXXXXX"));
    QVERIFY2(m_tmp->isValid(), "temporary folder");
    // Hashes at the lowest cost: a fresh database and every operator would otherwise spend a
    // login's time each. The program's own cost is tested where it matters.
    password::setCost(kTestPasswordCost);
    // programDir ends with '/', and the code here and in the tests appends to it directly.
    programDir = m_tmp->path() + QStringLiteral("/程序 目录/");
    QDir().mkpath(programDir);
    databaseFile = programDir + Tdbhouse::databaseRelativePath();
    iniFile = programDir + QStringLiteral("qinghe.ini");
    settings = new TGlobal(iniFile);
    settings->strautopath = programDir + QStringLiteral("backup");
    QString error;
    // On the server the schema cannot be made in advance. The initializer runs when the house
    // opens the empty database and turns any failure into a DbError.
    if (onServer()) {
        if (!missingServer().isEmpty())
            qFatal("%s", qPrintable(missingServer()));
        settings->db_engine = QStringLiteral("postgresql");
        settings->db_host = env("QH_PG_HOST");
        settings->db_port = env("QH_PG_PORT");
        settings->db_user = env("QH_PG_USER");
        settings->db_name = emptyTestDatabase();
        Tdbhouse::setInitializer([adminPassword](QSqlDatabase db) {
            QString why;
            if (!schema::createInEmptyDatabase(db, adminPassword, &why))
                throw DbError(why);
        });
    } else if (!schema::createDeliveredDatabase(databaseFile, adminPassword, &error)) {
        qFatal("fixture database: %s", qPrintable(error));
    }
    global = settings;
    // The upgrade and session-table hooks are set before the house is created and opened.
    Tdbhouse::setUpgrade(schema::upgrade);
    Tdbhouse::setSessionTables(schema::createSessionTables);
    house = new Tdbhouse;
    if (!house->open(programDir, &error))
        qFatal("fixture open: %s", qPrintable(error));
    dbhouse = house;
    // Every test starts logged in as admin.
    loginAs(QStringLiteral("admin"));
}

Fixture::~Fixture()
{
    // The global pointers are cleared before the objects they point at are deleted.
    dbhouse = nullptr;
    delete house;
    global = nullptr;
    // The settings are not saved here: a test that wants the file calls save() itself.
    settings->strautopath.clear();
    QFile::remove(iniFile);
    delete settings;
    // The session is reset and the server initializer cleared, so that the next Fixture, on either
    // engine, starts with neither.
    session() = Session{};
    Tdbhouse::setInitializer({});
}

void Fixture::addOperator(const QString &dm, const QString &name, const QString &userid, const QString &plainPassword)
{
    // The new operator gets yfjejx 1, the parts warehouse, and a password hashed at the test cost.
    exec(QStringLiteral("insert into userk (dm, loginuser, pd, userid, yfjejx, ckmc) values (:dm, :n, :pd, :u, 1, '配件仓库')"),
         {{"dm", dm}, {"n", name}, {"pd", password::hash(plainPassword)}, {"u", userid}});
}

void Fixture::loginAs(const QString &dm)
{
    Query &q = house->qcx();
    q.setSql(QStringLiteral("select * from userk where dm=:dm"));
    q.bind(QStringLiteral("dm"), dm);
    q.open();
    Session &s = session();
    // The session is reset before it is filled, so nothing lingers from the previous login. An
    // unknown code leaves the fields empty and loggedIn false.
    s = Session{};
    s.dm = q.str(QStringLiteral("dm"));
    s.loginuser = q.str(QStringLiteral("loginuser"));
    s.userid = q.str(QStringLiteral("userid"));
    s.ckmc = q.str(QStringLiteral("ckmc"));
    s.loggedIn = !q.isEmpty();
    q.close();
}

void Fixture::exec(const QString &sql, const QVariantMap &binds)
{
    execSql(house, sql, binds);
}

QVariant Fixture::scalar(const QString &sql, const QVariantMap &binds)
{
    // This shares the "qtx" query with texts and rowsText. The value comes from the first column;
    // a statement that returns no columns gives a null QVariant.
    Query &q = house->q(QStringLiteral("qtx"));
    q.setSql(sql);
    for (auto it = binds.begin(); it != binds.end(); ++it)
        q.bind(it.key(), it.value());
    q.open();
    const QStringList names = q.fieldNames();
    const QVariant v = names.isEmpty() ? QVariant() : q.value(names.first());
    q.close();
    return v;
}

int Fixture::count(const QString &table, const QString &where, const QVariantMap &binds)
{
    // The condition is appended as it stands, and binds fill its placeholders. For example,
    // count("x_llr", "llr='A'") runs "select count(*) as n from x_llr where llr='A'".
    return scalar(QStringLiteral("select count(*) as n from ") + table + (where.isEmpty() ? QString() : QStringLiteral(" where ") + where),
                  binds)
        .toInt();
}

QStringList Fixture::texts(const QString &sql, const QVariantMap &binds)
{
    Query &q = house->q(QStringLiteral("qtx"));
    q.setSql(sql);
    for (auto it = binds.begin(); it != binds.end(); ++it)
        q.bind(it.key(), it.value());
    q.open();
    const QStringList names = q.fieldNames();
    QStringList out;
    // Each row contributes the text of its first column, in the order the query returns them.
    for (q.first(); !q.eof(); q.next())
        out << q.str(names.value(0));
    q.close();
    return out;
}

namespace {
QString refusalName(const QString &table, const QString &event)
{
    // refuse and allow build the same lowercased name, so only one refusal per table and event can
    // exist at a time.
    return QStringLiteral("qh_refuse_%1_%2").arg(table.toLower(), event.toLower());
}
} // namespace

void Fixture::refuse(const QString &table, const QString &event, const QString &message)
{
    const QString name = refusalName(table, event);
    QString quoted = message;
    // Single quotes are doubled so that the message stays one SQL string literal.
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    if (!house->onServer()) {
        // The SQLite trigger aborts every such write with the message, and it needs only one
        // statement.
        exec(QStringLiteral("create trigger %1 before %2 on %3 begin select raise(abort, '%4'); end").arg(name, event, table, quoted));
        return;
    }
    // PostgreSQL's trigger runs a function; its body holds semicolons, which the data session
    // refuses in one statement, so both go straight to the connection.
    QSqlQuery q(house->db());
    // Both statements fail every row without a condition. The function must exist before the
    // trigger that calls it.
    const QStringList statements = {
        QStringLiteral("create function %1() returns trigger language plpgsql as $f$ begin raise exception '%2'; end $f$").arg(name, quoted),
        QStringLiteral("create trigger %1 before %2 on %3 for each row execute function %1()").arg(name, event, table),
    };
    for (const QString &sql : statements)
        if (!q.exec(sql))
            qFatal("refuse %s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
}

void Fixture::allow(const QString &table, const QString &event)
{
    const QString name = refusalName(table, event);
    if (!house->onServer()) {
        exec(QStringLiteral("drop trigger %1").arg(name));
        return;
    }
    QSqlQuery q(house->db());
    // The trigger is dropped before its function, because PostgreSQL will not drop a function that
    // a trigger still uses.
    for (const QString &sql : {QStringLiteral("drop trigger %1 on %2").arg(name, table), QStringLiteral("drop function %1()").arg(name)})
        if (!q.exec(sql))
            qFatal("allow %s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
}
