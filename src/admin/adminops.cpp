// Administration operations on the data session: operators, rights, backup and restore,
// initialization, other parameters.
#include "adminops.h"

#include "store/schema.h"

#include <filesystem>
#include <unistd.h>

#include "shell/dbvalues.h"
#include "shell/dbware.h"
#include "shell/password.h"
#include "shell/tglobal.h"
#include "shell/utils.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace {
const QString kDbName = QStringLiteral("kqtdemo.mdb");

Query &q(const char *name)
{
    return dbhouse->q(QString::fromLatin1(name));
}

QString canonical(const QString &path)
{
    QFileInfo fi(path);
    const QString c = fi.canonicalFilePath();
    return c.isEmpty() ? QDir::cleanPath(fi.absoluteFilePath()) : c;
}
} // namespace

// ------------------------------------------------------------------------------ operators

namespace operators {

bool userIdTaken(const QString &userid, const QString &exceptDm)
{
    Query &u = q("quserk");
    u.setSql(QStringLiteral("select * from userk where userid=:userid"));
    u.bind(QStringLiteral("userid"), userid);
    u.open();
    bool taken = false;
    for (u.first(); !u.eof(); u.next())
        if (exceptDm.isEmpty() || u.str(QStringLiteral("dm")).compare(exceptDm, Qt::CaseInsensitive) != 0)
            taken = true;
    u.close();
    return taken;
}

bool codeTaken(const QString &dm, const QString &exceptDm)
{
    if (!exceptDm.isEmpty() && dm.compare(exceptDm, Qt::CaseInsensitive) == 0)
        return false;
    Query &u = q("quserk");
    u.setSql(QStringLiteral("select * from userk where dm=:dm"));
    u.bind(QStringLiteral("dm"), dm);
    u.open();
    const bool taken = !u.isEmpty();
    u.close();
    return taken;
}

QStringList warehouses()
{
    Query &c = q("qcx");
    c.setSql(QStringLiteral("select * from jf_ckb order by ckmc "));
    c.open();
    QStringList names;
    for (c.first(); !c.eof(); c.next())
        names << c.str(QStringLiteral("ckmc"));
    c.close();
    return names;
}

QString defaultWarehouse()
{
    return warehouses().value(1);
}

void save(const QString &originalDm, const QString &dm, const QString &name, const QString &userid,
          const QString &plainPassword)
{
    const QString ckmc = defaultWarehouse();
    const QString pd = password::hash(plainPassword);
    dbhouse->transact([&] {
        Query &w = q("qins");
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
        if (!originalDm.isEmpty() && originalDm != dm) {
            // The operator keeps the rights granted under the old code.
            Query &r = q("qup");
            r.setSql(QStringLiteral("update yhqxb set loginuser=:dm where loginuser=:old"));
            r.bind(QStringLiteral("dm"), dm);
            r.bind(QStringLiteral("old"), originalDm);
            r.exec();
        }
    });
}

void rename(const QString &dm, const QString &name)
{
    Query &u = q("qup");
    u.setSql(QStringLiteral("update userk set loginuser= :t0 where dm= :dm "));
    u.bind(QStringLiteral("t0"), name);
    u.bind(QStringLiteral("dm"), dm);
    u.exec();
}

bool changePassword(const QString &dm, const QString &oldPlain, const QString &newPlain)
{
    Query &u = q("quserk");
    u.setSql(QStringLiteral("select * from userk where dm= :sm"));
    u.bind(QStringLiteral("sm"), dm);
    u.open();
    const bool ok = !u.isEmpty() && password::verify(oldPlain, u.str(QStringLiteral("pd")));
    u.close();
    if (!ok)
        return false;
    Query &w = q("qup");
    w.setSql(QStringLiteral("update userk set pd=:aaspd where dm=:qdsm"));
    w.bind(QStringLiteral("aaspd"), password::hash(newPlain));
    w.bind(QStringLiteral("qdsm"), dm);
    w.exec();
    return true;
}

int count()
{
    Query &c = q("qsum");
    c.setSql(QStringLiteral("select count(*) as expr1000 from userk"));
    c.open();
    const int n = int(c.num(QStringLiteral("expr1000")));
    c.close();
    return n;
}

void remove(const QString &dm)
{
    Query &d = q("qdel");
    d.setSql(QStringLiteral("delete from userk where dm=:dm"));
    d.bind(QStringLiteral("dm"), dm);
    d.exec();
}

bool isSuperUser(const QString &dm)
{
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

void insertRow(const QString &user, const Right &r)
{
    Query &i = q("qins");
    i.setSql(QStringLiteral("insert into yhqxb(loginuser,funcename,funccname)"));
    i.add(QStringLiteral(" values(:t0,:t1,:t2)"));
    i.bind(QStringLiteral("t0"), user);
    i.bind(QStringLiteral("t1"), r.name);
    i.bind(QStringLiteral("t2"), r.caption);
    i.exec();
}

void replaceRow(const QString &user, const QString &name, const QString &caption)
{
    revoke(user, name);
    insertRow(user, {name, caption});
}

QString groupCaption(const QString &group)
{
    Query &f = q("qy");
    f.setSql(QStringLiteral("select * from fcd where ownerename=:g"));
    f.bind(QStringLiteral("g"), group);
    f.open();
    if (f.isEmpty())
        throw DbError(QStringLiteral("没有这个功能组：%1").arg(group));
    const QString caption = f.str(QStringLiteral("ownercname"));
    f.close();
    return caption;
}
} // namespace

QList<Right> groups()
{
    Query &f = q("funk");
    f.setSql(QStringLiteral("select * from fcd "));
    return readRights(f, "ownerename", "ownercname");
}

QList<Right> entriesOf(const QString &group)
{
    Query &s = q("subfunk");
    s.setSql(QStringLiteral("select * from scd where ownerename=:g order by rowid"));
    s.bind(QStringLiteral("g"), group);
    return readRights(s, "funcename", "funccname");
}

QList<Right> grantedTo(const QString &user)
{
    Query &g = q("yhgrant");
    g.setSql(QStringLiteral("select * from yhqxb where loginuser= :tj "));
    g.bind(QStringLiteral("tj"), user);
    return readRights(g, "funcename", "funccname");
}

void grantGroup(const QString &user, const QString &group)
{
    dbhouse->transact([&] {
        replaceRow(user, group, groupCaption(group));
        for (const Right &e : entriesOf(group))
            replaceRow(user, e.name, e.caption);
    });
}

void grantEntry(const QString &user, const QString &group, const QString &entry)
{
    dbhouse->transact([&] {
        replaceRow(user, group, groupCaption(group));
        Query &s = q("qxy");
        s.setSql(QStringLiteral("select * from scd where ownerename=:g and funcename=:e"));
        s.bind(QStringLiteral("g"), group);
        s.bind(QStringLiteral("e"), entry);
        s.open();
        if (s.isEmpty())
            throw DbError(QStringLiteral("没有这个功能：%1").arg(entry));
        const QString caption = s.str(QStringLiteral("funccname"));
        s.close();
        replaceRow(user, entry, caption);
    });
}

void grantAll(const QString &user)
{
    dbhouse->transact([&] {
        revokeAll(user);
        Query &s = q("qcx");
        s.setSql(QStringLiteral("select * from scd "));
        const QList<Right> entries = readRights(s, "funcename", "funccname");
        for (const QList<Right> &rows : {groups(), entries})
            for (const Right &r : rows)
                insertRow(user, r);
    });
}

void revoke(const QString &user, const QString &funcename)
{
    Query &d = q("qdel");
    d.setSql(QStringLiteral("delete from yhqxb where funcename=:fdde and loginuser= :user"));
    d.bind(QStringLiteral("fdde"), funcename);
    d.bind(QStringLiteral("user"), user);
    d.exec();
}

void revokeAll(const QString &user)
{
    Query &d = q("qdel");
    d.setSql(QStringLiteral("delete from yhqxb where loginuser=:ssw2"));
    d.bind(QStringLiteral("ssw2"), user);
    d.exec();
}

} // namespace rights

