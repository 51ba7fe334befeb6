// Crew commission: the labour lines of a period with their commission, the commission per
// crew, and the wage detail of one crew written into the report tables customer / orders /
// items for the template 104. No widgets here.
#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

#include <memory>

class QSqlQueryModel;
class Tdbhouse;

namespace commission {

inline const QString kWageTemplate = QStringLiteral("104");

// The crews of wx_bzmcb by name.
QStringList crews(Tdbhouse *house);

struct Lines {
    std::unique_ptr<QSqlQueryModel> rows; // for a grid the caller owns
    double ssje = 0; // the sums of the same lines
    double tcje = 0;
};
// The labour lines between the dates (of the crew unless it reads 所有) by order number, with
// their sums. Both dates are required: a missing or bad one throws Refusal naming the field
// before anything runs.
Lines searchLines(Tdbhouse &house, const QString &crew, const QString &from, const QString &to);

struct Statistics {
    std::unique_ptr<QSqlQueryModel> rows; // bzmc, expr1001 by crew, for a grid the caller owns
    double total = 0;
};
// The commission per crew between the dates, with the total.
Statistics statistics(Tdbhouse &house, const QString &crew, const QString &from, const QString &to);

// Empties customer, orders and items and writes the wage detail of crew between the dates in
// one transaction: the crew row (made on `today`, by operator jsr), one orders row per date with
// lines, one items row per line numbered ixh 1, 2, … over the whole print.
void fillWageDetail(Tdbhouse *house, const QString &crew, const QString &from, const QString &to, const QDate &today,
                    const QString &jsr);

} // namespace commission
