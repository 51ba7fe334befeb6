// The birthday list of card customers (jf_khzlb) and the pieces of sending them text messages
// that are not windows: the typed birthday check, the list query, the batch count.
#pragma once
#include <QString>

class QSqlQueryModel;
class Tdbhouse;

namespace customers {

// The refusal for a typed birthday ("MM-DD"), empty when it can be searched.
QString birthdayRefusal(const QString &typed);

// Opens the list query qsrcx: the card customers whose birthday is exactly `mmdd`, in the
// order they were entered. Grid columns first (khkh, khxm, khxb, khdh, khsj, addr, bz, csrq),
// iid last. Returns the row count.
int queryBirthdays(Tdbhouse *house, const QString &mmdd);
// The list's rows for the grid; closing empties them.
QSqlQueryModel *birthdayModel(Tdbhouse *house);
void closeBirthdays(Tdbhouse *house);

// The fields a message needs of one row of the list (mobile number without blanks around).
struct CardCustomer {
    QString khkh, khxm, khsj;
};
CardCustomer birthdayRow(Tdbhouse *house, int row);

// How many customers from the top of a list of `listSize` a batch goes to: all of them, or the
// typed number (digits; empty or 0 count as 1, anything larger than the list, however long
// the number, is the whole list).
int batchCount(const QString &typed, bool all, int listSize);

// The message text held to `maxLength` UTF-16 units, cut before the last whole character
// that fits: never inside a surrogate pair, nor between a letter and its combining marks.
QString clipMessage(const QString &text, int maxLength);

// The line the failure panel starts with, and the line of one customer not reached.
QString failureHeader();
QString failureLine(const QString &khkh, const QString &khxm, const QString &khsj);

} // namespace customers
