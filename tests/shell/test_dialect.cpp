// The two engines: the schema both are made from, the searches that must find the same rows on
// both, the values read back, and the messages of a server that cannot be used.
#include "fixture.h"
#include "shell/serverversion.h"
#include "shell/sqldialect.h"
#include "store/schema.h"

#include <QFile>
#include <QSqlQuery>
#include <QtTest>

// Compares the two engines the program runs on, SQLite and a PostgreSQL server, through the
// program's own Fixture, Tdbhouse, Query and SqlDialect. Search conditions are written once in
// SQLite's form and, before running, have each SQLite match expression replaced by the engine's
// own, so every data row checks that both engines pick the same keys. Other slots check the
// delivered schema text, column lists and numeric scales, the types values are read back as,
// insert keys, model row counts, and the Chinese messages for a server that cannot be used or has
// the wrong major version. initTestCase runs QH_SKIP_WITHOUT_SERVER before any slot.
class TestDialect : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void sqliteSchemaIsTheOneDelivered();
    void tablesHaveTheDescribedColumns();
    void searchesFindTheSameRows_data();
    void searchesFindTheSameRows();
    void readsGiveTheProgramsTypes();
    void insertedRowTellsItsKey();
    void gridCountOfPendingRows();
    void filledDatabaseIsNotMadeAgain();
    void serverOpenFailuresSayWhatToCorrect_data();
    void serverOpenFailuresSayWhatToCorrect();
    void otherMajorVersionsRefused_data();
    void otherMajorVersionsRefused();
};

void TestDialect::initTestCase()
{
    QH_SKIP_WITHOUT_SERVER();
}

// The SQLite database made from the one table description is the one the program always
// made: every table and index with the same text as kept in sqlite_master.
void TestDialect::sqliteSchemaIsTheOneDelivered()
{
    // The expected text is read from the source tree named by QH_SOURCE_DIR, one line per schema
    // object, with empty lines dropped.
    QFile f(QString::fromLocal8Bit(qgetenv("QH_SOURCE_DIR")) + QStringLiteral("/tests/shell/data/sqlite-schema.txt"));
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(f.fileName()));
    const QStringList expected = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QStringList made;
    {
        // A separately named in-memory connection keeps this check away from the fixture; the
        // block ensures db and q are destroyed before removeDatabase, as Qt requires for a
        // connection to be removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("schema-check"));
        db.setDatabaseName(QStringLiteral(":memory:"));
        QVERIFY(db.open());
        schema::create(db);
        QSqlQuery q(db);
        // Rows with a NULL sql, the indexes SQLite makes by itself, are left out; ordering by type
        // and name makes the comparison independent of creation order.
        QVERIFY(q.exec(QStringLiteral("select type, name, tbl_name, sql from sqlite_master where sql is not null order by type, name")));
        while (q.next())
            made << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()}.join(QLatin1Char('\t'));
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("schema-check"));
    // Running to the longer list makes a missing or extra object fail as a comparison against an
    // empty string instead of being skipped.
    for (qsizetype i = 0; i < qMax(made.size(), expected.size()); ++i)
        QCOMPARE(made.value(i), expected.value(i));
}

// Whichever engine, each table has the columns of its description, in order; on the server,
// money is kept exact to the cent, prices to four decimals and quantities to six.
void TestDialect::tablesHaveTheDescribedColumns()
{
    Fixture fx;
    const QSqlDatabase db = fx.house->db();
    for (const QString &t : schema::tableNames())
        QCOMPARE(fx.house->dialect().columnNames(db, t), schema::columnNames(t));
    // Numeric scales are checked only on the server; SQLite stops here.
    if (!fx.house->onServer())
        return;
    const QString scale = QStringLiteral("select numeric_scale from information_schema.columns "
                                         "where table_schema = current_schema() and table_name = :t and column_name = :c");
    QCOMPARE(fx.scalar(scale, {{"t", QStringLiteral("wx_khwxb")}, {"c", QStringLiteral("zje")}}).toInt(), 2);
    QCOMPARE(fx.scalar(scale, {{"t", QStringLiteral("wx_pjckb")}, {"c", QStringLiteral("dj")}}).toInt(), 4);
    QCOMPARE(fx.scalar(scale, {{"t", QStringLiteral("jf_kcb")}, {"c", QStringLiteral("kcsl")}}).toInt(), 6);
    fx.exec(QStringLiteral("insert into wx_khwxb (djh, zje) values ('WX1', 0.1)"));
    fx.exec(QStringLiteral("insert into wx_khwxb (djh, zje) values ('WX2', 0.2)"));
    // Two amounts of ten and twenty cents must read back as a sum of 0.3.
    QCOMPARE(fx.scalar(QStringLiteral("select sum(zje) as expr1000 from wx_khwxb")).toDouble(), 0.3);
}

