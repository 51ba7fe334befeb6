/*
 * Handles stocktake records: looking up product stock rows into the qdckc slot, reading one row
 * back, searching records into qpdcx, and saving and deleting. stocktakeItemAt reads qdckc's
 * model, so it must follow a search that filled that slot. Saving validates the typed strings
 * before the transaction. Inside it, the code checks that the stock row exists, inserts the record
 * and sets the stock to the counted quantity at catalogue cost. Deleting reads the record, removes
 * it, and reverses its difference only when this call's delete actually removed a row.
 */
#include "stocktake.h"

#include "shell/dates.h"
#include "shell/dbvalues.h"
#include "shell/dbware.h"
#include "shell/money.h"
#include "shell/sqldialect.h"
#include "shell/utils.h"

namespace inventory {

namespace {
// The field name used both for parsing and in the negative-value message, so both messages name
// the same field.
const QString kCounted = QStringLiteral("盘点库存后实数量");

QString startsWith(const QString &text)
{
    return text + QLatin1Char('%');
}

} // namespace

int lookupStocktakeItems(Tdbhouse *house, const QString &text)
{
    Query &q = house->q(QStringLiteral("qdckc"));
    // Here the category filter sits inside the SQL text, so the :lb binding below is needed even
    // when text is empty.
    q.setSql(QStringLiteral("select * from jf_kcb where (%1 or %2  ) and lb= :lb   order by spmc ").arg(house->dialect().likeIfGiven(text, QStringLiteral("spbh"), QStringLiteral(":spbh")), house->dialect().likeIfGiven(text, QStringLiteral("spmc"), QStringLiteral(":spmc"))));
    if (!text.isEmpty()) {
        q.bind(QStringLiteral("spbh"), startsWith(text));
        q.bind(QStringLiteral("spmc"), QLatin1Char('%') + text + QLatin1Char('%'));
    }
    q.bind(QStringLiteral("lb"), stock::kProduct);
    q.openModel();
    return q.modelRowCount();
}

StocktakeItem stocktakeItemAt(Tdbhouse *house, int row)
{
    Query &q = house->q(QStringLiteral("qdckc"));
    // Reads one column of the model row as text, with no database round trip.
    const auto text = [&](const char *f) { return dbv::text(q.modelValue(row, QLatin1String(f))); };
    StocktakeItem item;
    item.key = {text("spbh"), text("spmc"), text("xhgg")};
    item.dw = text("dw");
    item.kcsl = dbv::toDouble(q.modelValue(row, QStringLiteral("kcsl")));
    return item;
}

QSqlQueryModel *stocktakes(Tdbhouse *house)
{
    // Returns the slot's model; the caller's view stays valid only until closeStocktakes() closes
    // that slot.
    return house->q(QStringLiteral("qpdcx")).model();
}

void closeStocktakes(Tdbhouse *house)
{
    house->q(QStringLiteral("qpdcx")).close();
}

int searchStocktakes(Tdbhouse *house, const QString &text, const QString &from, const QString &to)
{
    const QString rq0 = dates::optionalText(QStringLiteral("盘点日期从"), from);
    const QString rq1 = dates::optionalText(QStringLiteral("盘点日期到"), to);
    Query &q = house->q(QStringLiteral("qpdcx"));
    // The placeholders are named explicitly, so the spmc-first order here needs no matching order
    // in the binds below.
    q.setSql(QStringLiteral("select spbh,spmc,xhgg,dw,kcsl,pdsl,yksl,drq,bz,iid from jf_pdb where (%1 or %2 )").arg(house->dialect().likeIfGiven(text, QStringLiteral("spmc"), QStringLiteral(":spmc")), house->dialect().likeIfGiven(text, QStringLiteral("spbh"), QStringLiteral(":spbh"))));
    if (!text.isEmpty()) {
        // Both patterns are starts-with here, while the item lookup matches names by containment.
        q.bind(QStringLiteral("spmc"), startsWith(text));
        q.bind(QStringLiteral("spbh"), startsWith(text));
    }
    if (!rq0.isEmpty()) {
        q.add(QStringLiteral(" and drq>= :rq0 "));
        q.bind(QStringLiteral("rq0"), rq0);
    }
    if (!rq1.isEmpty()) {
        q.add(QStringLiteral(" and drq<= :rq1 "));
        q.bind(QStringLiteral("rq1"), rq1);
    }
    q.add(QStringLiteral(" order by  spmc,drq "));
    q.openModel();
    return q.modelRowCount();
}

qint64 saveStocktake(Tdbhouse *house, const StocktakeEntry &entry, const QDate &day)
{
    // These checks run before any transaction is opened, so a refused entry leaves nothing to roll
    // back.
    if (entry.key.spmc.isEmpty())
        throw DbError(QStringLiteral("名称不能为空！"));
    if (entry.pdsl.trimmed().isEmpty())
        throw DbError(QStringLiteral("盘点库存数量不能为空！"));
    // Without a lookup the book quantity is empty: refused, naming the field.
    const double kcsl = money::require(QStringLiteral("库存数量"), entry.kcsl, false);
    // Only the counted quantity must be non-negative; a negative book quantity is accepted as it
    // was looked up.
    const double pdsl = money::require(kCounted, entry.pdsl, false);
    if (pdsl < 0)
        throw DbError(kCounted + QStringLiteral("不能为负数：") + entry.pdsl.trimmed());
    // The difference of two typed decimals, without the binary noise of the subtraction.
    const double yksl = RoundToDecimals(6, pdsl - kcsl);
    qint64 iid = 0;
    house->transact([&] {
        // The stock is set absolutely below; a key without a stock row (a name edited after
        // the lookup) would leave a record whose stock never changed.
        if (!stock::hasRow(house, entry.key))
            throw DbError(QStringLiteral("库存中没有这个商品（编号：%1，名称：%2，规格：%3），盘点记录未保存！请用“>>>”重新查询选择商品。")
                              .arg(entry.key.spbh, entry.key.spmc, entry.key.xhgg));
        Query &q = house->qins();
        q.setSql(QStringLiteral("insert into jf_pdb(spmc,spbh,dw,kcsl,pdsl,yksl,bz,drq,ckmc,xhgg )"));
        q.add(QStringLiteral(" values(:spmc,:spbh,:dw,:kcsl,:pdsl,:yksl,:bz,:drq,:ckmc,:xhgg)"));
        stock::bindItemKey(q, entry.key);
        q.bind(QStringLiteral("dw"), entry.dw);
        q.bind(QStringLiteral("kcsl"), kcsl);
        q.bind(QStringLiteral("pdsl"), pdsl);
        q.bind(QStringLiteral("yksl"), yksl);
        // The remark is cut to its first 255 characters before binding.
        q.bind(QStringLiteral("bz"), entry.bz.left(255));
        q.bind(QStringLiteral("drq"), dbv::date(day));
        q.bind(QStringLiteral("ckmc"), QString(""));
        q.exec();
        // Read right after the insert, before catalogueCost and set run their own statements on
        // the house.
        iid = q.lastInsertId().toLongLong();
        const double cost = stock::catalogueCost(house, entry.key);
        // Valued at the current catalogue cost: 4 counted at cost 2.5 stores a value of 10.
        stock::set(house, entry.key, pdsl, money::round(pdsl * cost));
    });
    return iid;
}

void deleteStocktake(Tdbhouse *house, const QVariant &iid)
{
    house->transact([&] {
        Query &q = house->qcx();
        q.setSql(QStringLiteral("select spbh,spmc,xhgg,yksl from jf_pdb where iid= :iid "));
        q.bind(QStringLiteral("iid"), iid);
        q.open();
        // An iid that no longer exists returns without deleting anything or touching the stock.
        if (q.isEmpty()) {
            q.close();
            return;
        }
        const ItemKey key{q.str(QStringLiteral("spbh")), q.str(QStringLiteral("spmc")), q.str(QStringLiteral("xhgg"))};
        const double yksl = q.num(QStringLiteral("yksl"));
        q.close();
        // Deleted first: a second program deleting the same count at the same moment waits,
        // then finds it gone and takes nothing off the stock a second time.
        Query &d = house->qdel();
        d.setSql(QStringLiteral("delete from jf_pdb where iid= :iid "));
        d.bind(QStringLiteral("iid"), iid);
        d.exec();
        // Zero rows means another program removed the record between the read and this delete, and
        // that program has already reversed the stock.
        if (d.numRowsAffected() == 0)
            return;
        if (yksl != 0) {
            const double cost = stock::catalogueCost(house, key);
            // A record with difference 2 at a current cost of 3.5 calls change(-2, -7). The cost
            // is read now, so the value can differ from what the save set.
            stock::change(house, key, -yksl, money::round(-yksl * cost));
        }
    });
}

} // namespace inventory
