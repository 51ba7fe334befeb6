/*
 * Runs the stock queries over jf_kcb for the list window and the stock lookup, and writes an
 * opening-stock correction. search() fills the grid query in kSearchSlot and a totals query in the
 * house's sum slot, and both get their conditions from bindCondition, so the totals cover exactly
 * the grid's rows. lookup() fills kLookupSlot with a starts-with match, optionally narrowed to one
 * warehouse. setOpening() parses the typed quantity before opening a transaction, and only then
 * reads the cost and sets the level.
 */
#include "stocklevels.h"

#include "catalogue.h"
#include "shell/dbware.h"
#include "shell/money.h"
#include "shell/sqldialect.h"

#include <QSqlQueryModel>

namespace {
// Binds :spbh as a starts-with pattern and :spmc as a contains pattern, and only for non-empty
// text, the same condition the callers pass to likeIfGiven. For "A1" that gives "A1%" and "%A1%".
// It then appends the category filter.
void bindCondition(Query &q, const QString &text)
{
    if (!text.isEmpty()) {
        q.bind(QStringLiteral("spbh"), text + QLatin1Char('%'));
        q.bind(QStringLiteral("spmc"), QLatin1Char('%') + text + QLatin1Char('%'));
    }
    // Appended after the parenthesised or-group, so the category restriction applies to both the
    // number and the name alternative.
    q.add(QStringLiteral(" and lb= :lb "));
    q.bind(QStringLiteral("lb"), stock::kProduct);
}
} // namespace

int stock::search(Tdbhouse *house, const QString &text, double *totalQty, double *totalValue)
{
    Query &q = house->q(kSearchSlot);
    q.setSql(QStringLiteral("select spbh,spmc,xhgg,dw,kcsl,kcje,iid,lb from  jf_kcb where (%1 or %2 ) ").arg(house->dialect().likeIfGiven(text, QStringLiteral("spbh"), QStringLiteral(":spbh")), house->dialect().likeIfGiven(text, QStringLiteral("spmc"), QStringLiteral(":spmc"))));
    bindCondition(q, text);
    q.add(QStringLiteral(" order by spmc "));
    q.openModel();

    Query &s = house->qsum();
    s.setSql(QStringLiteral("select sum(kcsl) as expr1001,sum(kcje) as expr1002 from  jf_kcb where (%1 or %2 ) ").arg(house->dialect().likeIfGiven(text, QStringLiteral("spbh"), QStringLiteral(":spbh")), house->dialect().likeIfGiven(text, QStringLiteral("spmc"), QStringLiteral(":spmc"))));
    // The same binding as the grid query; if the two where-clauses drifted apart, the totals would
    // stop matching the listed rows.
    bindCondition(s, text);
    s.open();
    if (totalQty)
        *totalQty = s.num(QStringLiteral("expr1001"));
    if (totalValue)
        *totalValue = money::round(s.num(QStringLiteral("expr1002")));
    s.close();
    return q.modelRowCount();
}

int stock::lookup(Tdbhouse *house, const QString &text, const QString &warehouse)
{
    Query &q = house->q(kLookupSlot);
    q.setSql(QStringLiteral("select * from jf_kcb where (%1 or %2)  ").arg(house->dialect().likeIfGiven(text, QStringLiteral("spbh"), QStringLiteral(":spbh")), house->dialect().likeIfGiven(text, QStringLiteral("spmc"), QStringLiteral(":spmc"))));
    if (!text.isEmpty()) {
        q.bind(QStringLiteral("spbh"), text + QLatin1Char('%'));
        // Unlike search(), the name is bound as a starts-with pattern here, so "A1" finds names
        // beginning with A1 only.
        q.bind(QStringLiteral("spmc"), text + QLatin1Char('%'));
    }
    if (!warehouse.isEmpty()) {
        q.add(QStringLiteral(" and ckmc= :ckmc  "));
        q.bind(QStringLiteral("ckmc"), warehouse);
    }
    q.add(QStringLiteral(" and lb= :lb  "));
    q.bind(QStringLiteral("lb"), kProduct);
    q.add(QStringLiteral(" order by spmc  "));
    q.openModel();
    return q.modelRowCount();
}

bool stock::setOpening(Tdbhouse *house, const ItemKey &key, const QString &qtyText, QString *error)
{
    double qty = 0;
    // A bad quantity returns here, before any transaction is opened, so nothing is written.
    if (!catalogue::parsePrice(qtyText, false, &qty, error, QStringLiteral("库存数量")))
        return false;
    house->transact([&] {
        // The cost is read inside the transaction, and set() rounds the value: a quantity of 3 at
        // cost 12.5 stores 37.5.
        const double cost = stock::catalogueCost(house, key);
        stock::set(house, key, qty, qty * cost);
    });
    return true;
}
