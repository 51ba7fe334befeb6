// Service reminders where the shop already looks: the "保养到期" page of the expiry reminders,
// the login notice's count, and the reminder SMS. The due rows (wx_bydqb) are the repair
// room's (repair/serviceplan.h): it keeps them with every order saved or deleted.
#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class Tdbhouse;

namespace services {

inline const QString kServiceDueSlot = QStringLiteral("qbydq");

// Opens the reminder list (qbydq): the due rows whose reminder date is not after today, with the
// handled flag equal to `handled` when that is not empty, by reminder date and plate.
// Grid columns first, iid last. Returns the row count.
int listServiceDue(Tdbhouse *house, const QString &handled, const QDate &today);
// The number of vehicles that list shows (a vehicle may have several plans due).
int serviceDueVehicles(Tdbhouse *house, const QString &handled, const QDate &today);
// The login notice's count: vehicles with an unhandled reminder due, what the list shows with "否".
int countServiceDue(Tdbhouse *house, const QDate &today);
void setServiceHandled(Tdbhouse *house, const QVariant &iid, bool handled);

// One listed due row, as a message needs it.
struct ServiceReminder {
    QVariant iid;
    QString plate, plan, customer, phone;
    QDate dueDate;
    qint64 dueKm = -1;
};
ServiceReminder serviceReminderRow(Tdbhouse *house, int row);

// The mobile number in a telephone field ("0571-8888 / 139 0000 1111", "+86 13900001111"):
// eleven digits starting with 1, or empty when there is none.
QString mobileIn(const QString &phone);

// One SMS per vehicle: the rows of a plate go into one message (their plans joined, the earliest
// due date and its km); vehicles whose telephone holds no mobile number are left in *without.
struct ReminderMessage {
    QString plate, customer, mobile, text;
    QList<QVariant> iids; // the due rows it reminds of
};
QList<ReminderMessage> reminderMessages(const QList<ServiceReminder> &rows, const QString &smsTemplate,
                                        const QString &signature, QStringList *without);
// Records that the rows were reminded by SMS on `day`.
void markReminded(Tdbhouse *house, const QList<QVariant> &iids, const QDate &day);

} // namespace services
