/*
 * Reads and writes the exchange-goods table jf_spmcbd through named queries of a Tdbhouse.
 * searchExchangeGoods opens the list query qspcx, exchangeGoods reads it and closeExchangeGoods
 * releases it, so the model only means something between a search and the close. Adding and
 * changing first pass the typed good through convert, which throws Refusal before any statement
 * runs. Deletion goes by iid alone.
 */
#include "exchangegoods.h"

#include "shell/dbware.h"
#include "shell/money.h"
#include "shell/sqldialect.h"

namespace inventory {

namespace {
struct Numbers {
    double dj = 0;
    double jf = 0;
};

// The typed price and points; an empty field is 0.
Numbers convert(const ExchangeGood &good)
{
    // The checks run in order: name, then price, then points. The first bad field is the one
    // reported.
    if (good.spmc.isEmpty())
        throw Refusal(QStringLiteral("商品名称不能为空！"));
    const auto field = [](const QString &caption, const QString &text) {
        const double v = money::require(caption, text);
        if (v < 0)
            throw Refusal(caption + QStringLiteral("不能为负数：") + text.trimmed());
        return v;
    };
    Numbers n;
    // Only the price goes through money::price; the points are kept as converted.
    n.dj = money::price(field(QStringLiteral("单价"), good.dj));
    n.jf = field(QStringLiteral("兑换需积分数"), good.jf);
    return n;
}
} // namespace

int searchExchangeGoods(Tdbhouse *house, const QString &text)
{
    Query &q = house->q(QStringLiteral("qspcx"));
    q.setSql(QStringLiteral("select spmc,pyzjh,dj,jf,iid from jf_spmcbd where %1 or %2 order by spmc ").arg(house->dialect().likeIfGiven(text, QStringLiteral("spmc"), QStringLiteral(":spmc")), house->dialect().likeIfGiven(text, QStringLiteral("pyzjh"), QStringLiteral(":pyzjh"))));
    // With text "ab", both placeholders get "ab%", a prefix match on name or on mnemonic. With
    // empty text nothing is bound.
    if (!text.isEmpty()) {
        q.bind(QStringLiteral("spmc"), text + QLatin1Char('%'));
        q.bind(QStringLiteral("pyzjh"), text + QLatin1Char('%'));
    }
    q.openModel();
    return q.modelRowCount();
}

QSqlQueryModel *exchangeGoods(Tdbhouse *house)
{
    return house->q(QStringLiteral("qspcx")).model();
}

void closeExchangeGoods(Tdbhouse *house)
{
    house->q(QStringLiteral("qspcx")).close();
}

void addExchangeGood(Tdbhouse *house, const ExchangeGood &good)
{
    const Numbers n = convert(good);
    // The delete and the insert share one transaction, so a good added under an existing name
    // replaces those rows instead of adding a duplicate.
    house->transact([&] {
        Query &d = house->qdel();
        d.setSql(QStringLiteral("delete from jf_spmcbd where spmc= :spmc "));
        d.bind(QStringLiteral("spmc"), good.spmc);
        d.exec();
        house->qins().insertRow(QStringLiteral("jf_spmcbd"), {{QStringLiteral("spmc"), good.spmc},
                                                             {QStringLiteral("pyzjh"), good.pyzjh},
                                                             {QStringLiteral("dj"), n.dj},
                                                             {QStringLiteral("jf"), n.jf}});
    });
}

void changeExchangeGood(Tdbhouse *house, const ExchangeGood &good)
{
    const Numbers n = convert(good);
    Query &q = house->qup();
    // The where clause matches by name; the name and mnemonic themselves are never changed here.
    q.setSql(QStringLiteral("update jf_spmcbd set dj= :dj,jf= :jf where spmc= :spmc "));
    q.bind(QStringLiteral("dj"), n.dj);
    q.bind(QStringLiteral("jf"), n.jf);
    q.bind(QStringLiteral("spmc"), good.spmc);
    q.exec();
}

void deleteExchangeGood(Tdbhouse *house, const QVariant &iid)
{
    Query &q = house->qdel();
    q.setSql(QStringLiteral("delete from jf_spmcbd where iid= :iid "));
    q.bind(QStringLiteral("iid"), iid);
    q.exec();
}

} // namespace inventory
