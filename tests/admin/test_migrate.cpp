// Moving a shop's database file to an empty PostgreSQL database: everything copied and compared,
// a non-empty target refused, a failure in the middle leaving the target empty; the window.
// The file is the fixture's SQLite database; the target is a database of its own on the test
// server (QH_PG_HOST), made empty for each test.
#include "fixture.h"
#include "accounts/ledger.h"
#include "admin/adminops.h"
#include "admin/register.h"
#include "admin/sjqy.h"
#include "repair/wxglops.h"
#include "shell/main.h"
#include "shell/sqldialect.h"
#include "stockdocs/stockdocs.h"
#include "store/migrate.h"
#include "store/schema.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

namespace {
QString env(const char *name)
{
    return QString::fromLocal8Bit(qgetenv(name));
}

const QString kTarget = QStringLiteral("qh_migrate_%1").arg(QCoreApplication::applicationPid());

QSqlDatabase server(const QString &connection, const QString &db)
{
    QSqlDatabase d = QSqlDatabase::contains(connection) ? QSqlDatabase::database(connection, false)
                                                        : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
    d.setHostName(env("QH_PG_HOST"));
    d.setPort(env("QH_PG_PORT").isEmpty() ? 5432 : env("QH_PG_PORT").toInt());
    d.setUserName(env("QH_PG_USER"));
    d.setDatabaseName(db);
    d.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    if (!d.isOpen() && !d.open())
        qFatal("test server %s: %s", qPrintable(db), qPrintable(d.lastError().text()));
    return d;
}

void run(QSqlDatabase d, const QString &sql)
{
    QSqlQuery q(d);
    if (!q.exec(sql))
        qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
}

QVariant scalar(QSqlDatabase d, const QString &sql)
{
    QSqlQuery q(d);
    if (!q.exec(sql) || !q.next())
        qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    return q.value(0);
}

// The target database, made anew and empty.
QSqlDatabase emptyTarget()
{
    QSqlDatabase::database(QStringLiteral("target"), false).close();
    QSqlDatabase admin = server(QStringLiteral("maintenance"), QStringLiteral("postgres"));
    run(admin, QStringLiteral("drop database if exists %1 with (force)").arg(kTarget));
    run(admin, QStringLiteral("create database %1 encoding 'UTF8' template template0").arg(kTarget));
    return server(QStringLiteral("target"), kTarget);
}

QStringList targetTables()
{
    QSqlQuery q(server(QStringLiteral("target"), kTarget));
    q.exec(SqlDialect::postgresql().tableNamesQuery());
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// The settings point at the target (the file stays the session's engine).
void pointAtTarget(Fixture &fx)
{
    fx.settings->db_host = env("QH_PG_HOST");
    fx.settings->db_port = env("QH_PG_PORT");
    fx.settings->db_user = env("QH_PG_USER");
    fx.settings->db_name = kTarget;
}

repair::PartsLine part(const QString &spmc, double sl, double dj, const QString &lb)
{
    repair::PartsLine l;
    l.spbh = QStringLiteral("P-") + spmc;
    l.spmc = spmc;
    l.xhgg = QStringLiteral("标准");
    l.dw = QStringLiteral("个");
    l.lb = lb;
    l.sl = sl;
    l.dj = dj;
    l.je = sl * dj;
    return l;
}

// Every kind of document the program writes: goods-in with a payment, an issue, a repair order
// with labour, parts and a receipt, a receivable entry; then one row in each table still empty.
void fillShop(Fixture &fx)
{
    using namespace stockdocs;
    const auto typed = [](const QString &spbh, const QString &spmc, const QString &sl, const QString &dj) {
        TypedLine t;
        t.spbh = spbh;
        t.spmc = spmc;
        t.xhgg = QStringLiteral("标准");
        t.dw = QStringLiteral("个");
        t.sl = sl;
        t.dj = dj;
        t.je = proposedAmount(sl, dj);
        t.xsdj = QStringLiteral("80");
        t.jhdj = dj;
        t.drq = QStringLiteral("2026-03-05");
        return t;
    };
    addScratchLine(fx.house, Doc::GoodsIn, convertLine(Doc::GoodsIn, typed("B1", "刹车片", "3", "25.35"), "JH1", "管理员"));
    addScratchLine(fx.house, Doc::GoodsIn, convertLine(Doc::GoodsIn, typed("O1", "机油", "10", "0.1"), "JH1", "管理员"));
    QVERIFY(saveGoodsIn(fx.house, {"JH1", "顺达商行", "138", "2026-03-05", "50", "管理员", "01"}));
    addScratchLine(fx.house, Doc::Issue, convertLine(Doc::Issue, typed("B1", "刹车片", "1", "25.35"), "CK1", "管理员"));
    QVERIFY(saveIssue(fx.house, {"CK1", "2026-03-06", "机修组", "管理员"}));

    repair::OrderHeader h;
    h.djh = QStringLiteral("WX2603060100001");
    h.drq = QStringLiteral("2026-03-06");
    h.khmc = QStringLiteral("张三");
    h.khdh = QStringLiteral("13800000000");
    h.cphm = QStringLiteral("浙A12345");
    h.wxsj = QStringLiteral("2026-03-06");
    h.jcsj = QStringLiteral("2026-03-07");
    h.wxlb = QStringLiteral("保养");
    h.fkje = QStringLiteral("30");
    h.wxsjTime = QTime(9, 30);
    repair::LabourLine lab;
    lab.wxmc = QStringLiteral("更换机油");
    lab.bzmc = QStringLiteral("机修组");
    lab.gsje = 50;
    lab.ssje = 50;
    lab.tcbl = 15;
    lab.tcje = 7.5;
    repair::saveOrder(fx.house, h, {lab}, {part(QStringLiteral("机滤"), 1, 35.5, QStringLiteral("服务类"))}, QStringLiteral("管理员"), QStringLiteral("01"));
    accounts::EntryInput e;
    e.djh = h.djh;
    e.party = h.khmc;
    e.amount = QStringLiteral("20.10");
    e.date = QStringLiteral("2026-03-07");
    accounts::addEntry(fx.house, accounts::receivables(), e, QStringLiteral("admin"), QStringLiteral("01"));

    for (const QString &t : schema::tableNames())
        if (fx.count(t) == 0)
            fx.exec(QStringLiteral("insert into %1 default values").arg(t));
}
} // namespace

class TestMigrate : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyTableCopiedAndCompared();
    void nonEmptyTargetRefused();
    void olderFileMovesUpgraded();
    void failureInTheMiddleLeavesTargetEmpty_data();
    void failureInTheMiddleLeavesTargetEmpty();
    void windowCopiesAndShowsComparison();
};

