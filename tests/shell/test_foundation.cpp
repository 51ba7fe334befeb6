// Settings file, data session, schema and document numbers.
#include "fileonly.h"
#include "shell/dbvalues.h"
#include "shell/docnumbers.h"
#include "shell/password.h"
#include "store/schema.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

// QtTest suite that drives TGlobal's settings file, the Tdbhouse data session with its Query
// objects, the schema, document numbering, password hashing and the dbv formatters. Each slot
// ending in _data supplies the rows for the slot of the same name.
class TestFoundation : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void settingsDefaultsAndRoundTripInGbk();
    void settingsReadsHandTypedSectionAndUtf8();
    void settingsKeepsReadOnlyKeysAndForeignLines();
    void settingsWriteErrorSurfaces();
    void settingsNameTheDatabaseEngine();
    void settingsValuesNeverBreakTheirLine();
    void settingsCasesReadAndWriteStably_data();
    void settingsCasesReadAndWriteStably();
    void openRefusesMissingAndCorruptFiles_data();
    void openRefusesMissingAndCorruptFiles();
    void deliveredDatabaseIsNeverOverwritten();
    void schemaDefaultsAndKeys();
    void transactionRollsBackWhole();
    void writesStoreValuesAsQtDoes_data();
    void writesStoreValuesAsQtDoes();
    void readsGiveValuesAsQtDoes();
    void insertedRowsLandInTheirColumns();
    void nullReadBindsNullAgain();
    void failedWritesReportAndLeaveNothing();
    void aggregateOverNoRowsIsEmpty();
    void numbers_data();
    void numbers();
    void numberOverflowIsRefused();
    void numberWithBrokenSequenceIsRefused();
    void numbersMoveOnAndNeverRepeat();
    void upgradeAddsStampsAndUniqueNumbers();
    void passwordHash();
    void generalNumberFormat_data();
    void generalNumberFormat();
    void amountFormat_data();
    void amountFormat();
};

void TestFoundation::initTestCase()
{
    // The fileonly.h macro runs once, before any slot, and decides whether the suite goes on.
    QH_SKIP_WITHOUT_SERVER();
}

void TestFoundation::settingsDefaultsAndRoundTripInGbk()
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("qinghe.ini"));
    {
        // The path does not exist yet, so TGlobal must give its defaults. The braces end g before
        // the file is read back as raw bytes.
        TGlobal g(ini);
        QCOMPARE(g.strjczy, QStringLiteral("admin"));
        QCOMPARE(g.strjbt, QStringLiteral("通用汽车维修"));
        QCOMPARE(g.str_tqs, QStringLiteral("10"));
        QCOMPARE(g.strsffk, QStringLiteral("是"));
        QVERIFY(g.strautopath.isEmpty());
        g.strjbt = QStringLiteral("青禾汽修厂");
        g.strjczy = QStringLiteral("abc");
        QVERIFY(g.save());
    }
    QFile f(ini);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QStringEncoder gbk("GBK");
    // The file must be GBK with CRLF line ends and open with the [Judge] section, so the raw bytes
    // are checked rather than decoded text.
    QVERIFY(bytes.startsWith("[Judge]\r\nserver_name=127.0.0.1\r\nstrfd=01\r\n"));
    QVERIFY(bytes.contains(QByteArray("strjbt=") + QByteArray(gbk.encode(QStringLiteral("青禾汽修厂"))) + "\r\n"));
    // Keys appear in their fixed order.
    int last = -1;
    // Each written key must come after the one before it. A missing key gives indexOf -1, and that
    // fails the check too, because last starts at -1.
    for (const QString &k : TGlobal::writtenKeys()) {
        const int at = bytes.indexOf("\n" + k.toLatin1() + "=");
        QVERIFY2(at > last, qPrintable(k));
        last = at;
    }
    // strjfz2 was never in the file, so saving must not add a line for it.
    QVERIFY(!bytes.contains("strjfz2"));
    TGlobal again(ini);
    QCOMPARE(again.strjbt, QStringLiteral("青禾汽修厂"));
    QCOMPARE(again.strjczy, QStringLiteral("abc"));
}

void TestFoundation::settingsReadsHandTypedSectionAndUtf8()
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("a.ini"));
    QFile f(ini);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The section and key names are upper case, and the file is UTF-8 with bare LF line ends. Both
    // must still be read. The non-numeric str_tqs is kept as typed, while the absent strjczy falls
    // back to its default.
    f.write(QStringLiteral("[JUDGE]\nSTRJBT=汽修一厂\nstr_tqs=abc\n").toUtf8());
    f.close();
    TGlobal g(ini);
    QCOMPARE(g.strjbt, QStringLiteral("汽修一厂"));
    QCOMPARE(g.str_tqs, QStringLiteral("abc"));
    QCOMPARE(g.strjczy, QStringLiteral("admin"));
}

void TestFoundation::settingsKeepsReadOnlyKeysAndForeignLines()
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("a.ini"));
    QFile f(ini);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QStringEncoder gbk("GBK");
    // The section name is lower case, strjfz2 is a key that is read but not written, and [other]
    // belongs to nobody. All three must survive a save.
    f.write(gbk.encode(QStringLiteral("[judge]\r\nstrjfz2=5\r\nstrjdz=老地址\r\n[other]\r\nx=1\r\n")));
    f.close();
    {
        TGlobal g(ini);
        QCOMPARE(g.strjfz2, QStringLiteral("5"));
        g.strjfz2 = QStringLiteral("9"); // never written back
        g.strjdz = QStringLiteral("新地址");
        QVERIFY(g.save());
    }
    QVERIFY(f.open(QIODevice::ReadOnly));
    QStringDecoder dec("GBK");
    const QString text = dec.decode(f.readAll());
    // Exactly one strjfz2 line must remain, still holding the file's 5. strjdz is replaced rather
    // than doubled, and the foreign section keeps its CRLF.
    QCOMPARE(text.count(QStringLiteral("strjfz2=")), 1);
    QVERIFY(text.contains(QStringLiteral("strjfz2=5")));
    QVERIFY(text.contains(QStringLiteral("strjdz=新地址")));
    QVERIFY(!text.contains(QStringLiteral("老地址")));
    QVERIFY(text.contains(QStringLiteral("[other]\r\nx=1")));
    TGlobal g(ini);
    QCOMPARE(g.strjfz2, QStringLiteral("5"));
}

