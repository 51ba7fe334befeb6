// Scratch and print rows belong to the data session that wrote them: with several workstations
// on one database, one that starts a new order or prints never empties or shows the lines
// another is typing or printing; a workstation that dies leaves nothing another one sees, and
// on the server its rows go with its connection.
#include "fixture.h"
#include "repair/partslines.h"
#include "repair/printsets.h"
#include "repair/wxglops.h"
#include "repair/wxprintops.h"
#include "report/reportprepare.h"
#include "store/schema.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QThread>

using namespace repair;

namespace {

// A second workstation on the fixture's database: a data session of its own.
struct OtherSession {
    Tdbhouse house;
    explicit OtherSession(Fixture &fx)
    {
        QString error;
        if (!house.open(fx.programDir, &error))
            qFatal("second session: %s", qPrintable(error));
    }
};

// A connection to the fixture's database that is no data session (what any other program, or a
// query tool, sees of the shared tables).
struct PlainConnection {
    QString name = QStringLiteral("plain-%1").arg(quintptr(this));
    QSqlDatabase db;
    explicit PlainConnection(Fixture &fx)
    {
        db = QSqlDatabase::addDatabase(Fixture::onServer() ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"), name);
        if (Fixture::onServer()) {
            db.setHostName(fx.settings->db_host);
            if (!fx.settings->db_port.isEmpty())
                db.setPort(fx.settings->db_port.toInt());
            db.setUserName(fx.settings->db_user);
            db.setDatabaseName(fx.settings->db_name);
        } else {
            db.setDatabaseName(fx.databaseFile);
        }
        if (!db.open())
            qFatal("plain connection: %s", qPrintable(db.lastError().text()));
    }
    ~PlainConnection()
    {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }
    QVariant scalar(const QString &sql) const
    {
        QSqlQuery q(db);
        return q.exec(sql) && q.next() ? q.value(0) : QVariant();
    }
};

// The first text column of a table: where a test writes its mark.
QString markColumn(const QString &table)
{
    for (const auto &c : schema::columnKinds(table))
        if (c.second == ColumnKind::Text)
            return c.first;
    return {};
}

void mark(Tdbhouse *house, const QString &table, const QString &value)
{
    execSql(house, QStringLiteral("insert into %1 (%2) values (:v)").arg(table, markColumn(table)), {{"v", value}});
}

// The marks a session sees in a table, in the order written.
QStringList marks(Tdbhouse *house, const QString &table)
{
    Query &q = house->q(QStringLiteral("qtx"));
    q.setSql(QStringLiteral("select %1 from %2").arg(markColumn(table), table));
    q.open();
    QStringList out;
    for (q.first(); !q.eof(); q.next())
        out << q.str(markColumn(table));
    q.close();
    out.sort();
    return out;
}

// Types a parts line into the first blank line of the editor's grid, as the operator does.
void typePart(Tdbhouse *house, const QString &spmc, double sl, double dj)
{
    PartsLinesModel *m = partsLines(house);
    m->select();
    int row = -1;
    for (int r = 0; r < m->rowCount() && row < 0; ++r)
        if (m->data(m->index(r, m->fieldIndex(QStringLiteral("spmc")))).toString().isEmpty())
            row = r;
    QVERIFY2(row >= 0, "a blank line to type into");
    QVERIFY(m->setData(m->index(row, m->fieldIndex(QStringLiteral("spbh"))), spmc));
    QVERIFY(m->setData(m->index(row, m->fieldIndex(QStringLiteral("spmc"))), spmc));
    QVERIFY(m->setData(m->index(row, m->fieldIndex(QStringLiteral("dw"))), QStringLiteral("个")));
    QVERIFY(m->setData(m->index(row, m->fieldIndex(QStringLiteral("lb"))), QStringLiteral("产品类")));
    QVERIFY(m->setData(m->index(row, m->fieldIndex(QStringLiteral("sl"))), sl));
    QVERIFY(m->setData(m->index(row, m->fieldIndex(QStringLiteral("dj"))), dj));
    QVERIFY2(m->submitAll(), qPrintable(m->lastError().text()));
}

void typeLabour(Tdbhouse *house, const QString &wxmc, const QString &amount)
{
    LabourEntry e;
    e.wxmc = wxmc;
    e.bzmc = QStringLiteral("机修一组");
    e.gsje = amount;
    e.ssje = amount;
    QString message;
    QCOMPARE(saveLabourLine(house, e, &message), LabourSaveResult::Added);
}

OrderHeader header(const QString &djh, const QString &khmc, double total)
{
    OrderHeader h;
    h.djh = djh;
    h.drq = QStringLiteral("2024-12-02");
    h.wxsj = h.drq;
    h.khmc = khmc;
    h.cphm = QStringLiteral("浙A") + djh.right(5);
    h.zje = QString::number(total, 'f', 2);
    h.zjez = h.zje;
    h.yjje = h.zje;
    h.fkje = QStringLiteral("0");
    return h;
}

// Every text the order's pages show, from the session's print tables.
QStringList pageTexts(Tdbhouse *house, const QString &templateName)
{
    rpt::Template t;
    QString error;
    if (!rpt::Template::load(qEnvironmentVariable("QH_SOURCE_DIR") + QStringLiteral("/report/") + templateName + QStringLiteral(".xml"), &t,
                             &error))
        qWarning("%s", qPrintable(error));
    rpt::SessionSource source(house);
    QStringList out;
    for (const rpt::Page &p : rpt::prepareReport(t, &source).pages)
        out << p.texts();
    return out;
}

QStringList savedParts(Fixture &fx, const QString &djh)
{
    QStringList names = fx.texts(QStringLiteral("select spmc from wx_pjckb where djh= :d"), {{"d", djh}});
    names.sort();
    return names;
}

// The child of killedSessionLeavesNothing: a workstation that types an order's lines and fills
// its print tables, says so and waits to be killed.
int childSession(const QString &programDir, const QString &serverDatabase)
{
    global = new TGlobal(programDir + QStringLiteral("qinghe.ini"));
    if (!serverDatabase.isEmpty()) {
        global->db_engine = QStringLiteral("postgresql");
        global->db_host = qEnvironmentVariable("QH_PG_HOST");
        global->db_port = qEnvironmentVariable("QH_PG_PORT");
        global->db_user = qEnvironmentVariable("QH_PG_USER");
        global->db_name = serverDatabase;
    }
    Tdbhouse::setSessionTables(schema::createSessionTables);
    repair::registerPrintDataSets();
    Tdbhouse house;
    QString error;
    if (!house.open(programDir, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 3;
    }
    try {
        resetScratch(&house, 2);
        execSql(&house, QStringLiteral("update wx_pjckbbd set spmc='死机配件', sl=1, dj=5, je=5"));
        execSql(&house, QStringLiteral("insert into wx_gsmxbbd (wxmc, gsje, ssje) values ('死机项目', 9, 9)"));
        OrderHeader h = header(QStringLiteral("WX2412029999"), QStringLiteral("死机客户"), 19);
        fillRepairPrintTables(&house, h, QStringLiteral("管理员"));
        fillApprovalPrintTable(&house, h, scratchPartsLines(&house), QDate(2024, 12, 2));
        for (const QString &t : schema::sessionTables())
            execSql(&house, QStringLiteral("insert into %1 (%2) values ('死机')").arg(t, markColumn(t)));
    } catch (const DbError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 4;
    }
    // Where the server keeps this connection's own tables.
    QString tempSchema;
    if (house.onServer()) {
        QSqlQuery q(house.db());
        if (q.exec(QStringLiteral("select nspname from pg_namespace where oid = pg_my_temp_schema()")) && q.next())
            tempSchema = q.value(0).toString();
    }
    std::printf("ready %s\n", qPrintable(tempSchema));
    std::fflush(stdout);
    for (;;)
        QThread::sleep(1);
}

} // namespace

class TestSessionRows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void eachSessionSeesAndEmptiesOnlyItsOwnRows();
    void twoEditorsTypeSaveAndPrintTheirOwnLines();
    void killedSessionLeavesNothing();
};

void TestSessionRows::initTestCase()
{
    QH_SKIP_WITHOUT_SERVER();
    repair::registerPrintDataSets();
}

// Every scratch, print and result table: the second session writes, empties (as a new order,
// a print or a query does) and writes again; the first keeps exactly its own rows, also after
// its connection is closed and opened again (a backup or restore reopens it), and no row of
// either reaches the shared table.
void TestSessionRows::eachSessionSeesAndEmptiesOnlyItsOwnRows()
{
    Fixture fx;
    OtherSession other(fx);
    Tdbhouse *a = fx.house;
    Tdbhouse *b = &other.house;
    const QStringList tables = schema::sessionTables();
    QVERIFY(tables.size() >= 14);
    for (const QString &t : tables) {
        mark(a, t, QStringLiteral("甲1"));
        mark(b, t, QStringLiteral("乙1"));
        mark(a, t, QStringLiteral("甲2"));
        execSql(b, QStringLiteral("delete from ") + t);
        mark(b, t, QStringLiteral("乙2"));
    }
    for (const QString &t : tables) {
        QCOMPARE(marks(a, t), (QStringList{QStringLiteral("甲1"), QStringLiteral("甲2")}));
        QCOMPARE(marks(b, t), QStringList{QStringLiteral("乙2")});
    }
    {
        PlainConnection plain(fx);
        for (const QString &t : tables)
            QVERIFY2(plain.scalar(QStringLiteral("select count(*) from ") + t).toInt() == 0, qPrintable(t));
    }
    // The session's rows go along when its connection is opened again, the keys going on.
    const QVariant lastKey = fx.scalar(QStringLiteral("select max(iid) from wx_pjckbbd"));
    a->close();
    QString error;
    QVERIFY2(a->open(fx.programDir, &error), qPrintable(error));
    for (const QString &t : tables)
        QCOMPARE(marks(a, t), (QStringList{QStringLiteral("甲1"), QStringLiteral("甲2")}));
    QCOMPARE(fx.scalar(QStringLiteral("select max(iid) from wx_pjckbbd")), lastKey);
    mark(a, QStringLiteral("wx_pjckbbd"), QStringLiteral("甲3"));
    QVERIFY(fx.scalar(QStringLiteral("select max(iid) from wx_pjckbbd")).toLongLong() > lastKey.toLongLong());
    QCOMPARE(marks(b, QStringLiteral("wx_pjckbbd")), QStringList{QStringLiteral("乙2")});
}

// Two repair editors at once: each starts a new order while the other is typing, types parts in
// the grid and labour lines, saves and prints; each order holds exactly its own lines and each
// printout shows exactly its own.
void TestSessionRows::twoEditorsTypeSaveAndPrintTheirOwnLines()
{
    Fixture fx;
    OtherSession other(fx);
    Tdbhouse *a = fx.house;
    Tdbhouse *b = &other.house;

    resetScratch(a, 4);
    typePart(a, QStringLiteral("甲机油"), 2, 50);
    resetScratch(b, 4); // the second PC starts a new order while the first is typing
    typePart(b, QStringLiteral("乙刹车片"), 1, 300);
    typeLabour(a, QStringLiteral("甲保养"), QStringLiteral("80"));
    typePart(a, QStringLiteral("甲机滤"), 1, 30);
    typeLabour(b, QStringLiteral("乙换刹车片"), QStringLiteral("60"));
    typePart(b, QStringLiteral("乙刹车油"), 1, 48);
    QCOMPARE(scratchPartsSum(a), 130.0);
    QCOMPARE(scratchLabourSum(a), 80.0);
    QCOMPARE(scratchPartsSum(b), 348.0);
    QCOMPARE(scratchLabourSum(b), 60.0);

    // Both print before either saves, the second after the first filled its tables.
    const OrderHeader ha = header(QStringLiteral("WX2412020001"), QStringLiteral("甲客户"), 210);
    const OrderHeader hb = header(QStringLiteral("WX2412020002"), QStringLiteral("乙客户"), 408);
    QCOMPARE(fillRepairPrintTables(a, ha, QStringLiteral("管理员")), kOrderTemplate);
    QCOMPARE(fillRepairPrintTables(b, hb, QStringLiteral("管理员")), kOrderTemplate);
    fillApprovalPrintTable(a, ha, scratchPartsLines(a), QDate(2024, 12, 2));
    fillApprovalPrintTable(b, hb, scratchPartsLines(b), QDate(2024, 12, 2));
    const QStringList pagesA = pageTexts(a, kOrderTemplate);
    const QStringList pagesB = pageTexts(b, kOrderTemplate);
    for (const char *own : {"甲客户", "甲机油", "甲机滤", "甲保养", "WX2412020001"})
        QVERIFY2(pagesA.contains(QString::fromUtf8(own)), own);
    for (const char *own : {"乙客户", "乙刹车片", "乙刹车油", "乙换刹车片", "WX2412020002"})
        QVERIFY2(pagesB.contains(QString::fromUtf8(own)), own);
    for (const QString &text : pagesA)
        QVERIFY2(!text.contains(QStringLiteral("乙")), qPrintable(text));
    for (const QString &text : pagesB)
        QVERIFY2(!text.contains(QStringLiteral("甲")), qPrintable(text));
    QVERIFY(pageTexts(a, kApprovalTemplate).join(QLatin1Char('\n')).contains(QStringLiteral("甲机油")));
    QVERIFY(!pageTexts(a, kApprovalTemplate).join(QLatin1Char('\n')).contains(QStringLiteral("乙")));

    saveOrderFromScratch(b, hb, QStringLiteral("管理员"), QStringLiteral("01"));
    resetScratch(b, 4); // and starts the next one
    saveOrderFromScratch(a, ha, QStringLiteral("管理员"), QStringLiteral("01"));
    QCOMPARE(savedParts(fx, ha.djh), (QStringList{QStringLiteral("甲机油"), QStringLiteral("甲机滤")}));
    QCOMPARE(savedParts(fx, hb.djh), (QStringList{QStringLiteral("乙刹车油"), QStringLiteral("乙刹车片")}));
    QCOMPARE(fx.texts(QStringLiteral("select wxmc from wx_gsmxb where djh= :d"), {{"d", ha.djh}}), QStringList{QStringLiteral("甲保养")});
    QCOMPARE(fx.texts(QStringLiteral("select wxmc from wx_gsmxb where djh= :d"), {{"d", hb.djh}}),
             QStringList{QStringLiteral("乙换刹车片")});
    QCOMPARE(fx.scalar(QStringLiteral("select zje from wx_khwxb where djh= :d"), {{"d", ha.djh}}).toDouble(), 210.0);
}

// A workstation killed (SIGKILL) with lines typed and print tables filled: no other session, nor
// the shared tables, ever shows its rows; on the server they go when its connection ends.
void TestSessionRows::killedSessionLeavesNothing()
{
    Fixture fx;
    resetScratch(fx.house, 1);
    typePart(fx.house, QStringLiteral("本机配件"), 1, 10);
    QProcess child;
    child.setProgram(QCoreApplication::applicationFilePath());
    child.setArguments({QStringLiteral("--child"), fx.programDir, Fixture::onServer() ? fx.settings->db_name : QString()});
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start();
    QVERIFY(child.waitForStarted(10000));
    QByteArray said;
    while (!said.contains('\n') && child.waitForReadyRead(60000))
        said += child.readAll();
    QVERIFY2(said.startsWith("ready"), said.constData());
    const QString tempSchema = QString::fromUtf8(said.mid(6).trimmed());

    PlainConnection plain(fx);
    const auto nothingSeen = [&] {
        for (const QString &t : schema::sessionTables()) {
            QVERIFY2(plain.scalar(QStringLiteral("select count(*) from ") + t).toInt() == 0, qPrintable(t));
            QVERIFY2(!marks(fx.house, t).contains(QStringLiteral("死机")), qPrintable(t));
        }
        QCOMPARE(fx.count(QStringLiteral("wx_pjckbbd"), QStringLiteral("spmc like :m"), {{"m", QStringLiteral("死机%")}}), 0);
        QCOMPARE(fx.texts(QStringLiteral("select spmc from wx_pjckbbd where spmc <> ''")), QStringList{QStringLiteral("本机配件")});
    };
    nothingSeen();
    if (Fixture::onServer()) {
        QVERIFY(!tempSchema.isEmpty());
        QVERIFY(plain.scalar(QStringLiteral("select count(*) from pg_class c join pg_namespace n on n.oid = c.relnamespace "
                                            "where n.nspname = '%1' and c.relname = 'wx_pjckbbd'").arg(tempSchema))
                    .toInt() == 1);
    }
    child.kill();
    QVERIFY(child.waitForFinished(10000));
    nothingSeen();
    if (Fixture::onServer()) {
        // The server notices the connection is gone and drops its tables with it.
        const QString left = QStringLiteral("select count(*) from pg_class c join pg_namespace n on n.oid = c.relnamespace "
                                            "where n.nspname = '%1'").arg(tempSchema);
        QTRY_COMPARE_WITH_TIMEOUT(plain.scalar(left).toInt(), 0, 60000);
    }
    // A new session starts with empty tables of its own.
    OtherSession next(fx);
    for (const QString &t : schema::sessionTables())
        QVERIFY2(marks(&next.house, t).isEmpty(), qPrintable(t));
}

int main(int argc, char *argv[])
{
    if (argc == 4 && qstrcmp(argv[1], "--child") == 0) {
        QCoreApplication app(argc, argv);
        return childSession(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    QGuiApplication app(argc, argv); // the report engine measures text
    TestSessionRows t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_sessionrows.moc"