void TestMigrate::initTestCase()
{
    if (Fixture::onServer())
        QSKIP("the copy reads the SQLite file the fixture makes; it runs in the SQLite run");
    if (env("QH_PG_HOST").isEmpty() || env("QH_PG_USER").isEmpty())
        QSKIP("no PostgreSQL test server: set QH_PG_HOST and QH_PG_USER (scripts/test.sh starts one)");
}

void TestMigrate::cleanupTestCase()
{
    if (!QSqlDatabase::contains(QStringLiteral("maintenance")))
        return;
    QSqlDatabase::database(QStringLiteral("target"), false).close();
    QSqlQuery(server(QStringLiteral("maintenance"), QStringLiteral("postgres")))
        .exec(QStringLiteral("drop database if exists %1 with (force)").arg(kTarget));
}

void TestMigrate::everyTableCopiedAndCompared()
{
    Fixture fx;
    fillShop(fx);
    // What the file's typeless columns may hold: '' in an amount, an amount written as text.
    fx.exec(QStringLiteral("update wx_khwxb set yjje='', bzsm='旧数据' where djh='WX2603060100001'"));
    fx.exec(QStringLiteral("update jf_kcb set kcje='12.5' where spbh='O1'"));
    // Keys handed out and deleted since are not handed out again.
    fx.exec(QStringLiteral("insert into wx_khmcb (khmc) values ('删掉的客户')"));
    const qint64 deletedKey = fx.scalar(QStringLiteral("select max(iid) from wx_khmcb")).toLongLong();
    fx.exec(QStringLiteral("delete from wx_khmcb where khmc='删掉的客户'"));

    QSqlDatabase target = emptyTarget();
    const migrate::Result r = migrate::copyFile(fx.databaseFile, target);
    QVERIFY2(r.copied, qPrintable(r.error));
    QCOMPARE(r.checks.size(), schema::tableNames().size());
    const QStringList sessionOwn = schema::sessionTables();
    for (const migrate::TableCheck &c : r.checks) {
        QVERIFY2(c.same(), qPrintable(c.table));
        // A session's scratch and print rows are its own (temporary tables the program's
        // connection writes): the file's shared tables hold none, and none are moved.
        if (sessionOwn.contains(c.table)) {
            QCOMPARE(c.targetRows, qint64(0));
            continue;
        }
        QCOMPARE(c.targetRows, qint64(fx.count(c.table)));
        QVERIFY2(c.sourceRows > 0, qPrintable(c.table));
    }
    const QStringList report = r.report();
    QCOMPARE(report.size(), r.checks.size());
    QVERIFY(std::all_of(report.cbegin(), report.cend(), [](const QString &l) { return l.startsWith(QStringLiteral("一致")); }));
    // The sums are those of the documents: goods-in 76.05 + 1.00, payment 50, repair 85.50.
    const auto check = [&](const QString &table) {
        return *std::find_if(r.checks.cbegin(), r.checks.cend(), [&](const migrate::TableCheck &c) { return c.table == table; });
    };
    QCOMPARE(check(QStringLiteral("y_rkhzb")).sums.at(0).targetCents, 7705);
    QCOMPARE(scalar(target, QStringLiteral("select yfkje::text from y_rkhzb where djh='JH1'")).toString(), QStringLiteral("50.00"));
    QCOMPARE(scalar(target, QStringLiteral("select count(*) from wx_khwxb where yjje is null and bzsm='旧数据'")).toInt(), 1);
    QCOMPARE(scalar(target, QStringLiteral("select kcje::text from jf_kcb where spbh='O1'")).toString(), QStringLiteral("12.50"));
    QCOMPARE(scalar(target, QStringLiteral("select count(*) from x_hkb where hkje = 20.10")).toInt(), 1);
    // The planner has the moved tables' statistics at once (a manual analysis, not the server's own).
    QCOMPARE(scalar(target, QStringLiteral("select count(*) from pg_stat_user_tables where relname in ('wx_khwxb', 'x_hkb') "
                                           "and last_analyze is not null")).toInt(), 2);

    // The program opens the copy and goes on numbering past every key the file gave.
    Tdbhouse house;
    QString error;
    target.close();
    QVERIFY2(house.openServer({env("QH_PG_HOST"), env("QH_PG_PORT"), kTarget, env("QH_PG_USER"), {}, fx.iniFile}, &error), qPrintable(error));
    Query &q = house.qins();
    q.setSql(QStringLiteral("insert into wx_khmcb (khmc) values ('新客户')"));
    q.exec();
    QVERIFY(q.lastInsertId().toLongLong() > deletedKey);
    house.close();
}

