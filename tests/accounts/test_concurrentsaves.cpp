// Several programs on one PostgreSQL server at once, all under the same operator number (so they
// draw from the same counters): each child process, with a connection of its own, saves new
// repair orders with parts lines and a receipt, receipts on orders any of them saved, and
// goods-in and issue documents of the same items. Afterwards no number of any kind is stored
// twice, every order a child reported is stored as it saved it, each item's stock is its
// opening stock moved by the stored documents (quantity and value, to the cent), and each
// order's amount received is the sum of its receipts.
// QH_CONCURRENT_DOCS sets the rounds of each child (default 12; each round saves an order, a
// receipt, a goods-in and an issue). The SQLite file serves one program only: skipped there.
#include "accounts/ledger.h"
#include "fixture.h"
#include "repair/wxglops.h"
#include "shell/money.h"
#include "serverchild.h"
#include "shopday.h"
#include "stockdocs/stockdocs.h"

#include <QDate>
#include <QRegularExpression>
#include <QThread>
#include <algorithm>
#include <functional>

#include <QCoreApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

namespace {
bool openChild(Tdbhouse &house, const QString &programDir, const QString &database);

// The child: rounds of a clerk's work on the fixture's server database. Prints what it stored:
// "order <number> <total> <lines>", one line for each failure ("error <message>"), "done".
int childRun(const QString &programDir, const QString &database, const QString &name, int index, int rounds)
{
    Tdbhouse house;
    if (!openChild(house, programDir, database))
        return 3;
    QRandomGenerator rng(quint32(index + 1));
    for (int round = 0; round < rounds; ++round) {
        try {
            const shopday::StoredOrder saved = shopday::round(house, name, index, round, rng);
            std::printf("order %s %.2f %d\n", qPrintable(saved.djh), saved.total, saved.lines);
        } catch (const DbError &e) {
            std::printf("error %s\n", qPrintable(QString(e.message()).replace(QLatin1Char('\n'), QLatin1Char(' '))));
        }
        std::fflush(stdout);
    }
    std::printf("done\n");
    return 0;
}

// Opens the child's own connection to the fixture's server database, as a program does.
bool openChild(Tdbhouse &house, const QString &programDir, const QString &database)
{
    if (!openServerChild(house, programDir, database))
        return false;
    global->strsffk = QStringLiteral("否"); // orders move stock
    return true;
}

// The child that undoes: every receipt of 1.10 deleted, every goods-in and issue voided, every
// order deleted, in the order given ("up" or "down"), while other children undo the same ones.
// Prints "undone <n>", "gone <message>" for what another child undid first, "error <message>"
// for anything else, then "done".
int undoRun(const QString &programDir, const QString &database, bool down)
{
    Tdbhouse house;
    if (!openChild(house, programDir, database))
        return 3;
    const auto column = [&](const QString &sql) {
        QSqlQuery q(house.db());
        QStringList out;
        q.exec(sql);
        while (q.next())
            out << q.value(0).toString();
        if (down)
            std::reverse(out.begin(), out.end());
        return out;
    };
    const QStringList receipts = column(QStringLiteral("select zddh from x_hkb where hkje = 1.10 order by zddh"));
    const QStringList goodsIn = column(QStringLiteral("select distinct djh from jf_jhb order by djh"));
    const QStringList issues = column(QStringLiteral("select distinct djh from jf_ckmxb order by djh"));
    const QStringList orders = column(QStringLiteral("select djh from wx_khwxb order by djh"));
    int undone = 0;
    const auto attempt = [&](const std::function<void()> &undo) {
        try {
            undo();
            ++undone;
        } catch (const DbError &e) {
            const QString m = e.message();
            const bool gone = m.contains(QStringLiteral("已经作废了")) || m.contains(QStringLiteral("不存在"));
            std::printf("%s %s\n", gone ? "gone" : "error", qPrintable(QString(m).replace(QLatin1Char('\n'), QLatin1Char(' '))));
        }
    };
    for (const QString &zddh : receipts)
        attempt([&] { accounts::deleteEntry(&house, accounts::receivables(), zddh); });
    for (const QString &djh : goodsIn)
        attempt([&] { stockdocs::voidDocument(&house, stockdocs::Doc::GoodsIn, djh); });
    for (const QString &djh : issues)
        attempt([&] { stockdocs::voidDocument(&house, stockdocs::Doc::Issue, djh); });
    for (const QString &djh : orders)
        attempt([&] { repair::deleteOrder(&house, djh); });
    std::printf("undone %d\ndone\n", undone);
    return 0;
}

// The child killed in the middle of a save: it types a goods-in line (kept in its own session's
// rows), saves an order with every item inside a transaction, prints "holding <number>" and
// waits there, the transaction open, for its end.
int holdRun(const QString &programDir, const QString &database)
{
    Tdbhouse house;
    if (!openChild(house, programDir, database))
        return 3;
    stockdocs::TypedLine typed;
    typed.spbh = shopday::itemCode(1);
    typed.spmc = QStringLiteral("配件") + typed.spbh;
    typed.dw = QStringLiteral("个");
    typed.sl = QStringLiteral("7");
    typed.dj = QStringLiteral("5");
    typed.drq = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    stockdocs::addScratchLine(&house, stockdocs::Doc::GoodsIn,
                              stockdocs::convertLine(stockdocs::Doc::GoodsIn, typed, QString(), QStringLiteral("丁")));
    repair::OrderHeader h;
    h.numberAtSave = true;
    h.drq = h.wxsj = typed.drq;
    h.khmc = QStringLiteral("丁");
    h.cphm = QStringLiteral("浙A00000");
    QList<repair::PartsLine> parts;
    for (int i = shopday::kItems; i >= 1; --i) {
        repair::PartsLine l;
        l.spbh = shopday::itemCode(i);
        l.spmc = QStringLiteral("配件") + l.spbh;
        l.lb = QStringLiteral("产品类");
        l.sl = 9;
        l.dj = 10;
        l.je = 90;
        parts << l;
    }
    h.zje = h.zjez = h.yjje = QStringLiteral("270");
    h.fkje = QStringLiteral("100");
    house.transact([&] {
        const repair::SaveResult saved = repair::saveOrder(&house, h, {}, parts, QStringLiteral("丁"), QStringLiteral("01"));
        std::printf("holding %s\n", qPrintable(saved.djh));
        std::fflush(stdout);
        QThread::sleep(120);
    });
    return 0;
}

struct Reported {
    QString child;
    double total = 0;
    int lines = 0;
};
} // namespace

