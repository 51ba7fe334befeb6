// Money and quantities as the workshop counts them: amounts (quantity x price, totals, payments,
// stock values) rounded to the cent before they are stored, what rounds to 0.00 counted as zero;
// unit prices and costs kept to four decimals (bulk screws at 0.035 a piece); quantities kept to
// six decimals, so sums and differences carry no binary residue (3 x 0.1 taken back is 0, not
// 2.8e-17); typed numbers refused when they are not finite or larger than any amount or
// quantity a workshop can have.
#pragma once
#include <QString>

namespace money {

// Largest magnitude a typed amount, price or quantity may have (exclusive).
inline constexpr double kLimit = 1e12;

// v rounded to two decimals, half away from zero, as the decimal text of v reads
// (1.005 -> 1.01, 0.1 * 3 -> 0.3). Non-finite values are returned unchanged.
double round(double v);
// A unit price or cost as it is stored: v rounded to kPriceDecimals decimals, the same way
// (0.035 stays 0.035, 0.12345 -> 0.1235).
inline constexpr int kPriceDecimals = 4;
double price(double v);
// A quantity as it is stored: v rounded to kQuantityDecimals decimals (0.1 + 0.2 -> 0.3).
inline constexpr int kQuantityDecimals = 6;
double quantity(double v);
// True when v rounds to 0.00 (an order paid 1.00 + 0.10 of 1.10 owes nothing).
bool isZero(double v);
// a and b equal to the cent.
bool sameCents(double a, double b);

enum class Parse { Ok, Empty, Invalid, TooLarge };
// Parses a typed number: surrounding blanks ignored, "-0" is 0; refuses text that is not a
// plain decimal number ("1,5", "nan", "inf", "1e999"), and any magnitude of kLimit or more.
Parse parse(const QString &text, double *out);
// The operator's message for a refused field, naming it:
// "数量不是有效的数字：abc", "单价超出范围：绝对值必须小于1000000000000", "金额不能为空！".
QString refusal(const QString &field, const QString &text, Parse result);
// parse() for a field that must hold a number; an empty field is emptyValue when allowEmpty.
// Throws DbError with refusal() otherwise.
double require(const QString &field, const QString &text, bool allowEmpty = true, double emptyValue = 0);

} // namespace money
