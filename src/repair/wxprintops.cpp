/*
 * Turns a repair order into rows of the print tables that the report templates read. An order
 * reaches here in one of two ways: built from the editor's header text and scratch lines, or read
 * back from the stored order tables by readStoredOrder. Every fill converts its dates, amounts and
 * texts first. It then empties and rewrites its tables inside one house->transact, and finally
 * closes the named data-set queries. Lookups share house->qcx(), and writes share qdel() and
 * qins(), so each step sets its SQL afresh and closes qcx before the next caller needs it.
 */
#include "wxprintops.h"

#include "printsets.h"

#include "shell/dates.h"
#include "shell/dbvalues.h"
#include "shell/dbware.h"
#include "shell/money.h"
#include "shell/utils.h"

namespace repair {

namespace {

// Runs a count on the shared qcx and reads the column aliased expr1001, so the SQL passed in must
// name its count that way. The query is closed before returning, leaving qcx free for the next
// step.
int countOf(Tdbhouse *house, const QString &sql)
{
    Query &q = house->qcx();
    q.setSql(sql);
    q.open();
    const int n = int(q.num(QStringLiteral("expr1001")));
    q.close();
    return n;
}

// An amount field of the header; empty counts as 0.
double amount(const QString &text, const QString &field)
{
    // Text of only spaces also counts as 0. The trimmed text is parsed, but the error quotes the
    // field as typed.
    if (text.trimmed().isEmpty())
        return 0;
    double v = 0;
    if (!dbv::parseNumber(text.trimmed(), &v))
        throw DbError(QStringLiteral("%1不是有效的数字：%2").arg(field, text));
    return v;
}

// Like printDate, except that an empty field throws DbError. So does the 1899-12-30 zero date,
// because printDate turns it into null as well.
QVariant requiredDate(const QString &text, const QString &field)
{
    const QVariant v = printDate(text, field);
    if (v.isNull())
        throw DbError(QStringLiteral("%1不能为空！").arg(field));
    return v;
}

// The print data sets read their rows again once their query objects are closed. Whoever
// fills the tables (the editor or the order query) makes their data sets known to the report
// engine, whichever window printed first.
void closeDataSets(Tdbhouse *house, std::initializer_list<const char *> names)
{
    registerPrintDataSets();
    for (const char *n : names)
        house->q(QString::fromLatin1(n)).close();
}

} // namespace

// Counts every row of the scratch table, whatever it holds.
int scratchLabourCount(Tdbhouse *house)
{
    return countOf(house, QStringLiteral("select count(*) as expr1001 from wx_gsmxbbd "));
}

int scratchPartsCount(Tdbhouse *house)
{
    return countOf(house, QStringLiteral("select count(*) as expr1001 from wx_pjckbbd "));
}

// Only the parts count decides the template: 0 parts rows gives kOrderTemplateNoParts, even when
// labour rows exist.
QString orderTemplateFor(Tdbhouse *house)
{
    return scratchPartsCount(house) != 0 ? kOrderTemplate : kOrderTemplateNoParts;
}

QVariant printDate(const QString &text, const QString &field)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QVariant();
    const QDate d = dates::parse(t);
    if (!d.isValid())
        throw DbError(QStringLiteral("%1不是有效的日期：%2").arg(field, text));
    // A field holding this date prints empty, exactly like a blank one; any other valid date goes
    // to the table through dbv::date.
    if (d == QDate(1899, 12, 30))
        return QVariant();
    return dbv::date(d);
}

namespace {

// Reads one column of q's current row. Null or blank counts as 0, and a value QVariant cannot turn
// into a double throws DbError. The message names line, which starts at 1; header fields pass 1.
double storedNumber(const Query &q, const QString &field, const QString &title, int line)
{
    const QVariant v = q.value(field);
    if (v.isNull() || v.toString().trimmed().isEmpty())
        return 0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok)
        throw DbError(QStringLiteral("第%1行的%2不是有效的数字：%3").arg(line).arg(title, v.toString()));
    return d;
}

} // namespace

