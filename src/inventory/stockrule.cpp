/*
 * Holds every statement that writes jf_kcb, matching rows on item number, name and model together,
 * plus the ordering and locking helpers that documents use around them. change() adds deltas
 * inside the SQL, set() writes absolute levels, and createRow, deleteRow and replaceRow manage
 * whole rows. Moves gathers a document's deltas and applies them sorted by keyBefore, and
 * lockItems takes named locks in that same order. The functions reuse named query slots of the
 * house; level and catalogueCost share "qxy" and close it before returning.
 */
#include "stockrule.h"

#include "shell/dbware.h"
#include "shell/money.h"
#include "shell/namedlock.h"

#include <algorithm>
#include <tuple>

// Every statement here matches on all three fields, so two items that differ only in model are
// separate stock rows.
void stock::bindItemKey(Query &q, const ItemKey &k)
{
    q.bind(QStringLiteral("spbh"), k.spbh);
    q.bind(QStringLiteral("spmc"), k.spmc);
    q.bind(QStringLiteral("xhgg"), k.xhgg);
}

namespace stock {

void change(Tdbhouse *house, const ItemKey &key, double dQty, double dValue, bool productsOnly)
{
    Query &q = house->q(QStringLiteral("qup"));
    // With productsOnly the extra lb condition leaves rows of category 服务类 untouched, even when
    // their key matches.
    if (productsOnly) {
        q.setSql(QStringLiteral("update jf_kcb set kcsl=round(kcsl+ :t0,6),kcje=round(kcje+ :t1,2) where spmc= :spmc and spbh= :spbh and xhgg= :xhgg "));
        q.add(QStringLiteral(" and lb= :lb "));
        q.bind(QStringLiteral("lb"), kProduct);
    } else {
        q.setSql(QStringLiteral("update jf_kcb set kcsl=round(kcsl+ :t0,6),kcje=round(kcje+ :t1,2) where spbh= :spbh and spmc= :spmc and xhgg= :xhgg "));
    }
    // The value is kept to the cent and the quantity to six decimals: the change is rounded, and
    // so is the new level (3 x 0.1 in and out again leaves 0, not 2.8e-17).
    q.bind(QStringLiteral("t0"), money::quantity(dQty));
    // The delta is rounded to the cent before binding, and the SQL rounds the new total again.
    q.bind(QStringLiteral("t1"), money::round(dValue));
    stock::bindItemKey(q, key);
    q.exec();
}

void set(Tdbhouse *house, const ItemKey &key, double qty, double value)
{
    Query &q = house->q(QStringLiteral("qup"));
    // No category condition: set() writes a matching row whatever its lb.
    q.setSql(QStringLiteral("update jf_kcb set kcsl= :sl,kcje= :je  where spmc= :spmc and spbh= :spbh  and xhgg= :xhgg "));
    q.bind(QStringLiteral("sl"), money::quantity(qty));
    q.bind(QStringLiteral("je"), money::round(value));
    stock::bindItemKey(q, key);
    q.exec();
}

double catalogueCost(Tdbhouse *house, const ItemKey &key)
{
    Query &q = house->q(QStringLiteral("qxy"));
    q.setSql(QStringLiteral("select jhdj from jf_spmcb where spbh= :spbh and spmc= :spmc and xhgg= :xhgg "));
    stock::bindItemKey(q, key);
    q.open();
    const double cost = q.num(QStringLiteral("jhdj"));
    q.close();
    return cost;
}

bool level(Tdbhouse *house, const ItemKey &key, double *qty, double *value)
{
    Query &q = house->q(QStringLiteral("qxy"));
    q.setSql(QStringLiteral("select kcsl, kcje from jf_kcb where spbh= :spbh and spmc= :spmc and xhgg= :xhgg "));
    stock::bindItemKey(q, key);
    q.open();
    const bool found = !q.isEmpty();
    if (qty)
        *qty = q.num(QStringLiteral("kcsl"));
    if (value)
        *value = q.num(QStringLiteral("kcje"));
    q.close();
    return found;
}

bool hasRow(Tdbhouse *house, const ItemKey &key)
{
    // Calls level with null outputs, so only the found flag is used.
    return level(house, key, nullptr, nullptr);
}

void createRow(Tdbhouse *house, const ItemKey &key, const QString &dw, const QString &lb, double qty, double value)
{
    Query &q = house->q(QStringLiteral("qins"));
    q.setSql(QStringLiteral("insert into jf_kcb(spbh,spmc,dw,kcsl,kcje,ckmc,xhgg,lb)"));
    q.add(QStringLiteral(" values(:spbh,:spmc,:dw,:kcsl,:kcje,:ckmc,:xhgg,:lb)"));
    stock::bindItemKey(q, key);
    q.bind(QStringLiteral("dw"), dw);
    q.bind(QStringLiteral("kcsl"), money::quantity(qty));
    q.bind(QStringLiteral("kcje"), money::round(value));
    // New rows always get an empty warehouse name.
    q.bind(QStringLiteral("ckmc"), QString(""));
    q.bind(QStringLiteral("lb"), lb);
    q.exec();
}

void deleteRow(Tdbhouse *house, const ItemKey &key)
{
    Query &q = house->q(QStringLiteral("qdel"));
    q.setSql(QStringLiteral("delete from jf_kcb where spbh= :spbh and spmc= :spmc and xhgg= :xhgg "));
    stock::bindItemKey(q, key);
    q.exec();
}

void replaceRow(Tdbhouse *house, const ItemKey &key, const QString &dw, const QString &lb, double qty, double value)
{
    // Delete and insert share one transaction, so a failing insert leaves the old row in place.
    house->transact([&] {
        deleteRow(house, key);
        createRow(house, key, dw, lb, qty, value);
    });
}

bool keyBefore(const ItemKey &a, const ItemKey &b)
{
    // std::tie compares lexicographically: number first, then name, then model. {"A","z",""} sorts
    // before {"B","a",""}.
    return std::tie(a.spbh, a.spmc, a.xhgg) < std::tie(b.spbh, b.spmc, b.xhgg);
}

void Moves::add(const ItemKey &key, double dQty, double dValue)
{
    m_moves.append({key, dQty, dValue});
}

void Moves::apply(Tdbhouse *house, bool productsOnly) const
{
    // The list is copied so apply() can stay const. stable_sort keeps two moves of the same key in
    // the order they were added.
    QList<Move> sorted = m_moves;
    std::stable_sort(sorted.begin(), sorted.end(), [](const Move &a, const Move &b) { return keyBefore(a.key, b.key); });
    for (const Move &m : sorted)
        change(house, m.key, m.dQty, m.dValue, productsOnly);
}

void lockItems(Tdbhouse *house, QList<ItemKey> keys)
{
    // The keys arrive by value, so sorting and deduplicating here never reorders the caller's
    // list.
    std::sort(keys.begin(), keys.end(), keyBefore);
    const auto same = [](const ItemKey &a, const ItemKey &b) { return !keyBefore(a, b) && !keyBefore(b, a); };
    // Equality is derived from keyBefore, so each distinct key is locked exactly once.
    keys.erase(std::unique(keys.begin(), keys.end(), same), keys.end());
    for (const ItemKey &k : keys)
        namedlock::take(*house, QStringLiteral("item\x01%1\x01%2\x01%3").arg(k.spbh, k.spmc, k.xhgg));
}

} // namespace stock
