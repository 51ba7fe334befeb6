// Administration operations on the data session: operators, rights, backup and restore,
// initialization, other parameters.
#include "adminops.h"

#include "store/schema.h"

#include <algorithm>
#include <filesystem>
#include <unistd.h>

#include "shell/workstations.h"
#include "shell/dbvalues.h"
#include "shell/dbware.h"
#include "shell/password.h"
#include "shell/session.h"
#include "shell/tglobal.h"
#include "shell/utils.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTemporaryDir>
#include <QUuid>

namespace {
const QString kDbName = QStringLiteral("kqtdemo.mdb");

Query &q(Tdbhouse *house, const char *name)
{
    // Every query here is a named slot of the house, so two calls with the same name share one
    // query object. Each function below closes what it opens before another can reuse the slot.
    return house->q(QString::fromLatin1(name));
}

QString canonical(const QString &path)
{
    QFileInfo fi(path);
    const QString c = fi.canonicalFilePath();
    // canonicalFilePath is empty for a path that does not exist; the cleaned absolute path then
    // still lets two spellings of a new path compare equal.
    return c.isEmpty() ? QDir::cleanPath(fi.absoluteFilePath()) : c;
}
} // namespace

// ---------------------------------------------------------------------------------- login

namespace login {

namespace {
// A hash of an older kind or cost is replaced, now that the typed password is known to be
// right. The login does not depend on it: when the row cannot be written, the old hash stays
// and is replaced at a later login.
void rehash(Tdbhouse *house, const QString &dm, const QString &typed)
{
    // Only DbError is caught; the hash is computed before the update, so the update runs with a
    // complete value.
    try {
        const QString pd = password::hash(typed);
        Query &w = q(house, "qup");
        w.setSql(QStringLiteral("update userk set pd=:pd where dm=:dm"));
        w.bind(QStringLiteral("pd"), pd);
        w.bind(QStringLiteral("dm"), dm);
        w.exec();
    } catch (const DbError &e) {
        qWarning("password hash of %s not replaced: %s", qPrintable(dm), qPrintable(e.message()));
    }
}
} // namespace

LoginResult check(Tdbhouse *house, const QString &code, const QString &typed, QString *message)
{
    // The stock rule is copied from the parameter table at every press.
    params::stockRuleAtIssue(house);

    if (typed.isEmpty() || code.isEmpty()) {
        *message = QStringLiteral("请输和用户名和密码");
        return LoginResult::Refused;
    }
    bool numeric = false;
    // toLongLong must parse the whole text. For example, "1234" passes; "12a4" is refused, and so
    // is a number too large for a long long.
    typed.toLongLong(&numeric);
    if (!numeric) {
        *message = QStringLiteral("密码必须为数字值！");
        return LoginResult::Refused;
    }
    Query &u = q(house, "userk");
    u.setSql(QStringLiteral("select * from userk where dm=:tj1 "));
    u.bind(QStringLiteral("tj1"), code);
    u.open();
    LoginResult result;
    // An unknown code and a wrong password are different messages but the same Failed result. Only
    // an empty field or non-numeric text is Refused.
    if (u.isEmpty()) {
        *message = QStringLiteral("用户或密码输入不对！");
        result = LoginResult::Failed;
    } else if (!password::verify(typed, u.str(QStringLiteral("pd")))) {
        *message = QStringLiteral("口令错误!,请核对后重新输入！");
        result = LoginResult::Failed;
    } else {
        // A rehash failure is only logged, so the login still succeeds with the old hash in place.
        if (password::needsRehash(u.str(QStringLiteral("pd"))))
            rehash(house, u.str(QStringLiteral("dm")), typed);
        Session &s = session();
        s.dm = u.str(QStringLiteral("dm"));
        s.loginuser = u.str(QStringLiteral("loginuser"));
        s.userid = u.str(QStringLiteral("userid"));
        s.ckmc = u.str(QStringLiteral("ckmc"));
        s.loggedIn = true;
        // The other PCs see who works here (the administration windows list them).
        workstations::announce(*house, s.loginuser);
        if (global)
            global->strall = dbv::number(u.num(QStringLiteral("yfjejx")));
        message->clear();
        result = LoginResult::Succeeded;
    }
    u.close();
    return result;
}

} // namespace login

// ------------------------------------------------------------------------------ operators