void TestDialect::searchesFindTheSameRows_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QVariantMap>("binds");
    QTest::addColumn<QString>("rows");
    // Both helpers build the condition as SQLite writes it; searchesFindTheSameRows swaps each
    // such form for the engine's own before running.
    const auto like = [](const QString &column) { return SqlDialect::sqlite().like(column, QStringLiteral(":p")); };
    const auto p = [](const QString &pattern) { return QVariantMap{{QStringLiteral("p"), pattern}}; };
    QTest::newRow("contains, any case") << like("khmc") << p("%zhang%") << "WX01 WX02 WX07";
    QTest::newRow("prefix in capitals") << like("khmc") << p("ZHANG S%") << "WX01 WX02";
    QTest::newRow("number prefix in small letters") << like("djh") << p("wx0%") << "WX01 WX02 WX03 WX04 WX05 WX06 WX07";
    QTest::newRow("Chinese inside") << like("khmc") << p("%三%") << "WX03";
    QTest::newRow("Chinese prefix") << like("khmc") << p("张%") << "WX03";
    // A lone % matches every stored name, the empty one included, but not WX04, whose name is
    // NULL.
    QTest::newRow("any text, never NULL") << like("khmc") << p("%") << "WX01 WX02 WX03 WX05 WX06 WX07";
    QTest::newRow("empty pattern finds empty text") << like("khmc") << p("") << "WX05";
    QTest::newRow("underscore is one character") << like("khmc") << p("a_b%") << "WX06";
    // The pattern is %c followed by a backslash and d; the backslash is no escape, so it matches
    // WX06's name, which ends in c, backslash, d.
    QTest::newRow("backslash is a plain character") << like("khmc") << p("%c\\d") << "WX06";
    // The pattern is 5, a backslash, then %; with no escape character the % stays a wildcard and
    // the backslash must appear literally, which WX06's phone text does.
    QTest::newRow("backslash before a wildcard") << like("khdh") << p("5\\%") << "WX06";
    QTest::newRow("date range, dates only") << "drq >= :a and drq <= :b"
                                            << QVariantMap{{"a", QStringLiteral("2026-03-01")}, {"b", QStringLiteral("2026-03-31")}}
                                            << "WX01 WX02 WX03";
    // Compared as text, a date-only upper bound sorts before any time on that last day, so WX03,
    // stored at the last second of the final day, is left out, while WX02, stored as a bare date,
    // stays in.
    QTest::newRow("date range over date-times") << "wxsj >= :a and wxsj <= :b"
                                                << QVariantMap{{"a", QStringLiteral("2026-03-01")}, {"b", QStringLiteral("2026-03-31")}}
                                                << "WX01 WX02";
    // A bound that carries a time reaches the end of the day and brings WX03 back.
    QTest::newRow("date-times to the end of a day") << "wxsj >= :a and wxsj <= :b"
                                                    << QVariantMap{{"a", QStringLiteral("2026-03-01")}, {"b", QStringLiteral("2026-03-31 23:59:59")}}
                                                    << "WX01 WX02 WX03";
    const auto same = [](const QString &column) { return SqlDialect::sqlite().equalsNoCase(column, QStringLiteral(":p")); };
    QTest::newRow("equal, any case") << same("khmc") << p("zhang san") << "WX01";
    QTest::newRow("equal in capitals") << same("khmc") << p("ZHANG") << "WX07";
    // Equality needs the whole text, so a prefix finds nothing and the expected row list is empty.
    QTest::newRow("equal is no prefix") << same("khmc") << p("zhang s") << "";
    QTest::newRow("equal Chinese") << same("khmc") << p("张三丰") << "WX03";
    QTest::newRow("equal empty text, never NULL") << same("khmc") << p("") << "WX05";
    // Wildcards and the backslash are plain characters in an equality; only the letter case
    // differs from WX06's stored name.
    QTest::newRow("equal keeps wildcards plain") << same("khmc") << p("A_B%C\\D") << "WX06";
    // A plain equality with an empty bind finds WX05's empty text but not WX04's NULL.
    QTest::newRow("NULL is no empty text") << "khmc = :p" << p("") << "WX05";
    QTest::newRow("NULL found as NULL") << "khmc is null" << QVariantMap() << "WX04";
}

