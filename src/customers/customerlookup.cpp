// The customer lookup.
#include "customerlookup.h"

#include "shell/dbvalues.h"
#include "shell/dbware.h"
#include "shell/sqldialect.h"

#include <QSqlQueryModel>

namespace customers {

CustomerRow CustomerRow::from(const QSqlRecord &row)
{
    // A field the record lacks (an empty record: nothing chosen) reads as empty.
    const auto field = [&](const char *f) { return row.value(row.indexOf(QLatin1String(f))); };
    const auto text = [&](const char *f) { return dbv::text(field(f)); };
    return {field("iid"), text("khmc"), text("khdh"), text("khdz"), text("cph"),
            text("cx"),  text("cjh"), text("fdjh"), text("gmrq")};
}

namespace {
// Name, telephone or plate matching pattern (a LIKE pattern made of typed), by iid; nothing
// typed is no condition (no LIKE '%' tested on every customer).
void prepare(Query &q, Tdbhouse &house, const QString &typed, const QString &pattern)
{
    const SqlDialect &d = house.dialect();
    q.setSql(QStringLiteral("select * from wx_khmcb where %1 or %2 or %3  order by iid")
                 .arg(d.likeIfGiven(typed, QStringLiteral("khmc"), QStringLiteral(":khmc")),
                      d.likeIfGiven(typed, QStringLiteral("khdh"), QStringLiteral(":khdh")),
                      d.likeIfGiven(typed, QStringLiteral("cph"), QStringLiteral(":cph"))));
    if (typed.isEmpty())
        return;
    q.bind(QStringLiteral("khmc"), pattern);
    q.bind(QStringLiteral("khdh"), pattern);
    q.bind(QStringLiteral("cph"), pattern);
}

QString contains(const QString &text)
{
    return QLatin1Char('%') + text + QLatin1Char('%');
}
} // namespace

std::unique_ptr<QSqlQueryModel> lookup(Tdbhouse &house, const QString &text)
{
    Query q(QString(), &house);
    prepare(q, house, text, contains(text));
    return q.openGrid();
}

std::unique_ptr<QSqlQueryModel> lookupStarting(Tdbhouse &house, const QString &text)
{
    Query q(QString(), &house);
    prepare(q, house, text, text + QLatin1Char('%'));
    return q.openGrid();
}

} // namespace customers
