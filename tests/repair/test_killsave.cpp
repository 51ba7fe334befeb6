// Orders saved, saved again and deleted by a child process that is killed (SIGKILL) at random
// moments: after every kill the database is sound and nothing is half-written. Every header has
// its lines and every line its header, each item's stock is its opening stock less what the
// stored orders took, and each order's receipts add up to its amount received.
// QH_KILLS sets the number of kills (default 20). On the PostgreSQL run the child works on the
// fixture's server database and the server takes back what a killed child left unfinished.
#include "fixture.h"
#include "repair/wxglops.h"
#include "shell/money.h"
#include "store/schema.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QThread>

namespace {
// Each of P1 to P3 starts with this stock; after every kill the check expects each item's kcsl to
// be this less the summed sl of its wx_pjckb lines.
const double kOpening = 100000;

// The child: saves, saves again and deletes orders over five numbers until it is killed.
// serverDatabase: the fixture's database on the test server; empty for the SQLite file.
int childLoop(const QString &programDir, const QString &serverDatabase)
{
    // The child builds its own settings from the ini in the program directory; on the server run
    // the engine and connection fields are then replaced from the QH_PG_* environment and the
    // database name the parent passed.
    global = new TGlobal(programDir + QStringLiteral("qinghe.ini"));
    global->strsffk = QStringLiteral("否"); // orders move stock
    if (!serverDatabase.isEmpty()) {
        global->db_engine = QStringLiteral("postgresql");
        global->db_host = qEnvironmentVariable("QH_PG_HOST");
        global->db_port = qEnvironmentVariable("QH_PG_PORT");
        global->db_user = qEnvironmentVariable("QH_PG_USER");
        global->db_name = serverDatabase;
    }
    // As the program: the scratch lines are the session's own.
    Tdbhouse::setSessionTables(schema::createSessionTables);
    Tdbhouse house;
    QString error;
    // On a failed open the child exits with 3 without printing, so the parent's waitForReadyRead
    // fails instead of killing a child that never worked.
    if (!house.open(programDir, &error))
        return 3;
    // The parent waits for this line before timing its kill, so every kill lands after the
    // database is open; the flush is needed because stdout to a pipe is buffered and the line
    // would otherwise not reach the parent.
    std::printf("ready\n");
    std::fflush(stdout);
    // Seeding from the pid gives each child its own sequence of numbers, actions and lines.
    QRandomGenerator rng(quint32(QCoreApplication::applicationPid()));
    for (quint64 round = 0;; ++round) {
        // bounded(5) gives 0 to 4, so the suffix runs 01 to 05, e.g. 3 gives "WX241201000004";
        // only five numbers are used, so saves, re-saves and deletes keep hitting the same orders.
        const QString djh = QStringLiteral("WX2412010000%1").arg(rng.bounded(5) + 1, 2, 10, QLatin1Char('0'));
        try {
            // An existing order is deleted when bounded(3) is 0, about one round in three;
            // otherwise it is saved again.
            if (repair::orderExists(&house, djh) && rng.bounded(3) == 0) {
                repair::deleteOrder(&house, djh);
                continue;
            }
            repair::OrderHeader h;
            repair::OrderHeader stored;
            // A stored order is saved again as loaded.
            if (repair::readOrder(&house, djh, &stored))
                h.loadedVersion = stored.loadedVersion;
            h.djh = djh;
            h.drq = QStringLiteral("2024-12-01");
            h.wxsj = QStringLiteral("2024-12-01");
            h.khmc = QStringLiteral("客户%1").arg(rng.bounded(3));
            h.cphm = QStringLiteral("浙A1234%1").arg(rng.bounded(10));
            QList<repair::PartsLine> parts;
            double total = 0;
            // One to three lines, each on P1 to P3 with a quantity of 1 to 4 at 10.1.
            const int lines = 1 + int(rng.bounded(3));
            for (int i = 0; i < lines; ++i) {
                repair::PartsLine l;
                l.spbh = QStringLiteral("P%1").arg(rng.bounded(3) + 1);
                l.spmc = QStringLiteral("配件") + l.spbh;
                l.dw = QStringLiteral("个");
                l.lb = QStringLiteral("产品类");
                l.sl = 1 + rng.bounded(4);
                l.dj = 10.1;
                // For example sl 3 gives je 30.3; the totals are summed from these rounded
                // amounts.
                l.je = money::round(l.sl * l.dj);
                total += l.je;
                parts << l;
            }
            h.zje = QString::number(money::round(total), 'f', 2);
            h.yjje = h.zje;
            h.zjez = h.zje;
            // bounded(3) is 0, 1 or 2, so the paid amount is none, half or all of the total, e.g.
            // a total of 40.4 with 1 gives "20.20"; the check later requires the receipts to add
            // up to this and qkje to equal zje less it.
            h.fkje = QString::number(money::round(total * rng.bounded(3) / 2), 'f', 2);
            repair::saveOrder(&house, h, {}, parts, QStringLiteral("管理员"), QStringLiteral("01"));
        } catch (const DbError &) {
            // A refused save writes nothing; the loop goes on.
        }
    }
}

// Reads from a connection of its own; scalar gives NaN rather than 0 when the query fails or
// yields no row, and text gives an empty string.
struct Check {
    QSqlDatabase db;
    double scalar(const QString &sql) const
    {
        QSqlQuery q(db);
        if (!q.exec(sql) || !q.next())
            return qQNaN();
        return q.value(0).toDouble();
    }
    QString text(const QString &sql) const
    {
        QSqlQuery q(db);
        return q.exec(sql) && q.next() ? q.value(0).toString() : QString();
    }
};
} // namespace

