/*
 * Runs the PostgreSQL command-line tools as child processes and opens extra Qt SQL connections to
 * other databases on the same server. dump writes to a .tmp file beside the target, reads it back
 * with pg_restore --list through isProgramDump, and only then moves it into place. restore checks
 * the file, refuses while other workstations are listed, and creates a fresh database from the
 * "postgres" maintenance database. It restores into that database in one transaction and compares
 * its tables and columns with schema. It then closes the session, swaps the names with two
 * renames, and reopens the session. claimClosingHour uses an insert into x_bfjl as a one-per-hour
 * claim.
 */
#include "serverbackup.h"

#include "store/schema.h"

#include "shell/sqldialect.h"
#include "shell/workstations.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QUuid>

namespace {
// One hour. runTool's polling loop kills the tool once this much time has passed.
constexpr int kToolMilliseconds = 60 * 60 * 1000; // a shop's database dumps in seconds; never wait for ever

// The connection options every tool gets; the password comes from ~/.pgpass or PGPASSWORD as
// for the program itself.
QStringList connectionArguments(const ServerSettings &server, const QString &database)
{
    // Empty settings add no option, so the tool falls back to its own defaults and environment.
    // --no-password makes the tool fail instead of waiting for a terminal prompt that nobody can
    // answer.
    QStringList args;
    if (!server.host.isEmpty())
        args << QStringLiteral("--host=") + server.host;
    if (!server.port.isEmpty())
        args << QStringLiteral("--port=") + server.port;
    if (!server.user.isEmpty())
        args << QStringLiteral("--username=") + server.user;
    args << QStringLiteral("--no-password") << QStringLiteral("--dbname=") + database;
    return args;
}

QString toolPath(const QString &name)
{
    // Looks on PATH first, then in one fixed PostgreSQL bin directory; an empty result means the
    // tool is missing.
    const QString found = QStandardPaths::findExecutable(name);
    if (!found.isEmpty())
        return found;
    return QStandardPaths::findExecutable(name, {QStringLiteral("/usr/lib/postgresql/15/bin")});
}

// Runs a PostgreSQL tool to its end. False with what it said in *error.
bool runTool(const ServerSettings &server, const QString &name, const QStringList &args, QString *error,
             QByteArray *output = nullptr)
{
    const QString path = toolPath(name);
    if (path.isEmpty()) {
        *error = QStringLiteral("本机没有 PostgreSQL 的工具 %1（Debian 软件包 postgresql-client-15）。").arg(name);
        return false;
    }
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The sslmode setting reaches the tool through PGSSLMODE in the copied system environment,
    // which the tools read.
    if (!server.sslmode.isEmpty())
        env.insert(QStringLiteral("PGSSLMODE"), server.sslmode);
    p.setProcessEnvironment(env);
    p.start(path, args);
    // False when the executable cannot be launched at all; in that case no output is read.
    if (!p.waitForStarted()) {
        *error = QStringLiteral("无法运行 %1：%2").arg(path, p.errorString());
        return false;
    }
    // Read as it comes, so a long listing never fills the pipe and stalls the tool.
    QByteArray out;
    QByteArray err;
    QElapsedTimer clock;
    clock.start();
    // Polls every 200 ms and drains both pipes on each pass; the clock check gives up after
    // kToolMilliseconds.
    while (!p.waitForFinished(200)) {
        out += p.readAllStandardOutput();
        err += p.readAllStandardError();
        if (clock.elapsed() > kToolMilliseconds) {
            // kill, then wait, so the process has ended before the function returns.
            p.kill();
            p.waitForFinished();
            *error = QStringLiteral("%1 超时没有结束。").arg(name);
            return false;
        }
    }
    out += p.readAllStandardOutput();
    err += p.readAllStandardError();
    // Standard output is handed back even when the tool then turns out to have failed.
    if (output)
        *output = out;
    // A crash or a nonzero exit code is a failure; the message is stderr decoded as local 8-bit
    // text.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *error = QStringLiteral("%1 出错：%2").arg(name, QString::fromLocal8Bit(err).trimmed());
        return false;
    }
    return true;
}

