/*
 * Supplies report rows from two kinds of source. The session's print data sets are cached as
 * DataSetInfo entries and rebuilt when the session's generation counter changes; a file-local
 * lookup finds an entry by name, ignoring case. MemorySource keeps rows per data set with
 * lower-cased field names and a field list that keeps each name's first spelling; master and link
 * come from its own declarations first and the standard list second. SessionSource takes rows from
 * the data session for standard sets only, and reads column names from the set's table.
 */
#include "report/reportdata.h"

#include "shell/dbware.h"

#include <QSqlField>
#include <QSqlRecord>

namespace rpt {

const QList<DataSetInfo> &standardDataSets()
{
    // Built from the session's print data sets, again whenever a room registers more.
    static QList<DataSetInfo> sets;
    static int generation = -1;
    // The cached list is returned until the session's counter differs from the one it was built
    // at.
    if (generation == Tdbhouse::printDataSetsGeneration())
        return sets;
    generation = Tdbhouse::printDataSetsGeneration();
    sets = [] {
        QList<DataSetInfo> out;
        const QList<PrintDataSet> &ps = Tdbhouse::printDataSets();
        for (const PrintDataSet &p : ps) {
            DataSetInfo i;
            i.name = p.reportName;
            i.link = p.link;
            // The master is recorded by the report name of the set whose dataSet matches p.master;
            // if several sets match, the last one wins.
            for (const PrintDataSet &m : ps)
                if (!p.master.isEmpty() && m.dataSet == p.master)
                    i.master = m.reportName;
            // The table is the first word after the first lower-case " from " in the SQL. Example:
            // "select a, b from orders where x" gives "orders".
            i.table = p.sql.section(QStringLiteral(" from "), 1).trimmed().section(QLatin1Char(' '), 0, 0);
            out << i;
        }
        return out;
    }();
    return sets;
}

// Returns a pointer into the static list, which is valid only until a counter change rebuilds that
// list.
static const DataSetInfo *standard(const QString &name)
{
    for (const DataSetInfo &i : standardDataSets())
        if (i.name.compare(name, Qt::CaseInsensitive) == 0)
            return &i;
    return nullptr;
}

static bool sameValue(const QVariant &a, const QVariant &b)
{
    // A null value equals only another null. Other values are compared as strings, so 5 and "5"
    // count as equal.
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    return a.toString() == b.toString();
}

void MemorySource::declare(const QString &dataSet, const QString &master, const QString &link)
{
    // Declaring the same set again replaces its master and link.
    m_links.insert(dataSet, {master, link});
}

void MemorySource::add(const QString &dataSet, const QVariantList &namesAndValues)
{
    Row r;
    // Names and values are taken in pairs, so a trailing name with no value is ignored. Row keys
    // are lower-cased, while the field list keeps the name as first given.
    for (int i = 0; i + 1 < namesAndValues.size(); i += 2)
        r.insert(namesAndValues.at(i).toString().toLower(), namesAndValues.at(i + 1));
    QStringList &f = m_fields[dataSet];
    for (int i = 0; i + 1 < namesAndValues.size(); i += 2)
        if (!f.contains(namesAndValues.at(i).toString(), Qt::CaseInsensitive))
            f << namesAndValues.at(i).toString();
    m_rows[dataSet] << r;
}

void MemorySource::addRow(const QString &dataSet, const Row &row)
{
    QStringList &f = m_fields[dataSet];
    for (auto it = row.begin(); it != row.end(); ++it)
        if (!f.contains(it.key(), Qt::CaseInsensitive))
            f << it.key();
    // Keys are lower-cased to match lookups; of two keys that differ only in case, the one
    // iterated last wins.
    Row lower;
    for (auto it = row.begin(); it != row.end(); ++it)
        lower.insert(it.key().toLower(), it.value());
    m_rows[dataSet] << lower;
}

QString MemorySource::masterOf(const QString &dataSet) const
{
    // Declared links take precedence over the standard list.
    if (m_links.contains(dataSet))
        return m_links.value(dataSet).first;
    const DataSetInfo *s = standard(dataSet);
    return s ? s->master : QString();
}

QString MemorySource::linkOf(const QString &dataSet) const
{
    if (m_links.contains(dataSet))
        return m_links.value(dataSet).second;
    const DataSetInfo *s = standard(dataSet);
    return s ? s->link : QString();
}

QList<Row> MemorySource::rows(const QString &dataSet, const QVariant &linkValue)
{
    const QList<Row> all = m_rows.value(dataSet);
    // The link is lower-cased to match the row keys. A set without a master or without a link
    // returns all its rows and ignores linkValue.
    const QString link = linkOf(dataSet).toLower();
    if (masterOf(dataSet).isEmpty() || link.isEmpty())
        return all;
    QList<Row> out;
    for (const Row &r : all)
        if (sameValue(r.value(link), linkValue))
            out << r;
    return out;
}

QStringList MemorySource::fields(const QString &dataSet)
{
    return m_fields.value(dataSet);
}

QStringList MemorySource::dataSets() const
{
    // Standard sets come first, then sets with rows, then declared sets. The duplicate check is
    // case-sensitive.
    QStringList out;
    for (const DataSetInfo &i : standardDataSets())
        out << i.name;
    for (auto it = m_rows.begin(); it != m_rows.end(); ++it)
        if (!out.contains(it.key()))
            out << it.key();
    for (auto it = m_links.begin(); it != m_links.end(); ++it)
        if (!out.contains(it.key()))
            out << it.key();
    return out;
}

QString SessionSource::masterOf(const QString &dataSet) const
{
    const DataSetInfo *s = standard(dataSet);
    return s ? s->master : QString();
}

QString SessionSource::linkOf(const QString &dataSet) const
{
    const DataSetInfo *s = standard(dataSet);
    return s ? s->link : QString();
}

QList<Row> SessionSource::rows(const QString &dataSet, const QVariant &linkValue)
{
    // A set that is not in the standard list gives no rows.
    if (!standard(dataSet))
        return {};
    QList<Row> out;
    // The session is asked by the standard list's spelling of the name.
    for (const QSqlRecord &rec : m_house->printRows(standard(dataSet)->name, linkValue)) {
        Row r;
        for (int i = 0; i < rec.count(); ++i)
            r.insert(rec.fieldName(i).toLower(), rec.value(i));
        out << r;
    }
    return out;
}

QStringList SessionSource::fields(const QString &dataSet)
{
    const DataSetInfo *s = standard(dataSet);
    // An unknown set or a closed session gives no fields.
    if (!s || !m_house->isOpen())
        return {};
    // Column names come from the database record of the set's table.
    const QSqlRecord rec = m_house->db().record(s->table);
    QStringList out;
    for (int i = 0; i < rec.count(); ++i)
        out << rec.fieldName(i);
    return out;
}

QStringList SessionSource::dataSets() const
{
    QStringList out;
    for (const DataSetInfo &i : standardDataSets())
        out << i.name;
    return out;
}

} // namespace rpt
