// The catalogue lookups.
#include "cataloguelookup.h"

#include "stockrule.h"
#include "shell/dbvalues.h"
#include "shell/dbware.h"
#include "shell/sqldialect.h"

#include <QSqlQueryModel>

namespace inventory {

// Reads each value by field name, so column order in the result does not matter. Text fields pass
// through dbv::text, while jhdj, dj and kcsl keep their stored variants.
CatalogueMatch CatalogueMatch::from(const QSqlRecord &row)
{
    // A field the record lacks reads as empty.
    const auto field = [&](const char *f) { return row.value(row.indexOf(QLatin1String(f))); };
    const auto text = [&](const char *f) { return dbv::text(field(f)); };
    return {text("spbh"), text("spmc"), text("xhgg"), text("lb"), text("dw"), field("jhdj"), field("dj"), field("kcsl")};
}

namespace {
// Puts % on both sides for a LIKE match anywhere, while startsWith appends one for a prefix match.
// Empty text gives "%%" or "%", which match every non-null value.
QString contains(const QString &text)
{
    return QLatin1Char('%') + text + QLatin1Char('%');
}

QString startsWith(const QString &text)
{
    return text + QLatin1Char('%');
}

// The catalogue joined to its stock rows, matched on the typed text, in the given order.
std::unique_ptr<QSqlQueryModel> searchCatalogue(Tdbhouse &house, const QString &text, bool productsOnly, bool numberAnywhere,
                                                bool pinyinStartsWith, const QString &orderBy)
{
    // A local Query rather than one of the house's named slots; openGrid hands its model to the
    // caller.
    Query q(QString(), &house);
    // The join leaves out any catalogue item without a stock row of the same number, name and
    // model.
    q.setSql(QStringLiteral("select jf_spmcb.lb,jf_spmcb.dj,jf_spmcb.xhgg,jf_spmcb.spbh,jf_spmcb.spmc,jf_spmcb.dw,"
                            "jf_spmcb.jhdj,jf_spmcb.dj,jf_kcb.kcsl from jf_spmcb,jf_kcb where  "
                            "jf_spmcb.spbh=jf_kcb.spbh and  jf_spmcb.spmc=jf_kcb.spmc  "));
    const SqlDialect &d = house.dialect();
    // Number, name and pinyin are ORed, and all three parameters are bound even when the text is
    // empty.
    const QString match = QStringLiteral("  and  jf_spmcb.xhgg=jf_kcb.xhgg  and (%1 or %2 or %3 ) ")
                              .arg(d.like(QStringLiteral("jf_spmcb.spbh"), QStringLiteral(":spbh")),
                                   d.like(QStringLiteral("jf_spmcb.spmc"), QStringLiteral(":spmc")),
                                   d.like(QStringLiteral("jf_spmcb.pyzjh"), QStringLiteral(":pyzjh")));
    if (productsOnly) {
        q.add(match + QStringLiteral("and jf_spmcb.lb= :lb ") + orderBy);
        q.bind(QStringLiteral("lb"), stock::kProduct);
    } else {
        q.add(match + orderBy);
    }
    // For text "12" with the defaults, number "1203" matches but "A1234" does not, unless
    // numberAnywhere is set or its name or pinyin contains "12".
    q.bind(QStringLiteral("spbh"), numberAnywhere ? contains(text) : startsWith(text));
    q.bind(QStringLiteral("spmc"), contains(text));
    q.bind(QStringLiteral("pyzjh"), pinyinStartsWith ? startsWith(text) : contains(text));
    return q.openGrid();
}

const QString kByNumber = QStringLiteral(" order by jf_spmcb.spbh,jf_spmcb.spmc  ");
const QString kByName = QStringLiteral("order by jf_spmcb.spmc  ");
} // namespace

// Products only are ordered by name, all categories by number, then name.
std::unique_ptr<QSqlQueryModel> catalogueItems(Tdbhouse &house, const QString &text, bool productsOnly, bool numberAnywhere,
                                               bool pinyinStartsWith)
{
    // The goods-in and issue lookups (products only) list by name; the editor's by number.
    return searchCatalogue(house, text, productsOnly, numberAnywhere, pinyinStartsWith, productsOnly ? kByName : kByNumber);
}

// Always products only, ordered by number, then name, unlike catalogueItems, which lists products
// by name. The number is always a prefix match.
std::unique_ptr<QSqlQueryModel> stockedProducts(Tdbhouse &house, const QString &text, bool pinyinStartsWith)
{
    return searchCatalogue(house, text, true, false, pinyinStartsWith, kByNumber);
}

} // namespace inventory