// Runs three queries in turn on the same qcx: the header by djh, then the labour lines, then the
// parts lines, each ordered by iid.
bool readStoredOrder(Tdbhouse *house, const QString &djh, OrderDocument *out)
{
    Query &q = house->qcx();
    q.setSql(QStringLiteral("select * from wx_khwxb where djh= :djh "));
    q.bind(QStringLiteral("djh"), djh);
    q.open();
    // With no header row there is no order, and the line tables are not read at all.
    if (q.isEmpty()) {
        q.close();
        return false;
    }
    // The order is built in a local and copied to *out only at the end, so a DbError from
    // storedNumber midway leaves *out unchanged.
    OrderDocument d;
    const auto s = [&q](const char *f) { return q.str(QLatin1String(f)); };
    d.djh = s("djh");
    d.khmc = s("khmc");
    d.khdh = s("khdh");
    d.khdz = s("khdz");
    d.cx = s("cx");
    d.cjh = s("cjh");
    d.cphm = s("cphm");
    d.fdjh = s("fdjh");
    d.gmrq = s("gmrq");
    d.xxlc = s("xxlc");
    d.czy = s("czy");
    d.wxlb = s("wxlb");
    d.bzsm = s("bzsm");
    d.bxxm = s("bxxm");
    d.drq = s("drq");
    d.wxsj = s("wxsj");
    d.jcsj = s("jcsj");
    d.wgsj = s("wgsj");
    d.gsje = storedNumber(q, QStringLiteral("gsje"), QStringLiteral("工时金额"), 1);
    d.pjje = storedNumber(q, QStringLiteral("pjje"), QStringLiteral("维修金额"), 1);
    d.zje = storedNumber(q, QStringLiteral("zje"), QStringLiteral("合计金额"), 1);
    d.yhje = storedNumber(q, QStringLiteral("yhje"), QStringLiteral("优惠金额"), 1);
    d.zjez = storedNumber(q, QStringLiteral("zjez"), QStringLiteral("优惠前金额"), 1);
    d.yjje = storedNumber(q, QStringLiteral("yjje"), QStringLiteral("预计费用"), 1);
    q.close();

    q.setSql(QStringLiteral("select * from wx_gsmxb where djh= :djh   order by iid "));
    q.bind(QStringLiteral("djh"), djh);
    q.open();
    // n counts rows from 1, so an error names the line in the order the lines are listed.
    int n = 0;
    for (q.first(); !q.eof(); q.next()) {
        ++n;
        LabourLine l;
        l.wxmc = q.str(QStringLiteral("wxmc"));
        l.bzmc = q.str(QStringLiteral("bzmc"));
        l.zmlb = q.str(QStringLiteral("zmlb"));
        l.gsje = storedNumber(q, QStringLiteral("gsje"), QStringLiteral("工时金额"), n);
        l.ssje = storedNumber(q, QStringLiteral("ssje"), QStringLiteral("实收金额"), n);
        l.tcbl = storedNumber(q, QStringLiteral("tcbl"), QStringLiteral("提成比例"), n);
        l.tcje = storedNumber(q, QStringLiteral("tcje"), QStringLiteral("提成金额"), n);
        d.labour << l;
    }
    q.close();

    q.setSql(QStringLiteral("select * from wx_pjckb where djh= :djh order by iid "));
    q.bind(QStringLiteral("djh"), djh);
    q.open();
    n = 0;
    for (q.first(); !q.eof(); q.next()) {
        ++n;
        PartsLine l;
        l.spbh = q.str(QStringLiteral("spbh"));
        l.spmc = q.str(QStringLiteral("spmc"));
        l.xhgg = q.str(QStringLiteral("xhgg"));
        l.dw = q.str(QStringLiteral("dw"));
        l.lb = q.str(QStringLiteral("lb"));
        l.zmlb = q.str(QStringLiteral("zmlb"));
        l.sl = storedNumber(q, QStringLiteral("sl"), QStringLiteral("数量"), n);
        l.dj = storedNumber(q, QStringLiteral("dj"), QStringLiteral("单价"), n);
        l.je = storedNumber(q, QStringLiteral("je"), QStringLiteral("金额"), n);
        l.jhdj = storedNumber(q, QStringLiteral("jhdj"), QStringLiteral("进货单价"), n);
        d.parts << l;
    }
    q.close();
    *out = d;
    return true;
}