// A file an older version made (no service plans, no numbers table, no backup record, fewer
// indexes) moves as this version's start would have upgraded it: the tables made, the plans
// delivered. The shop's file itself stays as it was.
void TestMigrate::olderFileMovesUpgraded()
{
    Fixture fx;
    fillShop(fx);
    for (const char *sql : {"drop table xt_djhb", "drop table x_bfjl", "drop table wx_byxmb", "drop table wx_bycfb",
                            "drop table wx_bydqb", "drop table wx_bycsb", "drop index x_hkb_zddh_u"})
        fx.exec(QString::fromLatin1(sql));
    const int orders = fx.count(QStringLiteral("wx_khwxb"));

    QSqlDatabase target = emptyTarget();
    const migrate::Result r = migrate::copyFile(fx.databaseFile, target);
    QVERIFY2(r.copied, qPrintable(r.error));
    QVERIFY(std::all_of(r.checks.cbegin(), r.checks.cend(), [](const migrate::TableCheck &c) { return c.same(); }));
    QCOMPARE(scalar(target, QStringLiteral("select count(*) from wx_khwxb")).toInt(), orders);
    QCOMPARE(scalar(target, QStringLiteral("select count(*) from xt_djhb")).toInt(), 0);
    QVERIFY(scalar(target, QStringLiteral("select count(*) from wx_byxmb")).toInt() > 0);
    // Only read: the file still lacks what the upgrade adds.
    QCOMPARE(fx.count(QStringLiteral("sqlite_master"), QStringLiteral("name in ('xt_djhb','wx_byxmb')")), 0);
}

