// Restore refuses every file the program could not run on, and never leaves the live database
// missing or changed: a corpus of bad files, a good backup, and what an interrupted restore
// leaves behind.
#include "admin/adminops.h"
#include "fileonly.h"
#include "shell/sqldialect.h"
#include "store/schema.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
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

// A copy of the fixture's database taken with the connection closed (consistent).
QString copyOfLive(Fixture &fx, const QString &name)
{
    const QString file = fx.programDir + name;
    fx.house->close();
    const bool copied = QFile::copy(fx.databaseFile, file);
    QFile::setPermissions(file, QFile::permissions(file) | QFileDevice::WriteOwner);
    fx.house->open(fx.programDir);
    return copied ? file : QString();
}

// Turns file into a backup in write-ahead-log mode whose statements live only in its -wal: the
// statements run with automatic checkpoints off, and the file and its log are copied to backup
// while the connection is still open (closing would fold the log into the file).
void makeWalBackup(const QString &file, const QString &backup, const QStringList &statements)
{
    const QString name = QStringLiteral("wal-backup");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("pragma journal_mode=wal")) && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("wal"));
        QVERIFY(q.exec(QStringLiteral("pragma wal_autocheckpoint=0")));
        for (const QString &s : statements)
            QVERIFY2(q.exec(s), qPrintable(s));
        q.finish();
        QVERIFY(QFile::copy(file, backup));
        QVERIFY(QFile::copy(file + QStringLiteral("-wal"), backup + QStringLiteral("-wal")));
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// Count of rows of a statement on a file of its own connection.
int countOn(const QString &file, const QString &sql)
{
    const QString name = QStringLiteral("restore-count");
    int n = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(sql) && q.next())
                n = q.value(0).toInt();
            q.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return n;
}
} // namespace

class TestRestore : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void badFilesAreRefused_data();
    void badFilesAreRefused();
    void foreignObjectsAreRefused_data();
    void foreignObjectsAreRefused();
    void restoredFileGetsProgramPermissions();
    void walBackupIsReadWhole();
    void goodBackupIsRestoredAtomically();
    void interruptedRestoreIsRecoveredAtStart();
};

void TestRestore::initTestCase()
{
    QH_SKIP_WITHOUT_SERVER();
}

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
        if (!schema::tablesAddedByUpgrade().contains(t))
            QTest::newRow(qPrintable(QStringLiteral("without %1").arg(t))) << "drop" << t << QStringLiteral("缺少表 %1").arg(t);
    QTest::newRow("dropped column") << "column" << "" << "表 wx_khwxb 缺少列 qkje";
    QTest::newRow("foreign with the names") << "foreign" << "" << "缺少";
    QTest::newRow("corrupt page") << "corrupt" << "" << "";
}

