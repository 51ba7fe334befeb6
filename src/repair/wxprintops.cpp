#include "wxprintops.h"

#include "shell/dates.h"
#include "shell/dbvalues.h"
#include "shell/dbware.h"
#include "shell/utils.h"

namespace repair {

namespace {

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
    if (text.trimmed().isEmpty())
        return 0;
    double v = 0;
    if (!dbv::parseNumber(text.trimmed(), &v))
        throw DbError(QStringLiteral("%1不是有效的数字：%2").arg(field, text));
    return v;
}

QVariant requiredDate(const QString &text, const QString &field)
{
    const QVariant v = printDate(text, field);
    if (v.isNull())
        throw DbError(QStringLiteral("%1不能为空！").arg(field));
    return v;
}

// The print data sets read their rows again once their query objects are closed.
void closeDataSets(Tdbhouse *house, std::initializer_list<const char *> names)
{
    for (const char *n : names)
        house->q(QString::fromLatin1(n)).close();
}

} // namespace

int scratchLabourCount(Tdbhouse *house)
{
    return countOf(house, QStringLiteral("select count(*) as expr1001 from wx_gsmxbbd "));
}

int scratchPartsCount(Tdbhouse *house)
{
    return countOf(house, QStringLiteral("select count(*) as expr1001 from wx_pjckbbd "));
}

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
    if (d == QDate(1899, 12, 30))
        return QVariant();
    return dbv::date(d);
}

QString fillRepairPrintTables(Tdbhouse *house, const OrderHeader &h, const QString &czy)
{
    // Every value converted before the first write.
    const QVariant drq = requiredDate(h.drq, QStringLiteral("填单日期"));
    const QVariant wxsj = printDate(h.wxsj, QStringLiteral("维修时间"));
    const QVariant jcsj = printDate(h.jcsj, QStringLiteral("承诺交车时间"));
    const QVariant wgsj = printDate(h.wgsj, QStringLiteral("完工时间"));
    const double zje = amount(h.zje, QStringLiteral("合计金额"));
    const double yhje = amount(h.yhje, QStringLiteral("优惠金额"));
    const double zjez = amount(h.zjez, QStringLiteral("优惠前金额"));
    // The capitals follow the total exactly as the field shows it.
    const QString zjedx = AmountInCapitals(h.zje.trimmed().isEmpty() ? QStringLiteral("0") : h.zje.trimmed());
    const double gsje = scratchLabourSum(house);
    const double pjje = scratchPartsSum(house);

    Query &lab = house->q(QStringLiteral("qcxbd"));
    lab.setSql(QStringLiteral("select * from wx_gsmxbbd  order by iid "));
    lab.open();
    Query &parts = house->q(QStringLiteral("qsumbd"));
    parts.setSql(QStringLiteral("select * from wx_pjckbbd  order by iid "));
    parts.open();

    house->transact([&] {
        Query &d = house->qdel();
        for (const char *sql : {"delete from wx_khwxbdy ", "delete from wx_gsmxbdy ", "delete from wx_pjckbdy "}) {
            d.setSql(QString::fromLatin1(sql));
            d.exec();
        }

        Query &q = house->qins();
        const auto labourInsert = [&q] {
            q.setSql(QStringLiteral("insert into wx_gsmxbdy(djh,wxmc,bzmc,gsje,ssje,zmlb,ixh)"));
            q.add(QStringLiteral(" values(:djh,:wxmc,:bzmc,:gsje,:ssje,:zmlb,:ixh)"));
        };
        int ixh = 0;
        for (lab.first(); !lab.eof(); lab.next()) {
            labourInsert();
            q.bind(QStringLiteral("djh"), h.djh);
            q.bind(QStringLiteral("wxmc"), lab.str(QStringLiteral("wxmc")));
            q.bind(QStringLiteral("bzmc"), lab.str(QStringLiteral("bzmc")));
            q.bind(QStringLiteral("gsje"), lab.value(QStringLiteral("gsje")));
            q.bind(QStringLiteral("ssje"), lab.value(QStringLiteral("ssje")));
            q.bind(QStringLiteral("zmlb"), lab.str(QStringLiteral("zmlb")));
            q.bind(QStringLiteral("ixh"), ++ixh);
            q.exec();
        }
        if (ixh == 0) {
            // The header always gets its labour band.
            labourInsert();
            q.bind(QStringLiteral("djh"), h.djh);
            q.bind(QStringLiteral("wxmc"), QString());
            q.bind(QStringLiteral("bzmc"), QString());
            q.bind(QStringLiteral("gsje"), QVariant());
            q.bind(QStringLiteral("ssje"), QVariant());
            q.bind(QStringLiteral("zmlb"), QString());
            q.bind(QStringLiteral("ixh"), QVariant());
            q.exec();
        }

        ixh = 0;
        for (parts.first(); !parts.eof(); parts.next()) {
            q.setSql(QStringLiteral("insert into wx_pjckbdy(spbh,spmc,dw,sl,dj,je,zmlb,djh,ixh,xhgg)"));
            q.add(QStringLiteral(" values(:spbh,:spmc,:dw,:sl,:dj,:je,:zmlb,:djh,:ixh,:xhgg)"));
            q.bind(QStringLiteral("spbh"), parts.str(QStringLiteral("spbh")));
            q.bind(QStringLiteral("spmc"), parts.str(QStringLiteral("spmc")));
            q.bind(QStringLiteral("dw"), parts.str(QStringLiteral("dw")));
            q.bind(QStringLiteral("sl"), parts.value(QStringLiteral("sl")));
            q.bind(QStringLiteral("dj"), parts.value(QStringLiteral("dj")));
            q.bind(QStringLiteral("je"), parts.value(QStringLiteral("je")));
            q.bind(QStringLiteral("zmlb"), parts.str(QStringLiteral("zmlb")));
            q.bind(QStringLiteral("djh"), h.djh);
            q.bind(QStringLiteral("ixh"), ++ixh);
            q.bind(QStringLiteral("xhgg"), parts.str(QStringLiteral("xhgg")));
            q.exec();
        }

        q.setSql(QStringLiteral("insert into wx_khwxbdy(djh,khmc,khdh,khdz,wxsj,jcsj,cx,cjh,cphm,fdjh,gmrq,xxlc,wgsj,czy,drq,gsje,pjje,zje,zjedx,wxlb,yhje,zjez,bzsm)"));
        q.add(QStringLiteral(" values(:djh,:khmc,:khdh,:khdz,:wxsj,:jcsj,:cx,:cjh,:cphm,:fdjh,:gmrq,:xxlc,:wgsj,:czy,:drq,:gsje,:pjje,:zje,:zjedx,:wxlb,:yhje,:zjez,:bzsm)"));
        q.bind(QStringLiteral("djh"), h.djh);
        q.bind(QStringLiteral("khmc"), h.khmc);
        q.bind(QStringLiteral("khdh"), h.khdh);
        q.bind(QStringLiteral("khdz"), h.khdz);
        q.bind(QStringLiteral("wxsj"), wxsj);
        q.bind(QStringLiteral("jcsj"), jcsj);
        q.bind(QStringLiteral("cx"), h.cx);
        q.bind(QStringLiteral("cjh"), h.cjh);
        q.bind(QStringLiteral("cphm"), h.cphm);
        q.bind(QStringLiteral("fdjh"), h.fdjh);
        q.bind(QStringLiteral("gmrq"), h.gmrq);
        q.bind(QStringLiteral("xxlc"), h.xxlc);
        q.bind(QStringLiteral("wgsj"), wgsj);
        q.bind(QStringLiteral("czy"), czy);
        q.bind(QStringLiteral("drq"), drq);
        q.bind(QStringLiteral("gsje"), gsje);
        q.bind(QStringLiteral("pjje"), pjje);
        q.bind(QStringLiteral("zje"), zje);
        q.bind(QStringLiteral("zjedx"), zjedx);
        q.bind(QStringLiteral("wxlb"), h.wxlb);
        q.bind(QStringLiteral("yhje"), yhje);
        q.bind(QStringLiteral("zjez"), zjez);
        q.bind(QStringLiteral("bzsm"), h.bzsm);
        q.exec();
    });
    lab.close();
    parts.close();
    closeDataSets(house, {"qkh", "qdd", "qdd2"});
    return orderTemplateFor(house);
}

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