// The same search finds the same rows on either engine: case ignored for Latin letters, "%"
// and "_" the only special characters of a match and plain characters of an equality, dates
// compared as the texts they are.
void TestDialect::searchesFindTheSameRows()
{
    QFETCH(QString, where);
    QFETCH(QVariantMap, binds);
    QFETCH(QString, rows);
    Fixture fx;
    // Columns are key, name, phone, date and date-time; {} gives a null QString, stored below as
    // NULL, while "" stays an empty, non-null text.
    const QList<QStringList> stored = {
        {"WX01", "Zhang San", "138", "2026-03-01", "2026-03-01 09:30:00"},
        {"WX02", "zhang si", "139", "2026-03-02", "2026-03-02"},
        {"WX03", "张三丰", "", "2026-03-31", "2026-03-31 23:59:59"},
        {"WX04", {}, {}, "2026-04-01", {}},
        {"WX05", "", "", "2026-02-28", "2026-02-28 18:00:00"},
        {"WX06", "a_b%c\\d", "5\\%", "2025-12-31", "2025-12-31"},
        {"WX07", "ZHANG", "", {}, {}},
    };
    for (const QStringList &r : stored) {
        QVariantMap values;
        const QStringList columns = {"djh", "khmc", "khdh", "drq", "wxsj"};
        for (int c = 0; c < columns.size(); ++c)
            values.insert(columns.at(c), r.at(c).isNull() ? QVariant() : QVariant(r.at(c)));
        fx.house->qins().insertRow(QStringLiteral("wx_khwxb"),
                                   {{"djh", values["djh"]}, {"khmc", values["khmc"]}, {"khdh", values["khdh"]},
                                    {"drq", values["drq"]}, {"wxsj", values["wxsj"]}});
    }
    // Written for SQLite; the engine's own match replaces SQLite's.
    const SqlDialect &sqlite = SqlDialect::sqlite(), &own = fx.house->dialect();
    const QString p = QStringLiteral(":p");
    for (const QString &column : {QStringLiteral("khmc"), QStringLiteral("khdh"), QStringLiteral("djh")})
        where.replace(sqlite.like(column, p), own.like(column, p)).replace(sqlite.equalsNoCase(column, p), own.equalsNoCase(column, p));
    Query &q = fx.house->qcx();
    q.setSql(QStringLiteral("select djh from wx_khwxb where ") + where + QStringLiteral(" order by djh"));
    for (auto it = binds.begin(); it != binds.end(); ++it)
        q.bind(it.key(), it.value());
    q.open();
    QStringList found;
    // Keys are collected in djh order and joined by spaces, so no match gives the empty string
    // that the no-match rows expect.
    for (q.first(); !q.eof(); q.next())
        found << q.str(QStringLiteral("djh"));
    QCOMPARE(found.join(QLatin1Char(' ')), rows);
}

