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
#include "accounts/ledger.h"
#include "repair/wxglops.h"
#include "shell/money.h"
#include "stockdocs/stockdocs.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

namespace {
const int kItems = 3;
const double kOpening = 100000;
const double kCost = 5;

QString itemCode(int i)
{
    return QStringLiteral("P%1").arg(i);
}

// The child: rounds of documents on the fixture's server database. Prints what it stored:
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
    const QString userid = QStringLiteral("01");
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    QRandomGenerator rng(quint32(index + 1));
    for (int round = 0; round < rounds; ++round) {
        try {
            // A new order: its lines in item order (the stock rows are locked in one order by
            // every program), a part of it received.
            repair::OrderHeader h;
            h.numberAtSave = true;
            h.drq = today;
            h.wxsj = today;
            h.khmc = name;
            h.cphm = QStringLiteral("浙A%1%2").arg(index).arg(round);
            QList<repair::PartsLine> parts;
            double total = 0;
            for (int i = 1; i <= kItems; ++i) {
                if (i > 1 && rng.bounded(2) == 0)
                    continue;
                repair::PartsLine l;
                l.spbh = itemCode(i);
                l.spmc = QStringLiteral("配件") + l.spbh;
                l.dw = QStringLiteral("个");
                l.lb = QStringLiteral("产品类");
                l.sl = 1 + rng.bounded(4);
                l.dj = 10.1;
                l.je = money::round(l.sl * l.dj);
                l.jhdj = kCost;
                total += l.je;
                parts << l;
            }
            total = money::round(total);
            h.zje = h.zjez = h.yjje = QString::number(total, 'f', 2);
            h.fkje = QString::number(money::round(total * rng.bounded(3) / 4), 'f', 2);
            const repair::SaveResult saved = repair::saveOrder(&house, h, {}, parts, name, userid);
            std::printf("order %s %.2f %lld\n", qPrintable(saved.djh), total, static_cast<long long>(parts.size()));

            // A receipt on one of the latest orders, whoever saved it.
            QString djh;
            {
                QSqlQuery q(house.db());
                q.exec(QStringLiteral("select djh from wx_khwxb order by iid desc limit 6"));
                QStringList latest;
                while (q.next())
                    latest << q.value(0).toString();
                djh = latest.value(int(rng.bounded(qMax<qsizetype>(1, latest.size()))));
            }
            accounts::EntryInput in;
            in.djh = djh;
            in.party = name;
            in.amount = QStringLiteral("1.10");
            in.date = today;
            accounts::addEntry(&house, accounts::receivables(), in, name, userid);

            // Goods-in and issue of the same items, typed and saved in one transaction (the
            // scratch lines of one program are its own).
            const int item = 1 + int(rng.bounded(kItems));
            stockdocs::TypedLine t;
            t.spbh = itemCode(item);
            t.spmc = QStringLiteral("配件") + t.spbh;
            t.dw = QStringLiteral("个");
            t.sl = QString::number(1 + rng.bounded(5));
            t.dj = QString::number(kCost);
            t.xsdj = QStringLiteral("10.1");
            t.drq = today;
            house.transact([&] {
                stockdocs::addScratchLine(&house, stockdocs::Doc::GoodsIn,
                                          stockdocs::convertLine(stockdocs::Doc::GoodsIn, t, QString(), name));
                stockdocs::saveGoodsIn(&house, {QString(), name, QString(), today, QStringLiteral("0"), name, userid});
            });
            t.dj = QStringLiteral("10.1");
            t.jhdj = QString::number(kCost);
            t.sl = QString::number(1 + rng.bounded(3));
            house.transact([&] {
                stockdocs::addScratchLine(&house, stockdocs::Doc::Issue,
                                          stockdocs::convertLine(stockdocs::Doc::Issue, t, QString(), name));
                stockdocs::saveIssue(&house, {QString(), today, QStringLiteral("机修组"), name}, userid);
            });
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
    for (int i = 1; i <= kItems; ++i) {
        const QVariantMap b{{QStringLiteral("bh"), itemCode(i)},
                            {QStringLiteral("mc"), QStringLiteral("配件") + itemCode(i)},
                            {QStringLiteral("sl"), kOpening},
                            {QStringLiteral("je"), kOpening * kCost}};
        fx.exec(QStringLiteral("insert into jf_spmcb (spbh,spmc,xhgg,dw,jhdj,dj,lb) values (:bh,:mc,'','个',5,10.1,'产品类')"), b);
        fx.exec(QStringLiteral("insert into jf_kcb (spbh,spmc,xhgg,dw,kcsl,kcje,lb) values (:bh,:mc,'','个',:sl,:je,'产品类')"), b);
    }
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

    // No number of any kind stored twice; a goods-in or issue number never shared by two programs.
    for (const char *sql : {"select djh from wx_khwxb group by djh having count(*) > 1",
                            "select zddh from x_hkb group by zddh having count(*) > 1",
                            "select zddh from y_hkb group by zddh having count(*) > 1",
                            "select djh from y_rkhzb group by djh having count(*) > 1",
                            "select djh from jf_jhb group by djh having count(distinct czy) > 1",
                            "select djh from jf_ckmxb group by djh having count(distinct czy) > 1"})
        QCOMPARE(fx.texts(QString::fromLatin1(sql)), QStringList());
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

    // Stock: the opening moved by every stored document, quantity and value.
    for (int i = 1; i <= kItems; ++i) {
        const QVariantMap b{{QStringLiteral("bh"), itemCode(i)}};
        const auto sum = [&](const char *table) {
            return fx.scalar(QStringLiteral("select coalesce(sum(sl),0) from %1 where spbh= :bh").arg(QString::fromLatin1(table)), b).toDouble();
        };
        const double moved = sum("jf_jhb") - sum("jf_ckmxb") - sum("wx_pjckb");
        QCOMPARE(fx.scalar(QStringLiteral("select kcsl from jf_kcb where spbh= :bh"), b).toDouble(), kOpening + moved);
        QVERIFY(money::sameCents(fx.scalar(QStringLiteral("select kcje from jf_kcb where spbh= :bh"), b).toDouble(),
                                 (kOpening + moved) * kCost));
    }

    // Receivables: each order's amount received is the sum of its receipts.
    QSqlQuery orders(fx.house->db());
    QVERIFY(orders.exec(QStringLiteral("select h.djh, h.fkje, h.zje, h.qkje, "
                                       "(select coalesce(sum(hkje),0) from x_hkb r where r.qkdh=h.djh) from wx_khwxb h")));
    int receiptsChecked = 0;
    while (orders.next()) {
        QVERIFY2(money::sameCents(orders.value(1).toDouble(), orders.value(4).toDouble()), qPrintable(orders.value(0).toString()));
        QVERIFY(money::sameCents(orders.value(3).toDouble(), orders.value(2).toDouble() - orders.value(1).toDouble()));
        ++receiptsChecked;
    }
    QCOMPARE(receiptsChecked, int(reported.size()));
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
