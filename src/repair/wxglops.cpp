#include "wxglops.h"

#include "shell/dates.h"

#include "customers/customerops.h"
#include "inventory/stockrule.h"
#include "shell/dates.h"
#include "shell/dbvalues.h"
#include "shell/dbware.h"
#include "shell/docnumbers.h"
#include "shell/tglobal.h"
#include "shell/utils.h"

namespace repair {

namespace {

const QString kReceivable = QStringLiteral("应收款");

// A money field: empty counts as 0; anything else must be a number.
bool money(const QString &text, const QString &field, double *out, QString *error)
{
    if (text.trimmed().isEmpty()) {
        *out = 0;
        return true;
    }
    if (dbv::parseNumber(text, out))
        return true;
    *error = QStringLiteral("%1不是有效的数字：%2").arg(field, text);
    return false;
}

// A date-time from a date field and its time picker; an empty date field gives an invalid
// value when allowed.
bool dateTime(const QString &date, const QTime &time, const QString &field, bool required, QDateTime *out,
              QString *error)
{
    if (date.trimmed().isEmpty()) {
        if (required) {
            *error = QStringLiteral("%1不能为空！").arg(field);
            return false;
        }
        *out = QDateTime();
        return true;
    }
    const QDate d = dates::parse(date);
    if (!d.isValid()) {
        *error = QStringLiteral("%1不是有效的日期：%2").arg(field, date);
        return false;
    }
    const QTime t = time.isValid() ? QTime(time.hour(), time.minute(), time.second()) : QTime(0, 0);
    *out = QDateTime(d, t);
    return true;
}

// A number column of a scratch line: null is 0; stored text must be a number.
double lineNumber(const Query &q, const QString &column, const QString &title, int line)
{
    const QVariant v = q.value(column);
    if (v.isNull())
        return 0;
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
        return v.toDouble();
    if (v.toString().trimmed().isEmpty())
        return 0;
    double d = 0;
    if (!dbv::parseNumber(v.toString(), &d))
        throw DbError(QStringLiteral("第%1行的%2不是有效的数字：%3").arg(line).arg(title, v.toString()));
    return d;
}

ItemKey keyOf(const PartsLine &l)
{
    return ItemKey{l.spbh, l.spmc, l.xhgg};
}

// The stock statement of a repair order: dQty of the item, valued at the catalogue cost now.
void moveStock(Tdbhouse *house, const ItemKey &key, double dQty)
{
    const double cost = stock::catalogueCost(house, key);
    stock::change(house, key, dQty, dQty * cost, true);
}

// The stored parts lines of an order.
QList<PartsLine> storedPartsLines(Tdbhouse *house, const QString &djh)
{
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

void giveBackStock(Tdbhouse *house, const QString &djh)
{
    if (!ordersMoveStock())
        return;
    for (const PartsLine &l : storedPartsLines(house, djh))
        moveStock(house, keyOf(l), +l.sl);
}

void run(Tdbhouse *house, const QString &sql, const QString &param, const QVariant &value)
{
    Query &q = house->qdel();
    q.setSql(sql);
    q.bind(param, value);
    q.exec();
}

// A stored order's stock goes back and its header and lines are removed (saving again and
// deleting both start here).
void takeApartOrder(Tdbhouse *house, const QString &djh)
{
    giveBackStock(house, djh);
    run(house, QStringLiteral("delete from wx_khwxb where djh= :djh "), QStringLiteral("djh"), djh);
    run(house, QStringLiteral("delete from wx_gsmxb where djh= :djh "), QStringLiteral("djh"), djh);
    run(house, QStringLiteral("delete from wx_pjckb where djh= :djh "), QStringLiteral("djh"), djh);
}

double sumOf(Tdbhouse *house, const QString &sql)
{
    Query &q = house->qsum();
    q.setSql(sql);
    q.open();
    const double v = q.num(QStringLiteral("expr1001"));
    q.close();
    return v;
}

} // namespace

bool ordersMoveStock()
{
    return global && global->strsffk.trimmed() == QStringLiteral("否");
}

bool convertHeader(const OrderHeader &h, OrderValues *out, QString *error)
{
    OrderValues v;
    v.djh = h.djh.trimmed();
    if (v.djh.isEmpty()) {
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
    v.xxlc = h.xxlc;
    v.wxlb = h.wxlb;
    v.bzsm = h.bzsm;
    v.bxxm = h.bxxm;
    v.gmrqText = h.gmrq;

    if (h.drq.trimmed().isEmpty()) {
        *error = QStringLiteral("填单日期不能为空！");
        return false;
    }
    v.drq = dates::parse(h.drq);
    if (!v.drq.isValid()) {
        *error = QStringLiteral("填单日期不是有效的日期：%1").arg(h.drq);
        return false;
    }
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
    if (!money(h.zje, QStringLiteral("合计金额"), &v.zje, error)
        || !money(h.fkje, QStringLiteral("本次已收款金额"), &v.fkje, error)
        || !money(h.yhje, QStringLiteral("优惠金额"), &v.yhje, error)
        || !money(h.zjez, QStringLiteral("优惠前金额"), &v.zjez, error)
        || !money(h.yjje, QStringLiteral("预计费用"), &v.yjje, error))
        return false;
    *out = v;
    return true;
}

QList<LabourLine> scratchLabourLines(Tdbhouse *house)
{
    Query &q = house->q(QStringLiteral("qcxbd"));
    q.setSql(QStringLiteral("select * from wx_gsmxbbd order by iid "));
    q.open();
    QList<LabourLine> lines;
    int n = 0;
    for (q.first(); !q.eof(); q.next()) {
        ++n;
        LabourLine l;
        l.wxmc = q.str(QStringLiteral("wxmc"));
        l.bzmc = q.str(QStringLiteral("bzmc"));
        l.zmlb = q.str(QStringLiteral("zmlb"));
        l.gsje = lineNumber(q, QStringLiteral("gsje"), QStringLiteral("工时金额"), n);
        l.ssje = lineNumber(q, QStringLiteral("ssje"), QStringLiteral("实收金额"), n);
        l.tcbl = lineNumber(q, QStringLiteral("tcbl"), QStringLiteral("提成比例"), n);
        l.tcje = lineNumber(q, QStringLiteral("tcje"), QStringLiteral("提成金额"), n);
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
        l.dj = lineNumber(q, QStringLiteral("dj"), QStringLiteral("单价"), n);
        l.je = lineNumber(q, QStringLiteral("je"), QStringLiteral("金额"), n);
        l.jhdj = lineNumber(q, QStringLiteral("jhdj"), QStringLiteral("进货单价"), n);
        lines << l;
    }
    q.close();
    return lines;
}

bool orderExists(Tdbhouse *house, const QString &djh)
{
    Query &q = house->qcx();
    q.setSql(QStringLiteral("select count(*) as expr1001 from wx_khwxb where djh= :djh "));
    q.bind(QStringLiteral("djh"), djh);
    q.open();
    const bool found = q.num(QStringLiteral("expr1001")) > 0;
    q.close();
    return found;
}

SaveResult saveOrder(Tdbhouse *house, const OrderHeader &header, const QList<LabourLine> &labour,
                     const QList<PartsLine> &parts, const QString &czy, const QString &dm, const QString &userid)
{
    OrderValues v;
    QString error;
    if (!convertHeader(header, &v, &error))
        throw DbError(error);
    const QVariant drq = dbv::date(v.drq);
    double gsje = 0, pjje = 0;
    for (const LabourLine &l : labour)
        gsje += l.ssje;
    for (const PartsLine &l : parts)
        pjje += l.je;
    const QString pyzjh = PinyinInitials(v.khmc);

    SaveResult result;
    house->transact([&] {
        // A stored order of this number is taken apart first.
        result.resaved = orderExists(house, v.djh);
        if (result.resaved)
            takeApartOrder(house, v.djh);

        Query &q = house->qins();
        q.setSql(QStringLiteral("insert into wx_khwxb(djh,khmc,khdh,khdz,wxsj,jcsj,cx,cjh,cphm,fdjh,gmrq,xxlc,wgsj,czy,drq,gsje,pjje,zje,fkje,qkje,wxlb,yhje,zjez,bzsm,bxxm,yjje)"));
        q.add(QStringLiteral(" values(:djh,:khmc,:khdh,:khdz,:wxsj,:jcsj,:cx,:cjh,:cphm,:fdjh,:gmrq,:xxlc,:wgsj,:czy,:drq,:gsje,:pjje,:zje,:fkje,:qkje,:wxlb,:yhje,:zjez,:bzsm,:bxxm,:yjje) "));
        q.bind(QStringLiteral("djh"), v.djh);
        q.bind(QStringLiteral("khmc"), v.khmc);
        q.bind(QStringLiteral("khdh"), v.khdh);
        q.bind(QStringLiteral("khdz"), v.khdz);
        q.bind(QStringLiteral("wxsj"), dbv::dateTime(v.wxsj));
        q.bind(QStringLiteral("jcsj"), dbv::dateTime(v.jcsj));
        q.bind(QStringLiteral("cx"), v.cx);
        q.bind(QStringLiteral("cjh"), v.cjh);
        q.bind(QStringLiteral("cphm"), v.cphm);
        q.bind(QStringLiteral("fdjh"), v.fdjh);
        q.bind(QStringLiteral("gmrq"), dbv::date(v.gmrq));
        q.bind(QStringLiteral("xxlc"), v.xxlc);
        q.bind(QStringLiteral("wgsj"), dbv::dateTime(v.wgsj));
        q.bind(QStringLiteral("czy"), czy);
        q.bind(QStringLiteral("drq"), drq);
        q.bind(QStringLiteral("gsje"), gsje);
        q.bind(QStringLiteral("pjje"), pjje);
        q.bind(QStringLiteral("zje"), v.zje);
        q.bind(QStringLiteral("fkje"), v.fkje);
        q.bind(QStringLiteral("qkje"), v.zje - v.fkje);
        q.bind(QStringLiteral("wxlb"), v.wxlb);
        q.bind(QStringLiteral("yhje"), v.yhje);
        q.bind(QStringLiteral("zjez"), v.zjez);
        q.bind(QStringLiteral("bzsm"), v.bzsm);
        q.bind(QStringLiteral("bxxm"), v.bxxm);
        q.bind(QStringLiteral("yjje"), v.yjje);
        q.exec();

        for (const LabourLine &l : labour) {
            q.setSql(QStringLiteral("insert into wx_gsmxb(djh,khmc,khdh,cphm,cx,wxmc,bzmc,gsje,ssje,zmlb,drq,czy,tcbl,tcje)"));
            q.add(QStringLiteral(" values(:djh,:khmc,:khdh,:cphm,:cx,:wxmc,:bzmc,:gsje,:ssje,:zmlb,:drq,:czy,:tcbl,:tcje)"));
            q.bind(QStringLiteral("djh"), v.djh);
            q.bind(QStringLiteral("khmc"), v.khmc);
            q.bind(QStringLiteral("khdh"), v.khdh);
            q.bind(QStringLiteral("cphm"), v.cphm);
            q.bind(QStringLiteral("cx"), v.cx);
            q.bind(QStringLiteral("wxmc"), l.wxmc);
            q.bind(QStringLiteral("bzmc"), l.bzmc);
            q.bind(QStringLiteral("gsje"), l.gsje);
            q.bind(QStringLiteral("ssje"), l.ssje);
            q.bind(QStringLiteral("zmlb"), l.zmlb);
            q.bind(QStringLiteral("drq"), drq);
            q.bind(QStringLiteral("czy"), czy);
            q.bind(QStringLiteral("tcbl"), l.tcbl);
            q.bind(QStringLiteral("tcje"), l.tcje);
            q.exec();
        }

        for (const PartsLine &l : parts) {
            q.setSql(QStringLiteral("insert into wx_pjckb(djh,khmc,khdh,cphm,cx,spbh,spmc,dw,sl,dj,je,zmlb,drq,czy,xhgg,jhdj,lb)"));
            q.add(QStringLiteral(" values(:djh,:khmc,:khdh,:cphm,:cx,:spbh,:spmc,:dw,:sl,:dj,:je,:zmlb,:drq,:czy,:xhgg,:jhdj,:lb)"));
            q.bind(QStringLiteral("djh"), v.djh);
            q.bind(QStringLiteral("khmc"), v.khmc);
            q.bind(QStringLiteral("khdh"), v.khdh);
            q.bind(QStringLiteral("cphm"), v.cphm);
            q.bind(QStringLiteral("cx"), v.cx);
            q.bind(QStringLiteral("spbh"), l.spbh);
            q.bind(QStringLiteral("spmc"), l.spmc);
            q.bind(QStringLiteral("dw"), l.dw);
            q.bind(QStringLiteral("sl"), l.sl);
            q.bind(QStringLiteral("dj"), l.dj);
            q.bind(QStringLiteral("je"), l.je);
            q.bind(QStringLiteral("zmlb"), l.zmlb);
            q.bind(QStringLiteral("drq"), drq);
            q.bind(QStringLiteral("czy"), czy);
            q.bind(QStringLiteral("xhgg"), l.xhgg);
            q.bind(QStringLiteral("jhdj"), l.jhdj);
            q.bind(QStringLiteral("lb"), l.lb);
            q.exec();
        }

        // Stock taken for the lines just written.
        if (ordersMoveStock())
            for (const PartsLine &l : storedPartsLines(house, v.djh))
                moveStock(house, keyOf(l), -l.sl);

        // Receipts: the earliest receipt of the order takes the amount shown; an order without
        // a receipt gets one when something was received.
        Query &r = house->q(QStringLiteral("qy"));
        r.setSql(QStringLiteral("select * from x_hkb where qkdh= :qkdh  order by zddh "));
        r.bind(QStringLiteral("qkdh"), v.djh);
        r.open();
        const bool hadReceipt = !r.isEmpty();
        const QString firstReceipt = r.str(QStringLiteral("zddh"));
        r.close();
        if (hadReceipt) {
            q.setSql(QStringLiteral("update x_hkb set hkje= :hkje where zddh= :zddh "));
            q.bind(QStringLiteral("hkje"), v.fkje);
            q.bind(QStringLiteral("zddh"), firstReceipt);
            q.exec();
        } else if (v.fkje != 0) {
            result.newReceipt = docnumbers::receipt(house, userid);
            q.setSql(QStringLiteral("insert into x_hkb(zddh,sddh,qkdh,zy,hkje,djrq,czy,lxdh,khmc,bz )"));
            q.add(QStringLiteral(" values(:zddh,:sddh,:qkdh,:zy,:hkje,:djrq,:czy,:lxdh,:khmc,:bz)"));
            q.bind(QStringLiteral("zddh"), result.newReceipt);
            q.bind(QStringLiteral("sddh"), QString());
            q.bind(QStringLiteral("qkdh"), v.djh);
            q.bind(QStringLiteral("zy"), QStringLiteral("  "));
            q.bind(QStringLiteral("hkje"), v.fkje);
            q.bind(QStringLiteral("djrq"), drq);
            q.bind(QStringLiteral("czy"), dm);
            q.bind(QStringLiteral("lxdh"), v.khdh);
            q.bind(QStringLiteral("khmc"), v.khmc);
            q.bind(QStringLiteral("bz"), kReceivable);
            q.exec();
        }
        Query &s = house->qsum();
        s.setSql(QStringLiteral("select sum(hkje) as expr1001 from x_hkb where qkdh= :qkdh "));
        s.bind(QStringLiteral("qkdh"), v.djh);
        s.open();
        result.fkje = s.num(QStringLiteral("expr1001"));
        s.close();
        result.qkje = v.zje - result.fkje;
        q.setSql(QStringLiteral("update wx_khwxb set fkje= :fkje,qkje= :qkje where djh= :djh "));
        q.bind(QStringLiteral("fkje"), result.fkje);
        q.bind(QStringLiteral("qkje"), result.qkje);
        q.bind(QStringLiteral("djh"), v.djh);
        q.exec();

        // Customer register: the header's customer and vehicle replace their register row.
        customers::replace(house, {v.khmc, pyzjh, v.khdh, v.khdz, v.cx, v.cphm, v.cjh, v.fdjh, v.gmrqText}, czy);

        // Reported items: each text once.
        if (!v.bxxm.isEmpty()) {
            run(house, QStringLiteral("delete from x_bxxmb where bxxm= :bxxm "), QStringLiteral("bxxm"), v.bxxm);
            q.setSql(QStringLiteral("insert into x_bxxmb(bxxm) values(:bxxm)"));
            q.bind(QStringLiteral("bxxm"), v.bxxm);
            q.exec();
        }
    });
    return result;
}

void deleteOrder(Tdbhouse *house, const QString &djh)
{
    house->transact([&] {
        takeApartOrder(house, djh);
        run(house, QStringLiteral("delete from wx_hfb where wxdh= :wxdh "), QStringLiteral("wxdh"), djh);
        run(house, QStringLiteral("delete from x_hkb where qkdh= :qkdh "), QStringLiteral("qkdh"), djh);
    });
}

// ---------------------------------------------------------------- scratch tables

void clearScratch(Tdbhouse *house)
{
    Query &q = house->q(QStringLiteral("qdelbd"));
    q.setSql(QStringLiteral("delete from wx_gsmxbbd  "));
    q.exec();
    q.setSql(QStringLiteral("delete from wx_pjckbbd  "));
    q.exec();
}

namespace {
void deleteScratchLine(Tdbhouse *house, const QString &table, const QVariant &iid)
{
    Query &q = house->q(QStringLiteral("qdelbd"));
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
    house->transact([&] {
        Query &q = house->q(QStringLiteral("qinsbd"));
        for (int i = 0; i < n; ++i) {
            q.setSql(QStringLiteral("insert into wx_pjckbbd(spbh,spmc,dw,sl,dj,je,zmlb,djh,xhgg,jhdj,lb)"));
            q.add(QStringLiteral(" values(:spbh,:spmc,:dw,:sl,:dj,:je,:zmlb,:djh,:xhgg,:jhdj,:lb)"));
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

double scratchLabourSum(Tdbhouse *house)
{
    return sumOf(house, QStringLiteral("select sum(ssje) as expr1001 from wx_gsmxbbd  "));
}

double scratchPartsSum(Tdbhouse *house)
{
    return sumOf(house, QStringLiteral("select sum(je) as expr1001 from wx_pjckbbd  "));
}

// ---------------------------------------------------------------- labour lines

double commission(double charge, double ratioPercent)
{
    return RoundToDecimals(1, ratioPercent / 100.0 * charge);
}

LabourSaveResult saveLabourLine(Tdbhouse *house, const LabourEntry &e, QString *message)
{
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
    if (!money(e.gsje, QStringLiteral("工时费"), &gsje, &error) || !money(e.ssje, QStringLiteral("实收金额"), &ssje, &error)
        || !money(e.tcbl, QStringLiteral("提成比例"), &tcbl, &error)
        || !money(e.tcje, QStringLiteral("提成金额"), &tcje, &error)) {
        *message = error;
        return LabourSaveResult::BadValue;
    }
    bool changed = false;
    house->transact([&] {
        Query &q = house->q(QStringLiteral("qsumbd"));
        q.setSql(QStringLiteral("select count(*) as expr1001 from wx_gsmxbbd where wxmc= :wxmc "));
        q.bind(QStringLiteral("wxmc"), e.wxmc);
        q.open();
        changed = q.num(QStringLiteral("expr1001")) > 0;
        q.close();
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
    return changed ? LabourSaveResult::Changed : LabourSaveResult::Added;
}

} // namespace repair
