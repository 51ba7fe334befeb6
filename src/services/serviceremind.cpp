/*
 * Reads and updates the service-due rows of wx_bydqb and turns them into reminder SMS.
 * listServiceDue and serviceDueVehicles first run serviceplan::ensureDues, then apply the same
 * selection. listServiceDue fills the model in kServiceDueSlot that serviceReminderRow reads by
 * row number, so rows are read only after a listing. reminderMessages groups rows by plate into
 * one message per vehicle with a usable mobile number. markReminded stamps the send day on the
 * listed rows in one transaction.
 */
#include "serviceremind.h"

#include "repair/serviceplan.h"
#include "shell/dbvalues.h"
#include "shell/dbware.h"
#include "shell/odometer.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>

namespace services {

namespace {
// The list's selection: reminder date come, optionally the handled flag.
void addSelection(Query &q, const QString &handled, const QDate &today)
{
    // rq is always bound. A blank handled filter adds no condition and lists every row; "否" lists
    // only unhandled ones.
    q.bind(QStringLiteral("rq"), dbv::date(today));
    if (!handled.trimmed().isEmpty()) {
        q.add(QStringLiteral(" and sfcl= :sfcl "));
        q.bind(QStringLiteral("sfcl"), handled.trimmed());
    }
}
} // namespace

int listServiceDue(Tdbhouse *house, const QString &handled, const QDate &today)
{
    serviceplan::ensureDues(house);
    Query &q = house->q(kServiceDueSlot);
    q.setSql(QStringLiteral("select sfcl,cphm,xmmc,khmc,khdh,scrq,sclc,rjlc,zjlc,dqrq,dqlc,txrq,dxrq,iid "
                            "from wx_bydqb where txrq<= :rq "));
    addSelection(q, handled, today);
    q.add(QStringLiteral(" order by txrq, cphm, xmmc "));
    q.openModel();
    return q.modelRowCount();
}

int serviceDueVehicles(Tdbhouse *house, const QString &handled, const QDate &today)
{
    serviceplan::ensureDues(house);
    Query &q = house->qsum();
    q.setSql(QStringLiteral("select count(distinct cphm) as expr1000 from wx_bydqb where txrq<= :rq "));
    addSelection(q, handled, today);
    q.open();
    // count(distinct cphm) counts vehicles, not rows, so a car with three due plans counts once.
    const int n = int(q.num(QStringLiteral("expr1000")));
    q.close();
    return n;
}

int countServiceDue(Tdbhouse *house, const QDate &today)
{
    // Only unhandled rows count, matching the service page when its filter is 否.
    return serviceDueVehicles(house, QStringLiteral("否"), today);
}

void setServiceHandled(Tdbhouse *house, const QVariant &iid, bool handled)
{
    Query &q = house->qup();
    q.setSql(QStringLiteral("update wx_bydqb set sfcl= :sfcl where iid= :iid "));
    // The flag is stored as 是 or 否, the same values the handled filter compares with sfcl.
    q.bind(QStringLiteral("sfcl"), handled ? QStringLiteral("是") : QStringLiteral("否"));
    q.bind(QStringLiteral("iid"), iid);
    q.exec();
}

ServiceReminder serviceReminderRow(Tdbhouse *house, int row)
{
    const Query &q = house->q(kServiceDueSlot);
    const auto v = [&](const char *f) { return q.modelValue(row, QLatin1String(f)); };
    ServiceReminder r;
    r.iid = v("iid");
    // The plate is trimmed because reminderMessages groups rows by exact plate text.
    r.plate = dbv::text(v("cphm")).trimmed();
    r.plan = dbv::text(v("xmmc"));
    r.customer = dbv::text(v("khmc"));
    r.phone = dbv::text(v("khdh"));
    r.dueDate = dbv::toDate(v("dqrq"));
    // A null due mileage becomes -1; otherwise the stored text is read through odometer::stored.
    r.dueKm = v("dqlc").isNull() ? -1 : odometer::stored(v("dqlc").toString());
    return r;
}

QString mobileIn(const QString &phone)
{
    // NFKC folds full-width digits, plus signs and spaces into ASCII ones, so numbers typed in
    // full-width form still match.
    const QString t = phone.normalized(QString::NormalizationForm_KC);
    // Eleven digits starting with 1, after the country code or not; else written in groups of
    // 3-4-4 with blanks or dashes.
    static const QRegularExpression whole(QStringLiteral("(?<![0-9])(?:\\+?86[ -]?)?(1[0-9]{10})(?![0-9])"));
    static const QRegularExpression grouped(
        QStringLiteral("(?<![0-9])(?:\\+?86[ -]?)?(1[0-9]{2})[ -]?([0-9]{4})[ -]?([0-9]{4})(?![0-9])"));
    QRegularExpressionMatch m = whole.match(t);
    if (m.hasMatch())
        return m.captured(1);
    m = grouped.match(t);
    if (m.hasMatch())
        return m.captured(1) + m.captured(2) + m.captured(3);
    return {};
}

QList<ReminderMessage> reminderMessages(const QList<ServiceReminder> &rows, const QString &smsTemplate,
                                        const QString &signature, QStringList *without)
{
    QList<ReminderMessage> out;
    QList<serviceplan::MessageFields> fields;
    QHash<QString, QDate> dueOf; // plate and plan -> due date
    for (const ServiceReminder &r : rows) {
        qsizetype at = -1;
        for (qsizetype i = 0; i < out.size(); ++i)
            if (out[i].plate == r.plate)
                at = i;
        if (at < 0) {
            const QString mobile = mobileIn(r.phone);
            // A row without a mobile number is skipped, and its plate is added to without only
            // once.
            if (mobile.isEmpty()) {
                if (without && !without->contains(r.plate))
                    without->append(r.plate);
                continue;
            }
            out.append({r.plate, r.customer, mobile, QString(), {}});
            fields.append({r.customer, r.plate, {}, r.dueDate, r.dueKm});
            at = out.size() - 1;
        }
        serviceplan::MessageFields &f = fields[at];
        if (!f.plans.contains(r.plan))
            f.plans.append(r.plan);
        // The earliest valid due date is kept together with its mileage, and an invalid date never
        // replaces one. For example, with plans due in 10 and 5 days, the 5-day plan's date and km
        // are used.
        if (r.dueDate.isValid() && (!f.dueDate.isValid() || r.dueDate < f.dueDate)) {
            f.dueDate = r.dueDate;
            f.dueKm = r.dueKm;
        }
        out[at].iids.append(r.iid);
        // Keyed by plate, a newline and the plan, so the same plan name on different vehicles
        // stays apart.
        dueOf.insert(r.plate + QLatin1Char('\n') + r.plan, r.dueDate);
    }
    for (qsizetype i = 0; i < out.size(); ++i) {
        // The plans in the order they fall due.
        QStringList &plans = fields[i].plans;
        const QString plate = out[i].plate;
        // Sorted by each plan's due date; stable_sort keeps first-seen order among plans due the
        // same day.
        std::stable_sort(plans.begin(), plans.end(), [&](const QString &a, const QString &b) {
            return dueOf.value(plate + QLatin1Char('\n') + a) < dueOf.value(plate + QLatin1Char('\n') + b);
        });
        // The signature is appended after the template has been filled.
        out[i].text = serviceplan::fillMessage(smsTemplate, fields[i]) + signature;
    }
    return out;
}

void markReminded(Tdbhouse *house, const QList<QVariant> &iids, const QDate &day)
{
    // Every iid's update runs inside a single house->transact call, each setting dxrq to day.
    house->transact([&] {
        Query &q = house->qup();
        for (const QVariant &iid : iids) {
            q.setSql(QStringLiteral("update wx_bydqb set dxrq= :dxrq where iid= :iid "));
            q.bind(QStringLiteral("dxrq"), dbv::date(day));
            q.bind(QStringLiteral("iid"), iid);
            q.exec();
        }
    });
}

} // namespace services
