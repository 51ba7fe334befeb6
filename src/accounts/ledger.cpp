#include "ledger.h"

#include "shell/dates.h"
#include "shell/dbvalues.h"
#include "shell/dbware.h"
#include "shell/docnumbers.h"
#include "shell/money.h"
#include "shell/sqldialect.h"

#include <QSqlQueryModel>

namespace accounts {

namespace {

// Owed amounts below half a cent round to 0.00: such a document owes nothing.
constexpr double kHalfCent = 0.005;

Ledger makeReceivables()
{
    Ledger l;
    l.header = QStringLiteral("wx_khwxb");
    l.party = QStringLiteral("khmc");
    l.phone = QStringLiteral("khdh");
    l.paid = QStringLiteral("fkje");
    l.owed = QStringLiteral("qkje");
    l.entries = QStringLiteral("x_hkb");
    l.link = QStringLiteral("qkdh");
    l.manual = QStringLiteral("sddh");
    l.entryColumns = QStringLiteral("zddh,qkdh,sddh,khmc,lxdh,zy,hkje,djrq,czy");
    l.entryOrder = QStringLiteral("zddh");
    l.kind = QStringLiteral("应收款");
    l.amountField = QStringLiteral("收款金额");
    l.entrySlot = QStringLiteral("qhkmxcx");
    l.number = &docnumbers::receipt;
    return l;
}

Ledger makePayables()
{
    Ledger l;
    l.header = QStringLiteral("y_rkhzb");
    l.party = QStringLiteral("gysmc");
    l.phone = QStringLiteral("lxdh");
    l.paid = QStringLiteral("yfkje");
    l.owed = QStringLiteral("wfkje");
    l.entries = QStringLiteral("y_hkb");
    l.link = QStringLiteral("djh");
    l.manual = QStringLiteral("sgdh");
    l.entryColumns = QStringLiteral("djh,zddh,sgdh,khmc,zy,hkje,lxdh,djrq,czy");
    l.entryOrder = QStringLiteral("djrq,zddh");
    l.kind = QStringLiteral("应付款");
    l.amountField = QStringLiteral("付款金额");
    // Its own slot: the receivables window may show its receipts at the same time.
    l.entrySlot = QStringLiteral("qyfmxcx");
    l.number = &docnumbers::payment;
    return l;
}

struct Header {
    bool found = false;
    double paid = 0;
    double owed = 0;
    QString party, phone;
    bool ticked = false;
};

Header readHeader(Tdbhouse *house, const Ledger &side, const QString &djh)
{
    Query &q = house->qcx();
    // Locked on a server until the transaction ends: the balance written back is this one moved
    // by the entry, never one another program's entry has moved meanwhile.
    q.setSql(QStringLiteral("select %1 as paid,%2 as owed,%3 as party,%4 as phone,sfxz from %5 where djh= :djh ")
                 .arg(side.paid, side.owed, side.party, side.phone, side.header)
             + (house->inTransaction() ? house->dialect().forUpdate() : QString()));
    q.bind(QStringLiteral("djh"), djh);
    q.open();
    Header h;
    h.found = !q.isEmpty();
    h.paid = q.num(QStringLiteral("paid"));
    h.owed = q.num(QStringLiteral("owed"));
    h.party = q.str(QStringLiteral("party"));
    h.phone = q.str(QStringLiteral("phone"));
    h.ticked = q.num(QStringLiteral("sfxz")) != 0;
    q.close();
    return h;
}

void writeBalance(Tdbhouse *house, const Ledger &side, const QString &djh, double paid, double owed)
{
    Query &q = house->qup();
    q.setSql(QStringLiteral("update %1 set %2= :paid,%3= :owed  where djh= :djh ").arg(side.header, side.paid, side.owed));
    q.bind(QStringLiteral("paid"), money::round(paid));
    q.bind(QStringLiteral("owed"), money::round(owed));
    q.bind(QStringLiteral("djh"), djh);
    q.exec();
}

void insertEntry(Tdbhouse *house, const Ledger &side, const QString &zddh, const QString &manual, const QString &djh,
                 const QString &summary, double amount, const QDate &date, const QString &czy, const QString &phone,
                 const QString &party)
{
    Query &q = house->qins();
    q.setSql(QStringLiteral("insert into %1(zddh,%2,%3,zy,hkje,djrq,czy,lxdh,khmc,bz )").arg(side.entries, side.manual, side.link));
    q.add(QStringLiteral(" values(:zddh,:manual,:link,:zy,:hkje,:djrq,:czy,:lxdh,:khmc,:bz)"));
    q.bind(QStringLiteral("zddh"), zddh);
    q.bind(QStringLiteral("manual"), manual);
    q.bind(QStringLiteral("link"), djh);
    q.bind(QStringLiteral("zy"), summary);
    q.bind(QStringLiteral("hkje"), money::round(amount));
    q.bind(QStringLiteral("djrq"), dbv::date(date));
    q.bind(QStringLiteral("czy"), czy);
    q.bind(QStringLiteral("lxdh"), phone);
    q.bind(QStringLiteral("khmc"), party);
    q.bind(QStringLiteral("bz"), side.kind);
    q.exec();
}

bool numberTaken(Tdbhouse *house, const Ledger &side, const QString &zddh)
{
    Query &q = house->qsum();
    q.setSql(QStringLiteral("select count(*) as expr1001 from %1 where zddh= :zddh ").arg(side.entries));
    q.bind(QStringLiteral("zddh"), zddh);
    q.open();
    const bool taken = q.num(QStringLiteral("expr1001")) > 0;
    q.close();
    return taken;
}

void keepSummary(Tdbhouse *house, const QString &summary)
{
    if (summary.trimmed().isEmpty())
        return;
    Query &q = house->qsum();
    q.setSql(QStringLiteral("select count(*) as expr1001 from x_zyb where zymc= :zymc "));
    q.bind(QStringLiteral("zymc"), summary);
    q.open();
    const bool known = q.num(QStringLiteral("expr1001")) > 0;
    q.close();
    if (known)
        return;
    Query &ins = house->qins();
    ins.setSql(QStringLiteral("insert into x_zyb(zymc) values(:zymc)"));
    ins.bind(QStringLiteral("zymc"), summary);
    ins.exec();
}


// The state condition on the owed column, to the cent.
void addStateCondition(Query &q, const QString &owed, Settled state)
{
    if (state == Settled::Cleared) {
        q.add(QStringLiteral(" and %1< :owedcut ").arg(owed));
        q.bind(QStringLiteral("owedcut"), kHalfCent);
    } else if (state == Settled::Open) {
        q.add(QStringLiteral(" and %1>= :owedcut ").arg(owed));
        q.bind(QStringLiteral("owedcut"), kHalfCent);
    }
}

// Orders whose day (the first ten characters of the stored date, which may carry a time) lies
// from rq0 to rq1. The day's own test cannot use the date index, so the range of stored dates
// it implies (rq0 <= drq < the day after rq1, exact for dates stored as text) is added for the
// index: always when `whole` (every row is read, an update or a count), and for a list shown
// in number order only over up to about a year, where reading the range and ordering it costs
// little; a longer list reads in number order and stops at a screen of rows.
// The conditions follow the statement's others with " and " (none before them: `first`).
void addOrderDays(Query &q, const QString &rq0, const QString &rq1, bool whole, bool first = false)
{
    q.add(QStringLiteral(" %1 substr(drq,1,10)>= :rq0 and substr(drq,1,10)<= :rq1 ").arg(first ? "" : "and"));
    q.bind(QStringLiteral("rq0"), rq0);
    q.bind(QStringLiteral("rq1"), rq1);
    const QDate from = QDate::fromString(rq0, Qt::ISODate), to = QDate::fromString(rq1, Qt::ISODate);
    if (rq0.size() != 10 || rq1.size() != 10 || !from.isValid() || !to.isValid())
        return;
    if (!whole && from.daysTo(to) > 400)
        return;
    q.add(QStringLiteral(" and drq>= :drq0 and drq< :drq1 "));
    q.bind(QStringLiteral("drq0"), rq0);
    q.bind(QStringLiteral("drq1"), dates::dayAfterText(rq1));
}

} // namespace

const Ledger &receivables()
{
    static const Ledger l = makeReceivables();
    return l;
}

const Ledger &payables()
{
    static const Ledger l = makePayables();
    return l;
}

QString addEntry(Tdbhouse *house, const Ledger &side, const EntryInput &in, const QString &czy, const QString &userid)
{
    const QString djh = in.djh.trimmed();
    if (djh.isEmpty())
        throw Refusal(QStringLiteral("欠款单号不能为空！"));
    if (in.party.trimmed().isEmpty())
        throw Refusal(QStringLiteral("客户名称单号不能为空！"));
    if (in.amount.trimmed().isEmpty())
        throw Refusal(QStringLiteral("还款金额不能为空！"));
    const double amount = money::round(money::require(side.amountField, in.amount, false));
    // An entry of nothing (0, or what rounds to 0.00) records no money and would only clutter
    // the document's entries.
    if (money::isZero(amount))
        throw Refusal(QStringLiteral("%1不能为0！").arg(side.amountField));
    const QDate date = dates::required(QStringLiteral("登记日期"), in.date);

    QString zddh = in.zddh.trimmed();
    house->transact([&] {
        const Header h = readHeader(house, side, djh);
        if (!h.found)
            throw Refusal(QStringLiteral("单据号为%1的单据不存在，不能登记！").arg(djh));
        // The number shown when the dialog opened may have been taken since: deleting by
        // number must never hit two entries, so a taken number is replaced by a fresh one.
        if (zddh.isEmpty() || numberTaken(house, side, zddh))
            zddh = side.number(house, userid, QDate::currentDate());
        insertEntry(house, side, zddh, in.manual, djh, in.summary, amount, date, czy, in.phone, in.party);
        writeBalance(house, side, djh, h.paid + amount, h.owed - amount);
        keepSummary(house, in.summary);
    });
    return zddh;
}

void deleteEntry(Tdbhouse *house, const Ledger &side, const QString &zddh)
{
    house->transact([&] {
        Query &q = house->qcx();
        q.setSql(QStringLiteral("select %1 as link,hkje from %2 where zddh= :zddh ").arg(side.link, side.entries));
        q.bind(QStringLiteral("zddh"), zddh);
        q.open();
        if (q.isEmpty()) {
            q.close();
            throw DbError(QStringLiteral("自动单号为%1的记录不存在！").arg(zddh));
        }
        const QString djh = q.str(QStringLiteral("link"));
        const double amount = q.num(QStringLiteral("hkje"));
        q.close();
        // The document's balance is locked first (as a save of the document locks it), then
        // the entry goes: on a server a second program deleting it at the same moment waits,
        // then finds it gone and moves no balance a second time.
        const Header h = readHeader(house, side, djh);
        Query &d = house->qdel();
        d.setSql(QStringLiteral("delete from %1 where zddh= :zddh ").arg(side.entries));
        d.bind(QStringLiteral("zddh"), zddh);
        d.exec();
        if (d.numRowsAffected() == 0)
            throw DbError(QStringLiteral("自动单号为%1的记录不存在！").arg(zddh));
        if (h.found)
            writeBalance(house, side, djh, h.paid - amount, h.owed + amount);
    });
}

namespace {
// The tick of a document by its number.
void setTick(Tdbhouse *house, const Ledger &side, const QString &djh, bool ticked)
{
    Query &q = house->qup();
    q.setSql(QStringLiteral("update %1 set sfxz= :t0 where djh= :djh ").arg(side.header));
    q.bind(QStringLiteral("t0"), ticked ? 1 : 0);
    q.bind(QStringLiteral("djh"), djh);
    q.exec();
}
} // namespace

int settleTicked(Tdbhouse *house, const Ledger &side, const QStringList &listed, const QString &czy,
                 const QString &userid, const QDate &today)
{
    int settled = 0;
    house->transact([&] {
        for (const QString &djh : listed) {
            const Header h = readHeader(house, side, djh);
            const double owed = money::round(h.owed);
            if (!h.found || !h.ticked || owed <= 0 || money::isZero(owed))
                continue;
            insertEntry(house, side, side.number(house, userid, today), QString(), djh, kBatchSummary, owed, today, czy,
                        h.phone, h.party);
            writeBalance(house, side, djh, h.paid + owed, 0);
            // What is settled is no longer ticked: a later batch must not find it chosen.
            setTick(house, side, djh, false);
            ++settled;
        }
    });
    return settled;
}

void setTick(Tdbhouse *house, const Ledger &side, qint64 iid, bool ticked)
{
    Query &q = house->qup();
    q.setSql(QStringLiteral("update %1 set sfxz= :t0 where iid= :iid ").arg(side.header));
    q.bind(QStringLiteral("t0"), ticked ? 1 : 0);
    q.bind(QStringLiteral("iid"), iid);
    q.exec();
}

Balance balanceOf(Tdbhouse *house, const Ledger &side, const QString &djh)
{
    const Header h = readHeader(house, side, djh);
    return {h.paid, h.owed};
}

QSqlQueryModel *openEntries(Tdbhouse *house, const Ledger &side, const QString &djh)
{
    Query &q = house->q(side.entrySlot);
    q.setSql(QStringLiteral("select %1 from %2 where %3= :djh ").arg(side.entryColumns, side.entries, side.link));
    q.add(QStringLiteral(" order by %1 ").arg(side.entryOrder));
    q.bind(QStringLiteral("djh"), djh);
    q.openModel();
    return q.model();
}

QSqlQueryModel *lookupSummaries(Tdbhouse *house, const QString &text)
{
    Query &q = house->q(accounts::kSummarySlot);
    q.setSql(QStringLiteral("select * from x_zyb where %1 order by zymc ").arg(house->dialect().likeIfGiven(text, QStringLiteral("zymc"), QStringLiteral(":zymc"))));
    if (!text.isEmpty())
        q.bind(QStringLiteral("zymc"), text + QLatin1Char('%'));
    q.openModel();
    return q.model();
}

void deleteSummary(Tdbhouse *house, qint64 iid)
{
    Query &q = house->qdel();
    q.setSql(QStringLiteral("delete from x_zyb where iid= :iid "));
    q.bind(QStringLiteral("iid"), iid);
    q.exec();
}

QSqlQueryModel *searchReceivables(Tdbhouse *house, const Search &s, bool clearTicks)
{
    const QString rq0 = dates::requiredText(QStringLiteral("日期从"), s.from);
    const QString rq1 = dates::requiredText(QStringLiteral("日期到"), s.to);
    if (clearTicks) {
        Query &u = house->qup();
        u.setSql(QStringLiteral("update wx_khwxb set sfxz= :t0 where "));
        u.bind(QStringLiteral("t0"), 0);
        addOrderDays(u, rq0, rq1, true, true);
        // Only rows still ticked: rewriting the unticked ones made every search a write to the
        // disk (a journal and a sync) when nothing was ticked.
        u.add(QStringLiteral(" and (sfxz is null or sfxz<> :t0) "));
        u.exec();
    }
    Query &q = house->q(QStringLiteral("qwxhz"));
    // A name left empty is no condition (no LIKE '%' tested on every order).
    q.setSql(QStringLiteral("select sfxz,djh,khmc,khdh,cphm,wxlb,zje,fkje,qkje,drq,czy,iid from wx_khwxb where %1 ").arg(house->dialect().likeIfGiven(s.party, QStringLiteral("khmc"), QStringLiteral(":khmc"))));
    if (!s.party.isEmpty())
        q.bind(QStringLiteral("khmc"), s.party + QLatin1Char('%'));
    if (!s.number.trimmed().isEmpty()) {
        q.add(QStringLiteral(" and djh= :djh "));
        q.bind(QStringLiteral("djh"), s.number.trimmed());
    }
    addOrderDays(q, rq0, rq1, false);
    addStateCondition(q, QStringLiteral("qkje"), s.state);
    q.add(QStringLiteral(" order by djh "));
    q.openModel();
    return q.model();
}

OrderLines openOrderLines(Tdbhouse *house, const QString &djh)
{
    Query &g = house->q(accounts::kOrderLabourSlot);
    g.setSql(QStringLiteral("select wxmc,bzmc,gsje,ssje,zmlb from wx_gsmxb where djh= :djh order by iid "));
    g.bind(QStringLiteral("djh"), djh);
    g.openModel();
    Query &p = house->q(accounts::kOrderPartsSlot);
    p.setSql(QStringLiteral("select spbh,spmc,xhgg,dw,sl,dj,je,zmlb from wx_pjckb where djh= :djh order by iid "));
    p.bind(QStringLiteral("djh"), djh);
    p.openModel();
    return {g.model(), p.model()};
}

OwedList openOwedByCustomer(Tdbhouse *house, const QString &name)
{
    Query &q = house->q(QStringLiteral("qzqk"));
    q.setSql(QStringLiteral("select khmc ,sum(qkje) as wfkje  from wx_khwxb where (%1 ) and qkje>= :wfkje ").arg(house->dialect().likeIfGiven(name, QStringLiteral("khmc"), QStringLiteral(":khmc"))));
    q.add(QStringLiteral(" group by khmc order by khmc"));
    if (!name.isEmpty())
        q.bind(QStringLiteral("khmc"), name + QLatin1Char('%'));
    q.bind(QStringLiteral("wfkje"), kHalfCent);
    q.openModel();
    Query &s = house->qsum();
    s.setSql(QStringLiteral("select sum(qkje) as wfkje  from wx_khwxb where (%1  ) and qkje>= :wfkje   ").arg(house->dialect().likeIfGiven(name, QStringLiteral("khmc"), QStringLiteral(":khmc"))));
    if (!name.isEmpty())
        s.bind(QStringLiteral("khmc"), name + QLatin1Char('%'));
    s.bind(QStringLiteral("wfkje"), kHalfCent);
    s.open();
    const double total = money::round(s.num(QStringLiteral("wfkje")));
    s.close();
    return {q.model(), total};
}

void closeReceivableLists(Tdbhouse *house)
{
    for (const char *n : {"qwxhz", "qhkmxcx", "qyskxm", "qyskpj", "qzqk"})
        house->q(QLatin1String(n)).close();
}

void closePayableLists(Tdbhouse *house)
{
    for (const char *n : {"qyfhz", "qyfmxcx", "qyfjhmx"})
        house->q(QLatin1String(n)).close();
}

PayableTotals searchPayables(Tdbhouse *house, const Search &s)
{
    const QString rq0 = dates::optionalText(QStringLiteral("日期从"), s.from);
    const QString rq1 = dates::optionalText(QStringLiteral("日期到"), s.to);
    auto conditions = [&](Query &q) {
        if (!s.party.isEmpty())
            q.bind(QStringLiteral("gysmc"), s.party + QLatin1Char('%'));
        if (!s.number.trimmed().isEmpty()) {
            q.add(QStringLiteral(" and %1 ").arg(house->dialect().like(QStringLiteral("djh"), QStringLiteral(":djh"))));
            q.bind(QStringLiteral("djh"), s.number.trimmed() + QLatin1Char('%'));
        }
        if (!rq0.isEmpty()) {
            q.add(QStringLiteral(" and substr(drq,1,10)>= :rq0 "));
            q.bind(QStringLiteral("rq0"), rq0);
        }
        if (!rq1.isEmpty()) {
            q.add(QStringLiteral(" and substr(drq,1,10)<= :rq1 "));
            q.bind(QStringLiteral("rq1"), rq1);
        }
        addStateCondition(q, QStringLiteral("wfkje"), s.state);
    };
    Query &q = house->q(QStringLiteral("qyfhz"));
    q.setSql(QStringLiteral("select sfxz,djh,gysmc,lxdh,zsl,zje,yfkje,wfkje,drq,czy,iid from y_rkhzb where (%1   ) ").arg(house->dialect().likeIfGiven(s.party, QStringLiteral("gysmc"), QStringLiteral(":gysmc"))));
    conditions(q);
    q.add(QStringLiteral(" order by djh "));
    q.openModel();

    PayableTotals t;
    t.model = q.model();
    t.rows = q.modelRowCount();
    Query &sum = house->qsum();
    sum.setSql(QStringLiteral("select sum(zsl) as expr1001,sum(zje) as expr1002,sum(yfkje) as expr1003,sum(wfkje) as expr1004 from y_rkhzb where (%1  ) ").arg(house->dialect().likeIfGiven(s.party, QStringLiteral("gysmc"), QStringLiteral(":gysmc"))));
    conditions(sum);
    sum.open();
    t.zsl = sum.num(QStringLiteral("expr1001"));
    t.zje = money::round(sum.num(QStringLiteral("expr1002")));
    t.yfkje = money::round(sum.num(QStringLiteral("expr1003")));
    t.wfkje = money::round(sum.num(QStringLiteral("expr1004")));
    sum.close();
    return t;
}

QSqlQueryModel *openGoodsInLines(Tdbhouse *house, const QString &djh)
{
    // Its own slot: the goods-in query window lists its documents in qjhcx at the same time.
    Query &q = house->q(QStringLiteral("qyfjhmx"));
    q.setSql(QStringLiteral("select gysmc,lxdh,djh,spbh,spmc,xhgg,dw,sl,dj,je,drq,czy from jf_jhb where djh= :djh order by iid  "));
    q.bind(QStringLiteral("djh"), djh);
    q.openModel();
    return q.model();
}

} // namespace accounts
