// Restore refuses every file the program could not run on, and never leaves the live database
// missing or changed: a corpus of bad files, a good backup, and what an interrupted restore
// leaves behind.
#include "admin/adminops.h"
#include "fixture.h"
#include "store/schema.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

namespace {
QByteArray fileHash(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Runs statements on a database file of its own connection.
void runOn(const QString &file, const QStringList &statements)
{
    const QString name = QStringLiteral("restore-corpus");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        QVERIFY(db.open());
        for (const QString &s : statements) {
            QSqlQuery q(db);
            QVERIFY2(q.exec(s), qPrintable(s));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

QByteArray readAll(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString &file, const QByteArray &bytes)
{
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}
} // namespace

class TestRestore : public QObject {
    Q_OBJECT
private slots:
    void badFilesAreRefused_data();
    void badFilesAreRefused();
    void goodBackupIsRestoredAtomically();
    void interruptedRestoreIsRecoveredAtStart();
};

void TestRestore::badFilesAreRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("arg");
    QTest::addColumn<QString>("reason");
    QTest::newRow("empty") << "empty" << "" << "";
    QTest::newRow("text") << "text" << "" << "文件不是数据库文件";
    for (int size : {100, 4096, 20000, -1})
        QTest::newRow(qPrintable(QStringLiteral("truncated %1").arg(size))) << "truncated" << QString::number(size) << "";
    for (const QString &t : schema::tableNames())
        QTest::newRow(qPrintable(QStringLiteral("without %1").arg(t))) << "drop" << t << QStringLiteral("缺少表 %1").arg(t);
    QTest::newRow("dropped column") << "column" << "" << "表 wx_khwxb 缺少列 qkje";
    QTest::newRow("foreign with the names") << "foreign" << "" << "缺少";
    QTest::newRow("corrupt page") << "corrupt" << "" << "";
}

void TestRestore::badFilesAreRefused()
{
    QFETCH(QString, kind);
    QFETCH(QString, arg);
    QFETCH(QString, reason);
    Fixture fx;
    fx.exec(QStringLiteral("insert into wx_khmcb (khmc) values ('现有数据')"));
    const QString file = fx.programDir + QStringLiteral("坏的.mdb");
    QVERIFY(QFile::copy(fx.databaseFile, file));
    QFile::setPermissions(file, QFile::permissions(file) | QFileDevice::WriteOwner);
    if (kind == QLatin1String("empty")) {
        writeAll(file, {});
    } else if (kind == QLatin1String("text")) {
        writeAll(file, QByteArray(5000, 'x'));
    } else if (kind == QLatin1String("truncated")) {
        const QByteArray whole = readAll(file);
        const int size = arg.toInt();
        writeAll(file, whole.left(size < 0 ? whole.size() - 1 : size));
    } else if (kind == QLatin1String("drop")) {
        runOn(file, {QStringLiteral("drop table %1").arg(arg)});
    } else if (kind == QLatin1String("column")) {
        runOn(file, {QStringLiteral("alter table wx_khwxb drop column qkje")});
    } else if (kind == QLatin1String("foreign")) {
        QFile::remove(file);
        QStringList make;
        for (const QString &t : Tdbhouse::requiredTables())
            make << QStringLiteral("create table %1 (x TEXT)").arg(t);
        runOn(file, make);
    } else if (kind == QLatin1String("corrupt")) {
        // Fill the customer table with rows, then scribble over one of its pages.
        QStringList rows;
        for (int i = 0; i < 300; ++i)
            rows << QStringLiteral("insert into wx_khmcb (khmc, khdz) values ('客户%1', '%2')").arg(i).arg(QString(60, QLatin1Char('z')));
        runOn(file, rows);
        QByteArray bytes = readAll(file);
        const int page = 4096;
        QVERIFY(bytes.size() > page * 8);
        for (int i = bytes.size() - 3 * page + 100; i < bytes.size() - 2 * page; ++i)
            bytes[i] = char(0xA5);
        writeAll(file, bytes);
    }
    const QByteArray before = fileHash(fx.databaseFile);
    QString why;
    QVERIFY(!backup::isProgramDatabase(file, &why));
    QVERIFY2(why.contains(reason), qPrintable(why));
    QVERIFY2(!why.contains(QStringLiteral("Unable to")) || why.contains(QStringLiteral("详细信息：")), qPrintable(why));
    QString safety, error;
    QVERIFY(!backup::restoreFrom(fx.house, fx.programDir, file, fx.programDir + QStringLiteral("backup"), &safety, &error));
    QVERIFY(error.startsWith(QStringLiteral("所选文件不是本程序的数据库，不能恢复！")));
    QCOMPARE(fileHash(fx.databaseFile), before);
    QVERIFY(fx.house->isOpen());
    QCOMPARE(fx.count(QStringLiteral("wx_khmcb"), QStringLiteral("khmc='现有数据'")), 1);
}

void TestRestore::goodBackupIsRestoredAtomically()
{
    Fixture fx;
    const QString copy = fx.programDir + QStringLiteral("存档.mdb");
    fx.exec(QStringLiteral("insert into wx_khmcb (khmc) values ('备份时')"));
    fx.house->close();
    QVERIFY(QFile::copy(fx.databaseFile, copy));
    QVERIFY(fx.house->open(fx.programDir));
    fx.exec(QStringLiteral("insert into wx_khmcb (khmc) values ('后来')"));
    // Two restores within one second keep two safety copies.
    for (int i = 0; i < 2; ++i) {
        QString safety, error;
        QVERIFY2(backup::restoreFrom(fx.house, fx.programDir, copy, fx.programDir + QStringLiteral("backup"), &safety, &error),
                 qPrintable(error));
        QVERIFY(QFile::exists(safety));
    }
    QCOMPARE(QDir(fx.programDir + QStringLiteral("backup")).entryList({QStringLiteral("恢复前*")}, QDir::Files).size(), 2);
    QCOMPARE(fx.count(QStringLiteral("wx_khmcb"), QStringLiteral("khmc='备份时'")), 1);
    QCOMPARE(fx.count(QStringLiteral("wx_khmcb"), QStringLiteral("khmc='后来'")), 0);
    // Nothing but the database beside it: no incoming copy, journal or write-ahead files.
    QCOMPARE(QDir(fx.programDir + QStringLiteral("dat")).entryList(QDir::Files), QStringList{QStringLiteral("kqtdemo.mdb")});
}

void TestRestore::interruptedRestoreIsRecoveredAtStart()
{
    Fixture fx;
    fx.exec(QStringLiteral("insert into wx_khmcb (khmc) values ('现有数据')"));
    fx.house->close();
    // Killed while writing the incoming copy: the live file is whole, the leftover goes.
    writeAll(Tdbhouse::incomingRestoreFile(fx.databaseFile), QByteArray(1000, 'x'));
    QVERIFY(fx.house->open(fx.programDir));
    QVERIFY(!QFile::exists(Tdbhouse::incomingRestoreFile(fx.databaseFile)));
    QCOMPARE(fx.count(QStringLiteral("wx_khmcb"), QStringLiteral("khmc='现有数据'")), 1);
    // An older two-step swap killed between its renames left the live file under another name.
    fx.house->close();
    QVERIFY(QFile::rename(fx.databaseFile, fx.databaseFile + QStringLiteral(".previous")));
    QVERIFY(fx.house->open(fx.programDir));
    QCOMPARE(fx.count(QStringLiteral("wx_khmcb"), QStringLiteral("khmc='现有数据'")), 1);
}

QTEST_GUILESS_MAIN(TestRestore)
#include "test_restore.moc"
