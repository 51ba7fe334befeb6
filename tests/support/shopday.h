// A clerk's work on a shared database, as the concurrency test and the load benchmark run it
// from several processes at once: each round saves a new repair order with parts lines typed in
// any order and a part received, a receipt on one of the latest orders (whoever saved it), and a
// goods-in and an issue of two of the same items (the goods-in also of an item new to the shop).
// And the checks that must hold afterwards, however the rounds of the programs interleaved.
#pragma once
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class Tdbhouse;

namespace shopday {
inline constexpr int kItems = 3;          // parts P1..P3, every program works on the same ones
inline constexpr double kOpening = 100000; // opening stock of each part
inline constexpr double kCost = 5;         // its cost

QString itemCode(int i);
// The item no program has before round: each program receives it in that round.
QString newItemCode(int round);

// The parts and their opening stock, in an empty database.
void seedItems(QSqlDatabase db);

struct StoredOrder {
    QString djh;
    double total = 0;
    int lines = 0;
};

// What each step of one round took, in milliseconds.
struct RoundTimes {
    double order = 0, receipt = 0, goodsIn = 0, issue = 0;
};

// One round under operator name (operator number "01" for every program, so that all draw from
// the same counters). Throws DbError when a step is refused; the steps before it stay saved.
StoredOrder round(Tdbhouse &house, const QString &name, int index, int round, QRandomGenerator &rng,
                  RoundTimes *times = nullptr);

// What does not hold in the database: numbers stored twice, stock that is not the opening moved
// by the stored documents (quantity and value, to the cent), orders whose amount received is not
// the sum of their receipts. Empty when all holds.
QStringList violations(QSqlDatabase db);
} // namespace shopday
