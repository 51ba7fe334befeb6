/*
 * Rebuilds the x_llb profit table from four grouped statements, run in turn on the qcx query. Each
 * is filtered by the optional start-of-text search and the day range: labour lines, valid
 * repair-order part lines, valid warehouse issues, then order-header discounts. The first three
 * merge into one Row per customer name through Rows, and the fourth only reduces rows already
 * there. The rows are then rewritten into x_llb in one transact call, and openResult reads them
 * back for the grid. Progress is reported for each fetched row and each inserted row.
 */
#include "profit.h"

#include "queryops.h"
#include "shell/dates.h"
#include "shell/dbware.h"
#include "shell/money.h"
#include "shell/sqldialect.h"

#include <QHash>
#include <QList>
#include <QSqlQueryModel>

namespace profit {

namespace {

// llje ends as labour ssje plus each part line's sl·(dj − jhdj), minus yhje. The other fields keep
// the parts of that sum apart for their x_llb columns.
struct Row {
    QString khmc, khdh;
    double llje = 0, gsje = 0, gstcje = 0, pjxsje = 0, pjcbje = 0, yhje = 0;
};

// Rows by customer name in the order they were first met (that order becomes iid).
class Rows {
public:
    // The pointer points into m_rows and is good only until the next append may reallocate the
    // list, so callers use it at once.
    Row *find(const QString &khmc)
    {
        const auto it = m_index.constFind(khmc);
        return it == m_index.constEnd() ? nullptr : &m_rows[*it];
    }
    // Rows are keyed by name alone: a later row with the same khmc but another khdh adds to the
    // first row and keeps the first row's telephone.
    Row *findOrAdd(const QString &khmc, const QString &khdh)
    {
        if (Row *r = find(khmc))
            return r;
        m_index.insert(khmc, int(m_rows.size()));
        m_rows.append(Row{khmc, khdh});
        return &m_rows.last();
    }
    const QList<Row> &all() const { return m_rows; }

private:
    QList<Row> m_rows;
    QHash<QString, int> m_index;
};

// The rows whose day lies in the range (a stored date may carry a time).
void addDates(Query &q, const QString &rq0, const QString &rq1)
{
    dates::addDayRange(q, QStringLiteral("drq"), rq0, rq1);
}

// The text searched for, as the start of each column; nothing bound when it is empty (the
// statement then has no such condition: likeIfGiven).
void bindText(Query &q, const QStringList &columns, const QString &text)
{
    if (text.isEmpty())
        return;
    for (const QString &c : columns)
        q.bind(c, text + QLatin1Char('%'));
}

void step(const Progress &progress, int value, int max)
{
    if (progress)
        progress(value, max);
}

} // namespace

double rebuild(Tdbhouse *house, const QString &text, const QString &from, const QString &to, const Progress &progress)
{
    const QString rq0 = dates::optionalText(QStringLiteral("填单日期从"), from);
    const QString rq1 = dates::optionalText(QStringLiteral("填单日期到"), to);
    const QString notVoid = QStringLiteral("否");
    Rows rows;
    Query &q = house->qcx();

    // Labour.
    q.setSql(QStringLiteral("select khmc,khdh,sum(ssje) as expr1001,sum(tcje) as expr1002 from wx_gsmxb where (%1 or %2 ) ").arg(house->dialect().likeIfGiven(text, QStringLiteral("khmc"), QStringLiteral(":khmc")), house->dialect().likeIfGiven(text, QStringLiteral("khdh"), QStringLiteral(":khdh"))));
    bindText(q, {QStringLiteral("khmc"), QStringLiteral("khdh")}, text);
    addDates(q, rq0, rq1);
    q.add(QStringLiteral(" group by khmc,khdh order by khmc,khdh "));
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        Row *r = rows.findOrAdd(q.str(QStringLiteral("khmc")), q.str(QStringLiteral("khdh")));
        const double ssje = q.num(QStringLiteral("expr1001"));
        r->llje += ssje;
        r->gsje += ssje;
        r->gstcje += q.num(QStringLiteral("expr1002"));
        // Each statement restarts the bar: value is the row reached and max is that statement's
        // record count.
        step(progress, q.pos() + 1, q.recordCount());
    }
    q.close();

