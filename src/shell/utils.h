// Small shared utilities: capitals for printed totals, pinyin initials for searching,
// rounding, and the key rule of numeric fields.
#pragma once
#include <QChar>
#include <QString>

// Amount in Chinese capital numerals ("1005.5" -> "壹仟零伍元伍角整"). Accepts the decimal
// text of an amount; a leading "-" writes "负" in front.
QString AmountInCapitals(const QString &amount);
// Pinyin initials of a text, walked as GBK ("张三" -> "zs").
QString PinyinInitials(const QString &text);
// value rounded to `places` decimals, ties to even.
double RoundToDecimals(int places, double value);
// True for the keys a signed numeric field lets through: "-", ".", digits, backspace, Esc.
bool SignedNumberKeyAllowed(QChar key);
