/*
 * Handles the data side of repair orders. It turns the typed header into checked values, saves and
 * deletes an order inside one transaction, reads a stored order back, and keeps the scratch tables
 * wx_gsmxbbd and wx_pjckbbd that hold the lines being edited. A save takes its lines either from
 * those scratch tables (saveOrderFromScratch) or as lists. It checks the odometer and the save
 * stamp bbh, takes the stored order of that number apart while giving its stock back, writes
 * header and lines, applies the stock moves, settles the receipts in x_hkb, and refreshes the
 * customer register, reported items and service dues. Deleting goes through the same
 * takeApartOrder step as saving, and every typed or scratch number goes through the money parser,
 * so a bad value stops the work with a message.
 */
#include "wxglops.h"

#include "customers/customerops.h"
#include "inventory/stockrule.h"
#include "shell/dates.h"
#include "shell/dbvalues.h"
#include "shell/dbware.h"
#include "shell/docnumbers.h"
#include "shell/money.h"
#include "shell/odometer.h"
#include "shell/sqldialect.h"
#include "shell/tglobal.h"
#include "shell/utils.h"

#include <QSysInfo>

#include <cmath>

namespace repair {

namespace {

// Written to the bz column of a receipt that a save creates for an order that had none.
const QString kReceivable = QStringLiteral("应收款");

// A typed number: empty counts as 0; anything else must be a finite number in range.
bool number(const QString &text, const QString &field, double *out, QString *error)
{
    // Parse results: Empty becomes 0, Ok keeps the parsed value, and any other result (bad text,
    // too large) fills error through money::refusal, which names the field and the text, and
    // returns false.
    const money::Parse p = money::parse(text, out);
    if (p == money::Parse::Empty)
        *out = 0;
    else if (p != money::Parse::Ok) {
        *error = money::refusal(field, text, p);
        return false;
    }
    return true;
}

// A typed amount: number() rounded to the cent.
bool amount(const QString &text, const QString &field, double *out, QString *error)
{
    // Same checks as number(), then rounded to the cent, so for example a typed "12.345" is stored
    // through money::round rather than as typed.
    if (!number(text, field, out, error))
        return false;
    *out = money::round(*out);
    return true;
}

// A date-time from a date field and its time picker; an empty date field gives an invalid
// value when allowed.
bool dateTime(const QString &date, const QTime &time, const QString &field, bool required, QDateTime *out,
              QString *error)
{
    // A blank date field is an error only for a required field (维修时间); an optional one gives an
    // invalid QDateTime, which the save passes to dbv::dateTime.
    if (date.trimmed().isEmpty()) {
        if (required) {
            *error = QStringLiteral("%1不能为空！").arg(field);
            return false;
        }
        *out = QDateTime();
        return true;
    }
    // dates::parse decides which date spellings are accepted; an invalid result becomes a message
    // that quotes the typed text.
    const QDate d = dates::parse(date);
    if (!d.isValid()) {
        *error = QStringLiteral("%1不是有效的日期：%2").arg(field, date);
        return false;
    }
    // Milliseconds of the picker are dropped; a missing time means midnight of that date.
    const QTime t = time.isValid() ? QTime(time.hour(), time.minute(), time.second()) : QTime(0, 0);
    *out = QDateTime(d, t);
    return true;
}

// A number column of a scratch line: null is 0; anything else must be a finite number in
// range (an infinite or absurd value written by an earlier version is refused, not saved).
double lineNumber(const Query &q, const QString &column, const QString &title, int line)
{
    // A null column reads 0, so a blank scratch quantity or price contributes nothing to the
    // totals.
    const QVariant v = q.value(column);
    if (v.isNull())
        return 0;
    double d = 0;
    // Columns that arrive as numbers are range-checked directly; only text values go through the
    // typed-number parser, where empty text also reads 0.
    const bool isNumber = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int;
    money::Parse p = money::Parse::Ok;
    if (isNumber) {
        d = v.toDouble();
        // For example a stored double of infinity, or one whose magnitude reaches money::kLimit,
        // is treated as TooLarge rather than rounded and saved.
        if (!std::isfinite(d) || std::fabs(d) >= money::kLimit)
            p = money::Parse::TooLarge;
    } else {
        p = money::parse(v.toString(), &d);
        if (p == money::Parse::Empty)
            return 0;
    }
    // Throwing DbError here aborts the whole save transaction; the message starts with the 1-based
    // line number so the user can find the line, e.g. "第3行的…".
    if (p != money::Parse::Ok)
        throw DbError(QStringLiteral("第%1行的%2").arg(line).arg(money::refusal(title, v.toString(), p)));
    return d;
}

// Items are matched for stock by number, name and model/spec together, so two lines that differ
// only in spec are different items.
ItemKey keyOf(const PartsLine &l)
{
    return ItemKey{l.spbh, l.spmc, l.xhgg};
}

// A stock move of a repair order: dQty of the item, valued at the catalogue cost now.
void addMove(Tdbhouse *house, stock::Moves &moves, const ItemKey &key, double dQty)
{
    const double cost = stock::catalogueCost(house, key);
    moves.add(key, dQty, money::round(dQty * cost));
}

// The stored parts lines of an order.
QList<PartsLine> storedPartsLines(Tdbhouse *house, const QString &djh)
{
    // Reads only the columns the stock return needs; quantity is read with q.num, without the
    // range checks used for scratch lines.
    Query &q = house->qcx();
    q.setSql(QStringLiteral("select * from wx_pjckb where djh= :djh "));
    q.bind(QStringLiteral("djh"), djh);
    q.open();
    QList<PartsLine> lines;
    for (q.first(); !q.eof(); q.next()) {
        PartsLine l;
        l.spbh = q.str(QStringLiteral("spbh"));
        l.spmc = q.str(QStringLiteral("spmc"));
        l.xhgg = q.str(QStringLiteral("xhgg"));
        l.sl = q.num(QStringLiteral("sl"));
        lines << l;
    }
    q.close();
    return lines;
}

void giveBackStock(Tdbhouse *house, const QString &djh, stock::Moves &moves)
{
    // When the setting does not make orders move stock, nothing is added and the moves list stays
    // as it was.
    if (!ordersMoveStock())
        return;
    for (const PartsLine &l : storedPartsLines(house, djh))
        addMove(house, moves, keyOf(l), +l.sl);
}

// Runs one statement with a single bound parameter through the qdel slot; each call replaces the
// slot's previous SQL.
void run(Tdbhouse *house, const QString &sql, const QString &param, const QVariant &value)
{
    Query &q = house->qdel();
    q.setSql(sql);
    q.bind(param, value);
    q.exec();
}

// A stored order's stock goes back (into moves, written by the caller) and its header and lines
// are removed (saving again and deleting both start here).
void takeApartOrder(Tdbhouse *house, const QString &djh, stock::Moves &moves)
{
    // Stock goes back before the deletes because it is computed from the wx_pjckb rows that the
    // third delete removes; after that there would be nothing left to return.
    giveBackStock(house, djh, moves);
    // Header, labour lines and parts lines of the order are removed; receipts and return visits
    // stay, so a re-save keeps them.
    run(house, QStringLiteral("delete from wx_khwxb where djh= :djh "), QStringLiteral("djh"), djh);
    run(house, QStringLiteral("delete from wx_gsmxb where djh= :djh "), QStringLiteral("djh"), djh);
    run(house, QStringLiteral("delete from wx_pjckb where djh= :djh "), QStringLiteral("djh"), djh);
}

// The save stamp of a stored order, its row locked for the transaction on a server.
struct Stamp {
    // found is false when no header row with the number exists; version is the bbh counter and the
    // other fields name who last saved, when and on which computer, plus the plate at that time.
    bool found = false;
    qint64 version = 0;
    QString who, when, computer, plate;
};

Stamp storedStamp(Tdbhouse *house, const QString &djh)
{
    Query &q = house->qcx();
    // The dialect's forUpdate suffix locks the row for the rest of the transaction where the
    // database supports it, so two saves of the same order run one after the other.
    q.setSql(QStringLiteral("select bbh,xgczy,xgsj,xgdn,cphm from wx_khwxb where djh= :djh ") + house->dialect().forUpdate());
    q.bind(QStringLiteral("djh"), djh);
    q.open();
    Stamp s;
    s.found = !q.isEmpty();
    if (s.found) {
        // bbh is read as a 64-bit integer; a null bbh reads as 0.
        s.version = q.value(QStringLiteral("bbh")).toLongLong();
        s.who = q.str(QStringLiteral("xgczy"));
        s.when = q.str(QStringLiteral("xgsj"));
        s.computer = q.str(QStringLiteral("xgdn"));
        s.plate = q.str(QStringLiteral("cphm"));
    }
    q.close();
    return s;
}

// A new order never replaces a stored one; a loaded order is saved only over itself as it was
// loaded. Either refusal leaves both the stored order and the editor's lines as they are.
void checkStamp(const OrderHeader &header, const QString &djh, const Stamp &stored)
{
    // loadedVersion below zero marks a new order: it may only be written where no order of that
    // number exists.
    if (header.loadedVersion < 0) {
        if (stored.found)
            throw Refusal(QStringLiteral("维修单号%1已存在（另一张维修单已用此单号保存），不能保存为新单！").arg(djh));
        return;
    }
    // A loaded order whose row is gone was deleted since it was loaded; saving would bring it
    // back, so it is refused.
    if (!stored.found)
        throw Refusal(QStringLiteral("维修单%1已被删除，不能保存！请重新调出后再修改。").arg(djh));
    // A counter mismatch means someone saved in between, e.g. loaded at version 3 but stored 4.
    // The message names the saver, time and computer, falling back to generic words when a field
    // is empty and to the raw stored time when it cannot be formatted.
    if (stored.version != header.loadedVersion) {
        const QString when = dbv::toDateTime(stored.when).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        throw Refusal(QStringLiteral("此单据已被 %1 于 %2 在 %3 修改，请重新调出后再修改。")
                          .arg(stored.who.isEmpty() ? QStringLiteral("其他操作员") : stored.who,
                               when.isEmpty() ? stored.when : when,
                               stored.computer.isEmpty() ? QStringLiteral("其他电脑") : stored.computer));
    }
}

// A sum of amounts, to the cent.
double sumOf(Tdbhouse *house, const QString &sql)
{
    // Every sum query aliases its result as expr1001, which is the column read here; the total is
    // rounded to the cent.
    Query &q = house->qsum();
    q.setSql(sql);
    q.open();
    const double v = money::round(q.num(QStringLiteral("expr1001")));
    q.close();
    return v;
}

} // namespace

bool ordersMoveStock()
{
    // Returns true only when the global setting strsffk, trimmed, equals "否", and false when there
    // is no global object.
    return global && global->strsffk.trimmed() == QStringLiteral("否");
}

bool convertHeader(const OrderHeader &h, OrderValues *out, QString *error)
{
    // Values are built in a local copy and copied to out only when every check passed, so a
    // failure leaves out untouched.
    OrderValues v;
    v.djh = h.djh.trimmed();
    // A blank number is accepted only for a new order whose number the save will take.
    if (v.djh.isEmpty() && !h.numberAtSave) {
        *error = QStringLiteral("维修单号不能为空！");
        return false;
    }
    v.khmc = h.khmc;
    v.khdh = h.khdh;
    v.khdz = h.khdz;
    v.cx = h.cx;
    v.cjh = h.cjh;
    v.cphm = h.cphm;
    v.fdjh = h.fdjh;
    v.wxlb = h.wxlb;
    v.bzsm = h.bzsm;
    v.bxxm = h.bxxm;
    v.gmrqText = h.gmrq;

    // Checks run in a fixed order: number, order date, purchase date, the three date-times,
    // mileage, then the five amounts; the first failure sets error and returns.
    if (h.drq.trimmed().isEmpty()) {
        *error = QStringLiteral("填单日期不能为空！");
        return false;
    }
    v.drq = dates::parse(h.drq);
    if (!v.drq.isValid()) {
        *error = QStringLiteral("填单日期不是有效的日期：%1").arg(h.drq);
        return false;
    }
    // Purchase date is optional; when blank, gmrq stays a default (invalid) QDate while gmrqText
    // keeps the typed text for the customer register.
    if (!h.gmrq.trimmed().isEmpty()) {
        v.gmrq = dates::parse(h.gmrq);
        if (!v.gmrq.isValid()) {
            *error = QStringLiteral("购车日期不是有效的日期：%1").arg(h.gmrq);
            return false;
        }
    }
    if (!dateTime(h.wxsj, h.wxsjTime, QStringLiteral("维修时间"), true, &v.wxsj, error)
        || !dateTime(h.jcsj, h.jcsjTime, QStringLiteral("承诺交车时间"), false, &v.jcsj, error)
        || !dateTime(h.wgsj, h.wgsjTime, QStringLiteral("完工时间"), false, &v.wgsj, error))
        return false;
    // odometer::parseTyped decides what a valid reading is; a negative result is kept in km and
    // stored as empty text below.
    if (!odometer::parseTyped(QStringLiteral("公里数"), h.xxlc, &v.km, error))
        return false;
    // For example km 125000 becomes the text "125000", while km -1 becomes an empty xxlc.
    v.xxlc = v.km < 0 ? QString() : QString::number(v.km);
    if (!amount(h.zje, QStringLiteral("合计金额"), &v.zje, error)
        || !amount(h.fkje, QStringLiteral("本次已收款金额"), &v.fkje, error)
        || !amount(h.yhje, QStringLiteral("优惠金额"), &v.yhje, error)
        || !amount(h.zjez, QStringLiteral("优惠前金额"), &v.zjez, error)
        || !amount(h.yjje, QStringLiteral("预计费用"), &v.yjje, error))
        return false;
    *out = v;
    return true;
}

QList<LabourLine> scratchLabourLines(Tdbhouse *house)
{
    // Uses the qcxbd slot, also used by scratchPartsLines; each function closes it before
    // returning, so the two must not be read interleaved.
    Query &q = house->q(QStringLiteral("qcxbd"));
    q.setSql(QStringLiteral("select * from wx_gsmxbbd order by iid "));
    q.open();
    QList<LabourLine> lines;
    int n = 0;
    for (q.first(); !q.eof(); q.next()) {
        // n counts lines from 1 in iid order and is only used to name the line in a refusal.
        ++n;
        LabourLine l;
        l.wxmc = q.str(QStringLiteral("wxmc"));
        l.bzmc = q.str(QStringLiteral("bzmc"));
        l.zmlb = q.str(QStringLiteral("zmlb"));
        // The charged amount ssje, not gsje, is what the save sums into the order's labour total.
        l.gsje = money::round(lineNumber(q, QStringLiteral("gsje"), QStringLiteral("工时金额"), n));
        l.ssje = money::round(lineNumber(q, QStringLiteral("ssje"), QStringLiteral("实收金额"), n));
        // The commission ratio is a plain number, so it is not rounded to the cent like the
        // amounts.
        l.tcbl = lineNumber(q, QStringLiteral("tcbl"), QStringLiteral("提成比例"), n);
        l.tcje = money::round(lineNumber(q, QStringLiteral("tcje"), QStringLiteral("提成金额"), n));
        lines << l;
    }
    q.close();
    return lines;
}

QList<PartsLine> scratchPartsLines(Tdbhouse *house)
{
    Query &q = house->q(QStringLiteral("qcxbd"));
    q.setSql(QStringLiteral("select * from wx_pjckbbd order by iid "));
    q.open();
    QList<PartsLine> lines;
    int n = 0;
    for (q.first(); !q.eof(); q.next()) {
        ++n;
        PartsLine l;
        l.spbh = q.str(QStringLiteral("spbh"));
        l.spmc = q.str(QStringLiteral("spmc"));
        l.xhgg = q.str(QStringLiteral("xhgg"));
        l.dw = q.str(QStringLiteral("dw"));
        l.lb = q.str(QStringLiteral("lb"));
        l.zmlb = q.str(QStringLiteral("zmlb"));
        l.sl = lineNumber(q, QStringLiteral("sl"), QStringLiteral("数量"), n);
        // Unit prices go through money::price and amounts through money::round, so the two can
        // have different precision.
        l.dj = money::price(lineNumber(q, QStringLiteral("dj"), QStringLiteral("单价"), n));
        l.je = money::round(lineNumber(q, QStringLiteral("je"), QStringLiteral("金额"), n));
        l.jhdj = money::price(lineNumber(q, QStringLiteral("jhdj"), QStringLiteral("进货单价"), n));
        lines << l;
    }
    q.close();
    return lines;
}

bool firstReceipt(Tdbhouse *house, const QString &djh, Receipt *out)
{
    // Receipts are ordered by their number zddh, so "first" means the lowest receipt number for
    // the order; out may be null to test only whether one exists.
    Query &r = house->q(QStringLiteral("qy"));
    r.setSql(QStringLiteral("select * from x_hkb where qkdh= :qkdh  order by zddh "));
    r.bind(QStringLiteral("qkdh"), djh);
    r.open();
    const bool found = !r.isEmpty();
    if (found && out) {
        out->zddh = r.str(QStringLiteral("zddh"));
        out->hkje = r.num(QStringLiteral("hkje"));
    }
    r.close();
    return found;
}

bool readOrder(Tdbhouse *house, const QString &djh, OrderHeader *h)
{
    // Uses the qwx slot, shared with highestOrderNumber.
    Query &q = house->q(QStringLiteral("qwx"));
    q.setSql(QStringLiteral("select * from wx_khwxb where djh= :djh "));
    q.bind(QStringLiteral("djh"), djh);
    q.open();
    const bool found = !q.isEmpty();
    // Amounts in the general number format; an empty amount reads 0 except the totals, which
    // stay empty.
    const auto general = [&q](const QString &f) {
        const QVariant v = q.value(f);
        return v.isNull() ? QStringLiteral("0") : dbv::number(v.toDouble());
    };
    const auto orEmpty = [&q](const QString &f) {
        const QVariant v = q.value(f);
        return v.isNull() ? QString() : dbv::number(q.num(f));
    };
    // A missing or unreadable date-time gives an empty date text and the current time for the
    // picker.
    const auto dateTime = [&q](const QString &f, QString *date, QTime *time) {
        const QDateTime dt = dbv::toDateTime(q.value(f));
        if (dt.isValid()) {
            *date = dt.date().toString(QStringLiteral("yyyy-MM-dd"));
            *time = dt.time();
        } else {
            date->clear();
            *time = QTime::currentTime();
        }
    };
    h->djh = djh;
    // A read order is never numbered at save; its version comes from bbh, or -1 when no row was
    // found, and -1 makes a later save act as a new order.
    h->numberAtSave = false;
    h->loadedVersion = found ? q.value(QStringLiteral("bbh")).toLongLong() : -1;
    h->drq = q.str(QStringLiteral("drq"));
    h->khmc = q.str(QStringLiteral("khmc"));
    h->khdh = q.str(QStringLiteral("khdh"));
    h->khdz = q.str(QStringLiteral("khdz"));
    h->gmrq = q.str(QStringLiteral("gmrq"));
    h->cx = q.str(QStringLiteral("cx"));
    h->cjh = q.str(QStringLiteral("cjh"));
    h->cphm = q.str(QStringLiteral("cphm"));
    h->fdjh = q.str(QStringLiteral("fdjh"));
    h->xxlc = q.str(QStringLiteral("xxlc"));
    h->zje = orEmpty(QStringLiteral("zje"));
    h->zjez = orEmpty(QStringLiteral("zjez"));
    h->yhje = general(QStringLiteral("yhje"));
    h->fkje = general(QStringLiteral("fkje"));
    h->yjje = general(QStringLiteral("yjje"));
    h->wxlb = q.str(QStringLiteral("wxlb"));
    h->bzsm = q.str(QStringLiteral("bzsm"));
    h->bxxm = q.str(QStringLiteral("bxxm"));
    dateTime(QStringLiteral("wxsj"), &h->wxsj, &h->wxsjTime);
    dateTime(QStringLiteral("jcsj"), &h->jcsj, &h->jcsjTime);
    dateTime(QStringLiteral("wgsj"), &h->wgsj, &h->wgsjTime);
    q.close();
    return found;
}

bool browseSequence(const QString &djh, int *seq)
{
    // The sequence is the six digits from the ninth character of the number.
    const QString part = djh.mid(8, 6);
    bool ok = part.size() == 6;
    for (QChar c : part)
        ok = ok && c.isDigit() && c.unicode() < 128;
    if (ok && seq)
        *seq = part.toInt();
    return ok;
}

QString browseNumber(const QString &prefix, int seq)
{
    // The sequence is left-padded to six digits: prefix "P" and seq 42 give "P000042"; a sequence
    // of seven digits is not cut.
    return prefix + QStringLiteral("%1").arg(seq, 6, 10, QLatin1Char('0'));
}

QString highestOrderNumber(Tdbhouse *house, const QString &prefix)
{
    Query &q = house->q(QStringLiteral("qwx"));
    // The dialect builds the LIKE clause, and the prefix with '%' is bound as a parameter; max()
    // compares the numbers as text, which orders them correctly only while they share one length.
    q.setSql(QStringLiteral("select max(djh) as expr1001 from wx_khwxb where %1 ").arg(house->dialect().like(QStringLiteral("djh"), QStringLiteral(":djh"))));
    q.bind(QStringLiteral("djh"), prefix + QLatin1Char('%'));
    q.open();
    const QString highest = q.str(QStringLiteral("expr1001"));
    q.close();
    return highest;
}

bool readingBelowLast(Tdbhouse *house, const OrderHeader &h, serviceplan::Reading *last, qint64 *km)
{
    OrderValues v;
    QString error;
    // A header that does not convert, or has no reading (negative km), never counts as below the
    // last one, so the save goes on to its own checks.
    if (!convertHeader(h, &v, &error) || v.km < 0)
        return false;
    *km = v.km;
    *last = serviceplan::lastReading(house, v.cphm, v.djh, v.wxsj.date());
    // The last reading is looked up for the plate before the order's repair date, passing its own
    // number, and the check passes when the last km is equal to the new one.
    return last->km > v.km;
}

bool orderExists(Tdbhouse *house, const QString &djh)
{
    Query &q = house->qcx();
    q.setSql(QStringLiteral("select count(*) as expr1001 from wx_khwxb where djh= :djh "));
    q.bind(QStringLiteral("djh"), djh);
    q.open();
    // count(*) always returns one row, so missing orders read 0 rather than an empty result.
    const bool found = q.num(QStringLiteral("expr1001")) > 0;
    q.close();
    return found;
}

SaveResult saveOrder(Tdbhouse *house, const OrderHeader &header, const QList<LabourLine> &labour,
                     const QList<PartsLine> &parts, const QString &czy, const QString &userid)
{
    OrderValues v;
    QString error;
    // Header errors found before the transaction are thrown as DbError, so a caller handles them
    // like database errors.
    if (!convertHeader(header, &v, &error))
        throw DbError(error);
    const QVariant drq = dbv::date(v.drq);
    double gsje = 0, pjje = 0;
    // The header's gsje column is the sum of the labour lines' charged amounts (ssje), each
    // rounded to the cent before summing and the total rounded again.
    for (const LabourLine &l : labour)
        gsje += money::round(l.ssje);
    for (const PartsLine &l : parts)
        pjje += money::round(l.je);
    gsje = money::round(gsje);
    pjje = money::round(pjje);
    // The customer's pinyin initials are worked out once, outside the transaction, for the
    // customer register.
    const QString pyzjh = PinyinInitials(v.khmc);

    SaveResult result;
    house->transact([&] {
        serviceplan::Reading last;
        qint64 km = -1;
        // odometerReplaced lets a reading lower than the last one through; otherwise a lower
        // reading refuses the save before any number is taken or row written.
        if (!header.odometerReplaced && readingBelowLast(house, header, &last, &km))
            throw Refusal(serviceplan::lowerRefusal(last, km));
        // A new order takes its number from docnumbers::repairOrder inside the transaction, so the
        // number is known before the stamp check and every insert below.
        if (header.numberAtSave)
            v.djh = docnumbers::repairOrder(house, userid);
        Stamp stored = storedStamp(house, v.djh);
        // On a server a save that waited for another's lock finds the row that save replaced
        // gone: the row it wrote in its place is read again.
        if (!stored.found && header.loadedVersion >= 0)
            stored = storedStamp(house, v.djh);
        checkStamp(header, v.djh, stored);
        result.djh = v.djh;
        // The counter goes up by one on each save, e.g. stored version 4 becomes 5, while a new
        // order starts at 1.
        result.version = stored.found ? stored.version + 1 : 1;
        // Every line carries the order's number, customer and vehicle.
        const Query::Columns orderOf = {{QStringLiteral("djh"), v.djh},
                                        {QStringLiteral("khmc"), v.khmc},
                                        {QStringLiteral("khdh"), v.khdh},
                                        {QStringLiteral("cphm"), v.cphm},
                                        {QStringLiteral("cx"), v.cx}};
        // The stored order of this number (the one loaded) is taken apart first.
        const QString formerPlate = stored.plate;
        // resaved tells the caller whether an earlier row was replaced; only then are stock
        // returned and the return-visit flag re-applied.
        result.resaved = stored.found;
        // The stock the stored lines took goes back and the new lines take theirs, written
        // together in item order once the lines are.
        stock::Moves moves;
        if (result.resaved)
            takeApartOrder(house, v.djh, moves);

        // All inserts and updates below run on the qins slot, in order, with their SQL replaced
        // each time.
        Query &q = house->qins();
        q.insertRow(QStringLiteral("wx_khwxb"), {{QStringLiteral("djh"), v.djh},
                                                 {QStringLiteral("khmc"), v.khmc},
                                                 {QStringLiteral("khdh"), v.khdh},
                                                 {QStringLiteral("khdz"), v.khdz},
                                                 {QStringLiteral("wxsj"), dbv::dateTime(v.wxsj)},
                                                 {QStringLiteral("jcsj"), dbv::dateTime(v.jcsj)},
                                                 {QStringLiteral("cx"), v.cx},
                                                 {QStringLiteral("cjh"), v.cjh},
                                                 {QStringLiteral("cphm"), v.cphm},
                                                 {QStringLiteral("fdjh"), v.fdjh},
                                                 {QStringLiteral("gmrq"), dbv::date(v.gmrq)},
                                                 {QStringLiteral("xxlc"), v.xxlc},
                                                 {QStringLiteral("wgsj"), dbv::dateTime(v.wgsj)},
                                                 {QStringLiteral("czy"), czy},
                                                 {QStringLiteral("drq"), drq},
                                                 {QStringLiteral("gsje"), gsje},
                                                 {QStringLiteral("pjje"), pjje},
                                                 {QStringLiteral("zje"), v.zje},
                                                 {QStringLiteral("fkje"), v.fkje},
                                                 {QStringLiteral("qkje"), money::round(v.zje - v.fkje)},
                                                 {QStringLiteral("wxlb"), v.wxlb},
                                                 {QStringLiteral("yhje"), v.yhje},
                                                 {QStringLiteral("zjez"), v.zjez},
                                                 {QStringLiteral("bzsm"), v.bzsm},
                                                 {QStringLiteral("bxxm"), v.bxxm},
                                                 {QStringLiteral("yjje"), v.yjje},
                                                 {QStringLiteral("bbh"), result.version},
                                                 {QStringLiteral("xgczy"), czy},
                                                 {QStringLiteral("xgsj"), dbv::dateTime(QDateTime::currentDateTime())},
                                                 {QStringLiteral("xgdn"), QSysInfo::machineHostName()}});

        // An order that has a return visit stays visited when it is saved again.
        if (result.resaved) {
            // Inserting the header again resets sfhf, so it is set to "是" again when a return
            // visit row in wx_hfb names this order.
            q.setSql(QStringLiteral("update wx_khwxb set sfhf= :sfhf where djh= :djh "));
            q.add(QStringLiteral(" and exists (select 1 from wx_hfb where wxdh= :wxdh )"));
            q.bind(QStringLiteral("sfhf"), QStringLiteral("是"));
            q.bind(QStringLiteral("djh"), v.djh);
            q.bind(QStringLiteral("wxdh"), v.djh);
            q.exec();
        }

        for (const LabourLine &l : labour)
            q.insertRow(QStringLiteral("wx_gsmxb"), orderOf
                                                        + Query::Columns{{QStringLiteral("wxmc"), l.wxmc},
                                                                         {QStringLiteral("bzmc"), l.bzmc},
                                                                         {QStringLiteral("gsje"), money::round(l.gsje)},
                                                                         {QStringLiteral("ssje"), money::round(l.ssje)},
                                                                         {QStringLiteral("zmlb"), l.zmlb},
                                                                         {QStringLiteral("drq"), drq},
                                                                         {QStringLiteral("czy"), czy},
                                                                         {QStringLiteral("tcbl"), l.tcbl},
                                                                         {QStringLiteral("tcje"), money::round(l.tcje)}});

        // Quantities go through money::quantity, unit prices through money::price, and amounts
        // through money::round before they are stored.
        for (const PartsLine &l : parts)
            q.insertRow(QStringLiteral("wx_pjckb"), orderOf
                                                        + Query::Columns{{QStringLiteral("spbh"), l.spbh},
                                                                         {QStringLiteral("spmc"), l.spmc},
                                                                         {QStringLiteral("dw"), l.dw},
                                                                         {QStringLiteral("sl"), money::quantity(l.sl)},
                                                                         {QStringLiteral("dj"), money::price(l.dj)},
                                                                         {QStringLiteral("je"), money::round(l.je)},
                                                                         {QStringLiteral("zmlb"), l.zmlb},
                                                                         {QStringLiteral("drq"), drq},
                                                                         {QStringLiteral("czy"), czy},
                                                                         {QStringLiteral("xhgg"), l.xhgg},
                                                                         {QStringLiteral("jhdj"), money::price(l.jhdj)},
                                                                         {QStringLiteral("lb"), l.lb}});

        // Stock taken for the lines just written (the order's stored lines are exactly these,
        // its earlier lines were removed above), without reading them back.
        if (ordersMoveStock())
            for (const PartsLine &l : parts)
                addMove(house, moves, keyOf(l), -l.sl);
        // One apply covers both the stock given back by the take-apart and the stock taken by the
        // new lines.
        moves.apply(house, true);

        // Receipts: the earliest receipt of the order takes the amount shown; an order without
        // a receipt gets one when something was received.
        Receipt first;
        // Only the earliest receipt takes the typed amount; later receipts of the order keep
        // theirs.
        if (firstReceipt(house, v.djh, &first)) {
            q.updateRows(QStringLiteral("x_hkb"), {{QStringLiteral("hkje"), v.fkje}}, QStringLiteral("zddh= :zddh "),
                         {{QStringLiteral("zddh"), first.zddh}});
        } else if (!money::isZero(v.fkje)) {
            result.newReceipt = docnumbers::receipt(house, userid);
            q.insertRow(QStringLiteral("x_hkb"), {{QStringLiteral("zddh"), result.newReceipt},
                                                  {QStringLiteral("sddh"), QString()},
                                                  {QStringLiteral("qkdh"), v.djh},
                                                  {QStringLiteral("zy"), QStringLiteral("  ")},
                                                  {QStringLiteral("hkje"), v.fkje},
                                                  {QStringLiteral("djrq"), drq},
                                                  {QStringLiteral("czy"), czy},
                                                  {QStringLiteral("lxdh"), v.khdh},
                                                  {QStringLiteral("khmc"), v.khmc},
                                                  {QStringLiteral("bz"), kReceivable}});
        }
        Query &s = house->qsum();
        s.setSql(QStringLiteral("select sum(hkje) as expr1001 from x_hkb where qkdh= :qkdh "));
        s.bind(QStringLiteral("qkdh"), v.djh);
        s.open();
        // The stored received amount is the sum of all the order's receipts, not the typed one.
        // For example total 500, typed 200 on the first receipt, and a second receipt of 100 give
        // fkje 300 and qkje 200.
        result.fkje = money::round(s.num(QStringLiteral("expr1001")));
        s.close();
        result.qkje = money::round(v.zje - result.fkje);
        q.updateRows(QStringLiteral("wx_khwxb"),
                     {{QStringLiteral("fkje"), result.fkje}, {QStringLiteral("qkje"), result.qkje}},
                     QStringLiteral("djh= :djh "), {{QStringLiteral("djh"), v.djh}});

        // Customer register: the header's customer and vehicle replace their register row.
        customers::replace(house, {v.khmc, pyzjh, v.khdh, v.khdz, v.cx, v.cphm, v.cjh, v.fdjh, v.gmrqText}, czy);

        // Reported items: each text once.
        if (!v.bxxm.isEmpty()) {
            // Deleting the text before inserting it keeps one row per reported-items text however
            // often it is saved.
            run(house, QStringLiteral("delete from x_bxxmb where bxxm= :bxxm "), QStringLiteral("bxxm"), v.bxxm);
            q.setSql(QStringLiteral("insert into x_bxxmb(bxxm) values(:bxxm)"));
            q.bind(QStringLiteral("bxxm"), v.bxxm);
            q.exec();
        }

        // Service due rows of the vehicle, and of the one the order named before.
        if (formerPlate.trimmed() != v.cphm.trimmed())
            serviceplan::refreshDues(house, formerPlate);
        serviceplan::refreshDues(house, v.cphm);
    });
    return result;
}

SaveResult saveOrderFromScratch(Tdbhouse *house, const OrderHeader &header, const QString &czy, const QString &userid,
                                int blankLinesAfter)
{
    SaveResult result;
    house->transact([&] {
        // Blank parts lines are removed first, so only lines with a name and a quantity reach the
        // save and the totals.
        cleanUpBlankPartsLines(house);
        const QList<LabourLine> labour = scratchLabourLines(house);
        const QList<PartsLine> parts = scratchPartsLines(house);
        result = saveOrder(house, header, labour, parts, czy, userid);
        // The lines written are returned with the result so the caller can print exactly what was
        // saved.
        result.labour = labour;
        result.parts = parts;
        // With blankLinesAfter above zero the scratch tables are emptied and refilled with that
        // many blank lines inside the same transaction.
        if (blankLinesAfter > 0)
            resetScratch(house, blankLinesAfter);
    });
    return result;
}

void deleteOrder(Tdbhouse *house, const QString &djh)
{
    house->transact([&] {
        // Locked first (on a server): a second program deleting or saving the same order at
        // the same moment waits, then finds it gone, and gives its stock back only once.
        const Stamp stored = storedStamp(house, djh);
        if (!stored.found)
            return;
        // The plate is taken from the locked row before the take-apart removes it; service dues
        // are refreshed for that plate at the end.
        const QString plate = stored.plate;
        stock::Moves moves;
        takeApartOrder(house, djh, moves);
        moves.apply(house, true);
        // Unlike a re-save, a delete also removes the order's return visits and all of its
        // receipts.
        run(house, QStringLiteral("delete from wx_hfb where wxdh= :wxdh "), QStringLiteral("wxdh"), djh);
        run(house, QStringLiteral("delete from x_hkb where qkdh= :qkdh "), QStringLiteral("qkdh"), djh);
        serviceplan::refreshDues(house, plate);
    });
}

// ---------------------------------------------------------------- scratch tables

void resetScratch(Tdbhouse *house, int n)
{
    // Empties both scratch tables and then adds n blank parts lines as one unit.
    house->transact([&] {
        clearScratch(house);
        appendBlankPartsLines(house, n);
    });
}

void clearScratch(Tdbhouse *house)
{
    Query &q = house->q(QStringLiteral("qdelbd"));
    // Removes every line of both scratch tables, whichever order they came from.
    q.setSql(QStringLiteral("delete from wx_gsmxbbd  "));
    q.exec();
    q.setSql(QStringLiteral("delete from wx_pjckbbd  "));
    q.exec();
}

namespace {
void deleteScratchLine(Tdbhouse *house, const QString &table, const QVariant &iid)
{
    Query &q = house->q(QStringLiteral("qdelbd"));
    // The table name is put into the SQL text and only the iid is bound, so only the two scratch
    // tables named below are passed in.
    q.setSql(QStringLiteral("delete from %1 where iid= :iid ").arg(table));
    q.bind(QStringLiteral("iid"), iid);
    q.exec();
}
} // namespace

void deleteScratchPartsLine(Tdbhouse *house, const QVariant &iid)
{
    deleteScratchLine(house, QStringLiteral("wx_pjckbbd"), iid);
}

void deleteScratchLabourLine(Tdbhouse *house, const QVariant &iid)
{
    deleteScratchLine(house, QStringLiteral("wx_gsmxbbd"), iid);
}

void appendBlankPartsLines(Tdbhouse *house, int n)
{
    // Each line repeats the full SQL and bindings; n of zero or below inserts nothing.
    house->transact([&] {
        Query &q = house->q(QStringLiteral("qinsbd"));
        for (int i = 0; i < n; ++i) {
            q.setSql(QStringLiteral("insert into wx_pjckbbd(spbh,spmc,dw,sl,dj,je,zmlb,djh,xhgg,jhdj,lb)"));
            q.add(QStringLiteral(" values(:spbh,:spmc,:dw,:sl,:dj,:je,:zmlb,:djh,:xhgg,:jhdj,:lb)"));
            // Text columns get empty strings, quantity, price and amount are null, and jhdj is 0,
            // so a blank line matches both the empty-name and the null-quantity deletes of
            // cleanUpBlankPartsLines.
            for (const char *t : {"spbh", "spmc", "dw", "zmlb", "djh", "xhgg", "lb"})
                q.bind(QString::fromLatin1(t), QString());
            q.bind(QStringLiteral("sl"), QVariant());
            q.bind(QStringLiteral("dj"), QVariant());
            q.bind(QStringLiteral("je"), QVariant());
            q.bind(QStringLiteral("jhdj"), 0.0);
            q.exec();
        }
    });
}

void cleanUpBlankPartsLines(Tdbhouse *house)
{
    Query &q = house->q(QStringLiteral("qdelbd"));
    // Four deletes: a line goes when its name is null or empty or its quantity is zero or null, so
    // a named line with no quantity is dropped as well.
    q.setSql(QStringLiteral("delete from wx_pjckbbd where spmc  is null "));
    q.exec();
    q.setSql(QStringLiteral("delete from wx_pjckbbd where spmc= :spmc "));
    q.bind(QStringLiteral("spmc"), QString());
    q.exec();
    q.setSql(QStringLiteral("delete from wx_pjckbbd where sl= :sl "));
    q.bind(QStringLiteral("sl"), 0);
    q.exec();
    q.setSql(QStringLiteral("delete from wx_pjckbbd where sl is null "));
    q.exec();
}

void copyOrderLinesToScratch(Tdbhouse *house, const QString &djh)
{
    // The stored order's labour and parts lines are added to the scratch tables under the same
    // number, in one transaction; what scratch held before stays.
    house->transact([&] {
        Query &src = house->q(QStringLiteral("qcxbd"));
        Query &ins = house->q(QStringLiteral("qinsbd"));
        src.setSql(QStringLiteral("select * from wx_gsmxb where djh= :djh "));
        src.bind(QStringLiteral("djh"), djh);
        src.open();
        for (src.first(); !src.eof(); src.next()) {
            ins.setSql(QStringLiteral("insert into wx_gsmxbbd(djh,wxmc,bzmc,gsje,ssje,zmlb,tcbl,tcje)"));
            ins.add(QStringLiteral(" values(:djh,:wxmc,:bzmc,:gsje,:ssje,:zmlb,:tcbl,:tcje)"));
            ins.bind(QStringLiteral("djh"), djh);
            // Values are copied as stored, without the range checks that scratchLabourLines
            // applies when the order is saved again.
            for (const char *c : {"wxmc", "bzmc", "gsje", "ssje", "zmlb", "tcbl", "tcje"})
                ins.bind(QString::fromLatin1(c), src.value(QString::fromLatin1(c)));
            ins.exec();
        }
        src.setSql(QStringLiteral("select * from wx_pjckb where djh= :djh "));
        src.bind(QStringLiteral("djh"), djh);
        src.open();
        for (src.first(); !src.eof(); src.next()) {
            ins.setSql(QStringLiteral("insert into wx_pjckbbd(spbh,spmc,dw,sl,dj,je,zmlb,djh,xhgg,jhdj,lb)"));
            ins.add(QStringLiteral(" values(:spbh,:spmc,:dw,:sl,:dj,:je,:zmlb,:djh,:xhgg,:jhdj,:lb)"));
            for (const char *c : {"spbh", "spmc", "dw", "sl", "dj", "je", "zmlb", "xhgg", "jhdj", "lb"})
                ins.bind(QString::fromLatin1(c), src.value(QString::fromLatin1(c)));
            ins.bind(QStringLiteral("djh"), djh);
            ins.exec();
        }
        src.close();
    });
}

QSqlQueryModel *openScratchLabour(Tdbhouse *house)
{
    // Opens a grid model on the labour scratch lines in iid order from the qwxxmbd slot; each call
    // reopens the same slot and returns its model.
    Query &q = house->q(QStringLiteral("qwxxmbd"));
    q.setSql(QStringLiteral("select * from wx_gsmxbbd order by iid "));
    q.openModel();
    return q.model();
}

QStringList repairCategories(Tdbhouse *house)
{
    Query &q = house->q(QStringLiteral("qwxlb"));
    // Categories come back sorted by name, one entry per row of wx_lbb.
    q.setSql(QStringLiteral("select * from wx_lbb order by wxlb "));
    q.open();
    QStringList out;
    for (q.first(); !q.eof(); q.next())
        out << q.str(QStringLiteral("wxlb"));
    q.close();
    return out;
}


double scratchLabourSum(Tdbhouse *house)
{
    return sumOf(house, QStringLiteral("select sum(ssje) as expr1001 from wx_gsmxbbd  "));
}

double scratchPartsSum(Tdbhouse *house)
{
    return sumOf(house, QStringLiteral("select sum(je) as expr1001 from wx_pjckbbd  "));
}

// ---------------------------------------------------------------- labour lines

namespace {
// Reads one text column of every row of a query into a list, closing the slot afterwards; used for
// the team and remark pick lists.
QStringList column(Tdbhouse *house, const QString &slot, const QString &sql, const QString &field)
{
    Query &q = house->q(slot);
    q.setSql(sql);
    q.open();
    QStringList out;
    for (q.first(); !q.eof(); q.next())
        out << q.str(field);
    q.close();
    return out;
}
} // namespace

QStringList teamNames(Tdbhouse *house)
{
    return column(house, QStringLiteral("qbz"), QStringLiteral("select * from wx_bzmcb order by bzmc "), QStringLiteral("bzmc"));
}

QStringList remarkNames(Tdbhouse *house)
{
    return column(house, QStringLiteral("qzm"), QStringLiteral("select * from wx_zmb order by zmlb "), QStringLiteral("zmlb"));
}

bool teamRatio(Tdbhouse *house, const QString &team, QVariant *ratio)
{
    // Returns whether the team exists; the ratio is passed on as stored, which may be a null
    // QVariant the caller has to handle.
    Query &q = house->q(QStringLiteral("qbz"));
    q.setSql(QStringLiteral("select * from wx_bzmcb where bzmc= :bzmc order by bzmc "));
    q.bind(QStringLiteral("bzmc"), team);
    q.open();
    const bool found = !q.isEmpty();
    if (found)
        *ratio = q.value(QStringLiteral("tcbl"));
    q.close();
    return found;
}

double commission(double charge, double ratioPercent)
{
    // The ratio is a percentage: charge 200 at ratio 15 gives 15/100*200 = 30, then passed to
    // RoundToDecimals with 1.
    return RoundToDecimals(1, ratioPercent / 100.0 * charge);
}

LabourSaveResult saveLabourLine(Tdbhouse *house, const LabourEntry &e, QString *message)
{
    // Name, then team, then the four numbers are checked before any database work, so a refused
    // line leaves scratch unchanged.
    if (e.wxmc.isEmpty()) {
        *message = QStringLiteral("项目名称不能为空！");
        return LabourSaveResult::NameMissing;
    }
    if (e.bzmc.isEmpty()) {
        *message = QStringLiteral("班组名称不能为空！");
        return LabourSaveResult::TeamMissing;
    }
    double gsje = 0, ssje = 0, tcbl = 0, tcje = 0;
    QString error;
    if (!amount(e.gsje, QStringLiteral("工时费"), &gsje, &error) || !amount(e.ssje, QStringLiteral("实收金额"), &ssje, &error)
        || !number(e.tcbl, QStringLiteral("提成比例"), &tcbl, &error)
        || !amount(e.tcje, QStringLiteral("提成金额"), &tcje, &error)) {
        *message = error;
        return LabourSaveResult::BadValue;
    }
    // The item name acts as the line key: if any scratch line has this name it is changed,
    // otherwise the line is added.
    bool changed = false;
    house->transact([&] {
        Query &q = house->q(QStringLiteral("qsumbd"));
        q.setSql(QStringLiteral("select count(*) as expr1001 from wx_gsmxbbd where wxmc= :wxmc "));
        q.bind(QStringLiteral("wxmc"), e.wxmc);
        q.open();
        changed = q.num(QStringLiteral("expr1001")) > 0;
        q.close();
        // Every line with the same name is deleted and one new line is inserted, so duplicates of
        // a name collapse into one and the replaced line gets a new iid at the end.
        if (changed) {
            Query &d = house->q(QStringLiteral("qdelbd"));
            d.setSql(QStringLiteral("delete from wx_gsmxbbd where wxmc= :wxmc "));
            d.bind(QStringLiteral("wxmc"), e.wxmc);
            d.exec();
        }
        Query &i = house->q(QStringLiteral("qinsbd"));
        i.setSql(QStringLiteral("insert into wx_gsmxbbd(djh,wxmc,bzmc,gsje,ssje,zmlb,tcbl,tcje)"));
        i.add(QStringLiteral(" values(:djh,:wxmc,:bzmc,:gsje,:ssje,:zmlb,:tcbl,:tcje)"));
        i.bind(QStringLiteral("djh"), e.djh);
        i.bind(QStringLiteral("wxmc"), e.wxmc);
        i.bind(QStringLiteral("bzmc"), e.bzmc);
        i.bind(QStringLiteral("gsje"), gsje);
        i.bind(QStringLiteral("ssje"), ssje);
        i.bind(QStringLiteral("zmlb"), e.zmlb);
        i.bind(QStringLiteral("tcbl"), tcbl);
        i.bind(QStringLiteral("tcje"), tcje);
        i.exec();
    });
    *message = changed ? QStringLiteral("修改成功！") : QStringLiteral("新增成功！");
    // Changed and Added match the message set just above; the earlier returns cover the three
    // refusals.
    return changed ? LabourSaveResult::Changed : LabourSaveResult::Added;
}

} // namespace repair