void TestMigrate::nonEmptyTargetRefused()
{
    Fixture fx;
    QSqlDatabase target = emptyTarget();
    run(target, QStringLiteral("create table notes (t text)"));
    const migrate::Result r = migrate::copyFile(fx.databaseFile, target);
    QVERIFY(!r.copied);
    QVERIFY2(r.error.contains(QStringLiteral("不是空的")), qPrintable(r.error));
    QCOMPARE(targetTables(), QStringList{"notes"});
}

void TestMigrate::failureInTheMiddleLeavesTargetEmpty_data()
{
    QTest::addColumn<QString>("plant");
    QTest::addColumn<QString>("message");
    // A late table's amount that is no number: refused when its row is copied.
    QTest::newRow("text in an amount") << "update y_hkb set hkje='五十'" << "表 y_hkb 第 1 行的列 hkje 的值“五十”不是数字";
    QTest::newRow("fraction in a whole number") << "update wx_khwxb set sfxz=0.5" << "的列 sfxz 的值“0.5”不是整数";
    // A sum the server cannot hold to the cent: the comparison differs and takes the copy back.
    QTest::newRow("amount below a cent") << "update x_hkb set hkje=20.104" << "不一致";
}

void TestMigrate::failureInTheMiddleLeavesTargetEmpty()
{
    QFETCH(QString, plant);
    QFETCH(QString, message);
    Fixture fx;
    fillShop(fx);
    fx.exec(plant);
    QSqlDatabase target = emptyTarget();
    const migrate::Result r = migrate::copyFile(fx.databaseFile, target);
    QVERIFY(!r.copied);
    QVERIFY2(r.error.contains(message), qPrintable(r.error));
    QVERIFY2(r.error.contains(QStringLiteral("迁移已撤销")), qPrintable(r.error));
    QCOMPARE(targetTables(), QStringList());
    // Taken back whole: a second try on the same database is not refused as not empty.
    fx.exec(QStringLiteral("delete from y_hkb"));
    fx.exec(QStringLiteral("update wx_khwxb set sfxz=0"));
    fx.exec(QStringLiteral("update x_hkb set hkje=20.1"));
    const migrate::Result again = migrate::copyFile(fx.databaseFile, target);
    QVERIFY2(again.copied, qPrintable(again.error));
}

void TestMigrate::windowCopiesAndShowsComparison()
{
    Fixture fx;
    fillShop(fx);
    pointAtTarget(fx);
    emptyTarget();
    TFormmain frame;
    registerAdminWindows(&frame);
    frame.openEntry(QStringLiteral("s_sjqy"));
    QVERIFY(Formsjqy && frame.activeChild() == Formsjqy);
    TFormsjqy &w = *Formsjqy;
    QCOMPARE(w.Label2->text(), QStringLiteral("%1:5432/%2").arg(env("QH_PG_HOST"), kTarget));
    QCOMPARE(QDir::fromNativeSeparators(w.Edit1->text()), fx.databaseFile);
    // No to the question copies nothing.
    fx.prompts.questionAnswers.enqueue(false);
    w.BitBtn1->click();
    QCOMPARE(targetTables(), QStringList());
    fx.prompts.questionAnswers.enqueue(true);
    w.BitBtn1->click();
    QVERIFY2(fx.prompts.lastShown().startsWith(QStringLiteral("迁移完成")), qPrintable(fx.prompts.lastShown()));
    QVERIFY(w.Memo1->toPlainText().contains(QStringLiteral("一致 wx_khwxb：行数 1 → 1")));
    QCOMPARE(targetTables().size(), schema::tableNames().size());
    // Again: the target is no longer empty, the operator is told and nothing changes.
    fx.prompts.questionAnswers.enqueue(true);
    w.BitBtn1->click();
    QVERIFY2(fx.prompts.lastShown().contains(QStringLiteral("不是空的")), qPrintable(fx.prompts.lastShown()));
    QVERIFY(w.Memo1->toPlainText().startsWith(QStringLiteral("迁移失败")));
    // A server that cannot be reached: its message names host, port and the settings file.
    fx.settings->db_port = QStringLiteral("1");
    fx.prompts.questionAnswers.enqueue(true);
    w.BitBtn1->click();
    QVERIFY2(fx.prompts.lastShown().contains(QStringLiteral("无法连接数据库服务器")) && fx.prompts.lastShown().contains(fx.iniFile),
             qPrintable(fx.prompts.lastShown()));
}

QTEST_MAIN(TestMigrate)
#include "test_migrate.moc"
