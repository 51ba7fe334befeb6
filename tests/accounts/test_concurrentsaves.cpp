// Several programs on one PostgreSQL server at once, all under the same operator number (so they
// draw from the same counters): each child process, with a connection of its own, saves new
// repair orders with parts lines and a receipt, receipts on orders any of them saved, and
// goods-in and issue documents of the same items. Afterwards no number of any kind is stored
// twice, every order a child reported is stored as it saved it, each item's stock is its
// opening stock moved by the stored documents (quantity and value, to the cent), and each
// order's amount received is the sum of its receipts.
// QH_CONCURRENT_DOCS sets the rounds of each child (default 12; each round saves an order, a
// receipt, a goods-in and an issue). The SQLite file serves one program only: skipped there.
#include "fixture.h"
#include "shell/money.h"
#include "shopday.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

namespace {
// The child: rounds of a clerk's work on the fixture's server database. Prints what it stored:
// "order <number> <total> <lines>", one line for each failure ("error <message>"), "done".
int childRun(const QString &programDir, const QString &database, const QString &name, int index, int rounds)
{
    global = new TGlobal(programDir + QStringLiteral("qinghe.ini"));
    global->strsffk = QStringLiteral("否"); // orders move stock
    global->db_engine = QStringLiteral("postgresql");
    global->db_host = qEnvironmentVariable("QH_PG_HOST");
    global->db_port = qEnvironmentVariable("QH_PG_PORT");
    global->db_user = qEnvironmentVariable("QH_PG_USER");
    global->db_name = database;
    Tdbhouse house;
    QString error;
    if (!house.open(programDir, &error)) {
        std::printf("error %s\n", qPrintable(error));
        return 3;
    }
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
};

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
        QCOMPARE(child.exitCode(), 0);
        const QStringList out = QString::fromLocal8Bit(child.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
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

int main(int argc, char *argv[])
{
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
