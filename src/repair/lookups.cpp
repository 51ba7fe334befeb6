// Searches of the lookup dialogs.
#include "lookups.h"

#include "inventory/stockrule.h"
#include "shell/dbvalues.h"
#include "shell/dbware.h"
#include "shell/sqldialect.h"

#include <QSqlQueryModel>

namespace {
int rows(Query &q)
{
    q.openModel();
    return q.modelRowCount();
}

QString contains(const QString &text)
{
    return QLatin1Char('%') + text + QLatin1Char('%');
}

QString startsWith(const QString &text)
{
    return text + QLatin1Char('%');
}
} // namespace

namespace lookups {

int customers(Tdbhouse *house, const QString &text)
{
    Query &q = house->q(lookups::kCustomerSlot);
    const SqlDialect &d = house->dialect();
    q.setSql(QStringLiteral("select * from wx_khmcb where %1 or %2 or %3  order by iid")
                 .arg(d.like(QStringLiteral("khmc"), QStringLiteral(":khmc")), d.like(QStringLiteral("khdh"), QStringLiteral(":khdh")),
                      d.like(QStringLiteral("cph"), QStringLiteral(":cph"))));
    q.bind(QStringLiteral("khmc"), contains(text));
    q.bind(QStringLiteral("khdh"), contains(text));
    q.bind(QStringLiteral("cph"), contains(text));
    return rows(q);
}

int repairItems(Tdbhouse *house, const QString &text)
{
    Query &q = house->q(lookups::kRepairItemSlot);
    q.setSql(QStringLiteral("select * from wx_wxxmb where %1 order by wxmc ").arg(house->dialect().like(QStringLiteral("wxmc"), QStringLiteral(":wxmc"))));
    q.bind(QStringLiteral("wxmc"), contains(text));
    return rows(q);
}

namespace {
// The catalogue joined to its stock rows, matched on the typed text, in the given order.
int searchCatalogue(Tdbhouse *house, const QString &text, bool productsOnly, bool numberAnywhere, bool pinyinStartsWith,
                    const QString &orderBy)
{
    Query &q = house->q(lookups::kCatalogueSlot);
    q.setSql(QStringLiteral("select jf_spmcb.lb,jf_spmcb.dj,jf_spmcb.xhgg,jf_spmcb.spbh,jf_spmcb.spmc,jf_spmcb.dw,"
                            "jf_spmcb.jhdj,jf_spmcb.dj,jf_kcb.kcsl from jf_spmcb,jf_kcb where  "
                            "jf_spmcb.spbh=jf_kcb.spbh and  jf_spmcb.spmc=jf_kcb.spmc  "));
    const SqlDialect &d = house->dialect();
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
    q.bind(QStringLiteral("spbh"), numberAnywhere ? contains(text) : startsWith(text));
    q.bind(QStringLiteral("spmc"), contains(text));
    q.bind(QStringLiteral("pyzjh"), pinyinStartsWith ? startsWith(text) : contains(text));
    return rows(q);
}

const QString kByNumber = QStringLiteral(" order by jf_spmcb.spbh,jf_spmcb.spmc  ");
const QString kByName = QStringLiteral("order by jf_spmcb.spmc  ");
} // namespace

int catalogueItems(Tdbhouse *house, const QString &text, bool productsOnly, bool numberAnywhere, bool pinyinStartsWith)
{
    // The goods-in and issue lookups (products only) list by name; the editor's by number.
    return searchCatalogue(house, text, productsOnly, numberAnywhere, pinyinStartsWith, productsOnly ? kByName : kByNumber);
}

int stockedProducts(Tdbhouse *house, const QString &text, bool pinyinStartsWith)
{
    return searchCatalogue(house, text, true, false, pinyinStartsWith, kByNumber);
}

int repairOrders(Tdbhouse *house, const OrderFilter &f)
{
    Query &q = house->q(lookups::kOrderSlot);
    // A condition left empty is none: no LIKE '%' tested on every order, so the count of an
    // emptied search is the table's count, which the database takes from an index.
    if (f.customer.isEmpty()) {
        q.setSql(QStringLiteral("select * from wx_khwxb where 1=1 "));
    } else {
        q.setSql(QStringLiteral("select * from wx_khwxb where (%1 or %2 ) ")
                     .arg(house->dialect().like(QStringLiteral("khmc"), QStringLiteral(":khmc")),
                          house->dialect().like(QStringLiteral("khdh"), QStringLiteral(":khdh"))));
        q.bind(QStringLiteral("khmc"), startsWith(f.customer));
        q.bind(QStringLiteral("khdh"), startsWith(f.customer));
    }
    if (f.from.isValid()) {
        q.add(QStringLiteral(" and drq>= :rq0 "));
        q.bind(QStringLiteral("rq0"), dbv::date(f.from));
    }
    if (f.to.isValid()) {
        q.add(QStringLiteral(" and drq<= :rq1 "));
        q.bind(QStringLiteral("rq1"), dbv::date(f.to));
    }
    if (!f.plate.isEmpty()) {
        q.add(QStringLiteral(" and cphm= :cphm "));
        q.bind(QStringLiteral("cphm"), f.plate);
    }
    if (!f.djh.isEmpty()) {
        q.add(QStringLiteral(" and %1 ").arg(house->dialect().like(QStringLiteral("djh"), QStringLiteral(":djh"))));
        q.bind(QStringLiteral("djh"), startsWith(f.djh));
    }
    q.add(QStringLiteral(" order by djh,drq "));
    return rows(q);
}

int reportedItems(Tdbhouse *house, const QString &text)
{
    Query &q = house->q(lookups::kReportedItemSlot);
    q.setSql(QStringLiteral("select * from x_bxxmb where %1 order by bxxm ").arg(house->dialect().like(QStringLiteral("bxxm"), QStringLiteral(":bxxm"))));
    q.bind(QStringLiteral("bxxm"), contains(text));
    return rows(q);
}

void deleteReportedItem(Tdbhouse *house, qint64 iid)
{
    house->transact([&] {
        Query &q = house->qdel();
        q.setSql(QStringLiteral("delete from x_bxxmb where iid= :iid "));
        q.bind(QStringLiteral("iid"), iid);
        q.exec();
    });
}

QVariant resultValue(Tdbhouse *house, const QString &slot, int row, const QString &field)
{
    return house->q(slot).modelValue(row, field);
}

void closeResult(Tdbhouse *house, const QString &slot)
{
    house->q(slot).close();
}

} // namespace lookups