// --------------------------------------------------------------------------------- backup

namespace backup {

QString liveFile(const QString &programDir)
{
    return QDir(programDir).filePath(Tdbhouse::databaseRelativePath());
}

bool isProgramDatabase(const QString &file, QString *why)
{
    QFileInfo fi(file);
    if (!fi.exists() || !fi.isFile()) {
        if (why)
            *why = QStringLiteral("文件不存在：%1").arg(file);
        return false;
    }
    const QString name = QStringLiteral("adminprobe-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool sound = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(fi.absoluteFilePath());
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open()) {
            if (why)
                *why = QStringLiteral("文件无法打开\n详细信息：") + db.lastError().text();
        } else {
            sound = schema::verify(db, fi.absoluteFilePath(), why);
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return sound;
}

bool isLiveFolder(const QString &programDir, const QString &folder)
{
    return canonical(folder) == canonical(QFileInfo(liveFile(programDir)).absolutePath());
}

bool isLiveFile(const QString &programDir, const QString &file)
{
    return canonical(file) == canonical(liveFile(programDir));
}

bool backupTo(Tdbhouse *house, const QString &programDir, const QString &folder, QString *error)
{
    const auto fail = [&](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    if (isLiveFolder(programDir, folder))
        return fail(QStringLiteral("备份路径不对，不能备份！"));
    const QString live = liveFile(programDir);
    const QString target = QDir(folder).filePath(kDbName);
    const QString tmp = target + QStringLiteral(".tmp");

    house->close();
    QString problem;
    QFile::remove(tmp);
    if (!QFile::copy(live, tmp)) {
        problem = QStringLiteral("无法复制数据库文件到 %1").arg(tmp);
    } else {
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
    const QString live = liveFile(programDir);
    if (isLiveFile(programDir, source))
        return fail(QStringLiteral("以前备份的路径或文件不对，不能备份！"));
    QString why;
    if (!isProgramDatabase(source, &why))
        return fail(QStringLiteral("所选文件不是本程序的数据库，不能恢复！\n原因：%1").arg(why));
    if (!QDir().mkpath(safetyFolder))
        return fail(QStringLiteral("无法建立文件夹 %1").arg(safetyFolder));

    const QString incoming = Tdbhouse::incomingRestoreFile(live);
    // Named to the millisecond: two restores within one second keep both safety copies.
    const QString safety = QDir(safetyFolder).filePath(
        QStringLiteral("恢复前") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmsszzz")) + kDbName);

    house->close();
    QString problem;
    const auto reopen = [&] {
        QString openError;
        if (!house->open(programDir, &openError) && problem.isEmpty())
            problem = openError;
    };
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
    // 2. The new file beside the live one, written to disk and checked again.
    QFile::remove(incoming);
    if (!QFile::copy(source, incoming))
        return failed(QStringLiteral("无法复制 %1").arg(source));
    {
        QFile in(incoming);
        in.setPermissions(in.permissions() | QFileDevice::WriteOwner);
        if (in.open(QIODevice::ReadWrite))
            ::fsync(in.handle());
    }
    if (!isProgramDatabase(incoming, &why))
        return failed(QStringLiteral("复制后的文件无法使用：%1").arg(why));
    // 3. One atomic replacement: at every moment the live name holds either the old or the new
    //    database, whenever the program stops.
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(incoming).toStdString()),
                            std::filesystem::path(QFile::encodeName(live).toStdString()), ec);
    if (ec)
        return failed(QStringLiteral("无法替换数据库文件 %1\n详细信息：%2").arg(live, QString::fromLocal8Bit(ec.message())));
    QString openError;
    if (!house->open(programDir, &openError)) {
        // Put the old database back from its safety copy, the same atomic way.
        house->close();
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

// ------------------------------------------------------------------------- initialization

namespace initialization {

bool run(Tdbhouse *house, QString *error)
{
    const QStringList first = {
        "delete from jf_dhmxb ", "delete from jf_ckmxb ", "delete from cl_yjjlb ", "delete from cl_bxdqb ",
        "delete from cl_njdqb ", "delete from cl_bxjlb ", "delete from jf_khzlb ", "delete from jf_xhgmb ",
    };
    const QStringList second = {"delete from x_zyb ", "delete from y_hkb ", "delete from y_rkhzb "};
    const QStringList third = {
        "delete from jf_xhgmb ", "delete from wx_bzmcb ", "delete from wx_khwxb ", "delete from wx_pjckb ",
        "delete from wx_gsmxb ", "delete from wx_zmb ",   "delete from wx_wxxmb ", "delete from wx_khmcb ",
        "delete from wx_hzb ",
    };
    Query &up = house->qup();
    const auto group = [&](const QStringList &statements, bool ignoreErrors) {
        house->transact([&] {
            for (const QString &s : statements) {
                up.setSql(s);
                if (!ignoreErrors) {
                    up.exec();
                    continue;
                }
                try {
                    up.exec();
                } catch (const DbError &) {
                    // This group may fail statement by statement; the rest goes on.
                }
            }
        });
    };
    try {
        group(first, false);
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
bool exists(const QString &sql, const QString &param, const QString &value)
{
    Query &c = q("qsum");
    c.setSql(sql);
    c.bind(param, value);
    c.open();
    const bool found = c.num(QStringLiteral("expr1001")) > 0;
    c.close();
    return found;
}
} // namespace

bool addRemark(const QString &name)
{
    if (exists(QStringLiteral("select count(*) as expr1001 from wx_zmb where zmlb= :zmlb "), QStringLiteral("zmlb"), name))
        return false;
    Query &i = q("qins");
    i.setSql(QStringLiteral("insert into wx_zmb(zmlb,pyzjh) values(:zmlb,:pyzjh)"));
    i.bind(QStringLiteral("zmlb"), name);
    i.bind(QStringLiteral("pyzjh"), PinyinInitials(name));
    i.exec();
    return true;
}

bool addTeam(const QString &name)
{
    if (exists(QStringLiteral("select count(*) as expr1001 from wx_bzmcb where bzmc= :bzmc "), QStringLiteral("bzmc"), name))
        return false;
    Query &i = q("qins");
    i.setSql(QStringLiteral("insert into wx_bzmcb(bzmc,tcbl) values(:bzmc,:tcbl)"));
    i.bind(QStringLiteral("bzmc"), name);
    i.bind(QStringLiteral("tcbl"), 0.0);
    i.exec();
    return true;
}

void addCategory(const QString &name)
{
    dbhouse->transact([&] {
        Query &d = q("qdel");
        d.setSql(QStringLiteral("delete from wx_lbb where wxlb= :wxlb "));
        d.bind(QStringLiteral("wxlb"), name);
        d.exec();
        Query &i = q("qins");
        i.setSql(QStringLiteral("insert into wx_lbb(wxlb) values(:wxlb)"));
        i.bind(QStringLiteral("wxlb"), name);
        i.exec();
    });
}

void addPerson(const QString &name)
{
    Query &i = q("qins");
    i.setSql(QStringLiteral("insert into x_llr(llr) values(:llr) "));
    i.bind(QStringLiteral("llr"), name);
    i.exec();
}

void removeRow(List list, qint64 iid)
{
    QString sql;
    switch (list) {
    case List::Remarks: sql = QStringLiteral("delete from wx_zmb where iid= :iid "); break;
    case List::Teams: sql = QStringLiteral("delete from wx_bzmcb where iid= :iid "); break;
    case List::Categories: sql = QStringLiteral("delete from wx_lbb where iid= :iid "); break;
    case List::People: sql = QStringLiteral("delete from x_llr where iid= :iid "); break;
    }
    Query &d = q("qdel");
    d.setSql(sql);
    d.bind(QStringLiteral("iid"), iid);
    d.exec();
}

bool stockRuleAtIssue()
{
    Query &p = q("pub");
    p.setSql(QStringLiteral("select * from x_csb "));
    p.open();
    const bool found = !p.isEmpty();
    const QString sffk = p.str(QStringLiteral("sffk"));
    p.close();
    if (found && global)
        global->strsffk = sffk;
    return sffk == QStringLiteral("是");
}

bool setStockRule(bool atIssue, QString *error)
{
    const QString value = atIssue ? QStringLiteral("是") : QStringLiteral("否");
    Query &u = q("qup");
    u.setSql(QStringLiteral("update x_csb set sffk= :sffk "));
    u.bind(QStringLiteral("sffk"), value);
    u.exec();
    if (!global)
        return true;
    global->strsffk = value;
    return global->save(error);
}

void setTeamRatio(qint64 iid, double ratio)
{
    Query &u = q("qup");
    u.setSql(QStringLiteral("update  wx_bzmcb set tcbl= :t0 where iid= :iid "));
    u.bind(QStringLiteral("t0"), ratio);
    u.bind(QStringLiteral("iid"), iid);
    u.exec();
}

void setRepairItem(qint64 iid, const QString &name, double price)
{
    Query &u = q("qup");
    u.setSql(QStringLiteral("update wx_wxxmb set dj= :dj,wxmc= :wxmc where iid= :iid "));
    u.bind(QStringLiteral("dj"), price);
    u.bind(QStringLiteral("wxmc"), name);
    u.bind(QStringLiteral("iid"), iid);
    u.exec();
}

} // namespace params
