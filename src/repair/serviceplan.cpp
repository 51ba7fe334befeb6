/*
 * Keeps the maintenance reminders. Plans are stored in wx_byxmb and triggers in wx_bycfb; the
 * triggers tie a plan to labour or part names. From these and the repair orders of wx_khwxb, due
 * rows are derived into wx_bydqb, one per plate and plan. Each rebuild follows the same path:
 * plans, the default daily distance, each plate's visits with the plans their lines triggered, and
 * the handled flags already stored are read; the old due rows are deleted; computeDues then
 * predicts the due and reminder dates and writeDues writes them back, keeping a flag when the last
 * service is unchanged. Saving a plan, or changing the daily distance, rebuilds every plate inside
 * the same transaction. When the cxjs flag is 是, ensureDues rebuilds before the editor reads a
 * plate's reminders through dueForPlate.
 */
#include "serviceplan.h"

#include "shell/dbvalues.h"
#include "shell/dbware.h"
#include "shell/odometer.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace serviceplan {

namespace {

// The stored text of yes/no flags, used for sfcl and cxjs.
const QString kYes = QStringLiteral("是");
const QString kNo = QStringLiteral("否");
// Predicted dates are capped at this day, so a far or very slow forecast never overflows QDate
// arithmetic.
const QDate kLastDate(9999, 12, 31);

// A typed whole number of a plan field: empty is 0.
int wholeNumber(const QString &field, const QString &text, int max)
{
    // A value the parser leaves negative comes back as 0. A value above max is refused with the
    // field name, the max and the trimmed text; for example 间隔月数 given as 1300 is refused against
    // 1200.
    qint64 v = -1;
    QString error;
    if (!odometer::parseTyped(field, text, &v, &error))
        throw Refusal(error);
    if (v > max)
        throw Refusal(QStringLiteral("%1不能大于%2：%3").arg(field).arg(max).arg(text.trimmed()));
    return v < 0 ? 0 : int(v);
}

QVariant kmValue(qint64 km)
{
    // A negative km means no reading and is stored as NULL. kmOf maps NULL back to -1 and reads
    // other values through odometer::stored.
    return km < 0 ? QVariant() : QVariant(qlonglong(km));
}

qint64 kmOf(const QVariant &v)
{
    return v.isNull() ? -1 : odometer::stored(v.toString());
}

// The date of an order: its repair time, or its form date.
QDate visitDate(const QVariant &wxsj, const QVariant &drq)
{
    const QDate d = dbv::toDate(wxsj);
    return d.isValid() ? d : dbv::toDate(drq);
}

QDate earlier(const QDate &a, const QDate &b)
{
    // An invalid date counts as absent: the other one wins, and two invalid dates give an invalid
    // date.
    if (!a.isValid())
        return b;
    if (!b.isValid())
        return a;
    return std::min(a, b);
}

// The orders of one plate, or of every plate (plate empty), with the plans their lines trigger,
// grouped by plate.
QHash<QString, QList<Visit>> loadVisits(Tdbhouse *house, const QString &plate)
{
    const bool one = !plate.isEmpty();
    QHash<QString, QList<Visit>> byPlate;
    // Maps an order number to its plate and its index in that plate's list, so trigger rows read
    // later land on the right Visit. QHash::insert replaces, so a repeated order number points at
    // the last order read.
    QHash<QString, QPair<QString, int>> where; // djh -> plate, index
    Query &q = house->q(QStringLiteral("qbydqjs"));
    q.setSql(QStringLiteral("select cphm, djh, drq, wxsj, xxlc, khmc, khdh, cx from wx_khwxb "));
    if (one) {
        q.add(QStringLiteral(" where cphm= :cphm "));
        q.bind(QStringLiteral("cphm"), plate);
    }
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        const QString p = q.str(QStringLiteral("cphm")).trimmed();
        // Orders with a blank plate are skipped. Their lines then find no entry in where and are
        // skipped as well.
        if (p.isEmpty())
            continue;
        Visit v;
        v.djh = q.str(QStringLiteral("djh"));
        v.date = visitDate(q.value(QStringLiteral("wxsj")), q.value(QStringLiteral("drq")));
        v.km = kmOf(q.value(QStringLiteral("xxlc")));
        v.khmc = q.str(QStringLiteral("khmc"));
        v.khdh = q.str(QStringLiteral("khdh"));
        v.cx = q.str(QStringLiteral("cx"));
        QList<Visit> &list = byPlate[p];
        where.insert(v.djh, {p, int(list.size())});
        list.append(v);
    }
    q.close();
    if (byPlate.isEmpty())
        return byPlate;
    // The plans each order's lines trigger: labour lines by their name, parts lines by theirs.
    for (const QString &lines : {QStringLiteral("select distinct g.djh as djh, t.xmmc as xmmc from wx_gsmxb g "
                                                "join wx_bycfb t on t.mc = g.wxmc "),
                                 QStringLiteral("select distinct p.djh as djh, t.xmmc as xmmc from wx_pjckb p "
                                                "join wx_bycfb t on t.mc = p.spmc ")}) {
        q.setSql(lines);
        if (one) {
            // For one plate, the lines are joined back to their order, and the alias g or p is
            // picked by which table the query reads.
            q.add(QStringLiteral(" join wx_khwxb o on o.djh = %1.djh where o.cphm= :cphm ")
                      .arg(lines.contains(QStringLiteral("wx_gsmxb")) ? QStringLiteral("g") : QStringLiteral("p")));
            q.bind(QStringLiteral("cphm"), plate);
        }
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            const auto it = where.constFind(q.str(QStringLiteral("djh")));
            if (it == where.constEnd())
                continue;
            QStringList &plans = byPlate[it->first][it->second].plans;
            const QString plan = q.str(QStringLiteral("xmmc"));
            if (!plans.contains(plan))
                plans.append(plan);
        }
        q.close();
    }
    return byPlate;
}

