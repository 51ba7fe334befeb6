/*
 * Writes and searches the supplier table y_khmcb, with khmc treated as the key. save() and
 * importSheet() replace a name by deleting every row carrying it and then inserting one.
 * addIfAbsent() inserts only when no row has that name. Every write runs inside house->transact,
 * so a failing statement leaves the table as it was. search() opens the grid model in kSearchSlot.
 */
#include "suppliers.h"

#include "shell/dbware.h"
#include "shell/sqldialect.h"
#include "shell/xls.h"

namespace {

// Removes every row with this exact name, so duplicates collapse into the single row inserted
// after it.
void deleteByName(Tdbhouse *house, const QString &name)
{
    Query &d = house->qdel();
    d.setSql(QStringLiteral("delete from y_khmcb where khmc= :khmc  "));
    d.bind(QStringLiteral("khmc"), name);
    d.exec();
}

void insertSupplier(Tdbhouse *house, const SupplierRecord &s)
{
    Query &q = house->qins();
    q.setSql(QStringLiteral("insert into y_khmcb(khmc,khdz,lxdh,lxr )"));
    q.add(QStringLiteral(" values(:khmc,:khdz,:lxdh,:lxr )"));
    q.bind(QStringLiteral("khmc"), s.khmc);
    q.bind(QStringLiteral("khdz"), s.khdz);
    q.bind(QStringLiteral("lxdh"), s.lxdh);
    q.bind(QStringLiteral("lxr"), s.lxr);
    q.exec();
}

} // namespace

bool suppliers::save(Tdbhouse *house, const SupplierRecord &s)
{
    bool replaced = false;
    house->transact([&] {
        Query &q = house->qcx();
        q.setSql(QStringLiteral("select count(*) as expr1001 from y_khmcb where khmc= :khmc  "));
        q.bind(QStringLiteral("khmc"), s.khmc);
        q.open();
        // The count is taken before the delete, so the return value tells whether the name
        // existed.
        replaced = q.num(QStringLiteral("expr1001")) != 0;
        q.close();
        if (replaced)
            deleteByName(house, s.khmc);
        insertSupplier(house, s);
    });
    return replaced;
}

bool suppliers::addIfAbsent(Tdbhouse *house, const SupplierRecord &s)
{
    // A name of only spaces is refused, but the lookup below compares the untrimmed name, so "Acme
    // " and "Acme" are different suppliers.
    if (s.khmc.trimmed().isEmpty())
        return false;
    bool added = false;
    house->transact([&] {
        Query &q = house->qcx();
        q.setSql(QStringLiteral("select count(*) as expr1001 from y_khmcb where khmc= :khmc "));
        q.bind(QStringLiteral("khmc"), s.khmc);
        q.open();
        added = q.num(QStringLiteral("expr1001")) == 0;
        q.close();
        if (added)
            insertSupplier(house, s);
    });
    return added;
}

void suppliers::remove(Tdbhouse *house, const QVariant &iid)
{
    house->transact([&] {
        Query &d = house->qdel();
        d.setSql(QStringLiteral("delete from y_khmcb where iid= :iid "));
        d.bind(QStringLiteral("iid"), iid);
        d.exec();
    });
}

void suppliers::removeAll(Tdbhouse *house)
{
    house->transact([&] {
        Query &d = house->qdel();
        d.setSql(QStringLiteral("delete from y_khmcb "));
        d.exec();
    });
}

int suppliers::search(Tdbhouse *house, const QString &text)
{
    Query &q = house->q(kSearchSlot);
    // Both columns use the same contains pattern, so "138" matches any name or telephone
    // containing it.
    q.setSql(QStringLiteral("select khmc,lxdh,lxr,khdz,iid from y_khmcb where %1 or %2  ").arg(house->dialect().likeIfGiven(text, QStringLiteral("khmc"), QStringLiteral(":khmc")), house->dialect().likeIfGiven(text, QStringLiteral("lxdh"), QStringLiteral(":lxdh"))));
    const QString pattern = QLatin1Char('%') + text + QLatin1Char('%');
    if (!text.isEmpty()) {
        q.bind(QStringLiteral("khmc"), pattern);
        q.bind(QStringLiteral("lxdh"), pattern);
    }
    q.add(QStringLiteral(" order by khmc "));
    q.openModel();
    return q.modelRowCount();
}

int suppliers::importSheet(Tdbhouse *house, const XlsSheet &sheet, const std::function<void()> &step)
{
    int imported = 0;
    house->transact([&] {
        // The loop starts at row 1 to skip the heading; sheet.cell takes the column first, then
        // the row.
        for (int r = 1; r < sheet.rowCount(); ++r) {
            // The braces fill the fields in declaration order, khmc, lxdh, lxr, khdz, so sheet
            // columns A to D map to name, telephone, contact and address.
            SupplierRecord s{sheet.cell(0, r), sheet.cell(1, r), sheet.cell(2, r), sheet.cell(3, r)};
            // Nameless rows are skipped before step runs, so step runs once per counted import.
            if (s.khmc.isEmpty())
                continue;
            if (step)
                step();
            // A name repeated in the sheet is replaced by each later row: two rows named "X" count
            // 2 imported but leave one row holding the second row's data.
            deleteByName(house, s.khmc);
            insertSupplier(house, s);
            ++imported;
        }
    });
    return imported;
}