class TestKillSave : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void killedSavesLeaveNothingHalfWritten();
};

void TestKillSave::initTestCase()
{
    QH_SKIP_WITHOUT_SERVER();
}

void TestKillSave::killedSavesLeaveNothingHalfWritten()
{
    Fixture fx;
    for (int i = 1; i <= 3; ++i) {
        const QVariantMap b{{QStringLiteral("bh"), QStringLiteral("P%1").arg(i)},
                            {QStringLiteral("mc"), QStringLiteral("配件P%1").arg(i)},
                            {QStringLiteral("sl"), kOpening}};
        // The price 10.1 matches the dj the child writes on every line.
        fx.exec(QStringLiteral("insert into jf_spmcb (spbh,spmc,xhgg,dw,jhdj,dj,lb) values (:bh,:mc,'','个',5,10.1,'产品类')"), b);
        fx.exec(QStringLiteral("insert into jf_kcb (spbh,spmc,xhgg,dw,kcsl,kcje,lb) values (:bh,:mc,'','个',:sl,0,'产品类')"), b);
    }
    const bool onServer = fx.house->onServer();
    // The parent closes its session before the children run; each round's checks open a fresh
    // connection of their own.
    fx.house->close();
    const int kills = qEnvironmentVariableIsSet("QH_KILLS") ? qEnvironmentVariableIntValue("QH_KILLS") : 20;
    // A fixed seed repeats the same kill delays, 20 to 269 ms, on every run.
    QRandomGenerator rng(20241201);
    int ordersSeen = 0;
    for (int k = 0; k < kills; ++k) {
        QProcess child;
        child.setProgram(QCoreApplication::applicationFilePath());
        // The third argument is empty on the SQLite run; main takes the child path only with
        // exactly four arguments.
        child.setArguments({QStringLiteral("--child"), fx.programDir, fx.house->onServer() ? fx.settings->db_name : QString()});
        child.start();
        QVERIFY(child.waitForStarted(10000));
        QVERIFY(child.waitForReadyRead(20000));
        QThread::msleep(20 + rng.bounded(250));
        child.kill();
        QVERIFY(child.waitForFinished(10000));

        // A name per round keeps each check's connection apart; the inner block ends before
        // removeDatabase so no QSqlDatabase copy is still alive when the connection is removed.
        const QString name = QStringLiteral("check%1").arg(k);
        {
            Check c{QSqlDatabase::addDatabase(onServer ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"), name)};
            if (onServer) {
                c.db.setHostName(fx.settings->db_host);
                if (!fx.settings->db_port.isEmpty())
                    c.db.setPort(fx.settings->db_port.toInt());
                c.db.setUserName(fx.settings->db_user);
                c.db.setDatabaseName(fx.settings->db_name);
            } else {
                c.db.setDatabaseName(fx.databaseFile);
            }
            QVERIFY(c.db.open());
            if (!onServer)
                QCOMPARE(c.text(QStringLiteral("pragma integrity_check")), QStringLiteral("ok"));
            // Three orphan checks: headers without lines, lines without a header, and x_hkb
            // receipts whose qkdh names no header.
            QCOMPARE(c.scalar(QStringLiteral("select count(*) from wx_khwxb h where not exists "
                                             "(select 1 from wx_pjckb l where l.djh=h.djh)")), 0.0);
            QCOMPARE(c.scalar(QStringLiteral("select count(*) from wx_pjckb l where not exists "
                                             "(select 1 from wx_khwxb h where h.djh=l.djh)")), 0.0);
            QCOMPARE(c.scalar(QStringLiteral("select count(*) from x_hkb r where not exists "
                                             "(select 1 from wx_khwxb h where h.djh=r.qkdh)")), 0.0);
            for (int i = 1; i <= 3; ++i) {
                const double stock = c.scalar(QStringLiteral("select kcsl from jf_kcb where spbh='P%1'").arg(i));
                const double taken = c.scalar(QStringLiteral("select coalesce(sum(sl),0) from wx_pjckb where spbh='P%1'").arg(i));
                QCOMPARE(stock, kOpening - taken);
            }
            QSqlQuery orders(c.db);
            // Columns: 0 djh, 1 fkje, 2 zje, 3 qkje, 4 the sum of the order's receipts.
            QVERIFY(orders.exec(QStringLiteral("select h.djh, h.fkje, h.zje, h.qkje, "
                                               "(select coalesce(sum(hkje),0) from x_hkb r where r.qkdh=h.djh) from wx_khwxb h")));
            while (orders.next()) {
                ++ordersSeen;
                QVERIFY2(money::sameCents(orders.value(1).toDouble(), orders.value(4).toDouble()),
                         qPrintable(orders.value(0).toString()));
                // qkje must equal zje less fkje to the cent, e.g. 40.40 less 20.20 gives 20.20.
                QVERIFY(money::sameCents(orders.value(3).toDouble(), orders.value(2).toDouble() - orders.value(1).toDouble()));
            }
            c.db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
    // Counts every order read in every round, so it fails only if no check ever found a stored
    // order.
    QVERIFY2(ordersSeen > 0, "the child stored orders between the kills");
}

int main(int argc, char *argv[])
{
    if (argc == 4 && qstrcmp(argv[1], "--child") == 0) {
        QCoreApplication app(argc, argv);
        return childLoop(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    QCoreApplication app(argc, argv);
    TestKillSave t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_killsave.moc"