// The engine and its server are read from the file and never written: without them the
// program keeps its SQLite file, and a password never lands in the file.
void TestFoundation::settingsNameTheDatabaseEngine()
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("a.ini"));
    {
        TGlobal g(ini);
        QCOMPARE(g.db_engine, QStringLiteral("sqlite"));
        QCOMPARE(g.db_port, QStringLiteral("5432"));
        QCOMPARE(g.db_name, QStringLiteral("qinghe"));
        QVERIFY(g.save());
    }
    QFile f(ini);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Saving from defaults writes no db_ key at all, so the engine settings exist only when typed
    // in by hand.
    QVERIFY(!f.readAll().contains("db_"));
    f.close();
    QVERIFY(f.open(QIODevice::WriteOnly));
    // These are hand-written engine settings. DB_HOST is in upper case to show that the keys are
    // matched regardless of case.
    f.write("[Judge]\r\ndb_engine=postgresql\r\nDB_HOST=192.168.1.10\r\ndb_port=5433\r\ndb_name=shop\r\n"
            "db_user=qinghe\r\ndb_sslmode=require\r\n");
    f.close();
    {
        TGlobal g(ini);
        QCOMPARE(QStringList({g.db_engine, g.db_host, g.db_port, g.db_name, g.db_user, g.db_sslmode}),
                 QStringList({"postgresql", "192.168.1.10", "5433", "shop", "qinghe", "require"}));
        // The in-memory engine is changed before saving, yet rereading gives postgresql again,
        // because these keys are never written.
        g.db_engine = QStringLiteral("sqlite");
        QVERIFY(g.save());
    }
    TGlobal again(ini);
    QCOMPARE(again.db_engine, QStringLiteral("postgresql"));
    QCOMPARE(again.db_host, QStringLiteral("192.168.1.10"));
}

void TestFoundation::settingsWriteErrorSurfaces()
{
    QTemporaryDir dir;
    // A folder in place of the file cannot be written.
    const QString ini = dir.filePath(QStringLiteral("blocked.ini"));
    QVERIFY(QDir().mkpath(ini));
    TGlobal g(ini);
    g.strjbt = QStringLiteral("x");
    QString error;
    // save reports failure through its return value and fills the optional error text. The value
    // set in memory stays as the caller left it.
    QVERIFY(!g.save(&error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(g.strjbt, QStringLiteral("x"));
}

void TestFoundation::settingsValuesNeverBreakTheirLine()
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("a.ini"));
    {
        TGlobal g(ini);
        // A login code pasted with line breaks must not add keys of its own.
        g.strjczy = QStringLiteral("ab\r\nstradminpd=5555\rstrsffk=否\u2028x\ty");
        g.strdxgg = QStringLiteral("签名\n第二行");
        QVERIFY(g.save());
    }
    QFile f(ini);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString text = QStringDecoder("GBK").decode(f.readAll());
    // Every LF must be part of a CRLF, so no bare CR or LF from a value reached the file. The line
    // count is one per written key plus the section header.
    QCOMPARE(text.count(QLatin1Char('\n')), text.count(QStringLiteral("\r\n")));
    QCOMPARE(text.count(QStringLiteral("\r\n")), TGlobal::writtenKeys().size() + 1);
    TGlobal g(ini);
    // The pasted stradminpd and strsffk lines did not become keys: both keep their defaults, "1"
    // and "是".
    QCOMPARE(g.stradminpd, QStringLiteral("1"));
    QCOMPARE(g.strsffk, QStringLiteral("是"));
    QCOMPARE(g.strjczy, QStringLiteral("abstradminpd=5555strsffk=否xy"));
    QCOMPARE(g.strdxgg, QStringLiteral("签名第二行"));
}

// Settings files the fuzzer turned up (and a plain one): read, written and read again, no value
// holds a line break and a second write changes nothing.
void TestFoundation::settingsCasesReadAndWriteStably_data()
{
    QTest::addColumn<QString>("file");
    // One row per .ini file in the case directory, named after the file and sorted by name. The
    // source root comes from QH_SOURCE_DIR.
    const QDir dir(qEnvironmentVariable("QH_SOURCE_DIR") + QStringLiteral("/tests/shell/data/ini-cases"));
    for (const QString &f : dir.entryList({QStringLiteral("*.ini")}, QDir::Files, QDir::Name))
        QTest::newRow(qPrintable(f)) << dir.filePath(f);
}

void TestFoundation::settingsCasesReadAndWriteStably()
{
    QFETCH(QString, file);
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("case.ini"));
    QVERIFY(QFile::copy(file, ini));
    // QFile::copy carries over the source file's permissions, so the copy is made owner-writable
    // before save runs on it.
    QFile::setPermissions(ini, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QStringList first;
    {
        TGlobal g(ini);
        // The first save normalises whatever the case file held. The values read back through
        // again become the reference for the later checks.
        QVERIFY(g.save());
        TGlobal again(ini);
        for (const QString &key : TGlobal::writtenKeys()) {
            const QString v = again.value(key);
            QVERIFY2(!v.contains(QLatin1Char('\r')) && !v.contains(QLatin1Char('\n')), qPrintable(key));
            first << v;
        }
        // Saved again unchanged, the file is not written at all (every start saves).
        QFile written(ini);
        const QDateTime longAgo = QDateTime(QDate(2001, 1, 1), QTime(0, 0));
        // The file's modification time is moved to an old timestamp. If save rewrote the file, the
        // time would change and the comparison below would fail.
        QVERIFY(written.open(QIODevice::ReadWrite) && written.setFileTime(longAgo, QFileDevice::FileModificationTime));
        written.close();
        QVERIFY(again.save());
        QCOMPARE(QFileInfo(ini).lastModified(), longAgo);
    }
    // A third reading, after the unchanged save, must return the same text for each written key,
    // taken in writtenKeys order.
    TGlobal third(ini);
    for (int i = 0; i < first.size(); ++i)
        QCOMPARE(third.value(TGlobal::writtenKeys().at(i)), first.at(i));
}

void TestFoundation::openRefusesMissingAndCorruptFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    // The "missing" row writes no file. "empty file" creates a zero-length one. Both must be
    // refused like the text file.
    QTest::newRow("missing") << QByteArray();
    QTest::newRow("not a database") << QByteArray("this is not a database file at all, just text padding padding");
    QTest::newRow("empty file") << QByteArray("");
}

