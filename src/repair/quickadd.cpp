// Adding a product to the catalogue from a lookup.
#include "quickadd.h"

#include "inventory/catalogue.h"
#include "shell/money.h"

QuickAddResult addGoodsQuickly(Tdbhouse *house, const NewGoods &g, QString *message)
{
    if (g.spmc.isEmpty()) {
        *message = QStringLiteral("商品名称不能为空！");
        return QuickAddResult::NameMissing;
    }
    // The duplicate check on number, name and model runs before any field is parsed, so a
    // duplicate is reported even when a price is malformed.
    const ItemKey key{g.spbh, g.spmc, g.xhgg};
    if (catalogue::hasItem(house, key)) {
        *message = QStringLiteral("存在相同记录,不能再保存！");
        return QuickAddResult::Duplicate;
    }

    CatalogueItem item{key, g.dw, 0, 0, stock::kProduct};
    double kcsl = 0;
    // Each typed text is paired with the value it fills and the label for the refusal message. An
    // empty text counts as 0; any other parse failure stops at that field, and nothing is written.
    const struct {
        const QString &typed;
        double *value;
        const char *label;
    } fields[] = {{g.jhdj, &item.jhdj, "进货价"}, {g.dj, &item.dj, "销售价"}, {g.kcsl, &kcsl, "期初库存数量"}};
    for (const auto &f : fields) {
        const money::Parse p = money::parse(f.typed, f.value);
        if (p == money::Parse::Empty)
            *f.value = 0;
        else if (p != money::Parse::Ok) {
            *message = money::refusal(QString::fromUtf8(f.label), f.typed, p);
            return QuickAddResult::BadValue;
        }
    }

    // catalogue::add can still answer Duplicate, and that answer is reported the same way as the
    // earlier check.
    if (catalogue::add(house, item, kcsl) == CatalogueAddResult::Duplicate) {
        *message = QStringLiteral("存在相同记录,不能再保存！");
        return QuickAddResult::Duplicate;
    }
    *message = QStringLiteral("数据保存成功！");
    return QuickAddResult::Saved;
}
