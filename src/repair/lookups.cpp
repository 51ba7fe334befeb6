// Searches of the lookup dialogs.
#include "lookups.h"

#include "shell/dbvalues.h"
#include "shell/dbware.h"
#include "shell/sqldialect.h"

#include <QSqlQueryModel>

namespace {
// Turns "ab" into "%ab%", which matches ab anywhere in the value; an empty text gives "%%", which
// matches every non-null value.
QString contains(const QString &text)
{
    return QLatin1Char('%') + text + QLatin1Char('%');
}

// Turns "ab" into "ab%", which matches only values that begin with ab.
QString startsWith(const QString &text)
{
    return text + QLatin1Char('%');
}
} // namespace

namespace lookups {

std::unique_ptr<QSqlQueryModel> repairItems(Tdbhouse &house, const QString &text)
{
    Query q(QString(), &house);
    // The dialect builds the LIKE test of wxmc against :wxmc, and the bound pattern makes it a
    // contains match.
    q.setSql(QStringLiteral("select * from wx_wxxmb where %1 order by wxmc ").arg(house.dialect().like(QStringLiteral("wxmc"), QStringLiteral(":wxmc"))));
    q.bind(QStringLiteral("wxmc"), contains(text));
    return q.openGrid();
}

std::unique_ptr<QSqlQueryModel> repairOrders(Tdbhouse &house, const OrderFilter &f)
{
    Query q(QString(), &house);
    // A condition left empty is none: no LIKE '%' tested on every order, so the count of an
    // emptied search is the table's count, which the database takes from an index.
    if (f.customer.isEmpty()) {
        q.setSql(QStringLiteral("select * from wx_khwxb where 1=1 "));
    } else {
        // Name and telephone are tested against the same text, and an order matches when either
        // one begins with it.
        q.setSql(QStringLiteral("select * from wx_khwxb where (%1 or %2 ) ")
                     .arg(house.dialect().like(QStringLiteral("khmc"), QStringLiteral(":khmc")),
                          house.dialect().like(QStringLiteral("khdh"), QStringLiteral(":khdh"))));
        q.bind(QStringLiteral("khmc"), startsWith(f.customer));
        q.bind(QStringLiteral("khdh"), startsWith(f.customer));
    }
    // A default QDate is invalid, so an unset end of the range adds no condition; when both ends
    // are set, both bounds are inclusive.
    if (f.from.isValid()) {
        q.add(QStringLiteral(" and drq>= :rq0 "));
        q.bind(QStringLiteral("rq0"), dbv::date(f.from));
    }
    if (f.to.isValid()) {
        q.add(QStringLiteral(" and drq<= :rq1 "));
        q.bind(QStringLiteral("rq1"), dbv::date(f.to));
    }
    if (!f.plate.isEmpty()) {
        // The plate must equal the text exactly, unlike the customer and number conditions, which
        // match from the start.
        q.add(QStringLiteral(" and cphm= :cphm "));
        q.bind(QStringLiteral("cphm"), f.plate);
    }
    if (!f.djh.isEmpty()) {
        q.add(QStringLiteral(" and %1 ").arg(house.dialect().like(QStringLiteral("djh"), QStringLiteral(":djh"))));
        // The order number matches from its start: "WX1" finds every number that begins with WX1.
        q.bind(QStringLiteral("djh"), startsWith(f.djh));
    }
    // Rows come back sorted by order number, then by date.
    q.add(QStringLiteral(" order by djh,drq "));
    return q.openGrid();
}

std::unique_ptr<QSqlQueryModel> reportedItems(Tdbhouse &house, const QString &text)
{
    Query q(QString(), &house);
    q.setSql(QStringLiteral("select * from x_bxxmb where %1 order by bxxm ").arg(house.dialect().like(QStringLiteral("bxxm"), QStringLiteral(":bxxm"))));
    q.bind(QStringLiteral("bxxm"), contains(text));
    return q.openGrid();
}

void deleteReportedItem(Tdbhouse &house, qint64 iid)
{
    // The delete runs on house.qdel inside house.transact; an iid that no longer exists deletes
    // nothing.
    house.transact([&] {
        Query &q = house.qdel();
        q.setSql(QStringLiteral("delete from x_bxxmb where iid= :iid "));
        q.bind(QStringLiteral("iid"), iid);
        q.exec();
    });
}

} // namespace lookups