void TestFoundation::openRefusesMissingAndCorruptFiles()
{
    QFETCH(QByteArray, content);
    // The program folder name holds non-ASCII characters and a space, so open is exercised on such
    // paths. QTemporaryDir replaces the X's.
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/程序 dir-XXXXXX"));
    const QString programDir = dir.path() + QLatin1Char('/');
    if (QByteArray(QTest::currentDataTag()) != "missing") {
        QDir().mkpath(programDir + QStringLiteral("dat"));
        QFile f(programDir + QStringLiteral("dat/kqtdemo.mdb"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    Tdbhouse house;
    QString error;
    // A failed open returns false, fills the error text and must not leave the house open.
    QVERIFY(!house.open(programDir, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!house.isOpen());
    if (QByteArray(QTest::currentDataTag()) == "missing")
        QVERIFY(!QFile::exists(programDir + QStringLiteral("dat/kqtdemo.mdb")));
}

void TestFoundation::deliveredDatabaseIsNeverOverwritten()
{
    QH_SQLITE_FILE_ONLY();
    Fixture fx;
    // A row of the user's own. If it is still there afterwards, the delivered database was not
    // written over it.
    fx.exec(QStringLiteral("insert into wx_lbb (wxlb) values ('自定义')"));
    // The session is closed before createDeliveredDatabase targets its file, and reopened
    // afterwards to read what survived.
    fx.house->close();
    QString error;
    // createDeliveredDatabase must return false when the file already exists.
    QVERIFY(!schema::createDeliveredDatabase(fx.databaseFile, QStringLiteral("1"), &error));
    QVERIFY(fx.house->open(fx.programDir));
    QCOMPARE(fx.count(QStringLiteral("wx_lbb"), QStringLiteral("wxlb='自定义'")), 1);
}

void TestFoundation::schemaDefaultsAndKeys()
{
    Fixture fx;
    // Delivered rows.
    QCOMPARE(fx.count(QStringLiteral("userk")), 1);
    QCOMPARE(fx.count(QStringLiteral("fcd")), schema::menuGroups().size());
    QCOMPARE(fx.count(QStringLiteral("scd")), schema::menuEntries().size());
    QCOMPARE(fx.scalar(QStringLiteral("select sffk from x_csb")).toString(), QStringLiteral("是"));
    QVERIFY(fx.count(QStringLiteral("jf_ckb")) >= 2);
    QVERIFY(fx.count(QStringLiteral("wx_lbb")) > 0);
    QVERIFY(fx.count(QStringLiteral("cl_fzb"), QStringLiteral("bz='保险种类'")) > 0);
    QVERIFY(fx.count(QStringLiteral("cl_fzb"), QStringLiteral("bz='保险公司'")) > 0);
    QVERIFY(fx.count(QStringLiteral("cl_fzb"), QStringLiteral("bz='车管所'")) > 0);
    // Defaults the queries rely on.
    fx.exec(QStringLiteral("insert into wx_khwxb (djh) values ('WX250101000001')"));
    // A row inserted with only djh must pick up the column default the queries filter on.
    QCOMPARE(fx.scalar(QStringLiteral("select sfhf from wx_khwxb")).toString(), QStringLiteral("否"));
    fx.exec(QStringLiteral("insert into wx_pjckb (djh) values ('WX250101000001')"));
    QCOMPARE(fx.count(QStringLiteral("wx_pjckb"), QStringLiteral("sfzf='否'")), 1);
    fx.exec(QStringLiteral("insert into cl_bxdqb (riid) values (1)"));
    QCOMPARE(fx.scalar(QStringLiteral("select sfcl from cl_bxdqb")).toString(), QStringLiteral("否"));
    // iid is never reused.
    fx.exec(QStringLiteral("insert into wx_lbb (wxlb) values ('a')"));
    // Worked case: if 'a' gets iid 7 and is deleted, 'b' must get 8, not 7 again.
    const int first = fx.scalar(QStringLiteral("select max(iid) from wx_lbb")).toInt();
    fx.exec(QStringLiteral("delete from wx_lbb where iid=:i"), {{"i", first}});
    fx.exec(QStringLiteral("insert into wx_lbb (wxlb) values ('b')"));
    QCOMPARE(fx.scalar(QStringLiteral("select max(iid) from wx_lbb")).toInt(), first + 1);
    // Operator codes compare without regard to case and are unique.
    QCOMPARE(fx.count(QStringLiteral("userk"), QStringLiteral("dm=:d"), {{"d", QStringLiteral("ADMIN")}}), 1);
    // 'Admin' collides with the delivered code, so the insert throws DbError instead of adding a
    // second operator.
    QVERIFY_THROWS_EXCEPTION(DbError, fx.exec(QStringLiteral("insert into userk (dm, userid) values ('Admin', '09')")));
    // Every table of the design exists.
    for (const char *t : {"wx_khmcb", "wx_hfb", "wx_tpb", "wx_gsmxb", "wx_gsmxbbd", "wx_pjckbbd", "wx_khwxbdy",
                           "wx_gsmxbdy", "wx_pjckbdy", "x_spdyb", "wx_wxxmb", "wx_bzmcb", "wx_zmb", "wx_lbb",
                           "x_bxxmb", "wx_hzb", "cl_bxjlb", "cl_bxdqb", "cl_yjjlb", "cl_njdqb", "cl_fzb", "jf_spmcb",
                           "jf_kcb", "jf_jhb", "jf_jhlsb", "y_rkhzb", "jf_ckmxb", "jf_cklsb", "jf_pdb", "jf_ckb",
                           "x_llr", "tb_khb", "tb_mxb", "jf_spmcbd", "jf_dhmxb", "x_hkb", "y_hkb", "y_khmcb", "x_zyb",
                           "x_llb", "x_llmxb", "customer", "orders", "items", "jf_ygb", "jf_khzlb", "jf_xhgmb",
                           "userk", "fcd", "scd", "yhqxb", "x_csb"})
        QVERIFY2(schema::tableNames().contains(QString::fromLatin1(t)), t);
}

void TestFoundation::transactionRollsBackWhole()
{
    Fixture fx;
    const int before = fx.count(QStringLiteral("wx_lbb"));
    // The first insert succeeds and the second fails on a missing table. transact must pass on the
    // DbError and undo the first insert as well.
    QVERIFY_THROWS_EXCEPTION(DbError, fx.house->transact([&] {
        fx.exec(QStringLiteral("insert into wx_lbb (wxlb) values ('x')"));
        fx.exec(QStringLiteral("insert into no_such_table values (1)"));
    }));
    QCOMPARE(fx.count(QStringLiteral("wx_lbb")), before);
    // A transaction whose body does not throw commits its row.
    fx.house->transact([&] { fx.exec(QStringLiteral("insert into wx_lbb (wxlb) values ('y')")); });
    QCOMPARE(fx.count(QStringLiteral("wx_lbb")), before + 1);
}

void TestFoundation::writesStoreValuesAsQtDoes_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::newRow("invalid") << QVariant();
    // A null of a known type, unlike the invalid QVariant above it, carries a type the binding may
    // use.
    QTest::newRow("null double") << QVariant(QMetaType::fromType<double>());
    QTest::newRow("int") << QVariant(42);
    QTest::newRow("bool") << QVariant(true);
    QTest::newRow("double") << QVariant(1.005);
    QTest::newRow("large double") << QVariant(123456789012.34);
    QTest::newRow("float") << QVariant(1.5f);
    // This value is 2^53 + 1, which a double cannot hold exactly. Any path that turns it into a
    // double would store a different number.
    QTest::newRow("longlong") << QVariant(qlonglong(9007199254740993LL));
    QTest::newRow("uint") << QVariant(7u);
    // The largest unsigned 64-bit value, which lies above the signed 64-bit range.
    QTest::newRow("ulonglong") << QVariant(qulonglong(18446744073709551615ULL));
    QTest::newRow("text") << QVariant(QStringLiteral("机油 5W-30'\""));
    QTest::newRow("empty text") << QVariant(QStringLiteral(""));
    // A byte array with an embedded zero byte, so the length must come from the array rather than
    // a terminator.
    QTest::newRow("bytes") << QVariant(QByteArray("a\0b", 3));
    QTest::newRow("null bytes") << QVariant(QByteArray());
    QTest::newRow("date") << QVariant(QDate(2024, 12, 1));
    QTest::newRow("null date") << QVariant(QDate());
    QTest::newRow("date time") << QVariant(QDateTime(QDate(2024, 12, 1), QTime(8, 30, 5, 120)));
    QTest::newRow("time") << QVariant(QTime(8, 30, 5));
}

// A value written through the data session is stored with the same type and the same text as
// Qt's driver stores it.
void TestFoundation::writesStoreValuesAsQtDoes()
{
    QH_SQLITE_FILE_ONLY();
    QFETCH(QVariant, value);
    Fixture fx;
    // Column v has no declared type, so SQLite keeps each value in the storage class its binding
    // gave it, and typeof reveals that class.
    fx.exec(QStringLiteral("create table t_values (k text, v)"));
    Query &q = fx.house->qins();
    q.setSql(QStringLiteral("insert into t_values (k, v) values (:k, :v)"));
    q.bind(QStringLiteral("k"), QStringLiteral("session"));
    q.bind(QStringLiteral("v"), value);
    q.exec();
    QCOMPARE(q.numRowsAffected(), 1);
    // An insert through the session must report one affected row and a valid last insert id.
    QVERIFY(q.lastInsertId().isValid());

    // The same statement, run through a plain QSqlQuery on the same connection, writes the
    // reference row.
    QSqlQuery qt(fx.house->db());
    QVERIFY(qt.prepare(QStringLiteral("insert into t_values (k, v) values (:k, :v)")));
    qt.bindValue(QStringLiteral(":k"), QStringLiteral("qt"));
    qt.bindValue(QStringLiteral(":v"), value);
    QVERIFY2(qt.exec(), qPrintable(qt.lastError().text()));
    // finish releases Qt's statement before the fixture reads the table.
    qt.finish();

    // typeof plus quote compares both storage class and exact literal. For example, 1.005 stored
    // as text would show text:'1.005' against real:1.005 and fail.
    const QString stored = QStringLiteral("select typeof(v) || ':' || quote(v) from t_values where k= :k");
    QCOMPARE(fx.scalar(stored, {{QStringLiteral("k"), QStringLiteral("session")}}).toString(),
             fx.scalar(stored, {{QStringLiteral("k"), QStringLiteral("qt")}}).toString());
}

// Rows read through the data session hold what Qt's driver reads: the same value of the same
// type in every column, under the same names, found by name the way a Qt record finds it.
void TestFoundation::readsGiveValuesAsQtDoes()
{
    QH_SQLITE_FILE_ONLY();
    Fixture fx;
    // n has numeric affinity and turns '12' into a number, b is declared blob but gets text in row
    // 4, and a has no declared type.
    fx.exec(QStringLiteral("create table t_read (k integer, i integer, r real, t text, n numeric, b blob, a)"));
    fx.exec(QStringLiteral("create table t_side (k integer, t text)"));
    fx.exec(QStringLiteral("insert into t_read values (1, 42, 1.005, '机油 5W-30', '12', x'610062', 7)"));
    // Covers a negative integer beyond 2^53, negative zero, empty text and an empty blob.
    fx.exec(QStringLiteral("insert into t_read values (2, -9007199254740993, -0.0, '', 3.5, x'', 'x')"));
    fx.exec(QStringLiteral("insert into t_read values (3, null, null, null, null, null, null)"));
    fx.exec(QStringLiteral("insert into t_read values (4, 0, 1e300, '0012', '0012', 'text in blob', 2.5)"));
    fx.exec(QStringLiteral("insert into t_side values (1, '旁')"));
    // The select mixes a star expansion, an unnamed expression, a quoted alias "Total", and a
    // joined t_side.t whose name clashes with t_read.t. It also has max() aliased expr1000, which
    // folds the whole result into one row because there is no group by.
    const QString sql = QStringLiteral(
            "select t_read.*, i+1, sum(r) over () as \"Total\", t_side.t, max(t_read.k) as expr1000 from t_read "
            "left join t_side on t_side.k = t_read.k where t_read.k >= :k order by t_read.k");
    Query &q = fx.house->q(QStringLiteral("qcx"));
    q.setSql(sql);
    q.bind(QStringLiteral("k"), 0);
    q.open();

    QSqlQuery qt(fx.house->db());
    QVERIFY(qt.prepare(sql));
    qt.bindValue(QStringLiteral(":k"), 0);
    QVERIFY2(qt.exec(), qPrintable(qt.lastError().text()));
    QStringList names;
    int rows = 0;
    // qt drives the loop and q steps alongside it, so q must not reach eof while Qt still yields a
    // row.
    for (q.first(); qt.next(); q.next(), ++rows) {
        const QSqlRecord r = qt.record();
        if (names.isEmpty())
            for (int c = 0; c < r.count(); ++c)
                names << r.fieldName(c);
        QVERIFY(!q.eof());
        for (int c = 0; c < r.count(); ++c) {
            // By each column's own name, then by the names a caller may write instead.
            for (const QString &name : {r.fieldName(c), r.fieldName(c).toUpper()}) {
                const int want = r.indexOf(name);
                const QVariant expected = r.value(want);
                const QVariant got = q.value(name);
                // Type, nullness and value must all match. For example, a null integer is not the
                // same as a null string.
                QVERIFY2(got.metaType() == expected.metaType() && got.isNull() == expected.isNull() && got == expected,
                         qPrintable(QStringLiteral("row %1, %2: %3 %4, Qt reads %5 %6")
                                            .arg(rows).arg(name).arg(QString::fromLatin1(got.typeName()), got.toString(),
                                                                     QString::fromLatin1(expected.typeName()), expected.toString())));
            }
        }
        // Qualified, differently cased and unknown names. Where QSqlRecord::indexOf finds nothing,
        // q must return an invalid QVariant.
        for (const QString &name : {QStringLiteral("t_side.t"), QStringLiteral("T_READ.T"), QStringLiteral("total"), QStringLiteral("nothing")}) {
            const int want = r.indexOf(name);
            QCOMPARE(q.value(name), want < 0 ? QVariant() : r.value(want));
        }
    }
    QCOMPARE(rows, 1); // the aggregate folds the rows into one
    QCOMPARE(q.recordCount(), rows);
    QVERIFY(q.eof());
    // q's column names must match Qt's record in both order and spelling, including expression and
    // alias names.
    QCOMPARE(q.fieldNames(), names);

    // Without the aggregate every row, NULLs included, comes as Qt reads it.
    const QString plain = QStringLiteral("select * from t_read order by k");
    q.setSql(plain);
    q.open();
    QVERIFY(qt.exec(plain));
    rows = 0;
    for (q.first(); qt.next(); q.next(), ++rows)
        for (int c = 0; c < qt.record().count(); ++c) {
            const QVariant expected = qt.value(c);
            const QVariant got = q.value(qt.record().fieldName(c));
            QVERIFY2(got.metaType() == expected.metaType() && got.isNull() == expected.isNull() && got == expected,
                     qPrintable(QStringLiteral("row %1 column %2: %3, Qt reads %4")
                                        .arg(rows).arg(c).arg(QString::fromLatin1(got.typeName()), QString::fromLatin1(expected.typeName()))));
        }
    QCOMPARE(rows, 4);
    QCOMPARE(q.recordCount(), 4);
    // No rows: no names, nothing current.
    q.setSql(QStringLiteral("select * from t_read where k < 0"));
    q.open();
    QVERIFY(q.isEmpty());
    QVERIFY(q.fieldNames().isEmpty());
    QCOMPARE(q.value(QStringLiteral("k")), QVariant());
    // A statement that fails reports SQLite's message and leaves the query usable.
    q.setSql(QStringLiteral("select * from no_such_table"));
    try {
        q.open();
        QFAIL("a missing table was read");
    } catch (const DbError &e) {
        // The DbError must carry SQLite's wording, such as "no such table".
        QVERIFY2(e.message().contains(QStringLiteral("no such table")), qPrintable(e.message()));
    }
    q.setSql(plain);
    // The same Query object opens again after the failure and reads all four rows.
    q.open();
    QCOMPARE(q.recordCount(), 4);
}

// Rows written one after another through insertRow land in the table and columns each names,
// whether its table and columns are those of the row before or not.
void TestFoundation::insertedRowsLandInTheirColumns()
{
    QH_SQLITE_FILE_ONLY();
    Fixture fx;
    fx.exec(QStringLiteral("create table t_one (a text, b text)"));
    fx.exec(QStringLiteral("create table t_two (a text, b text)"));
    Query &q = fx.house->qins();
    const QString a = QStringLiteral("a"), b = QStringLiteral("b");
    // Worked case: row 3 names b before a yet reads back as 3a3b. Row 5 leaves b NULL, shown as
    // "-". Row 6 names a twice, and the later value 6z wins. Row 4 goes to t_two in between.
    q.insertRow(QStringLiteral("t_one"), {{a, QStringLiteral("1a")}, {b, QStringLiteral("1b")}});
    q.insertRow(QStringLiteral("t_one"), {{a, QStringLiteral("2a")}, {b, QStringLiteral("2b")}});
    q.insertRow(QStringLiteral("t_two"), {{a, QStringLiteral("4a")}, {b, QStringLiteral("4b")}});
    q.insertRow(QStringLiteral("t_one"), {{b, QStringLiteral("3b")}, {a, QStringLiteral("3a")}});
    q.insertRow(QStringLiteral("t_one"), {{a, QStringLiteral("5a")}});
    q.insertRow(QStringLiteral("t_one"), {{a, QStringLiteral("6a")}, {b, QStringLiteral("6b")}, {a, QStringLiteral("6z")}});
    // Rows are joined in rowid order, which is insert order, with NULLs shown as '-'.
    const QString rows = QStringLiteral("select group_concat(coalesce(a,'-') || coalesce(b,'-'), ' ') from (select * from %1 order by rowid)");
    QCOMPARE(fx.scalar(rows.arg(QStringLiteral("t_one"))).toString(), QStringLiteral("1a1b 2a2b 3a3b 5a- 6z6b"));
    QCOMPARE(fx.scalar(rows.arg(QStringLiteral("t_two"))).toString(), QStringLiteral("4a4b"));
}

// A NULL read and written again stays NULL, in a money column as in a text one (never '', which
// the server's numeric column refuses); a null text typed by the program is still empty text.
void TestFoundation::nullReadBindsNullAgain()
{
    Fixture fx;
    fx.exec(QStringLiteral("insert into wx_khwxbdy (djh, zje, khmc) values ('A', null, null)"));
    Query &r = fx.house->qcx();
    r.setSql(QStringLiteral("select zje, khmc from wx_khwxbdy where djh='A'"));
    r.open();
    // The values are kept as QVariants before close, so the same null can be bound again below.
    const QVariant zje = r.value(QStringLiteral("zje")), khmc = r.value(QStringLiteral("khmc"));
    r.close();
    // str of a NULL column gives empty text.
    QVERIFY(zje.isNull() && r.str(QStringLiteral("zje")).isEmpty());
    Query &q = fx.house->qins();
    // Row B is written through insertRow with the values read back from row A.
    q.insertRow(QStringLiteral("wx_khwxbdy"), {{QStringLiteral("djh"), QStringLiteral("B")}, {QStringLiteral("zje"), zje}, {QStringLiteral("khmc"), khmc}});
    q.setSql(QStringLiteral("insert into wx_khwxbdy (djh, zje, khmc) values ('C', :zje, :khmc)"));
    q.bind(QStringLiteral("zje"), zje);
    // A default-constructed QString counts as text. It is expected to be stored as '' rather than
    // NULL.
    q.bind(QStringLiteral("khmc"), QString());
    q.exec();
    // zje is NULL in A, B and C, so the count is 3. khmc is NULL only in A and B, and C holds ''.
    QCOMPARE(fx.count(QStringLiteral("wx_khwxbdy"), QStringLiteral("zje is null")), 3);
    QCOMPARE(fx.count(QStringLiteral("wx_khwxbdy"), QStringLiteral("khmc is null")), 2);
    QCOMPARE(fx.count(QStringLiteral("wx_khwxbdy"), QStringLiteral("khmc = ''")), 1);
}

void TestFoundation::failedWritesReportAndLeaveNothing()
{
    Fixture fx;
    fx.exec(QStringLiteral("create table t_keys (k text primary key, n real)"));
    Query &q = fx.house->qins();
    // Each call sets the SQL again and binds both parameters, so one Query is reused for every
    // insert.
    auto insert = [&](const QString &k) {
        q.setSql(QStringLiteral("insert into t_keys (k, n) values (:k, :n)"));
        q.bind(QStringLiteral("k"), k);
        q.bind(QStringLiteral("n"), 1.5);
        q.exec();
    };
    // A refused row in a transaction: the message is SQLite's, the rows before it are gone.
    try {
        fx.house->transact([&] {
            insert(QStringLiteral("A"));
            // The second "A" breaks the primary key and makes transact throw.
            insert(QStringLiteral("A"));
        });
        QFAIL("a duplicate key was written");
    } catch (const DbError &e) {
        // The wording depends on the engine: the server's "duplicate key" when
        // Fixture::onServer(), SQLite's otherwise.
        QVERIFY2(e.message().contains(Fixture::onServer() ? QStringLiteral("duplicate key") : QStringLiteral("UNIQUE constraint failed")),
                 qPrintable(e.message()));
    }
    // The first "A", written before the refused one, must be gone too.
    QCOMPARE(fx.count(QStringLiteral("t_keys")), 0);
    // The same statement runs again afterwards.
    insert(QStringLiteral("A"));
    insert(QStringLiteral("B"));
    QCOMPARE(fx.count(QStringLiteral("t_keys")), 2);
    // A parameter without a value refuses the statement instead of writing NULL.
    q.setSql(QStringLiteral("update t_keys set n= :n where k= :k"));
    q.bind(QStringLiteral("n"), 2.5);
    // :k has no value, so exec throws, and both rows keep n=1.5.
    QVERIFY_THROWS_EXCEPTION(DbError, q.exec());
    QCOMPARE(fx.count(QStringLiteral("t_keys"), QStringLiteral("n=1.5")), 2);
    // Rows changed are counted; a statement that does not prepare is reported.
    q.bind(QStringLiteral("k"), QStringLiteral("B"));
    q.exec();
    QCOMPARE(q.numRowsAffected(), 1);
    q.setSql(QStringLiteral("update no_such_table set n= :n"));
    q.bind(QStringLiteral("n"), 1);
    QVERIFY_THROWS_EXCEPTION(DbError, q.exec());
    // Two statements in one text are refused whole, the first one is not run alone.
    q.setSql(QStringLiteral("delete from t_keys where k= :k; delete from t_keys"));
    q.bind(QStringLiteral("k"), QStringLiteral("A"));
    // Two statements in one text are refused whole.
    QVERIFY_THROWS_EXCEPTION(DbError, q.exec());
    // Both rows remain, so the first delete did not run on its own.
    QCOMPARE(fx.count(QStringLiteral("t_keys")), 2);
    // A colon inside a text or a quoted name is no parameter.
    q.setSql(QStringLiteral("update t_keys set n= n where k= ':k' and \"k\"<> 'x::y'"));
    try {
        q.exec();
    } catch (const DbError &e) {
        QFAIL(qPrintable(e.message()));
    }
    QCOMPARE(q.numRowsAffected(), 0);
}

void TestFoundation::aggregateOverNoRowsIsEmpty()
{
    Fixture fx;
    Query &q = fx.house->q(QStringLiteral("qlsh"));
    // max over an empty table still gives one row, holding NULL.
    q.setSql(QStringLiteral("select max(djh) as expr1000 from wx_khwxb"));
    q.open();
    QCOMPARE(q.recordCount(), 1);
    // str turns that NULL into empty text.
    QVERIFY(q.str(QStringLiteral("expr1000")).isEmpty());
}

void TestFoundation::numbers_data()
{
    // Each row gives a kind, the numbers already stored, the operator code, and the number
    // expected for that day.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("userid");
    QTest::addColumn<QString>("expected");
    const QDate d(2024, 12, 5);
    Q_UNUSED(d);
    // WX is the prefix, then year and month, the operator, and a six-digit sequence: WX + 2412 +
    // 01 + 000001.
    QTest::newRow("WX first of month") << "WX" << QStringList{} << "01" << "WX241201000001";
    QTest::newRow("WX next") << "WX" << QStringList{"WX241201000001", "WX241201000002"} << "01" << "WX241201000003";
    // The stored number belongs to the previous month, so the sequence starts again.
    QTest::newRow("WX new month restarts") << "WX" << QStringList{"WX241101000007"} << "01" << "WX241201000001";
    QTest::newRow("WX other operator") << "WX" << QStringList{"WX241201000009"} << "02" << "WX241202000001";
    // JH is the prefix, then year, month and day, the operator, and four digits: JH + 241205 + 01
    // + 0001.
    QTest::newRow("JH first of day") << "JH" << QStringList{} << "01" << "JH241205010001";
    // 0009 carries to 0010, so the sequence is read as a number, not compared as text.
    QTest::newRow("JH next") << "JH" << QStringList{"JH241205010009"} << "01" << "JH241205010010";
    QTest::newRow("JH new day") << "JH" << QStringList{"JH241204010005"} << "01" << "JH241205010001";
    QTest::newRow("CK next") << "CK" << QStringList{"CK241205020041"} << "02" << "CK241205020042";
    // The only stored CK number belongs to operator 02, so operator 01 starts at 0001.
    QTest::newRow("CK two operators") << "CK" << QStringList{"CK241205020041"} << "01" << "CK241205010001";
    // YS uses a five-digit sequence: YS + 241205 + 01 + 00001.
    QTest::newRow("YS first") << "YS" << QStringList{} << "01" << "YS2412050100001";
    QTest::newRow("YS next") << "YS" << QStringList{"YS2412050100099"} << "01" << "YS2412050100100";
    QTest::newRow("YF next") << "YF" << QStringList{"YF2412050300001"} << "03" << "YF2412050300002";
    QTest::newRow("YF new day") << "YF" << QStringList{"YF2412040300001"} << "03" << "YF2412050300001";
}

namespace {
// Any kind not matched earlier reaches payment, and that is how the YF rows are served.
QString nextOf(Tdbhouse *h, const QString &kind, const QString &userid, const QDate &d)
{
    if (kind == QLatin1String("WX"))
        return docnumbers::repairOrder(h, userid, d);
    if (kind == QLatin1String("JH"))
        return docnumbers::goodsIn(h, userid, d);
    if (kind == QLatin1String("CK"))
        return docnumbers::issue(h, userid, d);
    if (kind == QLatin1String("YS"))
        return docnumbers::receipt(h, userid, d);
    return docnumbers::payment(h, userid, d);
}

// Maps each kind to the table and column its numbers live in. YS and YF use zddh, the rest use
// djh, and any unmatched kind goes to y_hkb.
void store(Fixture &fx, const QString &kind, const QString &number)
{
    if (kind == QLatin1String("WX"))
        fx.exec(QStringLiteral("insert into wx_khwxb (djh) values (:n)"), {{"n", number}});
    else if (kind == QLatin1String("JH"))
        fx.exec(QStringLiteral("insert into jf_jhb (djh) values (:n)"), {{"n", number}});
    else if (kind == QLatin1String("CK"))
        fx.exec(QStringLiteral("insert into jf_ckmxb (djh) values (:n)"), {{"n", number}});
    else if (kind == QLatin1String("YS"))
        fx.exec(QStringLiteral("insert into x_hkb (zddh) values (:n)"), {{"n", number}});
    else
        fx.exec(QStringLiteral("insert into y_hkb (zddh) values (:n)"), {{"n", number}});
}
} // namespace

void TestFoundation::numbers()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, existing);
    QFETCH(QString, userid);
    QFETCH(QString, expected);
    Fixture fx;
    for (const QString &n : existing)
        store(fx, kind, n);
    // Every row asks for a number on the same day.
    QCOMPARE(nextOf(fx.house, kind, userid, QDate(2024, 12, 5)), expected);
}

void TestFoundation::numberOverflowIsRefused()
{
    Fixture fx;
    // 9999 fills the four-digit sequence, so the next number would need a fifth digit. goodsIn
    // must throw instead.
    store(fx, QStringLiteral("JH"), QStringLiteral("JH241205019999"));
    QVERIFY_THROWS_EXCEPTION(DbError, docnumbers::goodsIn(fx.house, QStringLiteral("01"), QDate(2024, 12, 5)));
    // The six-digit WX sequence is likewise full for its month.
    store(fx, QStringLiteral("WX"), QStringLiteral("WX241201999999"));
    QVERIFY_THROWS_EXCEPTION(DbError, docnumbers::repairOrder(fx.house, QStringLiteral("01"), QDate(2024, 12, 5)));
    store(fx, QStringLiteral("YS"), QStringLiteral("YS2412050199999"));
    QVERIFY_THROWS_EXCEPTION(DbError, docnumbers::receipt(fx.house, QStringLiteral("01"), QDate(2024, 12, 5)));
}

void TestFoundation::numberWithBrokenSequenceIsRefused()
{
    Fixture fx;
    // The sequence part "AB12" is not digits, so no next number can be worked out.
    store(fx, QStringLiteral("CK"), QStringLiteral("CK24120501AB12"));
    QVERIFY_THROWS_EXCEPTION(DbError, docnumbers::issue(fx.house, QStringLiteral("01"), QDate(2024, 12, 5)));
}

// Each number taken moves its kind's counter on, whether or not a document is stored under it
// yet; kinds, operators and days keep counters of their own.
void TestFoundation::numbersMoveOnAndNeverRepeat()
{
    Fixture fx;
    const QDate day(2024, 12, 5);
    QCOMPARE(docnumbers::receipt(fx.house, QStringLiteral("01"), day), QStringLiteral("YS2412050100001"));
    // Nothing is stored between these calls, yet the second call gives 00002.
    QCOMPARE(docnumbers::receipt(fx.house, QStringLiteral("01"), day), QStringLiteral("YS2412050100002"));
    // The payment counter is separate from the receipt counter and starts at 00001.
    QCOMPARE(docnumbers::payment(fx.house, QStringLiteral("01"), day), QStringLiteral("YF2412050100001"));
    // Operator 02 has its own receipt counter.
    QCOMPARE(docnumbers::receipt(fx.house, QStringLiteral("02"), day), QStringLiteral("YS2412050200001"));
    // A number stored past the counter (typed in by hand) is skipped.
    store(fx, QStringLiteral("YS"), QStringLiteral("YS2412050100007"));
    // The stored 00007 is above the counter's 00002, so the next number is 00008.
    QCOMPARE(docnumbers::receipt(fx.house, QStringLiteral("01"), day), QStringLiteral("YS2412050100008"));
    // Taken inside a transaction that fails, the number comes round again.
    try {
        fx.house->transact([&] {
            QCOMPARE(docnumbers::issue(fx.house, QStringLiteral("01"), day), QStringLiteral("CK241205010001"));
            throw DbError(QStringLiteral("failed"));
        });
    } catch (const DbError &) {
    }
    // The failed transaction undid the counter step, so 0001 is issued again.
    QCOMPARE(docnumbers::issue(fx.house, QStringLiteral("01"), day), QStringLiteral("CK241205010001"));
    // Four counter rows are expected, as many as the kind-and-operator pairs drawn here for the
    // one day.
    QCOMPARE(fx.count(QStringLiteral("xt_djhb")), 4);
}

// A database an older version made lacks the orders' save stamps and the unique indexes over
// receipt, payment and goods-in numbers: the upgrade adds them. Where the older database holds a
// number twice, its index is left out and the open still succeeds, nothing renumbered.
void TestFoundation::upgradeAddsStampsAndUniqueNumbers()
{
    Fixture fx;
    // Rebuilds the state of an older database: the unique indexes and stamp columns are removed,
    // receipt YS…00001 is stored twice, and there is one order row.
    for (const char *sql : {"drop index x_hkb_zddh_u", "drop index y_hkb_zddh_u", "drop index y_rkhzb_djh_u",
                            "alter table wx_khwxb drop column xgdn", "alter table wx_khwxb drop column xgsj",
                            "alter table wx_khwxb drop column xgczy", "alter table wx_khwxb drop column bbh",
                            "insert into x_hkb (zddh, hkje) values ('YS2412050100001', 10)",
                            "insert into x_hkb (zddh, hkje) values ('YS2412050100001', 20)",
                            "insert into wx_khwxb (djh) values ('WX2412010000001')"})
        fx.exec(QString::fromLatin1(sql));
    // The upgrade works on the raw QSqlDatabase rather than through the session.
    schema::upgrade(fx.house->db());
    // The existing order row gets bbh 0 when the column is added back.
    QCOMPARE(fx.texts(QStringLiteral("select bbh from wx_khwxb")), QStringList{QStringLiteral("0")});
    // This update succeeds only if all three stamp columns exist again.
    fx.exec(QStringLiteral("update wx_khwxb set xgczy = 'a', xgsj = 'b', xgdn = 'c'"));
    QCOMPARE(fx.count(QStringLiteral("x_hkb")), 2);
    // Payments are unique now; receipts, which held a number twice, are not.
    fx.exec(QStringLiteral("insert into y_hkb (zddh) values ('YF2412050100001')"));
    // y_hkb had no duplicates, so its unique index is back and a second YF…00001 is refused.
    QVERIFY_THROWS_EXCEPTION(DbError, fx.exec(QStringLiteral("insert into y_hkb (zddh) values ('YF2412050100001')")));
    // x_hkb held a duplicate, so no index was added and a third copy is still accepted.
    fx.exec(QStringLiteral("insert into x_hkb (zddh, hkje) values ('YS2412050100001', 30)"));
    QCOMPARE(fx.count(QStringLiteral("x_hkb")), 3);
    // Opened again, the upgrade goes on refusing nothing.
    schema::upgrade(fx.house->db());
}

void TestFoundation::passwordHash()
{
    const QString h = password::hash(QStringLiteral("1234"), 1000);
    // The hash must not hold the password as plain text in front of a '$'.
    QVERIFY(!h.contains(QStringLiteral("1234$")));
    QVERIFY(password::verify(QStringLiteral("1234"), h));
    QVERIFY(!password::verify(QStringLiteral("1235"), h));
    QVERIFY(!password::verify(QStringLiteral(""), h));
    // Hashing the same password twice gives different text, yet both must verify.
    QVERIFY(password::hash(QStringLiteral("1234"), 1000) != h); // salted
    QVERIFY(!password::verify(QStringLiteral("1234"), QStringLiteral("1234"))); // plain text never matches
    Fixture fx;
    const QString stored = fx.scalar(QStringLiteral("select pd from userk where dm='admin'")).toString();
    // The delivered admin operator verifies with the password "1".
    QVERIFY(password::verify(QStringLiteral("1"), stored));
}

void TestFoundation::generalNumberFormat_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("integer") << 71.0 << "71";
    QTest::newRow("decimal") << 35.5 << "35.5";
    // 0.1 + 0.2 is 0.30000000000000004 as a double. Printed at 15 significant digits it becomes
    // 0.3.
    QTest::newRow("no float noise") << 0.1 + 0.2 << "0.3";
    QTest::newRow("negative") << -12.25 << "-12.25";
    QTest::newRow("large") << 1234567890.5 << "1234567890.5";
    QTest::newRow("zero") << 0.0 << "0";
    // Fifteen significant digits still print in plain form.
    QTest::newRow("15 significant digits") << 123456789012345.0 << "123456789012345";
    // Beyond that the value is rounded to 15 significant digits and written with an E exponent,
    // without a plus sign or leading zeros.
    QTest::newRow("20 digits") << 12345678901234567890.0 << "1.23456789012346E19";
    QTest::newRow("largest double") << 1.7976931348623157e308 << "1.79769313486232E308";
    QTest::newRow("negative huge") << -1e20 << "-1E20";
    // Small values stay in plain form rather than switching to an exponent.
    QTest::newRow("tiny") << 0.00001 << "0.00001";
}

void TestFoundation::generalNumberFormat()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(dbv::number(value), text);
}

void TestFoundation::amountFormat_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    // Amounts always show two decimals, so .5 becomes .50.
    QTest::newRow("cents") << 1595.5 << "1595.50";
    QTest::newRow("largest amount typed") << 999999999999.99 << "999999999999.99";
    // Values too large for a plain amount switch to the E form, with trailing zeros dropped.
    QTest::newRow("sum of huge values") << 1e308 << "1E308";
    QTest::newRow("negative huge") << -2.5e20 << "-2.5E20";
}

void TestFoundation::amountFormat()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(dbv::money(value), text);
}

QTEST_GUILESS_MAIN(TestFoundation)
#include "test_foundation.moc"