QString fillOrderPrintTables(Tdbhouse *house, const OrderDocument &doc)
{
    // Every value converted before the first write.
    const QVariant drq = requiredDate(doc.drq, QStringLiteral("填单日期"));
    const QVariant wxsj = printDate(doc.wxsj, QStringLiteral("维修时间"));
    const QVariant jcsj = printDate(doc.jcsj, QStringLiteral("承诺交车时间"));
    const QVariant wgsj = printDate(doc.wgsj, QStringLiteral("完工时间"));
    // The total in capitals is built from the general number text of zje. Like the dates, it is
    // computed before the transaction opens.
    const QString zjedx = AmountInCapitals(dbv::number(doc.zje));

    // All three tables are emptied first, so each holds rows of this one document only.
    house->transact([&] {
        Query &d = house->qdel();
        for (const char *sql : {"delete from wx_khwxbdy ", "delete from wx_gsmxbdy ", "delete from wx_pjckbdy "}) {
            d.setSql(QString::fromLatin1(sql));
            d.exec();
        }

        Query &q = house->qins();
        // Sets the insert SQL on the shared qins anew and binds djh. The caller binds the
        // remaining fields and runs it, once per row.
        const auto labourInsert = [&q, &doc] {
            q.setSql(QStringLiteral("insert into wx_gsmxbdy(djh,wxmc,bzmc,gsje,ssje,zmlb,ixh)"));
            q.add(QStringLiteral(" values(:djh,:wxmc,:bzmc,:gsje,:ssje,:zmlb,:ixh)"));
            q.bind(QStringLiteral("djh"), doc.djh);
        };
        int ixh = 0;
        for (const LabourLine &l : doc.labour) {
            labourInsert();
            q.bind(QStringLiteral("wxmc"), l.wxmc);
            q.bind(QStringLiteral("bzmc"), l.bzmc);
            q.bind(QStringLiteral("gsje"), l.gsje);
            q.bind(QStringLiteral("ssje"), l.ssje);
            q.bind(QStringLiteral("zmlb"), l.zmlb);
            // ixh counts from 1, so after the loop it equals the number of labour rows written; 0
            // means the order has none.
            q.bind(QStringLiteral("ixh"), ++ixh);
            q.exec();
        }
        // Example: doc.labour is empty, ixh stays 0, and one row is written with djh and nothing
        // else, its ixh null as well.
        if (ixh == 0) {
            // The header always gets its labour band.
            labourInsert();
            q.bind(QStringLiteral("wxmc"), QString());
            q.bind(QStringLiteral("bzmc"), QString());
            q.bind(QStringLiteral("gsje"), QVariant());
            q.bind(QStringLiteral("ssje"), QVariant());
            q.bind(QStringLiteral("zmlb"), QString());
            q.bind(QStringLiteral("ixh"), QVariant());
            q.exec();
        }

        // Parts numbering restarts at 1. An order without parts gets no placeholder row; the sdg4w
        // template covers that case.
        ixh = 0;
        for (const PartsLine &l : doc.parts) {
            q.setSql(QStringLiteral("insert into wx_pjckbdy(spbh,spmc,dw,sl,dj,je,zmlb,djh,ixh,xhgg)"));
            q.add(QStringLiteral(" values(:spbh,:spmc,:dw,:sl,:dj,:je,:zmlb,:djh,:ixh,:xhgg)"));
            q.bind(QStringLiteral("spbh"), l.spbh);
            q.bind(QStringLiteral("spmc"), l.spmc);
            q.bind(QStringLiteral("dw"), l.dw);
            q.bind(QStringLiteral("sl"), l.sl);
            q.bind(QStringLiteral("dj"), l.dj);
            q.bind(QStringLiteral("je"), l.je);
            q.bind(QStringLiteral("zmlb"), l.zmlb);
            q.bind(QStringLiteral("djh"), doc.djh);
            q.bind(QStringLiteral("ixh"), ++ixh);
            q.bind(QStringLiteral("xhgg"), l.xhgg);
            q.exec();
        }

        // The header row is written last. Only wxsj, jcsj, wgsj and drq go in converted; gmrq and
        // the other texts are written as they are.
        q.setSql(QStringLiteral("insert into wx_khwxbdy(djh,khmc,khdh,khdz,wxsj,jcsj,cx,cjh,cphm,fdjh,gmrq,xxlc,wgsj,czy,drq,gsje,pjje,zje,zjedx,wxlb,yhje,zjez,bzsm,bxxm,yjje)"));
        q.add(QStringLiteral(" values(:djh,:khmc,:khdh,:khdz,:wxsj,:jcsj,:cx,:cjh,:cphm,:fdjh,:gmrq,:xxlc,:wgsj,:czy,:drq,:gsje,:pjje,:zje,:zjedx,:wxlb,:yhje,:zjez,:bzsm,:bxxm,:yjje)"));
        q.bind(QStringLiteral("djh"), doc.djh);
        q.bind(QStringLiteral("khmc"), doc.khmc);
        q.bind(QStringLiteral("khdh"), doc.khdh);
        q.bind(QStringLiteral("khdz"), doc.khdz);
        q.bind(QStringLiteral("wxsj"), wxsj);
        q.bind(QStringLiteral("jcsj"), jcsj);
        q.bind(QStringLiteral("cx"), doc.cx);
        q.bind(QStringLiteral("cjh"), doc.cjh);
        q.bind(QStringLiteral("cphm"), doc.cphm);
        q.bind(QStringLiteral("fdjh"), doc.fdjh);
        q.bind(QStringLiteral("gmrq"), doc.gmrq);
        q.bind(QStringLiteral("xxlc"), doc.xxlc);
        q.bind(QStringLiteral("wgsj"), wgsj);
        q.bind(QStringLiteral("czy"), doc.czy);
        q.bind(QStringLiteral("drq"), drq);
        q.bind(QStringLiteral("gsje"), doc.gsje);
        q.bind(QStringLiteral("pjje"), doc.pjje);
        q.bind(QStringLiteral("zje"), doc.zje);
        q.bind(QStringLiteral("zjedx"), zjedx);
        q.bind(QStringLiteral("wxlb"), doc.wxlb);
        q.bind(QStringLiteral("yhje"), doc.yhje);
        q.bind(QStringLiteral("zjez"), doc.zjez);
        q.bind(QStringLiteral("bzsm"), doc.bzsm);
        q.bind(QStringLiteral("bxxm"), doc.bxxm);
        q.bind(QStringLiteral("yjje"), doc.yjje);
        q.exec();
    });
    // Closes qkh, qdd and qdd2 after the transaction, so the report reads the rows just written.
    closeDataSets(house, {"qkh", "qdd", "qdd2"});
    // The template follows doc.parts rather than the scratch count, so a stored order is printed
    // by its own stored lines.
    return doc.parts.isEmpty() ? kOrderTemplateNoParts : kOrderTemplate;
}

