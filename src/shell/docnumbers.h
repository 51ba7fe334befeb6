// Document numbers: kind letters, date, operator number and a running sequence.
#pragma once
#include <QDate>
#include <QString>

class Tdbhouse;

namespace docnumbers {
// Each returns the next free number of its kind for the operator number and day (month for
// repair orders). Throws DbError when the sequence is exhausted or a stored number of the
// prefix has no numeric sequence.
QString repairOrder(Tdbhouse *house, const QString &userid, const QDate &today = QDate::currentDate()); // WX
QString goodsIn(Tdbhouse *house, const QString &userid, const QDate &today = QDate::currentDate());     // JH
QString issue(Tdbhouse *house, const QString &userid, const QDate &today = QDate::currentDate());       // CK
QString receipt(Tdbhouse *house, const QString &userid, const QDate &today = QDate::currentDate());     // YS
QString payment(Tdbhouse *house, const QString &userid, const QDate &today = QDate::currentDate());     // YF
// The part of a repair order number before its six-digit sequence: "WX" + yyMM + operator number.
QString repairOrderPrefix(const QString &userid, const QDate &today = QDate::currentDate());
} // namespace docnumbers
