/*
 * Saves, lists and deletes vehicle policies and inspections, the expiry reminders built from their
 * due rows, and return visits after repairs. A typed record passes checked(), and then the record
 * and its twin due row are written inside one house->transact call. Any Refusal or DbError thrown
 * inside that call leaves neither row written. The due row carries the record's new iid as riid,
 * and deleteRecord and changeRecord find it by that link. Reminder dates are derived from due
 * dates by reminderDate(): refreshReminderDates stores them, listDue reads the stored column, and
 * countDue recomputes them without writing. Each visit saved for an order also sets the order's
 * sfhf flag in wx_khwxb.
 */
#include "servicesops.h"

#include "shell/dates.h"
#include "shell/dbvalues.h"
#include "shell/dbware.h"
#include "shell/money.h"
#include "shell/sqldialect.h"

#include <algorithm>

namespace services {
namespace {

// The flag values stored in Sfcl (handled) and sfhf (visited). kNo marks an unhandled due row,
// which is the only kind that refreshReminderDates rewrites and countDue counts.
const QString kNo = QStringLiteral("否");
const QString kYes = QStringLiteral("是");

// A record's values after the checks: dates normalised, amount rounded.
struct Checked {
    // Both dates hold dates::normalised text. An empty result is refused in checked(), so a
    // Checked value never carries an empty date.
    QString date;
    QString due;
    double amount = 0;
};

// The checks run in a fixed order, so only the first problem is reported. Order: plate, record
// date, insured amount (insurance only), due date, the two date formats, then the amount. For
// example, an inspection with an empty plate and an empty date reports only the plate. `change`
// alters only the insurance wording for a badly formatted due date.
Checked checked(Kind kind, const VehicleRecord &r, bool change)
{
    const bool ins = kind == Kind::Insurance;
    // The lambda throws, so a failed check never falls through to the next one. The messages are
    // narrow UTF-8 literals, which is why they pass through QString::fromUtf8.
    const auto refuse = [](const char *text) { throw Refusal(QString::fromUtf8(text)); };
    if (r.cphm.trimmed().isEmpty())
        refuse(ins ? "车牌号码不能为空！" : "车牌号不能为空！");
    if (r.date.trimmed().isEmpty())
        refuse(ins ? "投保日期不能为空！" : "年检日期不能为空！");
    if (ins && r.amount.trimmed().isEmpty())
        refuse("投保金额不能为空！");
    if (r.dueDate.trimmed().isEmpty())
        refuse("到期日期不能为空！");
    // Normalisation starts only after every required field has been seen to be non-empty. An
    // unreadable date is therefore reported as a format error, not as a missing one.
    Checked c;
    c.date = dates::normalised(r.date);
    if (c.date.isEmpty())
        refuse(ins ? "投保日期格式不对！" : "年检日期格式不对！");
    c.due = dates::normalised(r.dueDate);
    if (c.due.isEmpty())
        refuse(ins && change ? "结束日期格式不对！" : "到期日期格式不对！");
    // An empty inspection fee counts 0; an insured amount is required above.
    c.amount = money::round(money::require(ins ? QStringLiteral("投保金额") : QStringLiteral("年检费用"), r.amount));
    return c;
}

QString recordTable(Kind kind)
{
    return kind == Kind::Insurance ? QStringLiteral("cl_bxjlb") : QStringLiteral("cl_yjjlb");
}

QString dueTable(Kind kind)
{
    return kind == Kind::Insurance ? QStringLiteral("cl_bxdqb") : QStringLiteral("cl_njdqb");
}

// Columns of the due row: due date and reminder date.
QString dueColumn(Kind kind)
{
    // The insurance due row keeps its due date in Dqrq, and the inspection due row keeps it in
    // Xcnjrq. reminderDate() reads this column.
    return kind == Kind::Insurance ? QStringLiteral("Dqrq") : QStringLiteral("Xcnjrq");
}

QString reminderColumn(Kind kind)
{
    // The reminder date column. listDue filters and orders by it, and refreshReminderDates
    // rewrites it.
    return kind == Kind::Insurance ? QStringLiteral("Cxdqrq") : QStringLiteral("cxXcnjrq");
}

// Binds the placeholders shared by the insert and update statements of both record tables. The
// caller binds :kind (insurance only) and :czy, because not every statement has them. sscd is
// always stored empty.
void bindRecord(Query &q, const VehicleRecord &r, const Checked &c)
{
    q.bind(QStringLiteral("cphm"), r.cphm.trimmed());
    q.bind(QStringLiteral("number"), r.number);
    q.bind(QStringLiteral("rq"), c.date);
    q.bind(QStringLiteral("company"), r.company);
    q.bind(QStringLiteral("amount"), c.amount);
    q.bind(QStringLiteral("jsr"), r.jsr);
    q.bind(QStringLiteral("dqrq"), c.due);
    q.bind(QStringLiteral("bz"), r.bz);
    q.bind(QStringLiteral("sscd"), QString());
    q.bind(QStringLiteral("khmc"), r.khmc);
    q.bind(QStringLiteral("khdh"), r.khdh);
}

// Due-row values shared by insert and update; the reminder date starts as the due date.
void bindDue(Query &q, Kind kind, const VehicleRecord &r, const Checked &c, const QString &jsr)
{
    q.bind(QStringLiteral("cphm"), r.cphm.trimmed());
    q.bind(QStringLiteral("rq"), c.date);
    q.bind(QStringLiteral("number"), r.number);
    // Only the insurance due table has a kind column (Bxzl), so binding :kind for an inspection
    // would name a placeholder its statement lacks.
    if (kind == Kind::Insurance)
        q.bind(QStringLiteral("kind"), r.kind);
    q.bind(QStringLiteral("amount"), c.amount);
    q.bind(QStringLiteral("company"), r.company);
    // Every insert or update of a due row stores it as unhandled. A changed record therefore
    // reappears among the unhandled reminders.
    q.bind(QStringLiteral("sfcl"), kNo);
    q.bind(QStringLiteral("dqrq"), c.due);
    // The reminder date starts equal to the due date. Only refreshReminderDates later moves it
    // earlier by the lead days.
    q.bind(QStringLiteral("cxrq"), c.due);
    q.bind(QStringLiteral("jsr"), jsr);
    q.bind(QStringLiteral("bz"), r.bz);
    q.bind(QStringLiteral("sscd"), QString());
}

// Builds a prefix LIKE pattern: "A12" becomes "A12%", which matches every plate or name starting
// with A12.
QString startsWith(const QString &text)
{
    return text + QLatin1Char('%');
}

} // namespace

// Runs the same checks as a save without touching the database; the normalised values are
// discarded.
void checkRecord(Kind kind, const VehicleRecord &r, bool change)
{
    checked(kind, r, change);
}

qint64 addRecord(Tdbhouse *house, Kind kind, const VehicleRecord &r, const QString &operatorName)
{
    const Checked c = checked(kind, r, false);
    const bool ins = kind == Kind::Insurance;
    qint64 iid = 0;
    house->transact([&] {
        // Only inspections are checked for duplicates: same plate, compared ignoring case through
        // the dialect, and the same normalised inspection date. Policies may repeat.
        if (!ins) {
            Query &d = house->qcx();
            d.setSql(QStringLiteral("select count(*) as expr1001 from cl_yjjlb where %1 and njrq= :njrq ")
                         .arg(house->dialect().equalsNoCase(QStringLiteral("cphm"), QStringLiteral(":cphm"))));
            d.bind(QStringLiteral("cphm"), r.cphm.trimmed());
            d.bind(QStringLiteral("njrq"), c.date);
            d.open();
            // The count is read by its alias expr1001, so the alias in the SQL must stay as
            // written.
            const bool exists = d.num(QStringLiteral("expr1001")) != 0;
            d.close();
            if (exists)
                throw Refusal(QStringLiteral("存在年检相同记录，不能保存！"));
        }
        Query &q = house->qins();
        if (ins) {
            q.setSql(QStringLiteral("insert into cl_bxjlb( Cphm,Bsdh,Tbrq,Bszl,Bsgsmc,Tbje,Jsr,Dqrq,sscd,bz,czy ,khmc,khdh) "));
            q.add(QStringLiteral(" values(:cphm,:number,:rq,:kind,:company,:amount,:jsr,:dqrq,:sscd,:bz,:czy,:khmc,:khdh)"));
            q.bind(QStringLiteral("kind"), r.kind);
        } else {
            q.setSql(QStringLiteral("insert into cl_yjjlb(Cphm,Njh,Njrq,Njfy,Cgsmc,Jsr,Dqrq,Bz,sscd,czy,khmc,khdh)"));
            q.add(QStringLiteral(" values(:cphm,:number,:rq,:amount,:company,:jsr,:dqrq,:bz,:sscd,:czy,:khmc,:khdh)"));
        }
        bindRecord(q, r, c);
        q.bind(QStringLiteral("czy"), operatorName);
        q.exec();
        // The due row needs this id as riid. A missing id throws before the due row is written,
        // and the transaction drops the record too.
        iid = q.lastInsertId().toLongLong();
        if (iid <= 0)
            throw DbError(QStringLiteral("保存失败：没有得到新记录的编号。"));

        Query &t = house->qins();
        if (ins) {
            t.setSql(QStringLiteral("insert into cl_bxdqb(cphm,Tbrq,Tbdh,Bxzl,bxje,Bxgs,Sfcl,Dqrq,Jsr,bz,sscd,cxdqrq,riid)"));
            t.add(QStringLiteral(" values(:cphm,:rq,:number,:kind,:amount,:company,:sfcl,:dqrq,:jsr,:bz,:sscd,:cxrq,:riid)"));
        } else {
            t.setSql(QStringLiteral("insert into cl_njdqb(riid,cphm,Njrq,Xcnjrq,cxXcnjrq,Njh,njje,Cgsmc,Jsr,Sfcl,sscd,bz)"));
            t.add(QStringLiteral(" values(:riid,:cphm,:rq,:dqrq,:cxrq,:number,:amount,:company,:jsr,:sfcl,:sscd,:bz)"));
        }
        // The insurance reminder names the handler chosen; the inspection one who saved it.
        bindDue(t, kind, r, c, ins ? r.jsr : operatorName);
        // riid links the due row to the record just inserted. deleteRecord and changeRecord rely
        // on this link.
        t.bind(QStringLiteral("riid"), iid);
        t.exec();
        // If the due row was not written, throwing here rolls back the record insert as well, so a
        // record never lacks its due row at creation.
        if (t.numRowsAffected() != 1)
            throw DbError(QStringLiteral("到期提醒记录没有写入，保存取消。"));

        // Typed drop-down texts are remembered as choices in the same transaction. addChoice skips
        // empty text, so an unfilled field adds nothing.
        if (ins) {
            addChoice(house, kInsuranceKinds, r.kind);
            addChoice(house, kInsurers, r.company);
        } else {
            addChoice(house, kOffices, r.company);
        }
    });
    return iid;
}

void changeRecord(Tdbhouse *house, Kind kind, const QVariant &iid, const VehicleRecord &r, const QString &operatorName)
{
    // Uses the change dialog's wording for the date messages.
    const Checked c = checked(kind, r, true);
    const bool ins = kind == Kind::Insurance;
    house->transact([&] {
        Query &q = house->qup();
        if (ins) {
            q.setSql(QStringLiteral("update  cl_bxjlb set Cphm= :cphm,Bsdh= :number,Tbrq= :rq,Bszl= :kind,Bsgsmc= :company,Tbje= :amount,Jsr= :jsr,Dqrq= :dqrq,sscd= :sscd,bz= :bz   "));
            q.add(QStringLiteral(",khmc= :khmc,khdh= :khdh where iid= :iid"));
            q.bind(QStringLiteral("kind"), r.kind);
        } else {
            q.setSql(QStringLiteral("update cl_yjjlb set Cphm= :cphm,Njh= :number,Njrq= :rq,Njfy= :amount,Cgsmc= :company,Jsr= :jsr,Dqrq= :dqrq,Bz= :bz,sscd= :sscd,czy= :czy"));
            q.add(QStringLiteral(",khmc= :khmc,khdh= :khdh where iid= :iid "));
            // Only the inspection update rewrites czy with the operator who changed it. The
            // insurance update leaves its czy as first saved.
            q.bind(QStringLiteral("czy"), operatorName);
        }
        bindRecord(q, r, c);
        q.bind(QStringLiteral("iid"), iid);
        q.exec();
        // Zero rows means the record was deleted elsewhere. The throw happens before the due row
        // is touched, and the transaction writes nothing.
        if (q.numRowsAffected() != 1)
            throw Refusal(QStringLiteral("要修改的记录已不存在，请重新查询。"));

        Query &t = house->qup();
        if (ins)
            t.setSql(QStringLiteral("update cl_bxdqb set cphm= :cphm,Tbrq= :rq,Tbdh= :number,Bxzl= :kind,bxje= :amount,Bxgs= :company,Sfcl= :sfcl,Dqrq= :dqrq,Jsr= :jsr,bz= :bz,sscd= :sscd,cxdqrq= :cxrq where riid= :riid "));
        else
            t.setSql(QStringLiteral("update cl_njdqb set cphm= :cphm,Njrq= :rq,Xcnjrq= :dqrq,cxXcnjrq= :cxrq,Njh= :number,njje= :amount,Cgsmc= :company,Jsr= :jsr,Sfcl= :sfcl,sscd= :sscd,bz= :bz where riid= :riid "));
        // A changed record is due for reminding again; the handler is who changed it.
        bindDue(t, kind, r, c, operatorName);
        // The due row is found by riid, the record's own iid, not by the due row's iid.
        t.bind(QStringLiteral("riid"), iid);
        t.exec();
    });
}

void deleteRecord(Tdbhouse *house, Kind kind, const QVariant &iid)
{
    house->transact([&] {
        Query &q = house->qdel();
        // The record is deleted by iid, and then its due row by riid = the same iid. The one query
        // object is reset with new SQL between the two statements.
        q.setSql(QStringLiteral("delete from %1 where iid= :iid ").arg(recordTable(kind)));
        q.bind(QStringLiteral("iid"), iid);
        q.exec();
        q.setSql(QStringLiteral("delete from %1 where riid= :riid ").arg(dueTable(kind)));
        q.bind(QStringLiteral("riid"), iid);
        q.exec();
    });
}

int listRecords(Tdbhouse *house, Kind kind, const QString &plate, const QDate &from, const QDate &to)
{
    const bool ins = kind == Kind::Insurance;
    // The grid reads its rows from this named slot, so the slot names must match the ones in the
    // header.
    Query &q = house->q(ins ? services::kInsuranceListSlot : services::kInspectionListSlot);
    const QString dateColumn = ins ? QStringLiteral("Tbrq") : QStringLiteral("njrq");
    // The grid's columns in their order, then what the change dialog reads.
    const QString plateMatch = house->dialect().likeIfGiven(plate, QStringLiteral("cphm"), QStringLiteral(":cphm"));
    q.setSql((ins ? QStringLiteral("select Cphm,khmc,khdh,Bsdh,Tbrq,Bszl,Bsgsmc,Tbje,Jsr,Dqrq,czy,bz,iid from cl_bxjlb where %1 ")
                  : QStringLiteral("select Cphm,Njh,Njrq,Njfy,Cgsmc,Jsr,Dqrq,Bz,czy,khmc,khdh,iid from cl_yjjlb where %1 "))
                 .arg(plateMatch));
    // :cphm is bound only when a plate is given, matching the condition built by likeIfGiven from
    // the same text.
    if (!plate.isEmpty())
        q.bind(QStringLiteral("cphm"), startsWith(plate));
    // An invalid from or to date leaves that side unbounded. dbv::date gives the stored date form,
    // which the yyyy-MM-dd text comparison needs.
    if (from.isValid()) {
        q.add(QStringLiteral(" and %1>= :rq0 ").arg(dateColumn));
        q.bind(QStringLiteral("rq0"), dbv::date(from));
    }
    if (to.isValid()) {
        q.add(QStringLiteral(" and %1<= :rq1 ").arg(dateColumn));
        q.bind(QStringLiteral("rq1"), dbv::date(to));
    }
    q.add(QStringLiteral(" order by iid "));
    q.openModel();
    return q.modelRowCount();
}

// Reads the entries whose bz is the list name, sorted by the entry text nr.
QStringList choices(Tdbhouse *house, const QString &list)
{
    Query &q = house->qcx();
    q.setSql(QStringLiteral("select * from cl_fzb where bz= :bz order by nr"));
    q.bind(QStringLiteral("bz"), list);
    q.open();
    QStringList out;
    for (q.first(); !q.eof(); q.next())
        out << q.str(QStringLiteral("nr"));
    q.close();
    return out;
}

// Deleting before inserting, in one transaction, keeps a single entry. For example, saving " X "
// twice leaves one "X", because both calls trim the text first.
void addChoice(Tdbhouse *house, const QString &list, const QString &text)
{
    const QString nr = text.trimmed();
    if (nr.isEmpty())
        return;
    house->transact([&] {
        deleteChoice(house, list, nr);
        Query &q = house->qins();
        q.setSql(QStringLiteral("insert into cl_fzb(bz,nr) values(:bz,:nr )"));
        q.bind(QStringLiteral("bz"), list);
        q.bind(QStringLiteral("nr"), nr);
        q.exec();
    });
}

// Trims the text the same way addChoice does, so it matches the text addChoice stored.
void deleteChoice(Tdbhouse *house, const QString &list, const QString &text)
{
    if (text.trimmed().isEmpty())
        return;
    Query &q = house->qdel();
    q.setSql(QStringLiteral("delete from cl_fzb where bz= :bz and nr= :nr "));
    q.bind(QStringLiteral("bz"), list);
    q.bind(QStringLiteral("nr"), text.trimmed());
    q.exec();
}

// Reads every login name from userk, sorted by name.
QStringList operatorNames(Tdbhouse *house)
{
    Query &q = house->qcx();
    q.setSql(QStringLiteral("select * from  userk order by loginuser "));
    q.open();
    QStringList out;
    for (q.first(); !q.eof(); q.next())
        out << q.str(QStringLiteral("loginuser"));
    q.close();
    return out;
}

// ---------------------------------------------------------------- expiry reminders

QDate reminderDate(const QVariant &due, int days)
{
    // The stored value is read as text and parsed. An unreadable or empty due date gives an
    // invalid QDate, which is returned unchanged. For example, a due date on the 10th with days 7
    // gives the 3rd of the same month. Negative days move the reminder after the due date.
    const QDate d = dates::parse(dbv::text(due));
    if (!d.isValid())
        return {};
    // Kept within the four-digit years a stored date text has: the reminder dates are compared
    // as text, and "10000-01-10" would sort before today.
    return std::clamp(d.addDays(-days), QDate(1, 1, 1), QDate(9999, 12, 31));
}

// dates::wholeDays fills `error` with the operator's message on failure, and that message is
// thrown unchanged as a Refusal.
int reminderDays(const QString &text)
{
    int days = 0;
    QString error;
    if (!dates::wholeDays(QStringLiteral("提前天数"), text, &days, &error))
        throw Refusal(error);
    return days;
}

void refreshReminderDates(Tdbhouse *house, Kind kind, int days)
{
    house->transact([&] {
        Query &q = house->qcx();
        // Only unhandled rows are recomputed. A row marked handled keeps the reminder date it had.
        q.setSql(QStringLiteral("select * from %1 where sfcl= :sfcl ").arg(dueTable(kind)));
        q.bind(QStringLiteral("sfcl"), kNo);
        q.open();
        QList<QPair<QVariant, QVariant>> rows;
        for (q.first(); !q.eof(); q.next())
            rows.append({q.value(QStringLiteral("iid")), dbv::date(reminderDate(q.value(dueColumn(kind)), days))});
        q.close();
        Query &u = house->qup();
        for (const auto &[iid, rq] : rows) {
            u.setSql(QStringLiteral("update %1 set %2= :rq where iid= :iid ").arg(dueTable(kind), reminderColumn(kind)));
            u.bind(QStringLiteral("rq"), rq);
            u.bind(QStringLiteral("iid"), iid);
            u.exec();
        }
    });
}

int listDue(Tdbhouse *house, Kind kind, const QString &handled, const QDate &today)
{
    Query &q = house->q(kind == Kind::Insurance ? services::kInsuranceDueSlot : services::kInspectionDueSlot);
    // The grid's columns in their order, then the row's identity and dates.
    q.setSql(kind == Kind::Insurance
                 ? QStringLiteral("select Sfcl as sfcl,cphm as cphm,Tbdh,Tbrq,Bxzl,Bxgs,bxje,Jsr,Dqrq,bz,iid,riid,Cxdqrq from cl_bxdqb where Cxdqrq<= :rq ")
                 : QStringLiteral("select Sfcl as sfcl,cphm as cphm,Njrq,Njh,njje,Xcnjrq,Cgsmc,Jsr,bz,iid,riid,cxXcnjrq from cl_njdqb where cxXcnjrq<= :rq "));
    // today is bound in the stored date form, so `Cxdqrq<= :rq` compares yyyy-MM-dd texts in
    // calendar order.
    q.bind(QStringLiteral("rq"), dbv::date(today));
    // An empty or blank `handled` lists handled and unhandled rows together. Otherwise the trimmed
    // text must equal the stored flag.
    if (!handled.trimmed().isEmpty()) {
        q.add(QStringLiteral(" and sfcl= :sfcl "));
        q.bind(QStringLiteral("sfcl"), handled.trimmed());
    }
    // Rows come in reminder date order, the earliest first.
    q.add(QStringLiteral(" order by %1 ").arg(reminderColumn(kind)));
    q.openModel();
    return q.modelRowCount();
}

// Counts from the due dates with the given days, not from the stored reminder column. The count
// therefore equals what the "否" list would show once refreshReminderDates(days) has run, even if
// it has not run yet. For example, with days 30 a row due in 20 days gets a reminder date 10 days
// ago and is counted. A row with an unreadable due date is never counted.
int countDue(Tdbhouse *house, Kind kind, int days, const QDate &today)
{
    // The unhandled rows and the reminder date each would get: the list's rule, read only.
    Query &q = house->qsum();
    q.setSql(QStringLiteral("select * from %1 where sfcl= :sfcl ").arg(dueTable(kind)));
    q.bind(QStringLiteral("sfcl"), kNo);
    q.open();
    int n = 0;
    for (q.first(); !q.eof(); q.next()) {
        const QDate rq = reminderDate(q.value(dueColumn(kind)), days);
        if (rq.isValid() && rq <= today)
            ++n;
    }
    q.close();
    return n;
}

// Marking a row handled removes it from refreshReminderDates and countDue; marking it unhandled
// returns it to both.
void setHandled(Tdbhouse *house, Kind kind, const QVariant &iid, bool handled)
{
    Query &q = house->qup();
    q.setSql(QStringLiteral("update %1 set sfcl= :sfcl where iid= :iid ").arg(dueTable(kind)));
    q.bind(QStringLiteral("sfcl"), handled ? kYes : kNo);
    q.bind(QStringLiteral("iid"), iid);
    q.exec();
}

// Deletes by the due row's own iid; the record keeps its iid. A later changeRecord then updates no
// due row, since none has that riid.
void deleteDue(Tdbhouse *house, Kind kind, const QVariant &iid)
{
    Query &q = house->qdel();
    q.setSql(QStringLiteral("delete from %1  where iid= :iid ").arg(dueTable(kind)));
    q.bind(QStringLiteral("iid"), iid);
    q.exec();
}

// ---------------------------------------------------------------- return visits

namespace {

// The visit checks shared by the three dialogs; returns the visit date normalised.
QString checkVisit(const Visit &v, bool order)
{
    // The order number is required only for order visits. The checks run in this order, and the
    // first empty field is reported. requiredText then normalises the visit date or throws with
    // the field's name.
    if (order && v.wxdh.trimmed().isEmpty())
        throw Refusal(QStringLiteral("维修单号，不能为空！"));
    if (v.khpj.trimmed().isEmpty())
        throw Refusal(QStringLiteral("客户评价，不能为空！"));
    if (v.hfr.trimmed().isEmpty())
        throw Refusal(QStringLiteral("回访人，不能为空！"));
    if (v.drq.trimmed().isEmpty())
        throw Refusal(QStringLiteral("回访日期，不能为空！"));
    return dates::requiredText(QStringLiteral("回访日期"), v.drq);
}

// The date bound is the normalised drq from checkVisit, not the typed v.drq.
void bindVisit(Query &q, const Visit &v, const QString &drq)
{
    q.bind(QStringLiteral("khmc"), v.khmc);
    q.bind(QStringLiteral("khdh"), v.khdh);
    q.bind(QStringLiteral("wxdh"), v.wxdh);
    q.bind(QStringLiteral("wxrq"), v.wxrq);
    q.bind(QStringLiteral("drq"), drq);
    q.bind(QStringLiteral("hfr"), v.hfr);
    q.bind(QStringLiteral("hfnr"), v.hfnr);
    q.bind(QStringLiteral("khjy"), v.khjy);
    q.bind(QStringLiteral("khpj"), v.khpj);
}

qint64 insertVisit(Tdbhouse *house, const Visit &v, const QString &drq)
{
    Query &q = house->qins();
    q.setSql(QStringLiteral("insert into wx_hfb(khmc,khdh,wxdh,wxrq,drq,hfr,hfnr,khjy,khpj)"));
    q.add(QStringLiteral(" values(:khmc,:khdh,:wxdh,:wxrq,:drq,:hfr,:hfnr,:khjy,:khpj)"));
    bindVisit(q, v, drq);
    q.exec();
    // The new visit's id, read right after the insert, before the query is reused.
    return q.lastInsertId().toLongLong();
}

// Sets the order's return-visit flag sfhf in wx_khwxb, matched by the order number djh.
void setVisited(Tdbhouse *house, const QString &djh, bool visited)
{
    Query &q = house->qup();
    q.setSql(QStringLiteral("update wx_khwxb set sfhf= :t0 where djh= :djh "));
    q.bind(QStringLiteral("t0"), visited ? kYes : kNo);
    q.bind(QStringLiteral("djh"), djh);
    q.exec();
}

} // namespace

void saveOrderVisit(Tdbhouse *house, const Visit &v)
{
    const QString drq = checkVisit(v, true);
    house->transact([&] {
        Query &q = house->qdel();
        // Every earlier visit of the order is deleted first, so this path leaves exactly one visit
        // per order.
        q.setSql(QStringLiteral("delete from wx_hfb where wxdh= :wxdh "));
        q.bind(QStringLiteral("wxdh"), v.wxdh);
        q.exec();
        insertVisit(house, v, drq);
        setVisited(house, v.wxdh, true);
    });
}

qint64 addOtherVisit(Tdbhouse *house, Visit v)
{
    // The order fields are cleared before checking and binding. The stored row therefore never
    // ties to an order, whatever the dialog passed. `v` is taken by value, so the caller's copy
    // keeps its fields.
    v.wxdh.clear();
    v.wxrq.clear();
    const QString drq = checkVisit(v, false);
    qint64 iid = 0;
    house->transact([&] { iid = insertVisit(house, v, drq); });
    return iid;
}

void changeVisit(Tdbhouse *house, const QVariant &iid, const Visit &v)
{
    // A single statement, so it runs without a transaction. The order number is stored as given,
    // and the sfhf flag is left alone.
    const QString drq = checkVisit(v, false);
    Query &q = house->qup();
    q.setSql(QStringLiteral("update wx_hfb set khmc= :khmc,khdh= :khdh,wxdh= :wxdh,wxrq= :wxrq,drq= :drq,hfr= :hfr,hfnr= :hfnr,khjy= :khjy,khpj= :khpj  "));
    q.add(QStringLiteral(" where iid= :iid "));
    bindVisit(q, v, drq);
    q.bind(QStringLiteral("iid"), iid);
    q.exec();
}

void deleteVisit(Tdbhouse *house, const QVariant &iid, const QString &wxdh)
{
    house->transact([&] {
        // An other visit (no order number) changes no order.
        if (!wxdh.trimmed().isEmpty())
            setVisited(house, wxdh, false);
        // The order flag is reset before the visit row is removed, both inside the same
        // transaction.
        Query &q = house->qdel();
        q.setSql(QStringLiteral("delete from wx_hfb where iid= :iid "));
        q.bind(QStringLiteral("iid"), iid);
        q.exec();
    });
}

int listVisits(Tdbhouse *house, const QString &nameOrPhone, const QDate &from, const QDate &to)
{
    Query &q = house->q(services::kVisitListSlot);
    q.setSql(QStringLiteral("select khmc,khdh,wxdh,wxrq,khpj,drq,hfr,hfnr,khjy,iid from wx_hfb where (%1 or %2 ) ")
                 .arg(house->dialect().likeIfGiven(nameOrPhone, QStringLiteral("khmc"), QStringLiteral(":khmc")),
                      house->dialect().likeIfGiven(nameOrPhone, QStringLiteral("khdh"), QStringLiteral(":khdh"))));
    // The same prefix pattern is bound to both placeholders, so a row matches when either the name
    // or the telephone starts with the text.
    if (!nameOrPhone.isEmpty()) {
        q.bind(QStringLiteral("khmc"), startsWith(nameOrPhone));
        q.bind(QStringLiteral("khdh"), startsWith(nameOrPhone));
    }
    if (from.isValid()) {
        q.add(QStringLiteral(" and drq>= :rq0 "));
        q.bind(QStringLiteral("rq0"), dbv::date(from));
    }
    if (to.isValid()) {
        q.add(QStringLiteral(" and drq<= :rq1 "));
        q.bind(QStringLiteral("rq1"), dbv::date(to));
    }
    // Orders group their visits together; other visits, with an empty order number, sort apart
    // from them.
    q.add(QStringLiteral(" order by wxdh,drq "));
    q.openModel();
    return q.modelRowCount();
}

bool orderVisit(Tdbhouse *house, const QString &djh, Visit *out)
{
    Query &q = house->qcx();
    q.setSql(QStringLiteral("select * from wx_hfb where wxdh= :wxdh "));
    q.bind(QStringLiteral("wxdh"), djh);
    q.open();
    if (!q.isEmpty()) {
        // If several visits share the order number, the last row read is the one returned.
        q.last();
        *out = Visit{q.str(QStringLiteral("khmc")), q.str(QStringLiteral("khdh")), q.str(QStringLiteral("wxdh")),
                     q.str(QStringLiteral("wxrq")), q.str(QStringLiteral("drq")), q.str(QStringLiteral("hfr")),
                     q.str(QStringLiteral("hfnr")), q.str(QStringLiteral("khjy")), q.str(QStringLiteral("khpj"))};
        q.close();
        return true;
    }
    // With no stored visit, the dialog starts from the order itself. The order's date drq becomes
    // the visit's wxrq, and the visit date is left empty.
    q.setSql(QStringLiteral("select * from wx_khwxb where djh= :djh "));
    q.bind(QStringLiteral("djh"), djh);
    q.open();
    const bool found = !q.isEmpty();
    if (found) {
        *out = Visit{};
        out->khmc = q.str(QStringLiteral("khmc"));
        out->khdh = q.str(QStringLiteral("khdh"));
        out->wxdh = q.str(QStringLiteral("djh"));
        out->wxrq = q.str(QStringLiteral("drq"));
    }
    q.close();
    return found;
}

} // namespace services