// What a due row keeps across a rebuild: the order number of its last service, the handled flag
// and the SMS date.
struct Kept {
    QString scdh, sfcl;
    QVariant dxrq;
};

// The handled flags and SMS dates of the due rows of one plate (or all), by plate and plan.
QHash<QString, Kept> keptFlags(Tdbhouse *house, const QString &plate)
{
    QHash<QString, Kept> kept;
    Query &q = house->q(QStringLiteral("qbydqjs"));
    q.setSql(QStringLiteral("select cphm, xmmc, scdh, sfcl, dxrq from wx_bydqb "));
    if (!plate.isEmpty()) {
        q.add(QStringLiteral(" where cphm= :cphm "));
        q.bind(QStringLiteral("cphm"), plate);
    }
    q.open();
    for (q.first(); !q.eof(); q.next())
        kept.insert(q.str(QStringLiteral("cphm")).trimmed() + QLatin1Char('\n') + q.str(QStringLiteral("xmmc")),
                    {q.str(QStringLiteral("scdh")), q.str(QStringLiteral("sfcl")), q.value(QStringLiteral("dxrq"))});
    q.close();
    return kept;
}

void writeDues(Tdbhouse *house, const QList<Due> &dues, const QHash<QString, Kept> &kept)
{
    Query &q = house->qins();
    for (const Due &d : dues) {
        const Kept k = kept.value(d.plate + QLatin1Char('\n') + d.plan);
        // The same last service keeps its flag and SMS date; a new one is a new reminder.
        const bool same = !k.scdh.isEmpty() && k.scdh == d.lastOrder;
        q.insertRow(QStringLiteral("wx_bydqb"),
                    {{QStringLiteral("cphm"), d.plate},
                     {QStringLiteral("xmmc"), d.plan},
                     {QStringLiteral("khmc"), d.khmc},
                     {QStringLiteral("khdh"), d.khdh},
                     {QStringLiteral("cx"), d.cx},
                     {QStringLiteral("scdh"), d.lastOrder},
                     {QStringLiteral("scrq"), dbv::date(d.lastDate)},
                     {QStringLiteral("sclc"), kmValue(d.lastKm)},
                     {QStringLiteral("rjlc"), std::round(d.kmPerDay * 10) / 10},
                     {QStringLiteral("zjrq"), dbv::date(d.latestDate)},
                     {QStringLiteral("zjlc"), kmValue(d.latestKm)},
                     {QStringLiteral("dqrq"), dbv::date(d.dueDate)},
                     {QStringLiteral("dqlc"), kmValue(d.dueKm)},
                     {QStringLiteral("txrq"), dbv::date(d.remindDate)},
                     {QStringLiteral("sfcl"), same && k.sfcl == kYes ? kYes : kNo},
                     {QStringLiteral("dxrq"), same ? k.dxrq : QVariant()}});
    }
}