QString fillRepairPrintTables(Tdbhouse *house, const OrderHeader &h, const QString &czy)
{
    // The lines come from the scratch tables of the same house, read before any conversion or
    // write.
    return fillRepairPrintTables(house, h, czy, scratchLabourLines(house), scratchPartsLines(house));
}

// Header texts are copied as typed. The four amounts are parsed by amount, so an empty field is 0
// and a non-number throws DbError before fillOrderPrintTables is reached.
QString fillRepairPrintTables(Tdbhouse *house, const OrderHeader &h, const QString &czy, const QList<LabourLine> &labour,
                              const QList<PartsLine> &parts)
{
    OrderDocument doc;
    doc.djh = h.djh;
    doc.khmc = h.khmc;
    doc.khdh = h.khdh;
    doc.khdz = h.khdz;
    doc.cx = h.cx;
    doc.cjh = h.cjh;
    doc.cphm = h.cphm;
    doc.fdjh = h.fdjh;
    doc.gmrq = h.gmrq;
    doc.xxlc = h.xxlc;
    doc.czy = czy;
    doc.wxlb = h.wxlb;
    doc.bzsm = h.bzsm;
    doc.bxxm = h.bxxm;
    doc.drq = h.drq;
    doc.wxsj = h.wxsj;
    doc.jcsj = h.jcsj;
    doc.wgsj = h.wgsj;
    doc.zje = amount(h.zje, QStringLiteral("合计金额"));
    doc.yhje = amount(h.yhje, QStringLiteral("优惠金额"));
    doc.zjez = amount(h.zjez, QStringLiteral("优惠前金额"));
    doc.yjje = amount(h.yjje, QStringLiteral("预计费用"));
    // gsje and pjje are not taken from the header but summed from the lines: labour by ssje, parts
    // by je, then money::round. Example: ssje 50 and 30.5 with one part of je 140 gives gsje 80.5
    // and pjje 140.
    double gsje = 0, pjje = 0;
    for (const LabourLine &l : labour)
        gsje += l.ssje;
    for (const PartsLine &l : parts)
        pjje += l.je;
    doc.gsje = money::round(gsje);
    doc.pjje = money::round(pjje);
    doc.labour = labour;
    doc.parts = parts;
    return fillOrderPrintTables(house, doc);
}

