// Adding a product to the catalogue from a lookup.
#include "quickadd.h"

#include "inventory/stockrule.h"
#include "shell/dbvalues.h"
#include "shell/dbware.h"
#include "shell/utils.h"

namespace {
// Empty counts as 0; anything else must be a number.
bool numberOrZero(const QString &typed, double *out)
{
    if (typed.trimmed().isEmpty()) {
        *out = 0;
        return true;
    }
    return dbv::parseNumber(typed, out);
}
} // namespace

QuickAddResult addGoodsQuickly(Tdbhouse *house, const NewGoods &g, QString *message)
{
    if (g.spmc.isEmpty()) {
        *message = QStringLiteral("商品名称不能为空！");
        return QuickAddResult::NameMissing;
    }
    Query &c = house->qcx();
    c.setSql(QStringLiteral("select count(*) as expr1001 from jf_spmcb where spbh= :spbh and spmc= :spmc and xhgg= :xhgg  "));
    c.bind(QStringLiteral("spbh"), g.spbh);
    c.bind(QStringLiteral("spmc"), g.spmc);
    c.bind(QStringLiteral("xhgg"), g.xhgg);
    c.open();
    const bool exists = c.num(QStringLiteral("expr1001")) > 0;
    c.close();
    if (exists) {
        *message = QStringLiteral("存在相同记录,不能再保存！");
        return QuickAddResult::Duplicate;
    }

    double jhdj = 0, dj = 0, kcsl = 0;
    const struct {
        const QString &typed;
        double *value;
        const char *label;
    } fields[] = {{g.jhdj, &jhdj, "进货价"}, {g.dj, &dj, "销售价"}, {g.kcsl, &kcsl, "期初库存数量"}};
    for (const auto &f : fields)
        if (!numberOrZero(f.typed, f.value)) {
            *message = QStringLiteral("%1不是有效的数字：%2").arg(QString::fromUtf8(f.label), f.typed);
            return QuickAddResult::BadValue;
        }

    const ItemKey key{g.spbh, g.spmc, g.xhgg};
    house->transact([&] {
        Query &q = house->qins();
        q.setSql(QStringLiteral("insert into jf_spmcb(spbh,spmc,pyzjh,dw,jhdj,dj,jf,ckmc,xhgg,lb)"));
        q.add(QStringLiteral(" values(:spbh,:spmc,:pyzjh,:dw,:jhdj,:dj,:jf,:ckmc,:xhgg,:lb)"));
        q.bind(QStringLiteral("spbh"), g.spbh);
        q.bind(QStringLiteral("spmc"), g.spmc);
        q.bind(QStringLiteral("pyzjh"), PinyinInitials(g.spmc));
        q.bind(QStringLiteral("dw"), g.dw);
        q.bind(QStringLiteral("jhdj"), jhdj);
        q.bind(QStringLiteral("dj"), dj);
        q.bind(QStringLiteral("jf"), 0);
        q.bind(QStringLiteral("ckmc"), QStringLiteral(""));
        q.bind(QStringLiteral("xhgg"), g.xhgg);
        q.bind(QStringLiteral("lb"), stock::kProduct);
        q.exec();
        stock::createRow(house, key, g.dw, stock::kProduct, kcsl, kcsl * jhdj);
    });
    *message = QStringLiteral("数据保存成功！");
    return QuickAddResult::Saved;
}