// Binds each name/value pair on the update query, then executes it.
void run(Tdbhouse *house, const QString &sql, const Query::Columns &binds = {})
{
    Query &q = house->qup();
    q.setSql(sql);
    for (const auto &b : binds)
        q.bind(b.first, b.second);
    q.exec();
}

// Names are trimmed, blanks are dropped and repeats next to each other are skipped while reading.
// removeDuplicates then removes repeats that trimming left apart.
QStringList names(Tdbhouse *house, const QString &sql)
{
    Query &q = house->qcx();
    q.setSql(sql);
    q.open();
    QStringList out;
    for (q.first(); !q.eof(); q.next()) {
        const QString n = q.str(QStringLiteral("mc")).trimmed();
        if (!n.isEmpty() && (out.isEmpty() || out.last() != n))
            out << n;
    }
    q.close();
    out.removeDuplicates();
    return out;
}

} // namespace

// ---------------------------------------------------------------- plans

int listPlans(Tdbhouse *house)
{
    // Opens the plans into the plan slot model for a grid and returns how many rows it holds.
    Query &q = house->q(kPlanSlot);
    q.setSql(QStringLiteral("select xmmc, jglc, jgys, tqlc, tqts, bz, iid from wx_byxmb order by iid "));
    q.openModel();
    return q.modelRowCount();
}

int listUnreadReadings(Tdbhouse *house)
{
    // A reading is its digits: what is left after taking every digit out is what was not read.
    QString rest = QStringLiteral("xxlc");
    // Nests one replace per digit, e.g. replace(replace(xxlc,'0',''),'1','') after two rounds. A
    // non-empty reading such as "12a3" leaves "a" and is listed; "123" leaves nothing and is not.
    for (char c = '0'; c <= '9'; ++c)
        rest = QStringLiteral("replace(%1,'%2','')").arg(rest).arg(QLatin1Char(c));
    Query &q = house->q(kUnreadSlot);
    q.setSql(QStringLiteral("select djh, drq, cphm, khmc, xxlc, iid from wx_khwxb where xxlc <> '' and %1 <> '' ").arg(rest));
    q.add(QStringLiteral(" order by djh "));
    q.openModel();
    return q.modelRowCount();
}

QList<Plan> plans(Tdbhouse *house)
{
    Query &q = house->qcx();
    q.setSql(QStringLiteral("select iid, xmmc, jglc, jgys, tqlc, tqts, bz from wx_byxmb order by iid "));
    q.open();
    QList<Plan> out;
    // The four numeric columns go through num and are truncated to int.
    for (q.first(); !q.eof(); q.next())
        out.append({q.value(QStringLiteral("iid")), q.str(QStringLiteral("xmmc")), int(q.num(QStringLiteral("jglc"))),
                    int(q.num(QStringLiteral("jgys"))), int(q.num(QStringLiteral("tqlc"))),
                    int(q.num(QStringLiteral("tqts"))), q.str(QStringLiteral("bz"))});
    q.close();
    return out;
}

QList<Trigger> triggers(Tdbhouse *house, const QString &plan)
{
    Query &q = house->qcx();
    q.setSql(QStringLiteral("select lb, mc from wx_bycfb where xmmc= :xmmc order by lb, mc "));
    q.bind(QStringLiteral("xmmc"), plan);
    q.open();
    QList<Trigger> out;
    for (q.first(); !q.eof(); q.next())
        out.append({q.str(QStringLiteral("lb")), q.str(QStringLiteral("mc"))});
    q.close();
    return out;
}

