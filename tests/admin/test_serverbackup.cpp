// Backup and restore on a PostgreSQL server: pg_dump into a file, pg_restore into a fresh
// database that replaces the live one only after its check; refused while another program is
// connected, and a damaged dump never touches the live data.
#include "admin/serverbackup.h"
#include "fixture.h"
#include "shell/workstations.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

class TestServerBackup : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void notADumpRefused_data();
    void notADumpRefused();
    void roundTrip();
    void refusedWhileAnotherProgramIsConnected();
    void damagedDumpLeavesTheLiveDataAlone();
    void closingBackupTakenByOnePcPerHour();

private:
    static ServerSettings server() { return ServerSettings::from(*global); }
    static int customers(Fixture &fx, const QString &name)
    {
        return fx.count(QStringLiteral("wx_khmcb"), QStringLiteral("khmc=:n"), {{QStringLiteral("n"), name}});
    }
    // The fixture's own connection to the test database (which it uses to empty it) is not a
    // program's: it lets go of it, as every other program would have to.
    static void fixtureLetsGo() { QSqlDatabase::database(QStringLiteral("fixture-own"), false).close(); }
    static QStringList databases(Fixture &fx)
    {
        QStringList names;
        QSqlQuery q(fx.house->db());
        q.exec(QStringLiteral("select datname from pg_database"));
        while (q.next())
            names << q.value(0).toString();
        return names;
    }
};

void TestServerBackup::initTestCase()
{
    QH_SKIP_WITHOUT_SERVER();
}

void TestServerBackup::notADumpRefused_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("text") << QByteArray("select 1;\n");
    QTest::newRow("a SQLite file's start") << QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\0');
}

void TestServerBackup::notADumpRefused()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("x.dump"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    QString why;
    QVERIFY(!serverbackup::isProgramDump(file, &why));
    QVERIFY2(why.startsWith(QStringLiteral("不是 PostgreSQL 的备份文件")), qPrintable(why));
}

void TestServerBackup::roundTrip()
{
    if (!Fixture::onServer())
        QSKIP("a server database only");
    Fixture fx;
    fx.exec(QStringLiteral("insert into wx_khmcb(khmc) values('备份前的客户')"));
    QTemporaryDir dir;
    const QString file = dir.filePath(serverbackup::fileName(server()));
    QString error;
    QVERIFY2(serverbackup::dump(server(), file, &error), qPrintable(error));
    QVERIFY(serverbackup::isProgramDump(file, &error));
    QVERIFY(!QFile::exists(file + QStringLiteral(".tmp")));

    fx.exec(QStringLiteral("insert into wx_khmcb(khmc) values('备份后的客户')"));
    fixtureLetsGo();
    QString kept;
    QVERIFY2(serverbackup::restore(*fx.house, server(), file, &kept, &error), qPrintable(error));
    QVERIFY(fx.house->isOpen());
    QCOMPARE(customers(fx, QStringLiteral("备份前的客户")), 1);
    QCOMPARE(customers(fx, QStringLiteral("备份后的客户")), 0);
    // The data as it was before the restore is kept on the server under the name given.
    QVERIFY(kept.startsWith(server().database + QStringLiteral("_before_")));
    QVERIFY(databases(fx).contains(kept));
    QVERIFY(!databases(fx).join(' ').contains(QStringLiteral("_restore_")));
    // The restored database takes new rows with fresh keys.
    fx.exec(QStringLiteral("insert into wx_khmcb(khmc) values('恢复后的客户')"));
    QCOMPARE(customers(fx, QStringLiteral("恢复后的客户")), 1);
}

void TestServerBackup::refusedWhileAnotherProgramIsConnected()
{
    if (!Fixture::onServer())
        QSKIP("a server database only");
    Fixture fx;
    QTemporaryDir dir;
    const QString file = dir.filePath(serverbackup::fileName(server()));
    QString error;
    QVERIFY2(serverbackup::dump(server(), file, &error), qPrintable(error));
    fx.exec(QStringLiteral("insert into wx_khmcb(khmc) values('备份后的客户')"));

    Tdbhouse second;
    QVERIFY2(second.open(fx.programDir, &error), qPrintable(error));
    workstations::announce(second, QStringLiteral("李四"));
    fixtureLetsGo();
    QString kept;
    QVERIFY(!serverbackup::restore(*fx.house, server(), file, &kept, &error));
    QVERIFY2(error.contains(QStringLiteral("操作员 李四")), qPrintable(error));
    QCOMPARE(customers(fx, QStringLiteral("备份后的客户")), 1);
    QVERIFY(kept.isEmpty());
}

void TestServerBackup::damagedDumpLeavesTheLiveDataAlone()
{
    if (!Fixture::onServer())
        QSKIP("a server database only");
    Fixture fx;
    QTemporaryDir dir;
    const QString file = dir.filePath(serverbackup::fileName(server()));
    QString error;
    QVERIFY2(serverbackup::dump(server(), file, &error), qPrintable(error));
    fx.exec(QStringLiteral("insert into wx_khmcb(khmc) values('备份后的客户')"));
    // Cut in the middle, as a copy to a full stick leaves it.
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.resize(f.size() / 2));
    f.close();
    const QStringList before = databases(fx);
    fixtureLetsGo();
    QString kept;
    QVERIFY(!serverbackup::restore(*fx.house, server(), file, &kept, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(fx.house->isOpen());
    QCOMPARE(customers(fx, QStringLiteral("备份后的客户")), 1);
    QCOMPARE(databases(fx), before);
}

// Three PCs closing in one hour make one closing dump between them: the first claims the hour,
// the others skip theirs; the next hour is free again.
void TestServerBackup::closingBackupTakenByOnePcPerHour()
{
    if (!Fixture::onServer())
        QSKIP("a server database only");
    Fixture fx;
    const QDateTime ten(QDate(2026, 12, 14), QTime(10, 5));
    QVERIFY(serverbackup::claimClosingHour(server(), ten, QStringLiteral("前台"), QStringLiteral("张三")));
    QVERIFY(!serverbackup::claimClosingHour(server(), ten.addSecs(20 * 60), QStringLiteral("配件室"), QStringLiteral("李四")));
    QVERIFY(!serverbackup::claimClosingHour(server(), ten, QStringLiteral("前台"), QStringLiteral("张三")));
    QVERIFY(serverbackup::claimClosingHour(server(), ten.addSecs(60 * 60), QStringLiteral("财务室"), QStringLiteral("王五")));
    QCOMPARE(fx.texts(QStringLiteral("select jsj from x_bfjl order by bfsj")),
             (QStringList{QStringLiteral("前台"), QStringLiteral("财务室")}));
}

QTEST_MAIN(TestServerBackup)
#include "test_serverbackup.moc"
