/*
 * Writes and reads the customer register through the house's named query slots. save counts the
 * rows with the same name and plate inside its own transaction, then updates or inserts. replace
 * deletes and reinserts under a named lock and uses the caller's transaction. importSheet calls
 * replace row by row inside one transaction. search leaves its result open in kSearchSlot for the
 * list window, and remove deletes by iid.
 */
#include "customerops.h"

#include "shell/dbware.h"
#include "shell/namedlock.h"
#include "shell/sqldialect.h"
#include "shell/utils.h"
#include "shell/xls.h"

namespace {

// These are the fields shared by insert and update. Name and plate are bound by each caller,
// because the update also uses them in its where clause.
void bindVehicle(Query &q, const CustomerRecord &c)
{
    q.bind(QStringLiteral("khdh"), c.khdh);
    q.bind(QStringLiteral("khdz"), c.khdz);
    q.bind(QStringLiteral("cx"), c.cx);
    q.bind(QStringLiteral("cjh"), c.cjh);
    q.bind(QStringLiteral("fdjh"), c.fdjh);
    q.bind(QStringLiteral("gmrq"), c.gmrq);
}

// The mnemonic is stored exactly as the record carries it, and czy is the operator passed in.
void insertCustomer(Tdbhouse *house, const CustomerRecord &c, const QString &czy)
{
    Query &q = house->qins();
    q.setSql(QStringLiteral("insert into wx_khmcb(khmc,pyzjh,khdh,khdz,cx,cph,cjh,fdjh,gmrq,czy)"));
    q.add(QStringLiteral(" values(:khmc,:pyzjh,:khdh,:khdz,:cx,:cph,:cjh,:fdjh,:gmrq,:czy )"));
    q.bind(QStringLiteral("khmc"), c.khmc);
    q.bind(QStringLiteral("pyzjh"), c.pyzjh);
    q.bind(QStringLiteral("cph"), c.cph);
    bindVehicle(q, c);
    q.bind(QStringLiteral("czy"), czy);
    q.exec();
}

} // namespace

CustomerSaveResult customers::save(Tdbhouse *house, const CustomerRecord &c, const QString &czy)
{
    CustomerSaveResult result = CustomerSaveResult::Inserted;
    house->transact([&] {
        Query &q = house->qcx();
        q.setSql(QStringLiteral("select count(*) as expr1001 from wx_khmcb where khmc= :khmc and cph= :cph "));
        q.bind(QStringLiteral("khmc"), c.khmc);
        q.bind(QStringLiteral("cph"), c.cph);
        q.open();
        // A count of zero leads to an insert. Any other count leads to one update that changes
        // every row with this name and plate.
        const bool exists = q.num(QStringLiteral("expr1001")) != 0;
        q.close();
        if (exists) {
            Query &u = house->qup();
            u.setSql(QStringLiteral("update wx_khmcb set khdh= :khdh,khdz= :khdz,cx= :cx,cjh= :cjh,fdjh= :fdjh,gmrq= :gmrq where khmc= :khmc and cph= :cph"));
            bindVehicle(u, c);
            u.bind(QStringLiteral("khmc"), c.khmc);
            u.bind(QStringLiteral("cph"), c.cph);
            u.exec();
            result = CustomerSaveResult::Updated;
        } else {
            insertCustomer(house, c, czy);
            result = CustomerSaveResult::Inserted;
        }
    });
    return result;
}

void customers::replace(Tdbhouse *house, const CustomerRecord &c, const QString &czy)
{
    // Two programs saving orders of the same customer and vehicle at once keep one register
    // row: the second waits for the first, then removes the row the first wrote.
    namedlock::take(*house, QStringLiteral("customer\x01%1\x01%2").arg(c.khmc, c.cph));
    Query &d = house->qdel();
    d.setSql(QStringLiteral("delete from wx_khmcb where khmc= :khmc and cph= :cph "));
    d.bind(QStringLiteral("khmc"), c.khmc);
    d.bind(QStringLiteral("cph"), c.cph);
    // Deleting every row for the pair before inserting means one row is left for it, however many
    // there were before.
    d.exec();
    insertCustomer(house, c, czy);
}

int customers::search(Tdbhouse *house, const QString &nameOrMnemonic, const QString &telephone)
{
    Query &q = house->q(kSearchSlot);
    q.setSql(QStringLiteral("select khmc,khdh,khdz,cx,cph,cjh,fdjh,gmrq,pyzjh,iid from wx_khmcb where (%1 or %2 ) ").arg(house->dialect().likeIfGiven(nameOrMnemonic, QStringLiteral("khmc"), QStringLiteral(":khmc")), house->dialect().likeIfGiven(nameOrMnemonic, QStringLiteral("pyzjh"), QStringLiteral(":pyzjh"))));
    const QString pattern = QLatin1Char('%') + nameOrMnemonic + QLatin1Char('%');
    if (!nameOrMnemonic.isEmpty()) {
        q.bind(QStringLiteral("khmc"), pattern);
        q.bind(QStringLiteral("pyzjh"), pattern);
    }
    if (!telephone.isEmpty()) {
        // The telephone must match exactly. Unlike the name, it gets no % pattern.
        q.add(QStringLiteral(" and khdh= :khdh "));
        q.bind(QStringLiteral("khdh"), telephone);
    }
    q.add(QStringLiteral(" order by khmc,cph "));
    q.openModel();
    return q.modelRowCount();
}

void customers::remove(Tdbhouse *house, const QVariant &iid)
{
    house->transact([&] {
        Query &q = house->qdel();
        q.setSql(QStringLiteral("delete from wx_khmcb where iid= :iid "));
        q.bind(QStringLiteral("iid"), iid);
        q.exec();
    });
}

int customers::importSheet(Tdbhouse *house, const XlsSheet &sheet, const QString &czy, const std::function<void()> &step)
{
    int imported = 0;
    house->transact([&] {
        // The loop starts at row 1, so the heading row 0 is never read as a customer.
        for (int row = 1; row < sheet.rowCount(); ++row) {
            CustomerRecord c;
            c.khmc = sheet.cell(0, row);
            if (c.khmc.isEmpty())
                continue;
            c.khdh = sheet.cell(1, row);
            c.khdz = sheet.cell(2, row);
            c.cx = sheet.cell(3, row);
            c.cph = sheet.cell(4, row);
            c.cjh = sheet.cell(5, row);
            c.fdjh = sheet.cell(6, row);
            c.gmrq = sheet.cell(7, row);
            // The sheet has no mnemonic column, so the mnemonic is derived from the name.
            c.pyzjh = PinyinInitials(c.khmc);
            // step is called before the row is written. A row whose replace throws has therefore
            // already advanced the caller's progress.
            if (step)
                step();
            // Each row takes its own named lock and delete and insert, all within the single
            // import transaction.
            customers::replace(house, c, czy);
            ++imported;
        }
    });
    return imported;
}
