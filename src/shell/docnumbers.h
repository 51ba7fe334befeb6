// Document numbers: kind letters, date, operator number and a running sequence.
#pragma once
#include <QDate>
#include <QString>

class Tdbhouse;

namespace docnumbers {
// Each takes the next number of its kind for the operator number and day (month for repair
// orders) and moves the kind's counter on (the numbers table xt_djhb, one row per kind and
// prefix). Call it inside the transaction that writes the document: the counter's row stays
// locked until that transaction ends (FOR UPDATE on a server; on the SQLite file the first
// write takes the file's write lock), so no other session is given the same number, and a
// save that fails gives its number back. The counter starts from the highest stored number of
// the prefix and never falls behind it, so numbers continue an older database's and skip a
// number someone stored by hand. Throws DbError when the sequence is exhausted or a stored
// number of the prefix has no numeric sequence.
QString repairOrder(Tdbhouse *house, const QString &userid, const QDate &today = QDate::currentDate()); // WX
QString goodsIn(Tdbhouse *house, const QString &userid, const QDate &today = QDate::currentDate());     // JH
QString issue(Tdbhouse *house, const QString &userid, const QDate &today = QDate::currentDate());       // CK
QString receipt(Tdbhouse *house, const QString &userid, const QDate &today = QDate::currentDate());     // YS
QString payment(Tdbhouse *house, const QString &userid, const QDate &today = QDate::currentDate());     // YF
// The part of a repair order number before its six-digit sequence: "WX" + yyMM + operator number.
QString repairOrderPrefix(const QString &userid, const QDate &today = QDate::currentDate());
// What a new document's number field shows until its save takes the number.
QString notYetTaken();
} // namespace docnumbers
