/*
 * Reads and writes the employee table jf_ygb through the shared Tdbhouse. searchEmployees opens
 * the named query qygcx and leaves it open, so employees() can hand that query's model to a grid
 * until closeEmployees() releases it; search must come first. Saving deletes every row with the
 * employee's name before inserting one row, so the name behaves as a key. Deleting and listing
 * names use the house's shared delete and lookup queries within a single call.
 */
#include "employees.h"

#include "shell/dbware.h"
#include "shell/sqldialect.h"

namespace customers {

int searchEmployees(Tdbhouse *house, const QString &nameText, const QString &contact)
{
    Query &q = house->q(QStringLiteral("qygcx"));
    q.setSql(QStringLiteral("select ygxm,pyzjh,lxdh,bzsm,iid from jf_ygb where  (%1 or %2 )").arg(house->dialect().likeIfGiven(nameText, QStringLiteral("ygxm"), QStringLiteral(":ygxm")), house->dialect().likeIfGiven(nameText, QStringLiteral("pyzjh"), QStringLiteral(":pyzjh"))));
    // Both parameters are bound only when a name was typed, each with a trailing % so the text
    // matches as a prefix: typing 张 binds 张%.
    if (!nameText.isEmpty()) {
        q.bind(QStringLiteral("ygxm"), nameText + QLatin1Char('%'));
        q.bind(QStringLiteral("pyzjh"), nameText + QLatin1Char('%'));
    }
    if (!contact.isEmpty()) {
        // The contact test is appended after the closing parenthesis, so it is ANDed with the
        // name-or-mnemonic test and must match exactly.
        q.add(QStringLiteral(" and lxdh= :lxdh "));
        q.bind(QStringLiteral("lxdh"), contact);
    }
    // The ordering is appended last because SQL needs it after every condition, including the
    // optional contact clause.
    q.add(QStringLiteral(" order by iid "));
    q.openModel();
    return q.modelRowCount();
}

QSqlQueryModel *employees(Tdbhouse *house)
{
    // Returns a useful model only after searchEmployees has opened qygcx.
    return house->q(QStringLiteral("qygcx")).model();
}

void closeEmployees(Tdbhouse *house)
{
    house->q(QStringLiteral("qygcx")).close();
}

void saveEmployee(Tdbhouse *house, const Employee &e)
{
    // A name of spaces alone is no name: the list would show an empty row nobody can find.
    if (e.ygxm.trimmed().isEmpty())
        throw Refusal(QStringLiteral("员工姓名不能为空！"));
    house->transact([&] {
        Query &d = house->qdel();
        // Deleting by name first means that saving 李明 when two 李明 rows exist leaves exactly one.
        d.setSql(QStringLiteral("delete from jf_ygb where ygxm= :ygxm "));
        d.bind(QStringLiteral("ygxm"), e.ygxm);
        d.exec();
        house->qins().insertRow(QStringLiteral("jf_ygb"), {{QStringLiteral("ygxm"), e.ygxm},
                                                          {QStringLiteral("pyzjh"), e.pyzjh},
                                                          {QStringLiteral("lxdh"), e.lxdh},
                                                          {QStringLiteral("bzsm"), e.bzsm}});
    });
}

void deleteEmployee(Tdbhouse *house, const QVariant &iid)
{
    Query &q = house->qdel();
    q.setSql(QStringLiteral("delete from jf_ygb where iid= :iid "));
    q.bind(QStringLiteral("iid"), iid);
    q.exec();
}

} // namespace customers

QStringList customers::employeeNames(Tdbhouse *house)
{
    Query &q = house->qcx();
    q.setSql(QStringLiteral("select ygxm from jf_ygb order by iid "));
    q.open();
    QStringList names;
    for (q.first(); !q.eof(); q.next())
        names << q.str(QStringLiteral("ygxm"));
    // Closing frees the shared lookup query for its next caller.
    q.close();
    return names;
}
