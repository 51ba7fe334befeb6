// Service plans and the due row of each vehicle and plan.
//
// A plan (wx_byxmb) is a service due every `km` kilometres or every `months` months, whichever
// comes first, reminded `earlyKm` kilometres or `earlyDays` days early. Labour items and parts
// trigger it (wx_bycfb): an order with a labour line (wx_gsmxb.wxmc) or a parts line
// (wx_pjckb.spmc) of a trigger's name services the plan for the order's vehicle.
//
// The due rows (wx_bydqb) follow from the stored orders and the plans alone, so they are
// recomputed for a vehicle inside the transaction of every save and delete of one of its
// orders, and for every vehicle when the plans change. Per vehicle and plan:
// - the last service: the vehicle's latest order that triggers the plan (its date, reading);
// - km per day: from the vehicle's first and latest readings when they are at least 7 days
//   apart, otherwise the default of the parameters (wx_bycsb). Only readings since the
//   odometer was last replaced count (a reading lower than the one before it starts anew);
// - due date = last service + months; due km = last reading + km; the km are predicted to be
//   reached on the latest reading's date + the km still to go / km per day;
// - the due date shown (dqrq) is the earlier of the two; the reminder date (txrq) is the
//   earlier of (due date by months − early days) and (date predicted for due km − early km)
//   − early days.
// The handled flag and the date a reminder was sent by SMS stay while the last service stays
// the same; a new service starts the row unhandled.
#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class Tdbhouse;

namespace serviceplan {

inline const QString kLabour = QStringLiteral("维修项目");
inline const QString kPart = QStringLiteral("配件");

struct Plan {
    QVariant iid; // null for a new plan
    QString name;
    int km = 0;     // interval in km, 0: none
    int months = 0; // interval in months, 0: none
    int earlyKm = 0;
    int earlyDays = 0;
    QString bz;
};

struct Trigger {
    QString kind; // kLabour or kPart
    QString name; // labour item or catalogue part name
    bool operator==(const Trigger &) const = default;
};

// The slots of the plans window's lists.
inline const QString kPlanSlot = QStringLiteral("qbyxm");
inline const QString kUnreadSlot = QStringLiteral("qbylc");

// Opens the plans list (qbyxm) for a grid: xmmc, jglc, jgys, tqlc, tqts, bz, iid, in the order
// they were made. Returns the row count.
int listPlans(Tdbhouse *house);
// Opens the orders whose mileage is text the upgrade could not read (qbylc): djh, drq, cphm,
// khmc, xxlc, iid by order number. Returns the row count.
int listUnreadReadings(Tdbhouse *house);

// The plans in the order they were made, and the triggers of one plan by kind and name.
QList<Plan> plans(Tdbhouse *house);
QList<Trigger> triggers(Tdbhouse *house, const QString &plan);

// Checks the typed fields of a plan (name, whole non-negative numbers, at least one interval);
// a Refusal names the field.
Plan checkedPlan(const QVariant &iid, const QString &name, const QString &km, const QString &months,
                 const QString &earlyKm, const QString &earlyDays, const QString &bz);
// Writes a plan (new when its iid is null; a renamed plan keeps its triggers and due rows) with
// exactly these triggers, and recomputes every vehicle's due rows, in one transaction.
// A name another plan has is refused. Returns the plan's iid.
QVariant savePlan(Tdbhouse *house, const Plan &plan, const QList<Trigger> &triggers);
// Deletes a plan with its triggers and due rows, in one transaction.
void deletePlan(Tdbhouse *house, const QVariant &iid);

struct Params {
    int defaultKmPerDay = 30; // when a vehicle's readings cannot tell
    QString smsText;          // the reminder SMS template (fillMessage)
};
Params params(Tdbhouse *house);
// The typed parameters: the default a whole number of km per day from 1 to 2000 (a Refusal
// names the field otherwise).
Params checkedParams(const QString &kmPerDay, const QString &smsText);
// Stores the parameters; a changed default recomputes every due row (one transaction).
void saveParams(Tdbhouse *house, const Params &p);

// Names a trigger may take: labour items (wx_wxxmb) and catalogue parts and items (jf_spmcb),
// each sorted, once.
QStringList labourNames(Tdbhouse *house);
QStringList partNames(Tdbhouse *house);

// ---------------------------------------------------------------- due rows

// One stored order of a vehicle as the computation sees it.
struct Visit {
    QString djh;
    QDate date;      // repair time (wxsj), or the form date when it has none
    qint64 km = -1;  // reading, -1 when none or unreadable
    QString khmc, khdh, cx;
    QStringList plans; // the plans its lines trigger
};

struct Due {
    QString plate, plan;
    QString khmc, khdh, cx;    // of the vehicle's latest order
    QString lastOrder;         // scdh
    QDate lastDate;            // scrq
    qint64 lastKm = -1;        // sclc; -1 when the service has no reading since the odometer's replacement
    double kmPerDay = 0;       // rjlc
    QDate latestDate;          // zjrq: latest reading
    qint64 latestKm = -1;      // zjlc
    QDate dueDate;             // dqrq: the earlier of the two predictions
    qint64 dueKm = -1;         // dqlc
    QDate remindDate;          // txrq
};

// The due rows of one vehicle from its orders (in any order) and the plans. A plan without a
// service, or with neither a due date nor a predictable due km, gives no row.
QList<Due> computeDues(const QString &plate, QList<Visit> visits, const QList<Plan> &plans, int defaultKmPerDay);

// Recomputes the due rows of one vehicle from what is stored (call inside the transaction that
// changed its orders). An empty plate has none.
void refreshDues(Tdbhouse *house, const QString &plate);
// Recomputes every vehicle's due rows.
void rebuildAllDues(Tdbhouse *house);
// Makes the due rows of a database the upgrade brought to this version (its stored history)
// the first time reminders are read; nothing otherwise.
void ensureDues(Tdbhouse *house);

// ---------------------------------------------------------------- odometer at save

struct Reading {
    QString djh;
    QDate date;
    qint64 km = -1; // -1: the vehicle has no earlier reading
};
// The reading of the plate's latest other order (not djh) dated on or before `date`.
Reading lastReading(Tdbhouse *house, const QString &plate, const QString &djh, const QDate &date);
// The question asked when a reading is below the last one, and the refusal when the odometer
// was not replaced.
QString replacedQuestion(const Reading &last, qint64 km);
QString lowerRefusal(const Reading &last, qint64 km);

// ---------------------------------------------------------------- what the editor shows

struct DueItem {
    QString plan;
    QDate dueDate;
    qint64 dueKm = -1;
    bool overdue = false;
};
// What is due or overdue for a plate on `today`: rows whose reminder date has come, or whose
// due km (less the early km) the typed reading reaches (typedKm -1: none typed). By due date.
QList<DueItem> dueForPlate(Tdbhouse *house, const QString &plate, const QDate &today, qint64 typedKm);
// The editor's line for those items; empty for none.
QString dueLine(const QList<DueItem> &items);

// The text of a reminder SMS: the template with {客户}, {车牌}, {项目}, {到期日期}, {到期里程}
// and {到期} ("2025-03-01或20000公里，以先到者为准") filled in.
struct MessageFields {
    QString customer, plate;
    QStringList plans;
    QDate dueDate;
    qint64 dueKm = -1;
};
QString fillMessage(const QString &smsTemplate, const MessageFields &f);

} // namespace serviceplan