QString quoted(const QString &name)
{
    // Doubles each embedded quote, so ab"c becomes "ab""c". The names go into create, alter and
    // drop database statements, which cannot take bind values.
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// A connection of its own to another database of the same server (the maintenance database
// "postgres" for renaming, or the restored copy for its check).
class SideConnection {
public:
    // A UUID in the connection name keeps each side connection apart from every other one and from
    // the session's own connection.
    SideConnection(const ServerSettings &server, const QString &database)
        : m_name(QStringLiteral("qh_side_") + QUuid::createUuid().toString(QUuid::Id128))
    {
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
        d.setHostName(server.host);
        // Port 5432 when none is set. A port that is not a number becomes 0 through toInt.
        d.setPort(server.port.isEmpty() ? 5432 : server.port.toInt());
        d.setDatabaseName(database);
        d.setUserName(server.user);
        // A ten-second connect timeout, so an unreachable server fails quickly instead of hanging
        // the window.
        QStringList options{QStringLiteral("connect_timeout=10")};
        if (!server.sslmode.isEmpty())
            options << QStringLiteral("sslmode=") + server.sslmode;
        d.setConnectOptions(options.join(QLatin1Char(';')));
        m_open = d.open();
        if (!m_open)
            m_error = d.lastError().text();
    }
    // The inner scope drops this QSqlDatabase handle before removeDatabase. Qt warns when a
    // connection is removed while a handle to it still exists.
    ~SideConnection()
    {
        {
            QSqlDatabase d = QSqlDatabase::database(m_name, false);
            d.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    bool isOpen() const { return m_open; }
    QString error() const { return m_error; }
    // Looks the connection up by name without trying to open it again.
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }
    bool exec(const QString &sql, QString *error)
    {
        QSqlQuery q(db());
        if (q.exec(sql))
            return true;
        *error = q.lastError().text();
        return false;
    }

private:
    QString m_name;
    bool m_open = false;
    QString m_error;
};

// Every table of the program with every column it uses, and no table of anything else.
bool holdsTheProgramsTables(QSqlDatabase db, QString *why)
{
    // Two passes over lowercased table names. The first fails on any table the schema does not
    // list. The second fails on any schema table that is missing, and on any schema column missing
    // from that table. The column match is case-sensitive.
    const SqlDialect &dialect = SqlDialect::postgresql();
    QSqlQuery q(db);
    if (!q.exec(dialect.tableNamesQuery())) {
        *why = q.lastError().text();
        return false;
    }
    QSet<QString> have;
    while (q.next())
        have.insert(q.value(0).toString().toLower());
    QSet<QString> ours;
    for (const QString &t : schema::tableNames())
        ours.insert(t.toLower());
    for (const QString &t : std::as_const(have))
        if (!ours.contains(t)) {
            *why = QStringLiteral("其中有不属于本程序的表 %1").arg(t);
            return false;
        }
    for (const QString &t : schema::tableNames()) {
        if (!have.contains(t.toLower())) {
            *why = QStringLiteral("缺少表 %1").arg(t);
            return false;
        }
        const QStringList columns = dialect.columnNames(db, t);
        for (const QString &c : schema::columnNames(t))
            if (!columns.contains(c)) {
                *why = QStringLiteral("表 %1 缺少列 %2").arg(t, c);
                return false;
            }
    }
    return true;
}
} // namespace

// A database named garage gives "garage.dump".
QString serverbackup::fileName(const ServerSettings &server)
{
    return server.database + QStringLiteral(".dump");
}

QString serverbackup::hourlyFileName(const ServerSettings &server, const QDateTime &now)
{
    // A zero-padded stamp, so the hourly files of one database sort by name in hour order.
    return now.toString(QStringLiteral("yyyyMMddHH")) + fileName(server);
}

bool serverbackup::claimClosingHour(const ServerSettings &server, const QDateTime &now, const QString &computer,
                                    const QString &operatorName)
{
    // A fixed connection name, removed again at the end, so each call starts from a new
    // connection.
    const QString connection = QStringLiteral("qinghe-closing-hour");
    // True by default: when no connection opens, the caller still tries the dump, and that dump
    // reports its own failure.
    bool mine = true;
    {
        QString error;
        QSqlDatabase db = Tdbhouse::connectToServer(connection, server, &error);
        if (db.isOpen()) {
            const QString hour = now.toString(QStringLiteral("yyyyMMddHH"));
            QSqlQuery q(db);
            q.prepare(QStringLiteral("insert into x_bfjl (bfsj, jsj, czy, rq) values (?, ?, ?, ?)"));
            q.addBindValue(hour);
            q.addBindValue(computer);
            q.addBindValue(operatorName);
            q.addBindValue(now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
            if (!q.exec()) {
                // The unique hour refused the row when another PC took it first (also in the
                // same instant); any other failure leaves the dump to this PC.
                QSqlQuery taken(db);
                taken.prepare(QStringLiteral("select count(*) from x_bfjl where bfsj = ?"));
                taken.addBindValue(hour);
                // Only a row for this hour that already exists takes the dump away. If the count
                // query itself fails, mine stays false only when that query returns a positive
                // count, so any other failure leaves it true.
                mine = !(taken.exec() && taken.next() && taken.value(0).toLongLong() > 0);
            }
            // The query is finished and the database closed inside the scope, before
            // removeDatabase runs outside it.
            q.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return mine;
}

bool serverbackup::dump(const ServerSettings &server, const QString &file, QString *error)
{
    QString problem;
    const QString tmp = file + QStringLiteral(".tmp");
    // Clears a .tmp left over from an earlier run, so pg_dump writes into an empty place.
    QFile::remove(tmp);
    QStringList args = connectionArguments(server, server.database);
    // The custom format is the one pg_restore can list and restore. --no-owner leaves ownership
    // statements out of the dump.
    args << QStringLiteral("--format=custom") << QStringLiteral("--no-owner") << QStringLiteral("--file=") + tmp;
    QString why;
    // Each branch runs only if the one before it succeeded. problem keeps the first failure, and
    // an empty problem means success.
    if (!runTool(server, QStringLiteral("pg_dump"), args, &problem)) {
        // nothing else to do: the message says it
    } else if (!isProgramDump(tmp, &why)) {
        problem = QStringLiteral("备份文件无法读回：") + why;
    } else if (QFile::exists(file) && !QFile::remove(file)) {
        problem = QStringLiteral("无法替换原有备份 %1").arg(QDir::toNativeSeparators(file));
    } else if (!QFile::rename(tmp, file)) {
        problem = QStringLiteral("无法写入 %1").arg(QDir::toNativeSeparators(file));
    }
    // The .tmp is removed in every case. After a successful rename it no longer exists, so this
    // call then has no effect.
    QFile::remove(tmp);
    if (!problem.isEmpty()) {
        if (error)
            *error = problem;
        return false;
    }
    return true;
}

bool serverbackup::isProgramDump(const QString &file, QString *why)
{
    QString error;
    QByteArray listing;
    // The file must exist before pg_restore is run. The empty settings matter because --list only
    // reads the file and makes no connection.
    if (!QFileInfo(file).isFile()) {
        *why = QStringLiteral("找不到文件 %1").arg(QDir::toNativeSeparators(file));
        return false;
    }
    if (!runTool({}, QStringLiteral("pg_restore"), {QStringLiteral("--list"), file}, &error, &listing)) {
        *why = QStringLiteral("不是 PostgreSQL 的备份文件，或已损坏。\n") + error;
        return false;
    }
    // Lines of the listing such as "215; 1259 16386 TABLE public wx_khwxb postgres".
    QSet<QString> tables;
    // In the sample line in the comment above, the words are "215;" "1259" "16386" "TABLE"
    // "public" "wx_khwxb" "postgres". TABLE is at index 3, and index 5 holds wx_khwxb.
    for (const QByteArray &line : listing.split('\n')) {
        const QList<QByteArray> words = line.simplified().split(' ');
        const int at = words.indexOf("TABLE");
        if (at > 0 && at + 2 < words.size() && words.at(at - 1) != "DATA")
            tables.insert(QString::fromUtf8(words.at(at + 2)).toLower());
    }
    // Only checks that each schema table is present. Extra names in the set and column lists are
    // not checked here; the restored copy gets those checks later.
    for (const QString &t : schema::tableNames())
        if (!tables.contains(t.toLower())) {
            *why = QStringLiteral("备份文件中没有本程序的表 %1").arg(t);
            return false;
        }
    return true;
}

bool serverbackup::restore(Tdbhouse &house, const ServerSettings &server, const QString &file, QString *kept,
                           QString *error)
{
    // Stores the text in error when the caller gave a pointer and returns false, so every step can
    // end with return fail(...).
    const auto fail = [&](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    QString why;
    if (!isProgramDump(file, &why))
        return fail(why);
    QList<Workstation> others;
    try {
        // Reading the workstation list can throw DbError; the error is turned into an ordinary
        // failure.
        others = workstations::others(house);
    } catch (const DbError &e) {
        return fail(e.message());
    }
    if (!others.isEmpty())
        return fail(QStringLiteral("其他电脑正在使用数据库：%1。请让这些电脑先退出程序，再恢复。")
                        .arg(workstations::describe(others)));

    // A stamp to the second gives names such as "<db>_restore_<yyyyMMddHHmmss>" and
    // "<db>_before_<yyyyMMddHHmmss>", both from the same instant.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
    const QString incoming = server.database + QStringLiteral("_restore_") + stamp;
    const QString before = server.database + QStringLiteral("_before_") + stamp;
    {
        // The maintenance connection lives only in this scope, so it is closed before pg_restore
        // starts.
        SideConnection maintenance(server, QStringLiteral("postgres"));
        if (!maintenance.isOpen())
            return fail(QStringLiteral("无法连接服务器的 postgres 数据库：") + maintenance.error());
        QString problem;
        if (!maintenance.exec(QStringLiteral("create database %1").arg(quoted(incoming)), &problem))
            return fail(QStringLiteral("服务器不允许建立恢复用的数据库（数据库用户需要 CREATEDB 权限）：") + problem);
    }
    // Opens a new maintenance connection each time it is called. A failure to drop is ignored.
    const auto dropIncoming = [&] {
        SideConnection maintenance(server, QStringLiteral("postgres"));
        QString ignored;
        maintenance.exec(QStringLiteral("drop database if exists %1").arg(quoted(incoming)), &ignored);
    };

    QString problem;
    QStringList args = connectionArguments(server, incoming);
    // --single-transaction together with --exit-on-error makes the first error roll back
    // everything. The empty copy is then dropped.
    args << QStringLiteral("--no-owner") << QStringLiteral("--single-transaction") << QStringLiteral("--exit-on-error") << file;
    if (!runTool(server, QStringLiteral("pg_restore"), args, &problem)) {
        dropIncoming();
        return fail(problem);
    }
    {
        // The copy's connection closes at the end of this scope, so nothing of this program still
        // holds the incoming database when the renames run.
        SideConnection copy(server, incoming);
        if (!copy.isOpen()) {
            problem = copy.error();
        } else if (!holdsTheProgramsTables(copy.db(), &why)) {
            problem = QStringLiteral("恢复出的数据库不是本程序的数据库：") + why;
        }
    }
    if (!problem.isEmpty()) {
        dropIncoming();
        return fail(problem);
    }

    // The swap: this program lets go of the live database, and the two renames run while no
    // other program is connected (checked by the server: a rename of a database in use fails).
    house.close();
    {
        // First rename fails: the live database keeps its name. Second rename fails: the live
        // database is renamed back from before; that rollback's own error goes into why and is not
        // reported. In both cases problem holds the reason.
        SideConnection maintenance(server, QStringLiteral("postgres"));
        if (!maintenance.isOpen())
            problem = maintenance.error();
        else if (!maintenance.exec(QStringLiteral("alter database %1 rename to %2").arg(quoted(server.database), quoted(before)), &problem))
            problem = QStringLiteral("其他程序仍连接着数据库，无法替换：") + problem;
        else if (!maintenance.exec(QStringLiteral("alter database %1 rename to %2").arg(quoted(incoming), quoted(server.database)), &problem))
            maintenance.exec(QStringLiteral("alter database %1 rename to %2").arg(quoted(before), quoted(server.database)), &why);
    }
    QString reopenError;
    // The session is reopened whatever the swap did, so it is back on whichever database now has
    // the live name.
    const bool reopened = house.openServer(server, &reopenError);
    if (!problem.isEmpty()) {
        // Reached only on a failed swap; the incoming copy is dropped and the live database still
        // has its name.
        dropIncoming();
        return fail(problem);
    }
    // After a successful swap, a failed reopen still returns false, and *kept is not set.
    if (!reopened)
        return fail(reopenError);
    if (kept)
        *kept = before;
    return true;
}