namespace operators {

QSqlQueryModel *openList(Tdbhouse *house)
{
    Query &g = house->q(kListSlot);
    g.setSql(QStringLiteral("select * from userk "));
    g.openModel();
    return g.model();
}

void closeList(Tdbhouse *house)
{
    house->q(kListSlot).close();
}

QStringList codes(Tdbhouse *house)
{
    Query &c = q(house, "qcx");
    c.setSql(QStringLiteral("select loginuser,dm from userk"));
    c.open();
    QStringList out;
    // Codes in the order the query returns them, with no sort.
    for (c.first(); !c.eof(); c.next())
        out << c.str(QStringLiteral("dm"));
    c.close();
    return out;
}

QString nameOf(Tdbhouse *house, const QString &code)
{
    Query &c = q(house, "qcx");
    c.setSql(QStringLiteral("select loginuser,dm from userk where dm=:tj"));
    c.bind(QStringLiteral("tj"), code);
    c.open();
    // An unknown code gives the value of an empty query for loginuser.
    const QString name = c.str(QStringLiteral("loginuser"));
    c.close();
    return name;
}

QString storedHash(Tdbhouse *house, const QString &dm)
{
    Query &u = q(house, "userk");
    u.setSql(QStringLiteral("select pd from userk where dm=:dm "));
    u.bind(QStringLiteral("dm"), dm);
    u.open();
    const QString pd = u.str(QStringLiteral("pd"));
    u.close();
    return pd;
}

bool passwordIs(Tdbhouse *house, const QString &dm, const QString &plain)
{
    const QString pd = storedHash(house, dm);
    // An empty stored hash never verifies.
    return !pd.isEmpty() && password::verify(plain, pd);
}

namespace {
bool digitsOnly(const QString &text)
{
    // Empty text passes, so an empty password is accepted by checkFields; rename and
    // changePassword rely on empty fields passing.
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}
} // namespace

QString checkFields(const QString &dm, const QString &name, const QString &plainPassword)
{
    if (dm.size() > kCodeMax)
        return QStringLiteral("用户代号最长为%1个字符！").arg(kCodeMax);
    if (name.size() > kNameMax)
        return QStringLiteral("用户姓名最长为%1个字符！").arg(kNameMax);
    // At most 7 characters, each '0'..'9'. For example, "0012345" passes, while "12345678" (8
    // digits) and "12 34" are refused.
    if (plainPassword.size() > 7 || !digitsOnly(plainPassword))
        return QStringLiteral("密码为数字，且最长为7位");
    return {};
}

bool userIdTaken(Tdbhouse *house, const QString &userid, const QString &exceptDm)
{
    Query &u = q(house, "quserk");
    u.setSql(QStringLiteral("select * from userk where userid=:userid"));
    u.bind(QStringLiteral("userid"), userid);
    u.open();
    bool taken = false;
    // A row with this userid counts unless its code equals exceptDm case-insensitively. With an
    // empty exceptDm every matching row counts, as when adding a new operator.
    for (u.first(); !u.eof(); u.next())
        if (exceptDm.isEmpty() || u.str(QStringLiteral("dm")).compare(exceptDm, Qt::CaseInsensitive) != 0)
            taken = true;
    u.close();
    return taken;
}

bool codeTaken(Tdbhouse *house, const QString &dm, const QString &exceptDm)
{
    // An operator being edited may keep their own code, whatever its case, without it counting as
    // taken.
    if (!exceptDm.isEmpty() && dm.compare(exceptDm, Qt::CaseInsensitive) == 0)
        return false;
    Query &u = q(house, "quserk");
    u.setSql(QStringLiteral("select * from userk where dm=:dm"));
    u.bind(QStringLiteral("dm"), dm);
    u.open();
    const bool taken = !u.isEmpty();
    u.close();
    return taken;
}

QStringList warehouses(Tdbhouse *house)
{
    Query &c = q(house, "qcx");
    c.setSql(QStringLiteral("select * from jf_ckb order by ckmc "));
    c.open();
    QStringList names;
    for (c.first(); !c.eof(); c.next())
        names << c.str(QStringLiteral("ckmc"));
    c.close();
    return names;
}

QString defaultWarehouse(Tdbhouse *house)
{
    // value(1) is the second warehouse in ckmc order; with fewer than two warehouses it is an
    // empty string.
    return warehouses(house).value(1);
}

void save(Tdbhouse *house, const QString &originalDm, const QString &dm, const QString &name, const QString &userid,
          const QString &plainPassword)
{
    // Field rules are checked and the password hashed before the transaction, so an invalid entry
    // writes nothing.
    if (const QString why = checkFields(dm, name, plainPassword); !why.isEmpty())
        throw DbError(why);
    const QString ckmc = defaultWarehouse(house);
    const QString pd = password::hash(plainPassword);
    house->transact([&] {
        Query &w = q(house, "qins");
        // An empty originalDm means a new operator. Otherwise the row with the old code is
        // rewritten, including its code. Both paths set yfjejx to 1 and the default warehouse.
        if (originalDm.isEmpty()) {
            w.setSql(QStringLiteral("insert into userk(dm,loginuser,pd,userid,yfjejx,ckmc)"));
            w.add(QStringLiteral(" values(:dm,:loginuser,:pd,:userid,1,:ckmc)"));
        } else {
            w.setSql(QStringLiteral("update userk set dm=:dm,loginuser=:loginuser,pd=:pd,userid=:userid,yfjejx=1,"
                                    "ckmc=:ckmc where dm=:old"));
            w.bind(QStringLiteral("old"), originalDm);
        }
        w.bind(QStringLiteral("dm"), dm);
        w.bind(QStringLiteral("loginuser"), name);
        w.bind(QStringLiteral("pd"), pd);
        w.bind(QStringLiteral("userid"), userid);
        w.bind(QStringLiteral("ckmc"), ckmc);
        w.exec();
        // In the same transaction as the user row, so the rights move to the new code together
        // with the row or not at all.
        if (!originalDm.isEmpty() && originalDm != dm) {
            // The operator keeps the rights granted under the old code.
            Query &r = q(house, "qup");
            r.setSql(QStringLiteral("update yhqxb set loginuser=:dm where loginuser=:old"));
            r.bind(QStringLiteral("dm"), dm);
            r.bind(QStringLiteral("old"), originalDm);
            r.exec();
        }
    });
}

void rename(Tdbhouse *house, const QString &dm, const QString &name)
{
    // The empty password passes checkFields, so only the code and name lengths are checked.
    if (const QString why = checkFields(dm, name, {}); !why.isEmpty())
        throw DbError(why);
    Query &u = q(house, "qup");
    u.setSql(QStringLiteral("update userk set loginuser= :t0 where dm= :dm "));
    u.bind(QStringLiteral("t0"), name);
    u.bind(QStringLiteral("dm"), dm);
    u.exec();
}

bool changePassword(Tdbhouse *house, const QString &dm, const QString &oldPlain, const QString &newPlain)
{
    // The new password is checked before the old one, so a badly formed new password throws
    // DbError even when the old one is wrong.
    if (const QString why = checkFields({}, {}, newPlain); !why.isEmpty())
        throw DbError(why);
    Query &u = q(house, "quserk");
    u.setSql(QStringLiteral("select * from userk where dm= :sm"));
    u.bind(QStringLiteral("sm"), dm);
    u.open();
    // False for an unknown code as well as for a wrong old password; nothing is written in either
    // case.
    const bool ok = !u.isEmpty() && password::verify(oldPlain, u.str(QStringLiteral("pd")));
    u.close();
    if (!ok)
        return false;
    Query &w = q(house, "qup");
    w.setSql(QStringLiteral("update userk set pd=:aaspd where dm=:qdsm"));
    w.bind(QStringLiteral("aaspd"), password::hash(newPlain));
    w.bind(QStringLiteral("qdsm"), dm);
    w.exec();
    return true;
}

int count(Tdbhouse *house)
{
    Query &c = q(house, "qsum");
    c.setSql(QStringLiteral("select count(*) as expr1000 from userk"));
    c.open();
    const int n = int(c.num(QStringLiteral("expr1000")));
    c.close();
    return n;
}

void remove(Tdbhouse *house, const QString &dm)
{
    Query &d = q(house, "qdel");
    d.setSql(QStringLiteral("delete from userk where dm=:dm"));
    d.bind(QStringLiteral("dm"), dm);
    d.exec();
}

bool isSuperUser(const QString &dm)
{
    // Whitespace and case are ignored: " Admin " is the super user.
    return dm.trimmed().compare(QLatin1String("admin"), Qt::CaseInsensitive) == 0;
}

} // namespace operators

