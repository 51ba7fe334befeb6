/*
 * Takes a server lock by name through the dialect's lock statement, only inside a transaction; a
 * dialect without one skips it.
 */
#include "namedlock.h"

#include "dbware.h"
#include "sqldialect.h"

void namedlock::take(Tdbhouse &house, const QString &name)
{
    const QString sql = house.dialect().lockNameStatement();
    if (sql.isEmpty() || !house.inTransaction())
        return;
    Query &q = house.q(QStringLiteral("qlock"));
    q.setSql(sql);
    q.bind(QStringLiteral("name"), name);
    q.open();
    q.close();
}
