/*
 * Drives one clerk's round of work through the program's own save functions and then checks, by
 * plain SQL, what must hold however several processes interleaved. seedItems must run once on an
 * empty database before any round. Each round times its four steps with one restarting clock, and
 * every random choice (lines, quantities, order of items, which order gets the receipt) comes from
 * the caller's generator, so a seeded generator repeats a round. violations only reads and
 * reports, returning one text per broken rule.
 */
#include "shopday.h"

#include "accounts/ledger.h"
#include "repair/wxglops.h"
#include "shell/dbware.h"
#include "shell/money.h"
#include "stockdocs/stockdocs.h"

#include <QDate>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>

namespace {
// Returns the milliseconds since the last start or restart and restarts, so successive calls time
// successive steps; 2,500,000 ns gives 2.5.
double elapsedMs(QElapsedTimer &t)
{
    const double ms = double(t.nsecsElapsed()) / 1e6;
    t.restart();
    return ms;
}

// Binds are positional, in list order. A failed statement comes back as a single entry carrying
// the error text, so in violations it surfaces as one finding.
QStringList firstColumn(QSqlDatabase db, const QString &sql, const QVariantList &binds = {})
{
    QSqlQuery q(db);
    q.prepare(sql);
    for (const QVariant &v : binds)
        q.addBindValue(v);
    QStringList out;
    if (!q.exec())
        return {QStringLiteral("statement failed: ") + q.lastError().text()};
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// No row, NULL or non-numeric text all read as 0.
double scalar(QSqlDatabase db, const QString &sql, const QVariantList &binds = {})
{
    return firstColumn(db, sql, binds).value(0).toDouble();
}
} // namespace

QString shopday::itemCode(int i)
{
    return QStringLiteral("P%1").arg(i);
}

QString shopday::newItemCode(int round)
{
    return QStringLiteral("N%1").arg(round);
}

void shopday::seedItems(QSqlDatabase db)
{
    // Both statements are prepared before either runs; the catalogue row goes in first, and the
    // first failure throws, leaving the items already inserted in place. Each opening value is
    // 100000 × 5 = 500000.
    for (int i = 1; i <= kItems; ++i) {
        const QString code = itemCode(i), name = QStringLiteral("配件") + code;
        QSqlQuery item(db);
        item.prepare(QStringLiteral("insert into jf_spmcb (spbh,spmc,xhgg,dw,jhdj,dj,lb) values (?,?,'','个',?,10.1,'产品类')"));
        item.addBindValue(code);
        item.addBindValue(name);
        item.addBindValue(kCost);
        QSqlQuery stock(db);
        stock.prepare(QStringLiteral("insert into jf_kcb (spbh,spmc,xhgg,dw,kcsl,kcje,lb) values (?,?,'','个',?,?,'产品类')"));
        stock.addBindValue(code);
        stock.addBindValue(name);
        stock.addBindValue(kOpening);
        stock.addBindValue(kOpening * kCost);
        if (!item.exec())
            throw DbError(item.lastError().text());
        if (!stock.exec())
            throw DbError(stock.lastError().text());
    }
}

shopday::StoredOrder shopday::round(Tdbhouse &house, const QString &name, int index, int round, QRandomGenerator &rng,
                                    RoundTimes *times)
{
    // Lets callers pass no times without every step checking for null.
    RoundTimes local;
    RoundTimes &t = times ? *times : local;
    const QString userid = QStringLiteral("01");
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    QElapsedTimer clock;
    clock.start();

    // A new order: its lines in any order, as a clerk types them (two programs taking the same
    // items in other orders must not deadlock), a part of it received.
    repair::OrderHeader h;
    h.numberAtSave = true;
    h.drq = today;
    h.wxsj = today;
    h.khmc = name;
    h.cphm = QStringLiteral("浙A%1%2").arg(index).arg(round);
    QList<repair::PartsLine> parts;
    double total = 0;
    for (int i = 1; i <= kItems; ++i) {
        // Item 1 is always taken and each other item with even odds, so an order has one to three
        // lines.
        if (i > 1 && rng.bounded(2) == 0)
            continue;
        repair::PartsLine l;
        l.spbh = itemCode(i);
        l.spmc = QStringLiteral("配件") + l.spbh;
        l.dw = QStringLiteral("个");
        l.lb = QStringLiteral("产品类");
        l.sl = 1 + rng.bounded(4);
        l.dj = 10.1;
        // For example 3 × 10.1 gives 30.3.
        l.je = money::round(l.sl * l.dj);
        l.jhdj = kCost;
        total += l.je;
        // Insertion at a random place among the lines so far gives a random line order.
        parts.insert(rng.bounded(int(parts.size()) + 1), l);
    }
    total = money::round(total);
    h.zje = h.zjez = h.yjje = QString::number(total, 'f', 2);
    // Paid is 0, a quarter or a half of the total: total 60.6 with a draw of 2 gives 30.3.
    h.fkje = QString::number(money::round(total * rng.bounded(3) / 4), 'f', 2);
    const repair::SaveResult saved = repair::saveOrder(&house, h, {}, parts, name, userid);
    t.order = elapsedMs(clock);

    // A receipt on one of the latest orders, whoever saved it.
    const QStringList latest = firstColumn(house.db(), QStringLiteral("select djh from wx_khwxb order by iid desc limit 6"));
    accounts::EntryInput in;
    // Picks one of up to six newest rows by iid; qMax keeps the bound at least 1 so an empty list
    // gives index 0 and an empty number.
    in.djh = latest.value(int(rng.bounded(qMax<qsizetype>(1, latest.size()))));
    in.party = name;
    in.amount = QStringLiteral("1.10");
    in.date = today;
    accounts::addEntry(&house, accounts::receivables(), in, name, userid);
    t.receipt = elapsedMs(clock);

    // Goods-in and issue of two of the same items, typed in either order and saved.
    const int first = 1 + int(rng.bounded(kItems));
    // Wraps around, so with three items first 3 gives second 1 and the two always differ.
    const int second = first % kItems + 1;
    const QList<int> items = rng.bounded(2) ? QList<int>{first, second} : QList<int>{second, first};
    const auto typedLine = [&](int item, bool issue) {
        stockdocs::TypedLine typed;
        typed.spbh = itemCode(item);
        typed.spmc = QStringLiteral("配件") + typed.spbh;
        typed.dw = QStringLiteral("个");
        typed.drq = today;
        if (issue) {
            typed.sl = QString::number(1 + rng.bounded(3));
            typed.dj = QStringLiteral("10.1");
            typed.jhdj = QString::number(kCost);
        } else {
            typed.sl = QString::number(1 + rng.bounded(5));
            typed.dj = QString::number(kCost);
            typed.xsdj = QStringLiteral("10.1");
        }
        return typed;
    };
    // The scratch lines and the save of each document run in one transact call.
    house.transact([&] {
        for (int item : items)
            stockdocs::addScratchLine(&house, stockdocs::Doc::GoodsIn,
                                      stockdocs::convertLine(stockdocs::Doc::GoodsIn, typedLine(item, false), QString(), name));
        // And an item the shop has never had, received by every program in the same round:
        // its catalogue and stock rows are made once.
        stockdocs::TypedLine fresh = typedLine(first, false);
        // Every program uses the same code in the same round; the quantity is drawn afresh by
        // typedLine.
        fresh.spbh = newItemCode(round);
        fresh.spmc = QStringLiteral("新配件") + fresh.spbh;
        stockdocs::addScratchLine(&house, stockdocs::Doc::GoodsIn,
                                  stockdocs::convertLine(stockdocs::Doc::GoodsIn, fresh, QString(), name));
        stockdocs::saveGoodsIn(&house, {QString(), name, QString(), today, QStringLiteral("0"), name, userid});
    });
    t.goodsIn = elapsedMs(clock);
    house.transact([&] {
        for (int item : items)
            stockdocs::addScratchLine(&house, stockdocs::Doc::Issue,
                                      stockdocs::convertLine(stockdocs::Doc::Issue, typedLine(item, true), QString(), name));
        stockdocs::saveIssue(&house, {QString(), today, QStringLiteral("机修组"), name}, userid);
    });
    t.issue = elapsedMs(clock);
    return {saved.djh, total, int(parts.size())};
}

QStringList shopday::violations(QSqlDatabase db)
{
    // The first four statements allow no repeated value at all; the last two allow a number on
    // several lines of one document but not under two different czy values.
    QStringList found;
    // No number of any kind stored twice; a goods-in or issue number never shared by two programs.
    for (const char *sql : {"select djh from wx_khwxb group by djh having count(*) > 1",
                            "select zddh from x_hkb group by zddh having count(*) > 1",
                            "select zddh from y_hkb group by zddh having count(*) > 1",
                            "select djh from y_rkhzb group by djh having count(*) > 1",
                            "select djh from jf_jhb group by djh having count(distinct czy) > 1",
                            "select djh from jf_ckmxb group by djh having count(distinct czy) > 1"})
        for (const QString &n : firstColumn(db, QString::fromLatin1(sql)))
            found << QStringLiteral("number stored twice: %1").arg(n);

    // Stock: the opening moved by every stored document that is not void, quantity and value;
    // one stock row per item.
    const QStringList items = firstColumn(db, QStringLiteral("select distinct spbh from jf_spmcb order by spbh"));
    for (int i = 1; i <= kItems; ++i)
        if (!items.contains(itemCode(i)))
            found << QStringLiteral("%1: not in the catalogue").arg(itemCode(i));
    for (const QString &code : items) {
        const QVariantList b{code};
        // Seeded P items start at the opening; items new to the shop start at nothing.
        const double opening = code.startsWith(QLatin1Char('P')) ? kOpening : 0;
        const auto sum = [&](const char *table, const char *valid) {
            return scalar(db, QStringLiteral("select coalesce(sum(sl),0) from %1 where spbh= ? %2")
                                  .arg(QString::fromLatin1(table), QString::fromUtf8(valid)), b);
        };
        // Keeps rows whose sfzf is null or any value but the one the filter names.
        const char *valid = "and (sfzf is null or sfzf<>'是')";
        // For example P1 received 7, issued 4 and used 5 on orders: level must be 100000 + 7 − 4 −
        // 5 = 99998 and value 99998 × 5 = 499990.
        const double moved = sum("jf_jhb", valid) - sum("jf_ckmxb", valid) - sum("wx_pjckb", "");
        for (const char *table : {"jf_spmcb", "jf_kcb"}) {
            // Both the catalogue and the stock table must hold exactly one row per code.
            const double rows = scalar(db, QStringLiteral("select count(*) from %1 where spbh= ?").arg(QString::fromLatin1(table)), b);
            if (rows != 1)
                found << QStringLiteral("%1: %2 rows in %3").arg(code).arg(rows).arg(QString::fromLatin1(table));
        }
        // Summed, so that extra stock rows still take part in the comparison.
        const double level = scalar(db, QStringLiteral("select sum(kcsl) from jf_kcb where spbh= ?"), b);
        const double value = scalar(db, QStringLiteral("select sum(kcje) from jf_kcb where spbh= ?"), b);
        if (!money::sameCents(level, opening + moved))
            found << QStringLiteral("%1: stock %2, documents say %3").arg(code).arg(level).arg(opening + moved);
        if (!money::sameCents(value, (opening + moved) * kCost))
            found << QStringLiteral("%1: stock value %2, documents say %3").arg(code).arg(value).arg((opening + moved) * kCost);
    }

    // Receivables: each order's amount received is the sum of its receipts, and what is owed the
    // rest.
    QSqlQuery orders(db);
    // A correlated subquery totals x_hkb.hkje for each order, matched on qkdh = djh.
    if (!orders.exec(QStringLiteral("select h.djh, h.fkje, h.zje, h.qkje, "
                                    "(select coalesce(sum(hkje),0) from x_hkb r where r.qkdh=h.djh) from wx_khwxb h")))
        return found << QStringLiteral("statement failed: ") + orders.lastError().text();
    while (orders.next()) {
        if (!money::sameCents(orders.value(1).toDouble(), orders.value(4).toDouble()))
            found << QStringLiteral("%1: received %2, receipts %3")
                         .arg(orders.value(0).toString())
                         .arg(orders.value(1).toDouble())
                         .arg(orders.value(4).toDouble());
        // What is owed must equal zje minus fkje, to the cent: zje 60.6 and fkje 30.3 need qkje
        // 30.3.
        if (!money::sameCents(orders.value(3).toDouble(), orders.value(2).toDouble() - orders.value(1).toDouble()))
            found << QStringLiteral("%1: owed %2 of %3").arg(orders.value(0).toString()).arg(orders.value(3).toDouble()).arg(orders.value(2).toDouble());
    }
    return found;
}