// Values come back with the types the program reads: whole numbers as qlonglong, money and
// other numbers as double, text as text, bytes as bytes, NULL of any column as a null text.
void TestDialect::readsGiveTheProgramsTypes()
{
    Fixture fx;
    fx.exec(QStringLiteral("insert into wx_khwxb (djh, khmc, zje, sfxz) values ('WX1', '王五', 100, 1)"));
    fx.exec(QStringLiteral("insert into wx_khwxb (djh, zje) values ('WX2', 12.5)"));
    fx.exec(QStringLiteral("insert into wx_tpb (cphm, tp) values ('浙A', :b)"), {{"b", QByteArray("a\0b", 3)}});
    Query &q = fx.house->qcx();
    q.setSql(QStringLiteral("select iid, djh, khmc, zje, sfxz, yjje, bxxm from wx_khwxb order by djh"));
    q.open();
    QCOMPARE(q.recordCount(), 2);
    // The actual value is logged before returning, so a failed QVERIFY shows what came back; type
    // and value must both match.
    const auto is = [&](const QString &field, QMetaType::Type type, const QVariant &value) {
        const QVariant v = q.value(field);
        if (v.typeId() != int(type) || v != value)
            qWarning() << field << v;
        return v.typeId() == int(type) && v == value;
    };
    QVERIFY(is(QStringLiteral("djh"), QMetaType::QString, QStringLiteral("WX1")));
    QVERIFY(is(QStringLiteral("khmc"), QMetaType::QString, QStringLiteral("王五")));
    QVERIFY(is(QStringLiteral("zje"), QMetaType::Double, 100.0));
    QVERIFY(is(QStringLiteral("sfxz"), QMetaType::LongLong, 1LL));
    // Only the key's type is checked; its value is not compared.
    QCOMPARE(q.value(QStringLiteral("iid")).typeId(), int(QMetaType::LongLong));
    // The defaults of a row written without them.
    q.next();
    QVERIFY(is(QStringLiteral("zje"), QMetaType::Double, 12.5));
    QVERIFY(is(QStringLiteral("yjje"), QMetaType::Double, 0.0));
    QVERIFY(is(QStringLiteral("sfxz"), QMetaType::LongLong, 0LL));
    QCOMPARE(q.value(QStringLiteral("khmc")).typeId(), int(QMetaType::QString));
    // A NULL reads as a null QString whatever the column's type, as the checks on khmc and bxxm
    // show.
    QVERIFY(q.value(QStringLiteral("khmc")).isNull());
    QVERIFY(q.value(QStringLiteral("bxxm")).isNull());
    QCOMPARE(q.value(QStringLiteral("bxxm")).typeId(), int(QMetaType::QString));
    // Aggregates.
    q.setSql(QStringLiteral("select count(*) as expr1000, sum(zje) as expr1001, max(khmc) as expr1002 from wx_khwxb where djh = 'none'"));
    q.open();
    QVERIFY(is(QStringLiteral("expr1000"), QMetaType::LongLong, 0LL));
    QVERIFY(q.value(QStringLiteral("expr1001")).isNull());
    QCOMPARE(q.value(QStringLiteral("expr1001")).typeId(), int(QMetaType::QString));
    QVERIFY(q.str(QStringLiteral("expr1002")).isEmpty());
    q.setSql(QStringLiteral("select sum(zje) as expr1001 from wx_khwxb"));
    q.open();
    // The two stored amounts, 100 and 12.5, sum to 112.5, read as a double.
    QVERIFY(is(QStringLiteral("expr1001"), QMetaType::Double, 112.5));
    q.setSql(QStringLiteral("select tp from wx_tpb"));
    q.open();
    // The value holds a zero byte in the middle, so it must come back as all three bytes, typed as
    // a byte array.
    QVERIFY(is(QStringLiteral("tp"), QMetaType::QByteArray, QByteArray("a\0b", 3)));
}

void TestDialect::insertedRowTellsItsKey()
{
    Fixture fx;
    Query &q = fx.house->qins();
    for (const QString &name : {QStringLiteral("甲"), QStringLiteral("乙")}) {
        q.insertRow(QStringLiteral("wx_lbb"), {{QStringLiteral("wxlb"), name}});
        // Each insert's lastInsertId must equal the key found by selecting the row back by its
        // name.
        QCOMPARE(q.lastInsertId().toLongLong(),
                 fx.scalar(QStringLiteral("select iid from wx_lbb where wxlb = :n"), {{"n", name}}).toLongLong());
    }
    // Inside a transaction too, and a table without a key gives none without spoiling it.
    fx.house->transact([&] {
        // x_hkb has no key column; on the server lastInsertId must then be invalid, while on
        // SQLite its value is not checked.
        q.insertRow(QStringLiteral("x_hkb"), {{QStringLiteral("zddh"), QStringLiteral("YS1")}});
        if (fx.house->onServer())
            QVERIFY(!q.lastInsertId().isValid());
        q.insertRow(QStringLiteral("wx_lbb"), {{QStringLiteral("wxlb"), QStringLiteral("丙")}});
        // After the keyless insert, the next insert in the same transaction must still report the
        // largest key of wx_lbb, the row just made.
        QCOMPARE(q.lastInsertId().toLongLong(), fx.scalar(QStringLiteral("select max(iid) from wx_lbb")).toLongLong());
    });
    // One x_hkb row remains after the transaction, so the keyless insert did not spoil it.
    QCOMPARE(fx.count(QStringLiteral("x_hkb")), 1);
}