// --------------------------------------------------------------------------------- rights

namespace rights {
namespace {
// Rows of an open query as rights, by the two field names.
QList<Right> readRights(Query &s, const char *name, const char *caption)
{
    s.open();
    QList<Right> rows;
    for (s.first(); !s.eof(); s.next())
        rows.append({s.str(QString::fromLatin1(name)), s.str(QString::fromLatin1(caption))});
    s.close();
    return rows;
}

void insertRow(Tdbhouse *house, const QString &user, const Right &r)
{
    Query &i = q(house, "qins");
    i.setSql(QStringLiteral("insert into yhqxb(loginuser,funcename,funccname)"));
    i.add(QStringLiteral(" values(:t0,:t1,:t2)"));
    i.bind(QStringLiteral("t0"), user);
    i.bind(QStringLiteral("t1"), r.name);
    i.bind(QStringLiteral("t2"), r.caption);
    i.exec();
}

void replaceRow(Tdbhouse *house, const QString &user, const QString &name, const QString &caption)
{
    // Revoking first keeps one row per user and name, whatever was granted before.
    revoke(house, user, name);
    insertRow(house, user, {name, caption});
}

QString groupCaption(Tdbhouse *house, const QString &group)
{
    Query &f = q(house, "qy");
    f.setSql(QStringLiteral("select * from fcd where ownerename=:g"));
    f.bind(QStringLiteral("g"), group);
    f.open();
    // An unknown group throws before anything is written for it.
    if (f.isEmpty())
        throw DbError(QStringLiteral("没有这个功能组：%1").arg(group));
    const QString caption = f.str(QStringLiteral("ownercname"));
    f.close();
    return caption;
}
} // namespace

QList<Right> groups(Tdbhouse *house)
{
    Query &f = q(house, "funk");
    f.setSql(QStringLiteral("select * from fcd "));
    return readRights(f, "ownerename", "ownercname");
}

QList<Right> entriesOf(Tdbhouse *house, const QString &group)
{
    Query &s = q(house, "subfunk");
    s.setSql(QStringLiteral("select * from scd where ownerename=:g"));
    s.bind(QStringLiteral("g"), group);
    QList<Right> rows = readRights(s, "funcename", "funccname");
    // The entries in the menu's order, the order the delivered database wrote them in (scd has
    // no key, and neither engine keeps a row order of its own that both share); an entry the
    // menu does not know goes last.
    const auto position = [](const QString &name) {
        // The position is the entry's index in the menu list, or the list's length for an unknown
        // one. For example, with menu [a, b, c] the rows c, x, a sort to a (0), c (2), x (3). The
        // stable sort keeps the query order among entries with equal positions.
        const QList<schema::MenuEntry> &menu = schema::menuEntries();
        for (qsizetype i = 0; i < menu.size(); ++i)
            if (name == QLatin1String(menu.at(i).name))
                return i;
        return menu.size();
    };
    std::stable_sort(rows.begin(), rows.end(),
                     [&](const Right &a, const Right &b) { return position(a.name) < position(b.name); });
    return rows;
}

QList<Right> grantedTo(Tdbhouse *house, const QString &user)
{
    Query &g = q(house, "yhgrant");
    g.setSql(QStringLiteral("select * from yhqxb where loginuser= :tj "));
    g.bind(QStringLiteral("tj"), user);
    return readRights(g, "funcename", "funccname");
}

QStringList grantedNames(Tdbhouse *house, const QString &user)
{
    QStringList names;
    for (const Right &r : grantedTo(house, user))
        names << r.name;
    return names;
}

void grantGroup(Tdbhouse *house, const QString &user, const QString &group)
{
    house->transact([&] {
        // The group row is written along with its entries, each replaced so a repeated grant does
        // not duplicate rows.
        replaceRow(house, user, group, groupCaption(house, group));
        for (const Right &e : entriesOf(house, group))
            replaceRow(house, user, e.name, e.caption);
    });
}

void grantEntry(Tdbhouse *house, const QString &user, const QString &group, const QString &entry)
{
    house->transact([&] {
        // Granting one entry also grants its group. A missing entry throws after the group row was
        // written inside the transaction.
        replaceRow(house, user, group, groupCaption(house, group));
        Query &s = q(house, "qxy");
        s.setSql(QStringLiteral("select * from scd where ownerename=:g and funcename=:e"));
        s.bind(QStringLiteral("g"), group);
        s.bind(QStringLiteral("e"), entry);
        s.open();
        if (s.isEmpty())
            throw DbError(QStringLiteral("没有这个功能：%1").arg(entry));
        const QString caption = s.str(QStringLiteral("funccname"));
        s.close();
        replaceRow(house, user, entry, caption);
    });
}

void grantAll(Tdbhouse *house, const QString &user)
{
    house->transact([&] {
        // Everything the user had is removed first; then each group from fcd and each entry from
        // scd gets one row.
        revokeAll(house, user);
        Query &s = q(house, "qcx");
        s.setSql(QStringLiteral("select * from scd "));
        const QList<Right> entries = readRights(s, "funcename", "funccname");
        for (const QList<Right> &rows : {groups(house), entries})
            for (const Right &r : rows)
                insertRow(house, user, r);
    });
}

void revoke(Tdbhouse *house, const QString &user, const QString &funcename)
{
    Query &d = q(house, "qdel");
    d.setSql(QStringLiteral("delete from yhqxb where funcename=:fdde and loginuser= :user"));
    d.bind(QStringLiteral("fdde"), funcename);
    d.bind(QStringLiteral("user"), user);
    d.exec();
}

void revokeAll(Tdbhouse *house, const QString &user)
{
    Query &d = q(house, "qdel");
    d.setSql(QStringLiteral("delete from yhqxb where loginuser=:ssw2"));
    d.bind(QStringLiteral("ssw2"), user);
    d.exec();
}

} // namespace rights