    // Parts on repair orders, valid lines only.
    q.setSql(QStringLiteral("select khmc,khdh, sum(sl*(dj-jhdj)) as expr1001,sum(jhdj*sl) as expr1002,sum(dj*sl) as expr1003 from wx_pjckb where (%1 or %2 ) ").arg(house->dialect().likeIfGiven(text, QStringLiteral("khmc"), QStringLiteral(":khmc")), house->dialect().likeIfGiven(text, QStringLiteral("khdh"), QStringLiteral(":khdh"))));
    bindText(q, {QStringLiteral("khmc"), QStringLiteral("khdh")}, text);
    addDates(q, rq0, rq1);
    q.add(QStringLiteral(" and sfzf= :sfzf "));
    q.bind(QStringLiteral("sfzf"), notVoid);
    q.add(QStringLiteral(" group by khmc,khdh order by khmc,khdh "));
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        Row *r = rows.findOrAdd(q.str(QStringLiteral("khmc")), q.str(QStringLiteral("khdh")));
        r->llje += q.num(QStringLiteral("expr1001"));
        r->pjxsje += q.num(QStringLiteral("expr1003"));
        r->pjcbje += q.num(QStringLiteral("expr1002"));
        step(progress, q.pos() + 1, q.recordCount());
    }
    q.close();

    // Parts issued from the warehouse: the recipient counts as the customer.
    q.setSql(QStringLiteral("select llr, sum(sl*(dj-jhdj)) as expr1001,sum(sl*jhdj) as expr1002,sum(sl*dj) as expr1003 from jf_ckmxb where %1  ").arg(house->dialect().likeIfGiven(text, QStringLiteral("llr"), QStringLiteral(":llr"))));
    bindText(q, {QStringLiteral("llr")}, text);
    addDates(q, rq0, rq1);
    q.add(QStringLiteral(" and sfzf= :sfzf "));
    q.bind(QStringLiteral("sfzf"), notVoid);
    q.add(QStringLiteral(" group by llr order by llr "));
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        Row *r = rows.findOrAdd(q.str(QStringLiteral("llr")), QString());
        r->llje += q.num(QStringLiteral("expr1001"));
        r->pjxsje += q.num(QStringLiteral("expr1003"));
        r->pjcbje += q.num(QStringLiteral("expr1002"));
        step(progress, q.pos() + 1, q.recordCount());
    }
    q.close();

    // Discounts, only for customers who already have a row.
    q.setSql(QStringLiteral("select khmc, sum(yhje) as expr1001 from wx_khwxb where ( %1 or %2 ) ").arg(house->dialect().likeIfGiven(text, QStringLiteral("khmc"), QStringLiteral(":khmc")), house->dialect().likeIfGiven(text, QStringLiteral("khdh"), QStringLiteral(":khdh"))));
    bindText(q, {QStringLiteral("khmc"), QStringLiteral("khdh")}, text);
    addDates(q, rq0, rq1);
    q.add(QStringLiteral(" group by khmc order by khmc "));
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        if (Row *r = rows.find(q.str(QStringLiteral("khmc")))) {
            const double yhje = q.num(QStringLiteral("expr1001"));
            r->llje -= yhje;
            r->yhje += yhje;
        }
        step(progress, q.pos() + 1, q.recordCount());
    }
    q.close();

    double total = 0;
    // The delete and every insert run in one transact call, so x_llb ends up holding only this
    // search's rows.
    house->transact([&] {
        Query &d = house->qdel();
        d.setSql(QStringLiteral("delete from x_llb "));
        d.exec();
        Query &ins = house->qins();
        ins.setSql(QStringLiteral("insert into x_llb(khmc,khdh,llje,pjxsje,gsje,pjcbje,zwxje,gstcje,yhje)"));
        ins.add(QStringLiteral(" values(:khmc,:khdh,:llje,:pjxsje,:gsje,:pjcbje,:zwxje,:gstcje,:yhje)"));
        const QList<Row> &all = rows.all();
        int n = 0;
        for (const Row &r : all) {
            step(progress, ++n, int(all.size()));
            if (r.khmc.isEmpty())
                continue; // rows without a customer name go
            ins.bind(QStringLiteral("khmc"), r.khmc);
            ins.bind(QStringLiteral("khdh"), r.khdh);
            ins.bind(QStringLiteral("llje"), money::round(r.llje));
            ins.bind(QStringLiteral("pjxsje"), money::round(r.pjxsje));
            ins.bind(QStringLiteral("gsje"), money::round(r.gsje));
            ins.bind(QStringLiteral("pjcbje"), money::round(r.pjcbje));
            // zwxje is parts sales plus labour, before discount and cost; for example, pjxsje 300
            // and gsje 200 give 500.
            ins.bind(QStringLiteral("zwxje"), money::round(r.pjxsje + r.gsje));
            ins.bind(QStringLiteral("gstcje"), money::round(r.gstcje));
            ins.bind(QStringLiteral("yhje"), money::round(r.yhje));
            ins.exec();
            // The total adds each inserted row's rounded llje, so it matches the sum of the llje
            // column shown; nameless rows are left out of it as well.
            total += money::round(r.llje);
        }
    });
    // A closing (0, 0) report, which llcx turns into an empty 0..1 bar.
    step(progress, 0, 0);
    return money::round(total);
}

std::unique_ptr<QSqlQueryModel> openResult(Tdbhouse &house)
{
    Query q(QString(), &house);
    // Read back in name-then-telephone order for the grid.
    q.setSql(QStringLiteral("select * from x_llb order by khmc,khdh "));
    return q.openGrid();
}

} // namespace profit