void TestRestore::badFilesAreRefused()
{
    QH_FILE_BACKUP_ONLY();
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
        // The index on the amount owed goes first (SQLite drops no indexed column); a missing
        // index alone is allowed, the missing column is what refuses the file.
        runOn(file, {QStringLiteral("drop index wx_khwxb_owed"), QStringLiteral("alter table wx_khwxb drop column qkje")});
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

// A backup holds the program's tables and indexes and SQLite's own objects, nothing else: a
// planted trigger would act on every later save. Refused with the object named, the live file
// untouched; an older file lacking an index the program adds on opening is admitted.
void TestRestore::foreignObjectsAreRefused_data()
{
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<bool>("inLog");
    QTest::addColumn<QString>("reason");
    const QString zeroStock = QStringLiteral("after insert on wx_pjckb begin update jf_kcb set kcsl=0; end");
    QTest::newRow("trigger") << QStringList{QStringLiteral("create trigger zero_stock ") + zeroStock} << false
                             << "含有本程序之外的触发器 zero_stock";
    QTest::newRow("view") << QStringList{QStringLiteral("create view all_stock as select * from jf_kcb")} << false
                          << "含有本程序之外的视图 all_stock";
    QTest::newRow("index") << QStringList{QStringLiteral("create index by_phone on wx_khmcb (khdh)")} << false
                           << "含有本程序之外的索引 by_phone";
    QTest::newRow("table") << QStringList{QStringLiteral("create table notes (t TEXT)")} << false
                           << "含有本程序之外的表 notes";
    QTest::newRow("trigger in an index's name")
        << QStringList{QStringLiteral("drop index wx_hfb_wxdh"), QStringLiteral("create trigger wx_hfb_wxdh ") + zeroStock}
        << false << "含有本程序之外的触发器 wx_hfb_wxdh";
    QTest::newRow("trigger in SQLite's own name")
        << QStringList{QStringLiteral("pragma writable_schema=on"),
                       QStringLiteral("insert into sqlite_master (type, name, tbl_name, rootpage, sql) values ('trigger',"
                                      " 'sqlite_autoindex_userk_9', 'wx_pjckb', 0, 'CREATE TRIGGER sqlite_autoindex_userk_9 %1')")
                           .arg(zeroStock)}
        << false << "含有本程序之外的触发器 sqlite_autoindex_userk_9";
    QTest::newRow("index of ours made unique")
        << QStringList{QStringLiteral("drop index wx_tpb_cphm"), QStringLiteral("create unique index wx_tpb_cphm on wx_tpb (cphm)")}
        << false << "索引 wx_tpb_cphm 的定义与本程序不同";
    QTest::newRow("table of ours with a column more")
        << QStringList{QStringLiteral("alter table jf_kcb add column kcsx REAL DEFAULT 0")} << false
        << "表 jf_kcb 的定义与本程序不同";
    QTest::newRow("trigger only in the write-ahead log")
        << QStringList{QStringLiteral("create trigger zero_stock ") + zeroStock} << true
        << "含有本程序之外的触发器 zero_stock";
    QTest::newRow("SQLite's statistics") << QStringList{QStringLiteral("analyze")} << false << "";
    QTest::newRow("older file without a later index") << QStringList{QStringLiteral("drop index wx_hfb_wxdh")} << false << "";
    QStringList withoutLaterTables;
    for (const QString &t : schema::tablesAddedByUpgrade())
        withoutLaterTables << QStringLiteral("drop table %1").arg(t);
    QTest::newRow("older file without the later tables") << withoutLaterTables << false << "";
}

void TestRestore::foreignObjectsAreRefused()
{
    QH_FILE_BACKUP_ONLY();
    QFETCH(QStringList, statements);
    QFETCH(bool, inLog);
    QFETCH(QString, reason);
    Fixture fx;
    fx.exec(QStringLiteral("insert into jf_kcb (spbh, spmc, xhgg, kcsl) values ('P1', '机油', '4L', 30)"));
    const QString made = copyOfLive(fx, QStringLiteral("改过.mdb"));
    QString file = made;
    if (inLog) {
        file = fx.programDir + QStringLiteral("日志备份.mdb");
        makeWalBackup(made, file, statements);
    } else {
        runOn(made, statements);
    }
    const QByteArray before = fileHash(fx.databaseFile);
    QString why, safety, error;
    const bool restored = backup::restoreFrom(fx.house, fx.programDir, file, fx.programDir + QStringLiteral("backup"),
                                              &safety, &error);
    if (!reason.isEmpty()) {
        QVERIFY(!backup::isProgramDatabase(file, &why));
        QVERIFY2(why.contains(reason), qPrintable(why));
        QVERIFY(!restored);
        QVERIFY2(error.startsWith(QStringLiteral("所选文件不是本程序的数据库，不能恢复！")) && error.contains(reason),
                 qPrintable(error));
        QCOMPARE(fileHash(fx.databaseFile), before);
        QVERIFY(fx.house->isOpen());
        return;
    }
    QVERIFY2(restored, qPrintable(error));
    // Opened and brought up to date: every index of the program is there.
    static const QRegularExpression createIndex(QStringLiteral("^create (?:unique )?index (\\S+) on "));
    for (const QString &s : schema::statements(SqlDialect::sqlite())) {
        const QRegularExpressionMatch m = createIndex.match(s);
        if (!m.hasMatch())
            continue;
        const QString index = m.captured(1);
        QCOMPARE(fx.count(QStringLiteral("sqlite_master"), QStringLiteral("type='index' and name=:n"), {{"n", index}}), 1);
    }
    QCOMPARE(fx.count(QStringLiteral("jf_kcb"), QStringLiteral("kcsl=30")), 1);
}

// A backup that anyone may write (0666) does not make the live database writable by anyone: it
// gets the permissions of a database the program creates.
void TestRestore::restoredFileGetsProgramPermissions()
{
    QH_FILE_BACKUP_ONLY();
    Fixture fx;
    const QString file = copyOfLive(fx, QStringLiteral("人人可写.mdb"));
    const QFileDevice::Permissions all = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
        | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
    QVERIFY(QFile::setPermissions(file, all));
    QString safety, error;
    QVERIFY2(backup::restoreFrom(fx.house, fx.programDir, file, fx.programDir + QStringLiteral("backup"), &safety, &error),
             qPrintable(error));
    const QString fresh = fx.programDir + QStringLiteral("新/dat/kqtdemo.mdb");
    QVERIFY(schema::createDeliveredDatabase(fresh, QStringLiteral("1")));
    const QFileDevice::Permissions live = QFile::permissions(fx.databaseFile) & all;
    QCOMPARE(live, QFile::permissions(fresh) & all);
    QVERIFY(live.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QVERIFY(!(live & (QFileDevice::WriteGroup | QFileDevice::WriteOther)));
}

// A backup in write-ahead-log mode is read as SQLite reads it, log included; the live database
// stays in rollback mode, nothing is left beside it, and the backup's own files are untouched.
void TestRestore::walBackupIsReadWhole()
{
    QH_FILE_BACKUP_ONLY();
    Fixture fx;
    const QString made = copyOfLive(fx, QStringLiteral("原件.mdb"));
    QDir().mkpath(fx.programDir + QStringLiteral("备份盘"));
    const QString file = fx.programDir + QStringLiteral("备份盘/日志备份.mdb");
    makeWalBackup(made, file, {QStringLiteral("insert into wx_khmcb (khmc) values ('只在日志里')")});
    // The row is in the log only: the main file alone does not have it.
    const QString alone = fx.programDir + QStringLiteral("只有主文件.mdb");
    QVERIFY(QFile::copy(file, alone));
    QCOMPARE(countOn(alone, QStringLiteral("select count(*) from wx_khmcb where khmc='只在日志里'")), 0);
    const QStringList sourceFiles = QDir(fx.programDir + QStringLiteral("备份盘")).entryList(QDir::Files);
    const QByteArray mainBefore = fileHash(file), logBefore = fileHash(file + QStringLiteral("-wal"));

    QString safety, error;
    QVERIFY2(backup::restoreFrom(fx.house, fx.programDir, file, fx.programDir + QStringLiteral("backup"), &safety, &error),
             qPrintable(error));
    QCOMPARE(fx.count(QStringLiteral("wx_khmcb"), QStringLiteral("khmc='只在日志里'")), 1);
    // Bytes 18 and 19 of the header: 1 is rollback mode, 2 write-ahead log.
    const QByteArray header = readAll(fx.databaseFile).left(20);
    QCOMPARE(int(header.at(18)), 1);
    QCOMPARE(int(header.at(19)), 1);
    QCOMPARE(QDir(fx.programDir + QStringLiteral("dat")).entryList(QDir::Files), QStringList{QStringLiteral("kqtdemo.mdb")});
    QCOMPARE(QDir(fx.programDir + QStringLiteral("备份盘")).entryList(QDir::Files), sourceFiles);
    QCOMPARE(fileHash(file), mainBefore);
    QCOMPARE(fileHash(file + QStringLiteral("-wal")), logBefore);
}

void TestRestore::goodBackupIsRestoredAtomically()
{
    QH_FILE_BACKUP_ONLY();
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
    QH_FILE_BACKUP_ONLY();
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