Plan checkedPlan(const QVariant &iid, const QString &name, const QString &km, const QString &months,
                 const QString &earlyKm, const QString &earlyDays, const QString &bz)
{
    // The name is required and the numbers must be in range: km up to odometer::kMaxKm, months up
    // to 1200, early days up to 3650. At least one interval must be non-zero, while the early
    // values may be 0.
    Plan p;
    p.iid = iid;
    p.name = name.trimmed();
    if (p.name.isEmpty())
        throw Refusal(QStringLiteral("项目名称不能为空！"));
    p.km = wholeNumber(QStringLiteral("间隔公里数"), km, int(odometer::kMaxKm));
    p.months = wholeNumber(QStringLiteral("间隔月数"), months, 1200);
    p.earlyKm = wholeNumber(QStringLiteral("提前公里数"), earlyKm, int(odometer::kMaxKm));
    p.earlyDays = wholeNumber(QStringLiteral("提前天数"), earlyDays, 3650);
    if (p.km == 0 && p.months == 0)
        throw Refusal(QStringLiteral("间隔公里数和间隔月数至少要填一个！"));
    p.bz = bz;
    return p;
}

QVariant savePlan(Tdbhouse *house, const Plan &plan, const QList<Trigger> &list)
{
    // Trigger names are trimmed and blank ones dropped. The kind must be kLabour or kPart, and
    // equal triggers are kept once, before anything is written.
    QList<Trigger> clean;
    for (Trigger t : list) {
        t.name = t.name.trimmed();
        if (t.name.isEmpty())
            continue;
        if (t.kind != kLabour && t.kind != kPart)
            throw Refusal(QStringLiteral("触发类别只能是“%1”或“%2”：%3").arg(kLabour, kPart, t.kind));
        if (!clean.contains(t))
            clean.append(t);
    }
    QVariant iid = plan.iid;
    house->transact([&] {
        Query &q = house->qcx();
        q.setSql(QStringLiteral("select iid from wx_byxmb where xmmc= :xmmc "));
        q.bind(QStringLiteral("xmmc"), plan.name);
        q.open();
        // Another plan with the same name is refused, unless its iid is this plan's own.
        const QVariant other = q.isEmpty() ? QVariant() : q.value(QStringLiteral("iid"));
        q.close();
        if (!other.isNull() && (iid.isNull() || other.toLongLong() != iid.toLongLong()))
            throw Refusal(QStringLiteral("保养项目“%1”已经有了，不能重复！").arg(plan.name));
        const Query::Columns values = {{QStringLiteral("xmmc"), plan.name},     {QStringLiteral("jglc"), plan.km},
                                       {QStringLiteral("jgys"), plan.months},   {QStringLiteral("tqlc"), plan.earlyKm},
                                       {QStringLiteral("tqts"), plan.earlyDays}, {QStringLiteral("bz"), plan.bz}};
        Query &w = house->qins();
        // A new plan is inserted and takes the generated id. An existing one must still be
        // present, and its old name is read before the update for the rename and the trigger
        // replacement.
        if (iid.isNull()) {
            w.insertRow(QStringLiteral("wx_byxmb"), values);
            iid = w.lastInsertId();
        } else {
            q.setSql(QStringLiteral("select xmmc from wx_byxmb where iid= :iid "));
            q.bind(QStringLiteral("iid"), iid);
            q.open();
            if (q.isEmpty())
                throw Refusal(QStringLiteral("这个保养项目已经被删除了，请重新查询！"));
            const QString old = q.str(QStringLiteral("xmmc"));
            q.close();
            w.updateRows(QStringLiteral("wx_byxmb"), values, QStringLiteral("iid= :iid "), {{QStringLiteral("iid"), iid}});
            // A renamed plan keeps its due rows' handled flags.
            if (old != plan.name)
                run(house, QStringLiteral("update wx_bydqb set xmmc= :xmmc where xmmc= :old "),
                    {{QStringLiteral("xmmc"), plan.name}, {QStringLiteral("old"), old}});
            // The triggers are deleted under the old name and reinserted below under the new one.
            run(house, QStringLiteral("delete from wx_bycfb where xmmc= :xmmc "), {{QStringLiteral("xmmc"), old}});
        }
        for (const Trigger &t : std::as_const(clean))
            w.insertRow(QStringLiteral("wx_bycfb"),
                        {{QStringLiteral("xmmc"), plan.name}, {QStringLiteral("lb"), t.kind}, {QStringLiteral("mc"), t.name}});
        // Every plate is rebuilt inside the same transaction as the plan write, because any
        // trigger or interval may have changed.
        rebuildAllDues(house);
    });
    return iid;
}

