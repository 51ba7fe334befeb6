// Vehicle services: insurance policies and annual inspections with their due-date rows, the
// expiry reminders read from those rows, and the return visits after a repair.
//
// Every policy (cl_bxjlb) and inspection (cl_yjjlb) has one twin due-date row (cl_bxdqb,
// cl_njdqb) linked by riid. A record and its due row are written, changed and deleted together
// in one transaction; typed dates are stored as yyyy-MM-dd so the reminder selections can
// compare them as text.
#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

class Tdbhouse;

namespace services {

// The slots the lists of this room run into, for their grids.
inline const QString kInsuranceListSlot = QStringLiteral("qbxcx");
inline const QString kInspectionListSlot = QStringLiteral("qnjcx");
inline const QString kInsuranceDueSlot = QStringLiteral("qbxdq");
inline const QString kInspectionDueSlot = QStringLiteral("qnjdq");
inline const QString kVisitListSlot = QStringLiteral("qhfcx");

enum class Kind { Insurance, Inspection };

// A policy or an inspection as typed in its dialog.
struct VehicleRecord {
    QString cphm;    // plate
    QString khmc;    // customer name
    QString khdh;    // customer telephone
    QString number;  // policy number Bsdh / inspection number Njh
    QString date;    // insured date Tbrq / inspection date Njrq
    QString kind;    // insurance kind Bszl (insurance only)
    QString company; // insurer Bsgsmc / vehicle office Cgsmc
    QString amount;  // insured amount Tbje / fee Njfy
    QString jsr;     // handler chosen in the dialog
    QString dueDate; // Dqrq
    QString bz;      // remark
};

// Choice lists of cl_fzb.
inline const QString kInsuranceKinds = QStringLiteral("保险种类");
inline const QString kInsurers = QStringLiteral("保险公司");
inline const QString kOffices = QStringLiteral("车管所");

// Checks a typed record (required fields, dates, amount) and throws DbError with the
// operator's message; `change` selects the change dialog's wording.
void checkRecord(Kind kind, const VehicleRecord &r, bool change);

// Saves a new record with its due-date row (unhandled, reminder date = due date) and, for each
// filled drop-down, its choice-list entry, in one transaction. An inspection of a plate already
// inspected on the same date (the plate compared ignoring case) is refused
// ("存在年检相同记录，不能保存！"). Returns the new iid.
qint64 addRecord(Tdbhouse *house, Kind kind, const VehicleRecord &r, const QString &operatorName);
// Rewrites the record and its due-date row (unhandled again, handler = operatorName) in one
// transaction. A record whose due row was deleted by the reminders keeps having none.
void changeRecord(Tdbhouse *house, Kind kind, const QVariant &iid, const VehicleRecord &r, const QString &operatorName);
// Deletes the record and its due-date row in one transaction.
void deleteRecord(Tdbhouse *house, Kind kind, const QVariant &iid);
// Opens the list (qbxcx / qnjcx): plate starting with `plate`, record date within the valid
// bounds, by iid. Returns the row count.
int listRecords(Tdbhouse *house, Kind kind, const QString &plate, const QDate &from, const QDate &to);

// Entries of a choice list, in order.
QStringList choices(Tdbhouse *house, const QString &list);
// Adds an entry once (a second save of the same text leaves one entry); empty text is ignored.
void addChoice(Tdbhouse *house, const QString &list, const QString &text);
void deleteChoice(Tdbhouse *house, const QString &list, const QString &text);
// Login names of the operators, in order.
QStringList operatorNames(Tdbhouse *house);

// ---------------------------------------------------------------- expiry reminders

// Reminder date of a due date: `days` whole days before it, kept within 0001-01-01 and
// 9999-12-31; invalid for an unreadable date.
QDate reminderDate(const QVariant &due, int days);
// The typed day field as whole days ("" counts 0) by the lead-time rule the login announcement
// applies too (dates::wholeDays); a Refusal with its message otherwise.
int reminderDays(const QString &text);
// Recomputes the reminder date of every unhandled due row from `days`, in one transaction.
void refreshReminderDates(Tdbhouse *house, Kind kind, int days);
// Opens the reminder list (qbxdq / qnjdq): reminder date not after today, with the handled flag
// equal to `handled` when that is not empty, by reminder date. Returns the row count.
int listDue(Tdbhouse *house, Kind kind, const QString &handled, const QDate &today);
// The number of unhandled rows the list shows with "否" after refreshReminderDates(days): the
// same selection, without writing anything.
int countDue(Tdbhouse *house, Kind kind, int days, const QDate &today);
void setHandled(Tdbhouse *house, Kind kind, const QVariant &iid, bool handled);
// Deletes a due row alone; its record stays.
void deleteDue(Tdbhouse *house, Kind kind, const QVariant &iid);

// ---------------------------------------------------------------- return visits

struct Visit {
    QString khmc;
    QString khdh;
    QString wxdh; // repair order number; empty for other visits
    QString wxrq; // repair order date text; empty for other visits
    QString drq;  // visit date as typed
    QString hfr;  // visitor
    QString hfnr; // content
    QString khjy; // advice
    QString khpj; // rating
};

inline const QStringList kRatings = {QStringLiteral("非常满意"), QStringLiteral("满意"), QStringLiteral("一般"),
                                     QStringLiteral("不满意")};

// Replaces the order's visit by v and marks the order visited (sfhf "是"), in one transaction.
void saveOrderVisit(Tdbhouse *house, const Visit &v);
// A visit not tied to an order (order number and date stored empty). Returns the new iid.
qint64 addOtherVisit(Tdbhouse *house, Visit v);
// Rewrites a visit; the order's flag is not touched.
void changeVisit(Tdbhouse *house, const QVariant &iid, const Visit &v);
// Deletes a visit and marks its order (if any) not visited, in one transaction.
void deleteVisit(Tdbhouse *house, const QVariant &iid, const QString &wxdh);
// Opens qhfcx: name or telephone starting with text, visit date within the valid bounds, by
// order number and visit date. Returns the row count.
int listVisits(Tdbhouse *house, const QString &nameOrPhone, const QDate &from, const QDate &to);
// What the order-visit dialog of order djh starts with: the stored visit of the order, or the
// order's customer, number and date with the other fields empty. False when neither exists.
bool orderVisit(Tdbhouse *house, const QString &djh, Visit *out);

} // namespace services