// A grid whose rows are not all fetched asks the database for their count.
void TestDialect::gridCountOfPendingRows()
{
    Fixture fx;
    fx.house->transact([&] {
        // All 300 rows go in one transaction; arg with width 4 and fill 0 gives keys WX0000 to
        // WX0299.
        for (int i = 0; i < 300; ++i)
            fx.house->qins().insertRow(QStringLiteral("wx_khwxb"), {{QStringLiteral("djh"), QStringLiteral("WX%1").arg(i, 4, 10, QLatin1Char('0'))},
                                                                    {QStringLiteral("khmc"), QStringLiteral("客户")}});
    });
    // A Query with an empty name on the fixture's house, separate from the house's qcx and qins.
    Query q(QString(), fx.house);
    q.setSql(QStringLiteral("select djh, khmc from wx_khwxb where khmc = :k order by djh"));
    q.bind(QStringLiteral("k"), QStringLiteral("客户"));
    q.openModel();
    // modelRowCount must report all 300 rows, and index 299 must reach the last key, WX0299.
    QCOMPARE(q.modelRowCount(), 300);
    QCOMPARE(q.modelValue(299, QStringLiteral("djh")).toString(), QStringLiteral("WX0299"));
}

// The delivered database is made only in a database without tables; one with tables is kept.
void TestDialect::filledDatabaseIsNotMadeAgain()
{
    Fixture fx;
    QString error;
    // The fixture's database already holds tables, so creation must refuse with an error saying
    // the database is not empty and leave the data alone: userk keeps its one row.
    QVERIFY(!schema::createInEmptyDatabase(fx.house->db(), QStringLiteral("1"), &error));
    QVERIFY2(error.contains(QStringLiteral("不是空的")), qPrintable(error));
    QCOMPARE(fx.count(QStringLiteral("userk")), 1);
}

void TestDialect::serverOpenFailuresSayWhatToCorrect_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QStringList>("said");
    // Host and user of the test server come from QH_PG_HOST and QH_PG_USER; each row's list holds
    // texts that must all appear in the error.
    const QString server = QString::fromLocal8Bit(qgetenv("QH_PG_HOST"));
    const QString user = QString::fromLocal8Bit(qgetenv("QH_PG_USER"));
    QTest::newRow("no server at the address") << "postgresql" << "127.0.0.1" << "1" << "qinghe" << user << ""
                                               << QStringList{"无法连接数据库服务器 127.0.0.1 的端口 1", "qinghe.ini", "db_host"};
    // A host that is a folder path names a socket folder; with no port given, the message names
    // the default 5432.
    QTest::newRow("no server in the socket folder") << "postgresql" << "/nonexistent-qh" << "" << "qinghe" << user << ""
                                                     << QStringList{"无法连接数据库服务器 /nonexistent-qh 的端口 5432", "qinghe.ini"};
    QTest::newRow("wrong password") << "postgresql" << server << "" << "postgres" << "qh_pw" << "wrong"
                                    << QStringList{"拒绝了用户 qh_pw 的密码", "~/.pgpass"};
    QTest::newRow("no password") << "postgresql" << server << "" << "postgres" << "qh_pw" << ""
                                 << QStringList{"拒绝了用户 qh_pw 的密码"};
    QTest::newRow("no such database") << "postgresql" << server << "" << "qh_no_such_database" << user << ""
                                      << QStringList{"没有数据库 qh_no_such_database", "qinghe.ini", "db_name"};
    QTest::newRow("no such role") << "postgresql" << server << "" << "postgres" << "qh_nobody" << ""
                                  << QStringList{"没有用户 qh_nobody", "db_user"};
    QTest::newRow("port not a number") << "postgresql" << server << "54x" << "postgres" << user << ""
                                       << QStringList{"db_port=54x 不是端口号"};
    QTest::newRow("unknown engine") << "mysql" << server << "" << "postgres" << user << ""
                                    << QStringList{"db_engine=mysql 无法识别"};
    // The postgres database is reachable but holds none of this program's tables.
    QTest::newRow("not a database of this program") << "postgresql" << server << "" << "postgres" << user << ""
                                                    << QStringList{"不是本程序的数据库"};
}