void deletePlan(Tdbhouse *house, const QVariant &iid)
{
    // An iid that no longer exists returns quietly. Otherwise the triggers and due rows are
    // deleted by the plan's name, then the plan by its iid.
    house->transact([&] {
        Query &q = house->qcx();
        q.setSql(QStringLiteral("select xmmc from wx_byxmb where iid= :iid "));
        q.bind(QStringLiteral("iid"), iid);
        q.open();
        const bool found = !q.isEmpty();
        const QString name = q.str(QStringLiteral("xmmc"));
        q.close();
        if (!found)
            return;
        run(house, QStringLiteral("delete from wx_bycfb where xmmc= :xmmc "), {{QStringLiteral("xmmc"), name}});
        run(house, QStringLiteral("delete from wx_bydqb where xmmc= :xmmc "), {{QStringLiteral("xmmc"), name}});
        run(house, QStringLiteral("delete from wx_byxmb where iid= :iid "), {{QStringLiteral("iid"), iid}});
    });
}

Params params(Tdbhouse *house)
{
    Query &q = house->qcx();
    q.setSql(QStringLiteral("select mrrjlc, dxmb from wx_bycsb "));
    q.open();
    Params p;
    // When the parameter table is empty, the defaults of Params are returned unchanged.
    if (!q.isEmpty()) {
        p.defaultKmPerDay = int(q.num(QStringLiteral("mrrjlc")));
        p.smsText = q.str(QStringLiteral("dxmb"));
    }
    q.close();
    return p;
}

Params checkedParams(const QString &kmPerDay, const QString &smsText)
{
    Params p;
    p.defaultKmPerDay = wholeNumber(QStringLiteral("默认每天行驶公里数"), kmPerDay, 2000);
    // wholeNumber lets an empty text through as 0; here it is refused, so the accepted range is 1
    // to 2000.
    if (p.defaultKmPerDay <= 0)
        throw Refusal(QStringLiteral("默认每天行驶公里数要在1到2000之间：%1").arg(kmPerDay.trimmed()));
    p.smsText = smsText;
    return p;
}

void saveParams(Tdbhouse *house, const Params &p)
{
    // The range is checked again, because the Params may not have come through checkedParams.
    if (p.defaultKmPerDay <= 0 || p.defaultKmPerDay > 2000)
        throw Refusal(QStringLiteral("默认每天行驶公里数要在1到2000之间：%1").arg(p.defaultKmPerDay));
    house->transact([&] {
        Query &q = house->qcx();
        q.setSql(QStringLiteral("select count(*) as expr1000 from wx_bycsb "));
        q.open();
        const bool exists = q.num(QStringLiteral("expr1000")) > 0;
        q.close();
        // The old value is read before the write. Only a new daily distance, or a first row,
        // triggers a rebuild, since the SMS text does not enter the due rows.
        const bool changed = params(house).defaultKmPerDay != p.defaultKmPerDay;
        const Query::Columns values = {{QStringLiteral("mrrjlc"), p.defaultKmPerDay}, {QStringLiteral("dxmb"), p.smsText}};
        if (exists)
            house->qins().updateRows(QStringLiteral("wx_bycsb"), values, QStringLiteral("1=1"));
        else
            house->qins().insertRow(QStringLiteral("wx_bycsb"), values);
        if (changed || !exists)
            rebuildAllDues(house);
    });
}

QStringList labourNames(Tdbhouse *house)
{
    return names(house, QStringLiteral("select wxmc as mc from wx_wxxmb order by wxmc "));
}

QStringList partNames(Tdbhouse *house)
{
    return names(house, QStringLiteral("select spmc as mc from jf_spmcb order by spmc "));
}

// ---------------------------------------------------------------- due rows

