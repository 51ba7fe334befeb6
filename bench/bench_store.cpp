// Times the lookups the front desk waits on, over a generated database of a busy workshop:
// the next repair order number, the next receipt number, a customer search and a stock change.
#include "inventory/stockrule.h"
#include "shell/dbware.h"
#include "shell/docnumbers.h"
#include "store/schema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace {
// Runs f repeat times back to back and prints the mean wall time per call. With repeat 200 and 50
// ms in all, it prints 0.250 ms per call.
void measure(const char *name, int repeat, const std::function<void()> &f)
{
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < repeat; ++i)
        f();
    std::printf("%-32s %10.3f ms per call (%d calls)\n", name, double(t.nsecsElapsed()) / 1e6 / repeat, repeat);
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Row count from the first argument, 100000 by default. Text that is not a number gives 0, so
    // only the delivered tables with no generated rows are timed.
    const int rows = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;
    QTemporaryDir tmp;
    const QString dir = tmp.path() + QLatin1Char('/');
    QString error;
    // The database goes to dat/kqtdemo.mdb inside the temporary folder, and the house is opened on
    // that folder. Both go away when tmp leaves scope.
    if (!schema::createDeliveredDatabase(dir + QStringLiteral("dat/kqtdemo.mdb"), QStringLiteral("1"), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    Tdbhouse house;
    if (!house.open(dir, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    QElapsedTimer fill;
    fill.start();
    // One transaction, with each insert prepared once and rebound per row, spares a commit per
    // row.
    house.transact([&] {
        QSqlQuery q(house.db());
        q.prepare(QStringLiteral("insert into wx_khwxb (djh, drq, khmc, khdh, cphm, zje) values (?, ?, ?, ?, ?, ?)"));
        QSqlQuery r(house.db());
        r.prepare(QStringLiteral("insert into x_hkb (zddh, qkdh, hkje, djrq) values (?, ?, ?, ?)"));
        QSqlQuery c(house.db());
        c.prepare(QStringLiteral("insert into wx_khmcb (khmc, khdh, cph, pyzjh) values (?, ?, ?, ?)"));
        QSqlQuery k(house.db());
        k.prepare(QStringLiteral("insert into jf_kcb (spbh, spmc, xhgg, kcsl, kcje, lb) values (?, ?, ?, 10, 100, '产品类')"));
        for (int i = 0; i < rows; ++i) {
            // In each block of 60 rows, every month from 1 to 12 meets every op from 1 to 5 once,
            // and seq rises per block, so order numbers stay distinct. Row i = 61 gives month 2,
            // op 2, seq 2, order WX240202000002 and receipt YS2412150200002.
            const int month = 1 + i % 12, op = 1 + i % 5, seq = 1 + i / 60;
            q.addBindValue(QStringLiteral("WX24%1%2%3").arg(month, 2, 10, QLatin1Char('0')).arg(op, 2, 10, QLatin1Char('0')).arg(seq, 6, 10, QLatin1Char('0')));
            q.addBindValue(QStringLiteral("2024-%1-15").arg(month, 2, 10, QLatin1Char('0')));
            q.addBindValue(QStringLiteral("客户%1").arg(i % 5000));
            q.addBindValue(QStringLiteral("138%1").arg(i % 5000, 8, 10, QLatin1Char('0')));
            q.addBindValue(QStringLiteral("浙A%1").arg(i % 5000, 5, 10, QLatin1Char('0')));
            q.addBindValue(100.0 + i % 900);
            q.exec();
            r.addBindValue(QStringLiteral("YS241215%1%2").arg(op, 2, 10, QLatin1Char('0')).arg(seq, 5, 10, QLatin1Char('0')));
            r.addBindValue(QString());
            r.addBindValue(50.0);
            r.addBindValue(QStringLiteral("2024-12-15"));
            r.exec();
            // Only the first 5000 rows add customers and stock, matching the i % 5000 names,
            // phones and plates on the orders.
            if (i < 5000) {
                c.addBindValue(QStringLiteral("客户%1").arg(i));
                c.addBindValue(QStringLiteral("138%1").arg(i, 8, 10, QLatin1Char('0')));
                c.addBindValue(QStringLiteral("浙A%1").arg(i, 5, 10, QLatin1Char('0')));
                c.addBindValue(QStringLiteral("kh"));
                c.exec();
                k.addBindValue(QStringLiteral("P%1").arg(i));
                k.addBindValue(QStringLiteral("配件%1").arg(i));
                k.addBindValue(QString(""));
                k.exec();
            }
        }
    });
    std::printf("generated %d repair orders and receipts in %.1f s\n", rows, fill.elapsed() / 1000.0);

    measure("next repair order number", 200, [&] { docnumbers::repairOrder(&house, QStringLiteral("03"), QDate(2024, 7, 1)); });
    measure("next receipt number", 200, [&] { docnumbers::receipt(&house, QStringLiteral("03"), QDate(2024, 12, 15)); });
    measure("customer search (contains)", 50, [&] {
        Query q(QString(), &house);
        // One pattern, wildcards on both sides, is tried against name, phone and plate. It matches
        // names such as 客户12 and 客户1200, but never the digit-only phones or the plates.
        q.setSql(QStringLiteral("select * from wx_khmcb where khmc like :khmc or khdh like :khdh or cph like :cph  order by iid"));
        q.bind(QStringLiteral("khmc"), QStringLiteral("%客户12%"));
        q.bind(QStringLiteral("khdh"), QStringLiteral("%客户12%"));
        q.bind(QStringLiteral("cph"), QStringLiteral("%客户12%"));
        q.open();
    });
    measure("stock change by item key", 500, [&] {
        // Item P42 exists only when at least 43 rows were generated.
        stock::change(&house, {QStringLiteral("P42"), QStringLiteral("配件42"), QString()}, -1, -10, true);
    });
    return 0;
}
