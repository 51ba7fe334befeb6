// Where a report gets its rows: the print data sets of the data session, or rows handed in
// directly (tests, previews of made-up data). Field names are matched without regard to case.
#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class Tdbhouse;

namespace rpt {

// One row: lower-case field name -> value.
using Row = QHash<QString, QVariant>;

class DataSource {
public:
    virtual ~DataSource() = default;
    // The master data set of a detail set and the column linking them; empty for a top-level set.
    virtual QString masterOf(const QString &dataSet) const = 0;
    virtual QString linkOf(const QString &dataSet) const = 0;
    // Rows of a data set; a detail set gives only the rows whose link equals linkValue.
    virtual QList<Row> rows(const QString &dataSet, const QVariant &linkValue) = 0;
    // Column names of a data set (the designer's field picker).
    virtual QStringList fields(const QString &dataSet) = 0;
    // The data sets this source can give rows of (a report over any other is refused).
    virtual QStringList dataSets() const = 0;
};

// The print data sets known to the program, by the names templates use, with their links.
struct DataSetInfo {
    QString name, master, link, table;
};
const QList<DataSetInfo> &standardDataSets();

// Rows kept in memory; data sets not declared otherwise take their links from the standard list.
// It knows the standard sets, those declared and those given rows.
class MemorySource : public DataSource {
public:
    void declare(const QString &dataSet, const QString &master = {}, const QString &link = {});
    // Adds a row given as alternating field names and values.
    void add(const QString &dataSet, const QVariantList &namesAndValues);
    void addRow(const QString &dataSet, const Row &row);

    QString masterOf(const QString &dataSet) const override;
    QString linkOf(const QString &dataSet) const override;
    QList<Row> rows(const QString &dataSet, const QVariant &linkValue) override;
    QStringList fields(const QString &dataSet) override;
    QStringList dataSets() const override;

private:
    QHash<QString, QPair<QString, QString>> m_links;
    QHash<QString, QList<Row>> m_rows;
    QHash<QString, QStringList> m_fields;
};

// The print data sets of a data session (Tdbhouse::printRows).
class SessionSource : public DataSource {
public:
    explicit SessionSource(Tdbhouse *house) : m_house(house) {}
    QString masterOf(const QString &dataSet) const override;
    QString linkOf(const QString &dataSet) const override;
    QList<Row> rows(const QString &dataSet, const QVariant &linkValue) override;
    QStringList fields(const QString &dataSet) override;
    QStringList dataSets() const override;

private:
    Tdbhouse *m_house;
};

} // namespace rpt