void fillApprovalPrintTable(Tdbhouse *house, const OrderHeader &h, const QList<PartsLine> &parts, const QDate &printed)
{
    const QVariant drq = requiredDate(h.drq, QStringLiteral("填单日期"));
    const double yjje = amount(h.yjje, QStringLiteral("预计费用"));
    const double sjje = amount(h.zje, QStringLiteral("合计金额"));
    const QString bxxm = approvalPartsText(parts);

    house->transact([&] {
        Query &d = house->qdel();
        d.setSql(QStringLiteral("delete from x_spdyb   "));
        d.exec();
        Query &q = house->qins();
        q.setSql(QStringLiteral("insert into x_spdyb(djh,drq,khmc,cphm,bxxm,yjje,sjje,gls,dyrq,bzsm1,bzsm2) "));
        q.add(QStringLiteral(" values(:djh,:drq,:khmc,:cphm,:bxxm,:yjje,:sjje,:gls,:dyrq,:bzsm1,:bzsm2)"));
        q.bind(QStringLiteral("djh"), h.djh);
        q.bind(QStringLiteral("drq"), drq);
        q.bind(QStringLiteral("khmc"), h.khmc);
        q.bind(QStringLiteral("cphm"), h.cphm);
        q.bind(QStringLiteral("bxxm"), bxxm);
        q.bind(QStringLiteral("yjje"), yjje);
        q.bind(QStringLiteral("sjje"), sjje);
        q.bind(QStringLiteral("gls"), h.xxlc);
        q.bind(QStringLiteral("dyrq"), dbv::date(printed));
        q.bind(QStringLiteral("bzsm1"), QString());
        q.bind(QStringLiteral("bzsm2"), QString());
        q.exec();
    });
    closeDataSets(house, {"qkdst"});
}

} // namespace repair
