// How values are written into and read from the database: dates as text, numbers in the
// general format. Every statement binds through these so that stored text compares in order.
#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace dbv {
// "yyyy-MM-dd"; an invalid date gives an invalid QVariant, which binds NULL.
QVariant date(const QDate &d);
// "yyyy-MM-dd HH:mm:ss"; a null date-time gives a null value.
QVariant dateTime(const QDateTime &dt);
QDate toDate(const QVariant &v);
QDateTime toDateTime(const QVariant &v);
// The general number format: up to 15 significant digits, no trailing zeros, no separators.
QString number(double v);
// Parses a typed number ("12", "-3.5", " 7 "); false for empty or non-numeric text.
bool parseNumber(const QString &text, double *out);
// Text of a field, null as empty.
QString text(const QVariant &v);
double toDouble(const QVariant &v);
// Amount printed with two decimals.
QString money(double v);
} // namespace dbv