// Lines are numbered from 1 in list order. An empty list gives empty text, and bxxm is then
// written empty.
QString approvalPartsText(const QList<PartsLine> &parts)
{
    QString text;
    int n = 0;
    for (const PartsLine &l : parts)
        text += QString::number(++n) + QLatin1Char('.') + l.spmc + QLatin1Char(' ') + dbv::number(l.sl) + l.dw
                + QLatin1Char('*') + dbv::number(l.dj) + QLatin1Char('=') + QString::number(l.je, 'f', 2)
                + QStringLiteral("\r\n");
    return text;
}

void fillApprovalPrintTable(Tdbhouse *house, const OrderDocument &doc, const QDate &printed)
{
    // drq is the one field that must hold a date. It and the parts text are made before the
    // transaction, so a bad date leaves x_spdyb as it was.
    const QVariant drq = requiredDate(doc.drq, QStringLiteral("填单日期"));
    const QString bxxm = approvalPartsText(doc.parts);

    house->transact([&] {
        Query &d = house->qdel();
        // Emptied first, so the table holds only the form being printed.
        d.setSql(QStringLiteral("delete from x_spdyb   "));
        d.exec();
        Query &q = house->qins();
        q.setSql(QStringLiteral("insert into x_spdyb(djh,drq,khmc,cphm,bxxm,yjje,sjje,gls,dyrq,bzsm1,bzsm2) "));
        q.add(QStringLiteral(" values(:djh,:drq,:khmc,:cphm,:bxxm,:yjje,:sjje,:gls,:dyrq,:bzsm1,:bzsm2)"));
        q.bind(QStringLiteral("djh"), doc.djh);
        q.bind(QStringLiteral("drq"), drq);
        q.bind(QStringLiteral("khmc"), doc.khmc);
        q.bind(QStringLiteral("cphm"), doc.cphm);
        q.bind(QStringLiteral("bxxm"), bxxm);
        q.bind(QStringLiteral("yjje"), doc.yjje);
        q.bind(QStringLiteral("sjje"), doc.zje);
        q.bind(QStringLiteral("gls"), doc.xxlc);
        // dyrq is the date handed in by the caller, not a date of the order.
        q.bind(QStringLiteral("dyrq"), dbv::date(printed));
        q.bind(QStringLiteral("bzsm1"), QString());
        q.bind(QStringLiteral("bzsm2"), QString());
        q.exec();
    });
    // Closes qkdst so the approval template reads the new row.
    closeDataSets(house, {"qkdst"});
}

void fillApprovalPrintTable(Tdbhouse *house, const OrderHeader &h, const QList<PartsLine> &parts, const QDate &printed)
{
    // Only the fields the approval form uses are set; the rest keep their defaults. Both amounts
    // are parsed before any write, so a non-number throws DbError and nothing is touched.
    OrderDocument doc;
    doc.djh = h.djh;
    doc.drq = h.drq;
    doc.khmc = h.khmc;
    doc.cphm = h.cphm;
    doc.xxlc = h.xxlc;
    doc.yjje = amount(h.yjje, QStringLiteral("预计费用"));
    doc.zje = amount(h.zje, QStringLiteral("合计金额"));
    doc.parts = parts;
    fillApprovalPrintTable(house, doc, printed);
}

} // namespace repair
