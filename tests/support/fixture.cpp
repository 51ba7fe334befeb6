#include "fixture.h"

#include "shell/password.h"
#include "store/schema.h"

#include <QDir>
#include <QTest>

Fixture::Fixture(const QString &adminPassword)
{
    m_tmp = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/qh 测试-XXXXXX"));
    QVERIFY2(m_tmp->isValid(), "temporary folder");
    // Hashes at the lowest cost: a fresh database and every operator would otherwise spend a
    // login's time each. The program's own cost is tested where it matters.
    password::setCost(kTestPasswordCost);
    programDir = m_tmp->path() + QStringLiteral("/程序 目录/");
    QDir().mkpath(programDir);
    databaseFile = programDir + Tdbhouse::databaseRelativePath();
    QString error;
    if (!schema::createDeliveredDatabase(databaseFile, adminPassword, &error))
        qFatal("fixture database: %s", qPrintable(error));
    iniFile = programDir + QStringLiteral("qinghe.ini");
    settings = new TGlobal(iniFile);
    settings->strautopath = programDir + QStringLiteral("backup");
    global = settings;
    Tdbhouse::setUpgrade(schema::upgrade);
    house = new Tdbhouse;
    if (!house->open(programDir, &error))
        qFatal("fixture open: %s", qPrintable(error));
    dbhouse = house;
    loginAs(QStringLiteral("admin"));
}

Fixture::~Fixture()
{
    dbhouse = nullptr;
    delete house;
    global = nullptr;
    // The settings are not saved here: a test that wants the file calls save() itself.
    settings->strautopath.clear();
    QFile::remove(iniFile);
    delete settings;
    session() = Session{};
}

void Fixture::addOperator(const QString &dm, const QString &name, const QString &userid, const QString &plainPassword)
{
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
    return scalar(QStringLiteral("select count(*) as n from ") + table + (where.isEmpty() ? QString() : QStringLiteral(" where ") + where),
                  binds)
        .toInt();
}