// A server database that cannot be used is refused with a Chinese message that says what is
// wrong and where to correct it; nothing is left open.
void TestDialect::serverOpenFailuresSayWhatToCorrect()
{
    if (!Fixture::onServer())
        QSKIP("needs the PostgreSQL server of the PostgreSQL run");
    QFETCH(QString, engine);
    QFETCH(QString, host);
    QFETCH(QString, port);
    QFETCH(QString, database);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QStringList, said);
    QTemporaryDir dir;
    // PGPASSWORD is saved first; isNull tells an unset variable from one set to empty, so the
    // earlier state is restored exactly.
    const QByteArray before = qgetenv("PGPASSWORD");
    if (password.isEmpty())
        qunsetenv("PGPASSWORD");
    else
        qputenv("PGPASSWORD", password.toUtf8());
    // The settings point at a file in the temporary folder and are installed as global only for
    // the open attempt.
    TGlobal settings(dir.filePath(QStringLiteral("qinghe.ini")), false);
    settings.db_engine = engine;
    settings.db_host = host;
    settings.db_port = port;
    settings.db_name = database;
    settings.db_user = user;
    global = &settings;
    QString error;
    bool opened = true;
    {
        // The house lives in its own block so it is destroyed while global still points at
        // settings; even a failed open must leave it closed.
        Tdbhouse house;
        opened = house.open(dir.path(), &error);
        QVERIFY(!house.isOpen());
    }
    global = nullptr;
    if (before.isNull())
        qunsetenv("PGPASSWORD");
    else
        qputenv("PGPASSWORD", before);
    // Checked only after PGPASSWORD and global are restored, so this check failing leaves no
    // changed state for later rows.
    QVERIFY(!opened);
    for (const QString &s : said)
        QVERIFY2(error.contains(s), qPrintable(error));
}

void TestDialect::otherMajorVersionsRefused_data()
{
    QTest::addColumn<QString>("versionNum");
    QTest::addColumn<QString>("said");
    // An empty expected text means the version is accepted, as for both 15.0 and 15.4.
    QTest::newRow("15.4") << "150004" << "";
    QTest::newRow("15.0") << "150000" << "";
    QTest::newRow("14.9") << "140009" << "是 PostgreSQL 14，本程序只用于 PostgreSQL 15";
    QTest::newRow("16.1") << "160001" << "是 PostgreSQL 16，本程序只用于 PostgreSQL 15";
    // In server_version_num, 90624 is 9.6.24 (major times 10000 plus minor times 100 plus patch),
    // and the refusal names only the major, 9.
    QTest::newRow("9.6") << "90624" << "是 PostgreSQL 9，本程序只用于 PostgreSQL 15";
    QTest::newRow("not a number") << "abc" << "是 无法识别的版本（abc）";
    QTest::newRow("no answer") << "" << "是 无法识别的版本（）";
}

// A server of another major version is refused with both versions and the settings file named.
void TestDialect::otherMajorVersionsRefused()
{
    QFETCH(QString, versionNum);
    QFETCH(QString, said);
    // The empty port must appear as the default 5432 beside the host in any refusal.
    const QString refusal = serverversion::refusal(versionNum, QStringLiteral("db.example"), QString(), QStringLiteral("/x/qinghe.ini"));
    QCOMPARE(refusal.isEmpty(), said.isEmpty());
    // With an empty expected text, contains is always true, so accepted versions are checked only
    // by the emptiness comparison above.
    QVERIFY2(refusal.contains(said), qPrintable(refusal));
    if (!said.isEmpty())
        QVERIFY2(refusal.contains(QStringLiteral("db.example:5432")) && refusal.contains(QStringLiteral("/x/qinghe.ini")), qPrintable(refusal));
}

QTEST_GUILESS_MAIN(TestDialect)
#include "test_dialect.moc"