QList<Due> computeDues(const QString &plate, QList<Visit> visits, const QList<Plan> &planList, int defaultKmPerDay)
{
    // Visits without a valid date are dropped. The rest are ordered by date, then by order number.
    visits.erase(std::remove_if(visits.begin(), visits.end(), [](const Visit &v) { return !v.date.isValid(); }),
                 visits.end());
    std::stable_sort(visits.begin(), visits.end(), [](const Visit &a, const Visit &b) {
        return a.date != b.date ? a.date < b.date : a.djh < b.djh;
    });
    if (visits.isEmpty())
        return {};
    // Readings since the odometer was last replaced: a reading below the one before starts anew.
    int segmentStart = 0; // index into visits of the first reading that counts
    int previous = -1;
    // Readings 50000, 52000, 300, 1500 set segmentStart to the index of 300. Visits without a
    // reading are skipped and do not break the comparison.
    for (int i = 0; i < visits.size(); ++i) {
        if (visits[i].km < 0)
            continue;
        if (previous >= 0 && visits[i].km < visits[previous].km)
            segmentStart = i;
        previous = i;
    }
    int first = -1, latest = -1;
    // first and latest are the oldest and newest readings in the segment; both stay -1 when it has
    // none.
    for (int i = segmentStart; i < visits.size(); ++i)
        if (visits[i].km >= 0) {
            if (first < 0)
                first = i;
            latest = i;
        }
    // The default rate is used unless two readings are at least 7 days apart. For example, 10000
    // and then 10700 thirty-five days later give 20 km a day. Within a segment readings do not
    // fall, so the rate is never negative, but it can be 0.
    double rate = defaultKmPerDay;
    if (first >= 0 && latest > first) {
        const qint64 days = visits[first].date.daysTo(visits[latest].date);
        if (days >= 7)
            rate = double(visits[latest].km - visits[first].km) / double(days);
    }
    // The date the odometer is predicted to show `target`.
    const auto dateFor = [&](qint64 target) -> QDate {
        if (latest < 0)
            return {};
        const Visit &l = visits[latest];
        // A target already reached gives the latest visit's date. With a zero rate the date is
        // unknown. For example, from 12000 at 20 km a day, a target of 15000 is ceil(3000/20) =
        // 150 days after the latest visit, capped at kLastDate.
        if (l.km >= target)
            return l.date;
        if (rate <= 0)
            return {};
        const double days = std::ceil(double(target - l.km) / rate);
        if (days > double(l.date.daysTo(kLastDate)))
            return kLastDate;
        return l.date.addDays(qint64(days));
    };
    const Visit &newest = visits.last();
    QList<Due> out;
    for (const Plan &plan : planList) {
        int service = -1;
        // The service is the newest visit whose lines triggered the plan. A plan never triggered
        // for this plate gets no row.
        for (int i = int(visits.size()) - 1; i >= 0 && service < 0; --i)
            if (visits[i].plans.contains(plan.name))
                service = i;
        if (service < 0)
            continue;
        const Visit &s = visits[service];
        Due d;
        d.plate = plate;
        d.plan = plan.name;
        // The customer, phone and model always come from the newest visit, not from the service.
        d.khmc = newest.khmc;
        d.khdh = newest.khdh;
        d.cx = newest.cx;
        d.lastOrder = s.djh;
        d.lastDate = s.date;
        // A service from before the odometer was replaced has no usable km, so only the month
        // interval can apply to it.
        d.lastKm = service >= segmentStart ? s.km : -1;
        d.kmPerDay = rate;
        if (latest >= 0) {
            d.latestDate = visits[latest].date;
            d.latestKm = visits[latest].km;
        }
        QDate byTime;
        if (plan.months > 0)
            byTime = s.date.addMonths(plan.months);
        QDate byKm, remindByKm;
        // For example, last km 10000, an interval of 5000 and an early margin of 500 give dueKm
        // 15000 and a reminder when 14500 is predicted. The reminder target is never below the
        // last km.
        if (plan.km > 0 && d.lastKm >= 0) {
            d.dueKm = d.lastKm + plan.km;
            byKm = dateFor(d.dueKm);
            remindByKm = dateFor(std::max<qint64>(d.lastKm, d.dueKm - plan.earlyKm));
        }
        // The due date is the earlier of the time and km dates. Without either, for instance a
        // km-only plan with no reading in the segment or a zero rate, no row is made.
        d.dueDate = earlier(byTime, byKm);
        if (!d.dueDate.isValid())
            continue;
        // The month date is not moved by the early km margin. Whichever date wins is then moved
        // back by earlyDays, e.g. 15 days.
        QDate remind = earlier(byTime, remindByKm);
        if (!remind.isValid())
            remind = d.dueDate;
        d.remindDate = remind.addDays(-plan.earlyDays);
        out.append(d);
    }
    return out;
}