class TestConcurrentSaves : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void programsAtOnceKeepEveryDocument_data();
    void programsAtOnceKeepEveryDocument();
    void documentsUndoneByProgramsAtOnce_data();
    void documentsUndoneByProgramsAtOnce();
    void programKilledInSaveLeavesNothing();
};

namespace {
std::unique_ptr<QProcess> startChild(const QStringList &args)
{
    auto child = std::make_unique<QProcess>();
    child->setProgram(QCoreApplication::applicationFilePath());
    child->setArguments(args);
    child->start();
    return child;
}

QStringList linesOf(QProcess &child)
{
    return QString::fromLocal8Bit(child.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
} // namespace

void TestConcurrentSaves::initTestCase()
{
    QH_SKIP_WITHOUT_SERVER();
}

void TestConcurrentSaves::programsAtOnceKeepEveryDocument_data()
{
    QTest::addColumn<int>("programs");
    QTest::newRow("two") << 2;
    QTest::newRow("three") << 3;
}

void TestConcurrentSaves::programsAtOnceKeepEveryDocument()
{
    QFETCH(int, programs);
    Fixture fx;
    if (!fx.house->onServer())
        QSKIP("a SQLite file serves one program; several at once work on a server");
    shopday::seedItems(fx.house->db());
    const int rounds = qEnvironmentVariableIsSet("QH_CONCURRENT_DOCS") ? qEnvironmentVariableIntValue("QH_CONCURRENT_DOCS") : 12;
    const QStringList names{QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")};
    std::vector<std::unique_ptr<QProcess>> children;
    for (int c = 0; c < programs; ++c) {
        auto child = std::make_unique<QProcess>();
        child->setProgram(QCoreApplication::applicationFilePath());
        child->setArguments({QStringLiteral("--child"), fx.programDir, fx.settings->db_name, names.at(c),
                             QString::number(c), QString::number(rounds)});
        child->start();
        QVERIFY(child->waitForStarted(10000));
        children.push_back(std::move(child));
    }
    QHash<QString, Reported> reported;
    QStringList failures;
    for (int c = 0; c < programs; ++c) {
        QProcess &child = *children[size_t(c)];
        QVERIFY(child.waitForFinished(300000));
        const QStringList out = QString::fromLocal8Bit(child.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY2(child.exitCode() == 0, qPrintable(out.join(QLatin1Char('\n'))));
        QCOMPARE(out.value(out.size() - 1), QStringLiteral("done"));
        for (const QString &line : out) {
            const QStringList f = line.split(QLatin1Char(' '));
            if (f.first() == QLatin1String("order")) {
                QVERIFY2(!reported.contains(f.value(1)), qPrintable(QStringLiteral("%1 given twice").arg(f.value(1))));
                reported.insert(f.value(1), {names.at(c), f.value(2).toDouble(), f.value(3).toInt()});
            } else if (f.first() == QLatin1String("error")) {
                failures << names.at(c) + QLatin1Char(' ') + line;
            }
        }
    }
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
    QCOMPARE(reported.size(), programs * rounds);

    // No number stored twice, stock and receivables as the stored documents say.
    const QStringList violations = shopday::violations(fx.house->db());
    QVERIFY2(violations.isEmpty(), qPrintable(violations.join(QLatin1Char('\n'))));
    QCOMPARE(fx.scalar(QStringLiteral("select count(distinct djh) from jf_jhb")).toInt(), programs * rounds);
    QCOMPARE(fx.scalar(QStringLiteral("select count(*) from y_rkhzb")).toInt(), programs * rounds);
    QCOMPARE(fx.scalar(QStringLiteral("select count(distinct djh) from jf_ckmxb")).toInt(), programs * rounds);

    // Every order as the program that saved it reported it, and no other.
    QCOMPARE(fx.count(QStringLiteral("wx_khwxb")), int(reported.size()));
    for (auto it = reported.cbegin(); it != reported.cend(); ++it) {
        const QVariantMap d{{QStringLiteral("d"), it.key()}};
        QCOMPARE(fx.texts(QStringLiteral("select khmc from wx_khwxb where djh= :d"), d), QStringList{it->child});
        QVERIFY(money::sameCents(fx.scalar(QStringLiteral("select zje from wx_khwxb where djh= :d"), d).toDouble(), it->total));
        QCOMPARE(fx.texts(QStringLiteral("select czy from wx_pjckb where djh= :d"), d), QStringList(it->lines, it->child));
    }

    QVERIFY(fx.count(QStringLiteral("x_hkb"), QStringLiteral("hkje = 1.10")) >= programs * rounds);
    qInfo("%d programs, %lld orders, %d documents of each other kind, 0 violations", programs,
          static_cast<long long>(reported.size()), programs * rounds);
}

void TestConcurrentSaves::documentsUndoneByProgramsAtOnce_data()
{
    programsAtOnceKeepEveryDocument_data();
}

// Several programs deleting the same receipts, voiding the same goods-in and issues and deleting
// the same orders at the same moment: each is undone once, its stock and balance moved back
// once, whoever comes second told it is gone.
void TestConcurrentSaves::documentsUndoneByProgramsAtOnce()
{
    QFETCH(int, programs);
    Fixture fx;
    if (!fx.house->onServer())
        QSKIP("a SQLite file serves one program; several at once work on a server");
    fx.settings->strsffk = QStringLiteral("否");
    shopday::seedItems(fx.house->db());
    const int rounds = 8;
    QRandomGenerator rng(7);
    for (int r = 0; r < rounds; ++r)
        shopday::round(*fx.house, QStringLiteral("店"), 9, r, rng);
    QVERIFY(shopday::violations(fx.house->db()).isEmpty());

    std::vector<std::unique_ptr<QProcess>> children;
    for (int c = 0; c < programs; ++c)
        children.push_back(startChild({QStringLiteral("--undo"), fx.programDir, fx.settings->db_name,
                                       c == 2 ? QStringLiteral("down") : QStringLiteral("up")}));
    QStringList failures;
    for (auto &child : children) {
        QVERIFY(child->waitForFinished(300000));
        const QStringList out = linesOf(*child);
        QVERIFY2(child->exitCode() == 0, qPrintable(out.join(QLatin1Char('\n'))));
        QCOMPARE(out.value(out.size() - 1), QStringLiteral("done"));
        failures << out.filter(QRegularExpression(QStringLiteral("^error ")));
    }
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));

    const QStringList violations = shopday::violations(fx.house->db());
    QVERIFY2(violations.isEmpty(), qPrintable(violations.join(QLatin1Char('\n'))));
    QCOMPARE(fx.count(QStringLiteral("wx_khwxb")), 0);
    QCOMPARE(fx.count(QStringLiteral("wx_pjckb")), 0);
    QCOMPARE(fx.count(QStringLiteral("x_hkb")), 0);
    QCOMPARE(fx.count(QStringLiteral("jf_jhb"), QStringLiteral("sfzf<>'是'")), 0);
    QCOMPARE(fx.count(QStringLiteral("jf_ckmxb"), QStringLiteral("sfzf<>'是'")), 0);
}

// A program killed (SIGKILL) in the middle of a save, its transaction open and its locks held,
// while another program goes on saving: nothing of the killed save is stored, the other saves
// everything once the dead one's locks are gone, and the rows the dead program had typed go
// with its session.
void TestConcurrentSaves::programKilledInSaveLeavesNothing()
{
    Fixture fx;
    if (!fx.house->onServer())
        QSKIP("a SQLite file serves one program; several at once work on a server");
    shopday::seedItems(fx.house->db());
    const QString typedRows = QStringLiteral("select count(*) from pg_class where relname='jf_jhlsb' and relpersistence='t'");
    const int sessionsBefore = fx.scalar(typedRows).toInt();

    auto holder = startChild({QStringLiteral("--hold"), fx.programDir, fx.settings->db_name});
    QString holding;
    for (int i = 0; i < 300 && holding.isEmpty(); ++i) {
        holder->waitForReadyRead(100);
        for (const QString &line : linesOf(*holder))
            if (line.startsWith(QLatin1String("holding ")))
                holding = line.mid(8);
        QVERIFY2(holder->state() == QProcess::Running, holder->readAllStandardError().constData());
    }
    QVERIFY(!holding.isEmpty());
    QCOMPARE(fx.scalar(typedRows).toInt(), sessionsBefore + 1);

    const int rounds = 4;
    auto survivor = startChild({QStringLiteral("--child"), fx.programDir, fx.settings->db_name, QStringLiteral("乙"),
                                QStringLiteral("1"), QString::number(rounds)});
    QVERIFY(survivor->waitForStarted(10000));
    QThread::msleep(1500); // the survivor waits for the holder's locks meanwhile
    holder->kill();
    QVERIFY(holder->waitForFinished(10000));

    QVERIFY(survivor->waitForFinished(120000));
    const QStringList out = linesOf(*survivor);
    QCOMPARE(out.value(out.size() - 1), QStringLiteral("done"));
    QCOMPARE(out.filter(QRegularExpression(QStringLiteral("^order "))).size(), rounds);
    QVERIFY2(out.filter(QRegularExpression(QStringLiteral("^error "))).isEmpty(), qPrintable(out.join(QLatin1Char('\n'))));

    // Nothing of the killed save: no header, no line, no receipt of its customer, stock as the
    // survivor's documents alone moved it.
    const QVariantMap dead{{QStringLiteral("k"), QStringLiteral("丁")}};
    QCOMPARE(fx.count(QStringLiteral("wx_khwxb"), QStringLiteral("khmc= :k"), dead), 0);
    QCOMPARE(fx.count(QStringLiteral("wx_pjckb"), QStringLiteral("khmc= :k"), dead), 0);
    QCOMPARE(fx.count(QStringLiteral("x_hkb"), QStringLiteral("khmc= :k"), dead), 0);
    QCOMPARE(fx.count(QStringLiteral("wx_khwxb")), rounds);
    const QStringList violations = shopday::violations(fx.house->db());
    QVERIFY2(violations.isEmpty(), qPrintable(violations.join(QLatin1Char('\n'))));

    // The dead program's typed rows went with its session (the server ends it once the
    // connection is gone).
    int sessions = fx.scalar(typedRows).toInt();
    for (int i = 0; i < 100 && sessions != sessionsBefore; ++i) {
        QThread::msleep(100);
        sessions = fx.scalar(typedRows).toInt();
    }
    QCOMPARE(sessions, sessionsBefore);
    QCOMPARE(fx.count(QStringLiteral("jf_jhlsb")), 0);
}

int main(int argc, char *argv[])
{
    if (argc == 5 && qstrcmp(argv[1], "--undo") == 0) {
        QCoreApplication app(argc, argv);
        return undoRun(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), qstrcmp(argv[4], "down") == 0);
    }
    if (argc == 4 && qstrcmp(argv[1], "--hold") == 0) {
        QCoreApplication app(argc, argv);
        return holdRun(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    if (argc == 7 && qstrcmp(argv[1], "--child") == 0) {
        QCoreApplication app(argc, argv);
        return childRun(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]),
                        QString::fromLocal8Bit(argv[5]).toInt(), QString::fromLocal8Bit(argv[6]).toInt());
    }
    QCoreApplication app(argc, argv);
    TestConcurrentSaves t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_concurrentsaves.moc"
