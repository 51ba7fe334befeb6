// Profit per customer: labour income plus the margin on parts sold on repair orders and issued
// from the warehouse, less the discounts granted, for a range of order dates, built in the work
// table x_llb (one row per customer name). No widgets here.
#pragma once
#include <QString>
#include <functional>
#include <memory>

class QSqlQueryModel;
class Tdbhouse;

namespace profit {

// Steps report their progress: value out of max rows of the step; (0, 0) at the end.
using Progress = std::function<void(int value, int max)>;

// Rebuilds x_llb for customers whose name or telephone starts with text (warehouse issues: the
// recipient), between the dates (each when given). The rows are worked out first, then x_llb
// is emptied and written in one transaction: a bad date (DbError naming the field) or a failed
// statement leaves the previous x_llb whole. A name met with several telephones gets one row
// with the telephone of its first group (by name, then telephone); a customer with discounts
// but no labour or parts gets no row; rows without a name go. Returns the total gross profit.
double rebuild(Tdbhouse *house, const QString &text, const QString &from, const QString &to,
               const Progress &progress = {});

// The rows of x_llb by name (and telephone), for a grid the caller owns.
std::unique_ptr<QSqlQueryModel> openResult(Tdbhouse &house);

} // namespace profit