// --------------------------------------------------------------------------------- backup

namespace backup {

QString liveFile(const QString &programDir)
{
    // The live database file under the program folder.
    return QDir(programDir).filePath(Tdbhouse::databaseRelativePath());
}

QString serverRefusal(const Tdbhouse *house)
{
    // Empty text means the file-based operations may go ahead; a house on a server gets the
    // refusal message instead.
    if (!house || !house->onServer())
        return {};
    return QStringLiteral("数据库在数据库服务器上（设置文件中 db_engine=postgresql），不能按文件复制或覆盖；"
                          "服务器上的数据库用 PostgreSQL 的 pg_dump 备份、pg_restore 恢复（数据备份与恢复窗口会这样做）。");
}

namespace {
// Checks file in place on a read-only connection of its own. Only for a file in rollback mode
// (a private copy): a read-only open of one creates nothing beside it.
bool checkFile(const QString &file, QString *why)
{
    // A unique connection name, so the probe never takes over an open connection. The QSqlDatabase
    // object lives in its own scope because Qt removes a connection only once no handle to it
    // remains.
    const QString name = QStringLiteral("adminprobe-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool sound = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open()) {
            if (why)
                *why = QStringLiteral("文件无法打开\n详细信息：") + db.lastError().text();
        } else {
            sound = schema::verify(db, file, why);
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return sound;
}

bool copyPrivately(const QString &from, const QString &to)
{
    // QFile::copy does not overwrite, so the old target is removed first. The copy is then made
    // owner-only.
    QFile::remove(to);
    return QFile::copy(from, to)
        && QFile::setPermissions(to, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// Reads file through SQLite into copy (in a private folder): the file is copied together with
// its write-ahead log or hot journal, when it has one, and SQLite then applies that to the copy
// as it would to the file itself and leaves one file in rollback mode. Nothing is written
// beside file. False with *why when SQLite cannot read it that way.
bool readPrivately(const QString &file, const QString &copy, QString *why)
{
    const auto fail = [&](const QString &reason) {
        if (why)
            *why = reason;
        return false;
    };
    if (!copyPrivately(file, copy))
        return fail(QStringLiteral("文件无法读取：%1").arg(file));
    // Log and journal files are copied under the copy's own name so SQLite finds them beside the
    // copy.
    for (const char *suffix : {"-wal", "-journal"}) {
        const QString beside = file + QLatin1String(suffix);
        if (QFile::exists(beside) && !copyPrivately(beside, copy + QLatin1String(suffix)))
            return fail(QStringLiteral("文件无法读取：%1").arg(beside));
    }
    const QString name = QStringLiteral("adminread-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QString problem;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(copy);
        if (!db.open()) {
            problem = QStringLiteral("文件无法打开\n详细信息：") + db.lastError().text();
        } else {
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("pragma journal_mode=delete")) || !q.next())
                problem = QStringLiteral("文件不是数据库文件，或已损坏\n详细信息：") + q.lastError().text();
            else if (q.value(0).toString().compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0)
                problem = QStringLiteral("数据库的日志无法并入（日志模式 %1）").arg(q.value(0).toString());
            q.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    // A journal that was not hot (SQLite ignores it) may stay; a log must have been folded in.
    if (problem.isEmpty() && QFile::exists(copy + QStringLiteral("-wal")))
        problem = QStringLiteral("数据库的日志无法并入");
    // True when no problem was found; otherwise fail() stores the reason and returns false.
    return problem.isEmpty() || fail(problem);
}

// Writes a new file to with the bytes of from and the permissions SQLite gives a database the
// program creates (read and write for the owner, never for others, less what the umask
// withholds), whatever permissions from has; the data is on disk when it returns true.
bool installCopy(const QString &from, const QString &to)
{
    QFile in(from);
    QFile out(to);
    // NewOnly refuses an existing file, so any old one is removed first.
    QFile::remove(to);
    if (!in.open(QIODevice::ReadOnly)
        || !out.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                     QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther))
        return false;
    QByteArray block;
    // Copied in blocks of 1 MiB (1 << 20 bytes); a short write stops the copy with false.
    while (!(block = in.read(1 << 20)).isEmpty())
        if (out.write(block) != block.size())
            return false;
    // fsync puts the bytes on disk before the caller renames the file over the live name.
    return !in.error() && out.flush() && ::fsync(out.handle()) == 0;
}
} // namespace

bool isProgramDatabase(const QString &file, QString *why)
{
    QFileInfo fi(file);
    if (!fi.exists() || !fi.isFile()) {
        if (why)
            *why = QStringLiteral("文件不存在：%1").arg(file);
        return false;
    }
    // The file is checked through a private copy in a temporary folder, which is removed with the
    // QTemporaryDir object. The file itself is only read.
    QTemporaryDir work;
    if (!work.isValid()) {
        if (why)
            *why = QStringLiteral("无法建立临时文件夹：%1").arg(work.errorString());
        return false;
    }
    const QString copy = work.filePath(kDbName);
    return readPrivately(fi.absoluteFilePath(), copy, why) && checkFile(copy, why);
}

bool isLiveFolder(const QString &programDir, const QString &folder)
{
    return canonical(folder) == canonical(QFileInfo(liveFile(programDir)).absolutePath());
}

bool isLiveFile(const QString &programDir, const QString &file)
{
    return canonical(file) == canonical(liveFile(programDir));
}

// Copies the live file into folder under the fixed database name. The house is closed during the
// copy and reopened after it, whatever the outcome.
bool backupTo(Tdbhouse *house, const QString &programDir, const QString &folder, QString *error)
{
    const auto fail = [&](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    if (!serverRefusal(house).isEmpty())
        return fail(serverRefusal(house));
    // A backup into the live database's own folder would write over the live file, so it is
    // refused.
    if (isLiveFolder(programDir, folder))
        return fail(QStringLiteral("备份路径不对，不能备份！"));
    const QString live = liveFile(programDir);
    const QString target = QDir(folder).filePath(kDbName);
    const QString tmp = target + QStringLiteral(".tmp");

    // Closed so the copied file is not being written during the copy.
    house->close();
    QString problem;
    QFile::remove(tmp);
    // The copy goes to a .tmp name first and replaces an older backup only after it has been
    // checked, so a failed run leaves the previous backup in place.
    if (!QFile::copy(live, tmp)) {
        problem = QStringLiteral("无法复制数据库文件到 %1").arg(tmp);
    } else {
        // QFile::copy keeps the live file's permissions; write for the owner is added to them.
        QFile(tmp).setPermissions(QFile(tmp).permissions() | QFileDevice::WriteOwner);
        QString why;
        if (!isProgramDatabase(tmp, &why))
            problem = QStringLiteral("备份文件无法打开：%1").arg(why);
        else if (QFile::exists(target) && !QFile::remove(target))
            problem = QStringLiteral("无法替换原有备份 %1").arg(target);
        else if (!QFile::rename(tmp, target))
            problem = QStringLiteral("无法写入 %1").arg(target);
    }
    QFile::remove(tmp);
    QString openError;
    // The reopen is always tried, but its error is reported only when no earlier problem was
    // recorded.
    if (!house->open(programDir, &openError) && problem.isEmpty())
        problem = openError;
    if (!problem.isEmpty())
        return fail(problem);
    return true;
}

bool restoreFrom(Tdbhouse *house, const QString &programDir, const QString &source, const QString &safetyFolder,
                 QString *safetyCopy, QString *error)
{
    const auto fail = [&](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    if (!serverRefusal(house).isEmpty())
        return fail(serverRefusal(house));
    const QString live = liveFile(programDir);
    // Restoring the live file onto itself is refused.
    if (isLiveFile(programDir, source))
        return fail(QStringLiteral("以前备份的路径或文件不对，不能备份！"));
    // The backup is read once, through SQLite, into a private copy; that copy is what is checked
    // and installed, so a file changed after the check never reaches the live name.
    QTemporaryDir work;
    if (!work.isValid())
        return fail(QStringLiteral("无法建立临时文件夹：%1").arg(work.errorString()));
    const QString checked = work.filePath(kDbName);
    QString why;
    if (!QFileInfo(source).isFile())
        return fail(QStringLiteral("所选文件不是本程序的数据库，不能恢复！\n原因：") + QStringLiteral("文件不存在：%1").arg(source));
    if (!readPrivately(QFileInfo(source).absoluteFilePath(), checked, &why) || !checkFile(checked, &why))
        return fail(QStringLiteral("所选文件不是本程序的数据库，不能恢复！\n原因：%1").arg(why));
    if (!QDir().mkpath(safetyFolder))
        return fail(QStringLiteral("无法建立文件夹 %1").arg(safetyFolder));

    // The incoming file sits beside the live one, so the final rename stays within one folder.
    const QString incoming = Tdbhouse::incomingRestoreFile(live);
    // Named to the millisecond: two restores within one second keep both safety copies.
    const QString safety = QDir(safetyFolder).filePath(
        QStringLiteral("恢复前") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmsszzz")) + kDbName);

    house->close();
    QString problem;
    // Errors from reopening go into problem only when it is still empty.
    const auto reopen = [&] {
        QString openError;
        if (!house->open(programDir, &openError) && problem.isEmpty())
            problem = openError;
    };
    // Each failure before the replacement removes the incoming file and reopens the old database,
    // then reports the error.
    const auto failed = [&](const QString &text) {
        QFile::remove(incoming);
        reopen();
        return fail(text);
    };
    // A journal beside the live file would be applied to whatever file takes its name.
    for (const char *suffix : {"-journal", "-wal"})
        if (QFile::exists(live + QLatin1String(suffix)))
            return failed(QStringLiteral("数据库正在使用中（%1 存在），不能恢复").arg(live + QLatin1String(suffix)));

    // 1. The safety copy of the live file, first.
    if (QFile::exists(live) && !QFile::copy(live, safety))
        return failed(QStringLiteral("无法在 %1 保留原数据库").arg(safetyFolder));
    // 2. The checked copy beside the live one, with the program's own permissions, written to
    //    disk and checked again.
    if (!installCopy(checked, incoming))
        return failed(QStringLiteral("无法复制 %1").arg(source));
    // Checked again after the copy, so the exact bytes about to replace the live file are known to
    // open.
    if (!checkFile(incoming, &why))
        return failed(QStringLiteral("复制后的文件无法使用：%1").arg(why));
    // 3. One atomic replacement: at every moment the live name holds either the old or the new
    //    database, whenever the program stops.
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(incoming).toStdString()),
                            std::filesystem::path(QFile::encodeName(live).toStdString()), ec);
    if (ec)
        return failed(QStringLiteral("无法替换数据库文件 %1\n详细信息：%2").arg(live, QString::fromLocal8Bit(ec.message())));
    QString openError;
    // The new file replaced the live one but does not open for the house.
    if (!house->open(programDir, &openError)) {
        // Put the old database back from its safety copy, the same atomic way.
        house->close();
        // The old database comes back only when the safety copy exists and copies; otherwise the
        // new file stays under the live name. Either way, problem holds the open error before the
        // reopen.
        if (QFile::copy(safety, incoming))
            std::filesystem::rename(std::filesystem::path(QFile::encodeName(incoming).toStdString()),
                                    std::filesystem::path(QFile::encodeName(live).toStdString()), ec);
        problem = openError;
        reopen();
        return fail(QStringLiteral("数据库恢复出错：%1").arg(openError));
    }
    if (safetyCopy)
        *safetyCopy = safety;
    return true;
}

} // namespace backup

// ------------------------------------------------------------------------------ migration

namespace migration {

QString targetName(const TGlobal &settings)
{
    const ServerSettings s = ServerSettings::from(settings);
    // Empty settings show as defaults. For example, no host, no port and db_name "shop" give
    // "本机:5432/shop".
    return QStringLiteral("%1:%2/%3")
        .arg(s.host.isEmpty() ? QStringLiteral("本机") : s.host, s.port.isEmpty() ? QStringLiteral("5432") : s.port,
             s.database.isEmpty() ? QStringLiteral("（未设置 db_name）") : s.database);
}

migrate::Result toServer(const QString &file, const TGlobal &settings, const migrate::Progress &progress)
{
    // A unique connection name per migration. The scope ends every handle before removeDatabase.
    const QString name = QStringLiteral("migrate-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    migrate::Result r;
    {
        QString error;
        QSqlDatabase target = Tdbhouse::connectToServer(name, ServerSettings::from(settings), &error);
        if (!target.isOpen())
            r.error = error;
        else
            r = migrate::copyFile(file, target, progress);
        target.close();
    }
    QSqlDatabase::removeDatabase(name);
    return r;
}

} // namespace migration

// ------------------------------------------------------------------------- initialization

namespace initialization {

bool run(Tdbhouse *house, QString *error)
{
    // Emptying the tables under programs that are working on them would leave their open
    // documents pointing at nothing: refused while another PC is connected.
    try {
        // A failure to read the workstation list also stops the run, before any table is touched.
        const QList<Workstation> others = workstations::others(*house);
        if (!others.isEmpty()) {
            if (error)
                *error = QStringLiteral("其他电脑正在使用数据库：%1。请让这些电脑先退出程序，再初始化。")
                             .arg(workstations::describe(others));
            return false;
        }
    } catch (const DbError &e) {
        if (error)
            *error = e.message();
        return false;
    }
    const QStringList first = {
        "delete from jf_dhmxb ", "delete from jf_ckmxb ", "delete from cl_yjjlb ", "delete from cl_bxdqb ",
        "delete from cl_njdqb ", "delete from cl_bxjlb ", "delete from jf_khzlb ", "delete from jf_xhgmb ",
    };
    const QStringList second = {"delete from x_zyb ", "delete from y_hkb ", "delete from y_rkhzb "};
    const QStringList third = {
        "delete from jf_xhgmb ", "delete from wx_bzmcb ", "delete from wx_khwxb ", "delete from wx_pjckb ",
        "delete from wx_gsmxb ", "delete from wx_zmb ",   "delete from wx_wxxmb ", "delete from wx_khmcb ",
        "delete from wx_hzb ",   "delete from wx_bydqb ",
    };
    Query &up = house->qup();
    // Each group is one transact call. In a strict group any failure throws out of the group and
    // stops the run, and later groups do not run.
    const auto group = [&](const QStringList &statements, bool ignoreErrors) {
        house->transact([&] {
            for (const QString &s : statements) {
                up.setSql(s);
                if (!ignoreErrors) {
                    up.exec();
                    continue;
                }
                try {
                    // Each statement alone: its failure is taken back and the rest goes on.
                    house->savepoint([&] { up.exec(); });
                } catch (const DbError &) {
                    // This group may fail statement by statement.
                }
            }
        });
    };
    try {
        group(first, false);
        // The second group is tolerant: a statement that fails is undone by its savepoint and the
        // others in the group still run.
        group(second, true);
        group(third, false);
    } catch (const DbError &e) {
        if (error)
            *error = e.message();
        return false;
    }
    return true;
}

} // namespace initialization

// --------------------------------------------------------------------------------- params

namespace params {

namespace {
bool exists(Tdbhouse *house, const QString &sql, const QString &param, const QString &value)
{
    Query &c = q(house, "qsum");
    c.setSql(sql);
    c.bind(param, value);
    c.open();
    // The count must be aliased expr1001 in the given SQL for this field to be found.
    const bool found = c.num(QStringLiteral("expr1001")) > 0;
    c.close();
    return found;
}
} // namespace

bool addRemark(Tdbhouse *house, const QString &name)
{
    // A name already present is not added again, and false tells the caller.
    if (exists(house, QStringLiteral("select count(*) as expr1001 from wx_zmb where zmlb= :zmlb "), QStringLiteral("zmlb"), name))
        return false;
    Query &i = q(house, "qins");
    i.setSql(QStringLiteral("insert into wx_zmb(zmlb,pyzjh) values(:zmlb,:pyzjh)"));
    i.bind(QStringLiteral("zmlb"), name);
    // PinyinInitials(name) is stored in pyzjh beside the name.
    i.bind(QStringLiteral("pyzjh"), PinyinInitials(name));
    i.exec();
    return true;
}

bool addTeam(Tdbhouse *house, const QString &name)
{
    if (exists(house, QStringLiteral("select count(*) as expr1001 from wx_bzmcb where bzmc= :bzmc "), QStringLiteral("bzmc"), name))
        return false;
    Query &i = q(house, "qins");
    i.setSql(QStringLiteral("insert into wx_bzmcb(bzmc,tcbl) values(:bzmc,:tcbl)"));
    i.bind(QStringLiteral("bzmc"), name);
    // A new team starts with a ratio of 0.
    i.bind(QStringLiteral("tcbl"), 0.0);
    i.exec();
    return true;
}

void addCategory(Tdbhouse *house, const QString &name)
{
    // Delete then insert in one transaction, so a category name ends up in exactly one row.
    house->transact([&] {
        Query &d = q(house, "qdel");
        d.setSql(QStringLiteral("delete from wx_lbb where wxlb= :wxlb "));
        d.bind(QStringLiteral("wxlb"), name);
        d.exec();
        Query &i = q(house, "qins");
        i.setSql(QStringLiteral("insert into wx_lbb(wxlb) values(:wxlb)"));
        i.bind(QStringLiteral("wxlb"), name);
        i.exec();
    });
}

void addPerson(Tdbhouse *house, const QString &name)
{
    // No duplicate check: the same person can be added twice.
    Query &i = q(house, "qins");
    i.setSql(QStringLiteral("insert into x_llr(llr) values(:llr) "));
    i.bind(QStringLiteral("llr"), name);
    i.exec();
}

namespace {
struct ListQuery {
    const char *slot;
    const char *sql;
};
ListQuery listQuery(List list)
{
    switch (list) {
    case List::Remarks: return {"qzm", "select * from wx_zmb order by zmlb "};
    case List::Teams: return {"qbz", "select * from wx_bzmcb order by bzmc "};
    case List::Categories: return {"qwxlb", "select * from wx_lbb order by wxlb "};
    case List::People: return {"qllr", "select * from x_llr order by llr "};
    case List::Items: break;
    }
    // List::Items, and any value not named above, reads the repair items from wx_wxxmb.
    return {"qwx", "select * from wx_wxxmb order by wxmc "};
}
} // namespace

QSqlQueryModel *openList(Tdbhouse *house, List list)
{
    const ListQuery lq = listQuery(list);
    Query &g = q(house, lq.slot);
    g.setSql(QString::fromLatin1(lq.sql));
    g.openModel();
    return g.model();
}

void closeLists(Tdbhouse *house)
{
    // Closes every list slot, whether or not it was opened.
    for (List l : {List::Remarks, List::Teams, List::Categories, List::People, List::Items})
        q(house, listQuery(l).slot).close();
}

void removeRow(Tdbhouse *house, List list, qint64 iid)
{
    QString sql;
    switch (list) {
    case List::Remarks: sql = QStringLiteral("delete from wx_zmb where iid= :iid "); break;
    case List::Teams: sql = QStringLiteral("delete from wx_bzmcb where iid= :iid "); break;
    case List::Categories: sql = QStringLiteral("delete from wx_lbb where iid= :iid "); break;
    case List::People: sql = QStringLiteral("delete from x_llr where iid= :iid "); break;
    // Items are never deleted here; the throw comes before any SQL is set.
    case List::Items: throw DbError(QStringLiteral("维修项目不能在这里删除。"));
    }
    Query &d = q(house, "qdel");
    d.setSql(sql);
    d.bind(QStringLiteral("iid"), iid);
    d.exec();
}

bool stockRuleAtIssue(Tdbhouse *house)
{
    Query &p = q(house, "pub");
    p.setSql(QStringLiteral("select * from x_csb "));
    p.open();
    const bool found = !p.isEmpty();
    const QString sffk = p.str(QStringLiteral("sffk"));
    p.close();
    // global->strsffk is updated only when x_csb has a row. The return is true only for the value
    // "是".
    if (found && global)
        global->strsffk = sffk;
    return sffk == QStringLiteral("是");
}

bool setStockRule(Tdbhouse *house, bool atIssue, QString *error)
{
    const QString value = atIssue ? QStringLiteral("是") : QStringLiteral("否");
    Query &u = q(house, "qup");
    // No where clause: every row of x_csb gets the new value.
    u.setSql(QStringLiteral("update x_csb set sffk= :sffk "));
    u.bind(QStringLiteral("sffk"), value);
    u.exec();
    // Without a global object only the table changes; with one, the setting is copied there and
    // the result of saving it is returned.
    if (!global)
        return true;
    global->strsffk = value;
    return global->save(error);
}

void setTeamRatio(Tdbhouse *house, qint64 iid, double ratio)
{
    Query &u = q(house, "qup");
    // Sets the ratio of the team with this iid.
    u.setSql(QStringLiteral("update  wx_bzmcb set tcbl= :t0 where iid= :iid "));
    u.bind(QStringLiteral("t0"), ratio);
    u.bind(QStringLiteral("iid"), iid);
    u.exec();
}

void setRepairItem(Tdbhouse *house, qint64 iid, const QString &name, double price)
{
    Query &u = q(house, "qup");
    // Name and price of one repair item, found by iid.
    u.setSql(QStringLiteral("update wx_wxxmb set dj= :dj,wxmc= :wxmc where iid= :iid "));
    u.bind(QStringLiteral("dj"), price);
    u.bind(QStringLiteral("wxmc"), name);
    u.bind(QStringLiteral("iid"), iid);
    u.exec();
}

} // namespace params
