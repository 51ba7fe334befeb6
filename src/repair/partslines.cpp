/*
 * Keeps the parts lines of the order being edited in one table model over wx_pjckbbd per
 * connection. Before any row is updated or inserted, the beforeUpdate and beforeInsert hooks
 * rewrite its amount through amountOf. After a successful submit, the sums of quantity and amount
 * over the whole table are read back with a query and sent through totalsChanged. partsLines
 * returns the model stored on the connection under one name and creates it when none is there.
 */
#include "partslines.h"

#include "shell/dbvalues.h"
#include "shell/dbware.h"
#include "shell/money.h"

#include <QSqlRecord>

namespace {
const QString kModelName = QStringLiteral("qwxpjbd");

// A stored number cell: null stays invalid; a number read from text must be one.
bool numberOf(const QVariant &v, double *out)
{
    // A null or blank cell counts as the number 0, so a line that names a part but has no price is
    // written with amount 0.
    if (v.isNull() || v.toString().trimmed().isEmpty()) {
        *out = 0;
        return true;
    }
    return dbv::parseNumber(v.toString(), out);
}
} // namespace

PartsLinesModel::PartsLinesModel(Tdbhouse *house, QObject *parent) : QSqlTableModel(parent, house->db()), m_house(house)
{
    setTable(QStringLiteral("wx_pjckbbd"));
    // With OnRowChange, edits are held in the model and written once the current row changes or
    // submit is called.
    setEditStrategy(QSqlTableModel::OnRowChange);
    setSort(0, Qt::AscendingOrder);
    connect(this, &QSqlTableModel::beforeUpdate, this, [this](int, QSqlRecord &rec) { computeAmount(rec); });
    connect(this, &QSqlTableModel::beforeInsert, this, [this](QSqlRecord &rec) { computeAmount(rec); });
}

QVariant PartsLinesModel::amountOf(const QVariant &name, const QVariant &qty, const QVariant &price, const QVariant &typed)
{
    const bool hasName = !name.isNull() && !name.toString().isEmpty();
    double sl = 0, dj = 0;
    const bool qtyOk = numberOf(qty, &sl);
    // A quantity that parses to exactly 0 counts as none. A nameless line with quantity 0 keeps
    // its typed amount, while a nameless line with quantity 2 and price 3.456 gets 6.91.
    const bool hasQty = !qty.isNull() && !qty.toString().trimmed().isEmpty() && !(qtyOk && sl == 0);
    if (!hasName && !hasQty)
        return typed;
    if (!qtyOk || !numberOf(price, &dj))
        return typed;
    return money::round(sl * dj);
}

void PartsLinesModel::computeAmount(QSqlRecord &rec)
{
    const int i = rec.indexOf(QStringLiteral("je"));
    if (i < 0)
        return;
    const QVariant je = amountOf(rec.value(QStringLiteral("spmc")), rec.value(QStringLiteral("sl")),
                                 rec.value(QStringLiteral("dj")), rec.value(i));
    rec.setValue(i, je);
    // Marking the field generated puts the computed amount into the statement even when the
    // operator never edited that cell.
    rec.setGenerated(i, true);
}

bool PartsLinesModel::submit()
{
    const bool ok = QSqlTableModel::submit();
    if (ok) {
        double sl = 0, je = 0;
        // The sums are taken from the whole table, not just the row just written, so they also
        // cover lines written by other paths.
        totals(m_house, &sl, &je);
        emit totalsChanged(sl, je);
    }
    return ok;
}

void PartsLinesModel::totals(Tdbhouse *house, double *sl, double *je)
{
    Query &q = house->q(QStringLiteral("qsumbd"));
    q.setSql(QStringLiteral("select sum(sl) as expr1001 ,sum(je) as expr1002 from wx_pjckbbd "));
    q.open();
    *sl = q.num(QStringLiteral("expr1001"));
    *je = money::round(q.num(QStringLiteral("expr1002")));
    q.close();
}

namespace repair {
PartsLinesModel *partsLines(Tdbhouse *house)
{
    // A model already held by the connection is reused, so every caller edits the same lines and
    // sees the same totals.
    if (auto *m = qobject_cast<PartsLinesModel *>(house->connectionObject(kModelName)))
        return m;
    auto *m = new PartsLinesModel(house);
    house->setConnectionObject(kModelName, m);
    return m;
}
} // namespace repair