void refreshDues(Tdbhouse *house, const QString &plate)
{
    // A blank plate does nothing. The kept flags are read before the plate's rows are deleted, so
    // writeDues can carry them over.
    const QString p = plate.trimmed();
    if (p.isEmpty())
        return;
    house->transact([&] {
        const QList<Plan> planList = plans(house);
        const int rate = params(house).defaultKmPerDay;
        const QList<Visit> visits = loadVisits(house, p).value(p);
        const QHash<QString, Kept> kept = keptFlags(house, p);
        run(house, QStringLiteral("delete from wx_bydqb where cphm= :cphm "), {{QStringLiteral("cphm"), p}});
        writeDues(house, computeDues(p, visits, planList, rate), kept);
    });
}

void rebuildAllDues(Tdbhouse *house)
{
    house->transact([&] {
        const QList<Plan> planList = plans(house);
        const int rate = params(house).defaultKmPerDay;
        const QHash<QString, QList<Visit>> all = loadVisits(house, QString());
        const QHash<QString, Kept> kept = keptFlags(house, QString());
        run(house, QStringLiteral("delete from wx_bydqb "));
        // The plates are written in sorted order, so each rebuild inserts rows in the same order.
        QStringList platesInOrder = all.keys();
        platesInOrder.sort();
        for (const QString &p : std::as_const(platesInOrder))
            writeDues(house, computeDues(p, all.value(p), planList, rate), kept);
        // Clears the rebuild flag that ensureDues checks.
        run(house, QStringLiteral("update wx_bycsb set cxjs= :cxjs "), {{QStringLiteral("cxjs"), kNo}});
    });
}

void ensureDues(Tdbhouse *house)
{
    Query &q = house->qcx();
    q.setSql(QStringLiteral("select cxjs from wx_bycsb "));
    q.open();
    // A rebuild happens only when the parameter row exists and its cxjs reads 是.
    const bool wanted = !q.isEmpty() && q.str(QStringLiteral("cxjs")) == kYes;
    q.close();
    if (wanted)
        rebuildAllDues(house);
}

// ---------------------------------------------------------------- odometer at save

Reading lastReading(Tdbhouse *house, const QString &plate, const QString &djh, const QDate &date)
{
    // best starts as the default Reading, and the loop treats km < 0 as no reading yet.
    Reading best;
    if (plate.trimmed().isEmpty())
        return best;
    Query &q = house->qcx();
    q.setSql(QStringLiteral("select djh, drq, wxsj, xxlc from wx_khwxb where cphm= :cphm "));
    q.bind(QStringLiteral("cphm"), plate.trimmed());
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        const QString n = q.str(QStringLiteral("djh"));
        const qint64 km = kmOf(q.value(QStringLiteral("xxlc")));
        const QDate d = visitDate(q.value(QStringLiteral("wxsj")), q.value(QStringLiteral("drq")));
        // The order being saved, orders without a reading or date, and orders dated after date are
        // skipped. Among the rest the newest date wins, and on the same date the larger order
        // number wins.
        if (n == djh || km < 0 || !d.isValid() || d > date)
            continue;
        if (best.km < 0 || d > best.date || (d == best.date && n > best.djh))
            best = {n, d, km};
    }
    q.close();
    return best;
}

QString replacedQuestion(const Reading &last, qint64 km)
{
    return QStringLiteral("这辆车上次（%1，维修单%2）的公里数是%3，本次的%4比它少。\n是否更换过里程表？")
        .arg(last.date.toString(QStringLiteral("yyyy-MM-dd")), last.djh)
        .arg(last.km)
        .arg(km);
}

QString lowerRefusal(const Reading &last, qint64 km)
{
    return QStringLiteral("公里数%1比这辆车上次的公里数%2少，请核对公里数！").arg(km).arg(last.km);
}

// ---------------------------------------------------------------- what the editor shows

QList<DueItem> dueForPlate(Tdbhouse *house, const QString &plate, const QDate &today, qint64 typedKm)
{
    QList<DueItem> out;
    if (plate.trimmed().isEmpty())
        return out;
    // Any pending rebuild runs first, so the rows read here are current.
    ensureDues(house);
    Query &q = house->qcx();
    q.setSql(QStringLiteral("select d.xmmc as xmmc, d.dqrq as dqrq, d.dqlc as dqlc, d.txrq as txrq, d.zjlc as zjlc, "
                            "p.tqlc as tqlc from wx_bydqb d left join wx_byxmb p on p.xmmc = d.xmmc "
                            "where d.cphm= :cphm "));
    q.bind(QStringLiteral("cphm"), plate.trimmed());
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        DueItem i;
        i.plan = q.str(QStringLiteral("xmmc"));
        i.dueDate = dbv::toDate(q.value(QStringLiteral("dqrq")));
        i.dueKm = kmOf(q.value(QStringLiteral("dqlc")));
        const QDate remind = dbv::toDate(q.value(QStringLiteral("txrq")));
        // The km typed in the editor counts as the latest reading when it is higher than the
        // stored one.
        const qint64 latest = std::max(kmOf(q.value(QStringLiteral("zjlc"))), typedKm);
        const qint64 early = qint64(q.num(QStringLiteral("tqlc")));
        // A row is shown when its reminder date has come, or when the km is within the early
        // margin. For example, with dueKm 15000 and tqlc 500, a typed 14600 shows the row as
        // coming due, and 15000 marks it overdue.
        const bool kmReached = i.dueKm >= 0 && latest >= 0 && latest >= i.dueKm - early;
        if (!(remind.isValid() && remind <= today) && !kmReached)
            continue;
        i.overdue = (i.dueDate.isValid() && i.dueDate < today) || (i.dueKm >= 0 && latest >= i.dueKm);
        out.append(i);
    }
    q.close();
    // Sorted by due date; stable_sort keeps the read order for equal dates.
    std::stable_sort(out.begin(), out.end(), [](const DueItem &a, const DueItem &b) { return a.dueDate < b.dueDate; });
    return out;
}

QString dueLine(const QList<DueItem> &items)
{
    QStringList parts;
    for (const DueItem &i : items) {
        QString when = i.dueDate.toString(QStringLiteral("yyyy-MM-dd"));
        if (i.dueKm >= 0)
            when += QStringLiteral("或%1公里").arg(i.dueKm);
        parts << i.plan + (i.overdue ? QStringLiteral(" 已超期（应于") : QStringLiteral(" 将到期（")) + when + QStringLiteral("）");
    }
    // No items give an empty string, not just the 该车保养提醒： prefix.
    return parts.isEmpty() ? QString() : QStringLiteral("该车保养提醒：") + parts.join(QStringLiteral("；"));
}

QString fillMessage(const QString &smsTemplate, const MessageFields &f)
{
    const QString date = f.dueDate.toString(QStringLiteral("yyyy-MM-dd"));
    const QString km = f.dueKm >= 0 ? QString::number(f.dueKm) : QString();
    // With a due km, {到期} becomes the date followed by 或15000公里，以先到者为准 (for 15000); without one it
    // is the date alone, and {到期里程} becomes empty.
    const QString due = km.isEmpty() ? date : QStringLiteral("%1或%2公里，以先到者为准").arg(date, km);
    QString text = smsTemplate;
    text.replace(QStringLiteral("{客户}"), f.customer);
    text.replace(QStringLiteral("{车牌}"), f.plate);
    text.replace(QStringLiteral("{项目}"), f.plans.join(QStringLiteral("、")));
    text.replace(QStringLiteral("{到期日期}"), date);
    text.replace(QStringLiteral("{到期里程}"), km);
    text.replace(QStringLiteral("{到期}"), due);
    return text;
}

} // namespace serviceplan
