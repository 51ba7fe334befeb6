// Export of a list grid to a spreadsheet file.
#include "shell/gridexport.h"

#include "shell/dbvalues.h"
#include "shell/listgrid.h"
#include "shell/prompts.h"
#include "shell/xls.h"
#include "shell/xlsxwrite.h"

#include <QAbstractProxyModel>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QRegularExpression>
#include <QSqlField>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>

namespace {

// A sheet holds 65536 rows; the header takes the first.
constexpr int kMaxXlsDataRows = 65535;

XlsKind kindOfType(int typeId)
{
    switch (typeId) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return XlsKind::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return XlsKind::Float;
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return XlsKind::Text;
    default:
        return XlsKind::Other;
    }
}

// The SQL result behind the grid (through proxies), or nullptr.
const QSqlQueryModel *sqlModelOf(const QAbstractItemModel *model, const QAbstractItemModel **top)
{
    *top = model;
    while (auto *proxy = qobject_cast<const QAbstractProxyModel *>(model))
        model = proxy->sourceModel();
    return qobject_cast<const QSqlQueryModel *>(model);
}

// Field kinds of the grid's columns: from the result's field types when it is an SQL result,
// else from the first non-null value of each column.
QList<XlsKind> columnKinds(const QAbstractItemModel *model, int rows)
{
    const QAbstractItemModel *top = nullptr;
    const QSqlQueryModel *sql = sqlModelOf(model, &top);
    const int cols = model->columnCount();
    QList<XlsKind> kinds;
    for (int c = 0; c < cols; ++c) {
        if (sql && sql == top && c < sql->record().count()) {
            kinds << kindOfType(sql->record().field(c).metaType().id());
            continue;
        }
        XlsKind k = XlsKind::Text;
        for (int r = 0; r < rows; ++r) {
            const QVariant v = model->data(model->index(r, c), Qt::EditRole);
            if (!v.isNull()) {
                k = kindOfType(v.typeId());
                break;
            }
        }
        kinds << k;
    }
    return kinds;
}

QVariant cellValue(const QAbstractItemModel *model, int row, int col)
{
    return model->data(model->index(row, col), Qt::EditRole);
}

QString columnTitle(const QAbstractItemModel *model, int col)
{
    return model->headerData(col, Qt::Horizontal, Qt::DisplayRole).toString();
}

// Reads every row of a lazily fetched SQL result so that the count covers the whole list.
void fetchAll(QAbstractItemModel *model)
{
    while (model->canFetchMore(QModelIndex()))
        model->fetchMore(QModelIndex());
}

struct BusyCursor {
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

struct SuspendRedraw {
    explicit SuspendRedraw(QTableView *g) : grid(g) { grid->setUpdatesEnabled(false); }
    ~SuspendRedraw() { grid->setUpdatesEnabled(true); }
    QTableView *grid;
};


// The two kinds of file an export writes; the suffix of the chosen name decides.
enum class SheetFormat { Xls, Xlsx };

const QString kXlsxFilter = QStringLiteral("Excel工作簿(*.xlsx)|*.xlsx");

// The format the chosen name asks for. A name with another suffix or none gets the suffix of
// `fallback` (the dialog's first filter).
SheetFormat chosenFormat(QString *path, SheetFormat fallback)
{
    const QString suffix = QFileInfo(*path).suffix().toLower();
    if (suffix == QLatin1String("xlsx"))
        return SheetFormat::Xlsx;
    if (suffix == QLatin1String("xls"))
        return SheetFormat::Xls;
    *path += fallback == SheetFormat::Xlsx ? QStringLiteral(".xlsx") : QStringLiteral(".xls");
    return fallback;
}

// A text column whose filled cells all hold dates ("yyyy-MM-dd") is a date column; when some
// carry a time too ("yyyy-MM-dd hh:mm[:ss]"), a date-time column. Anything else stays text.
XlsxKind textColumnKind(const QAbstractItemModel *model, int col, int rows)
{
    static const QRegularExpression dateText(QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})( \\d{2}:\\d{2}(:\\d{2})?)?$"));
    bool any = false;
    bool withTime = false;
    for (int r = 0; r < rows; ++r) {
        const QVariant v = model->data(model->index(r, col), Qt::EditRole);
        if (v.typeId() == QMetaType::QDate) {
            any = true;
            continue;
        }
        if (v.typeId() == QMetaType::QDateTime) {
            any = withTime = true;
            continue;
        }
        const QString t = dbv::text(v).trimmed();
        if (t.isEmpty())
            continue;
        const QRegularExpressionMatch m = dateText.match(t);
        if (!m.hasMatch() || !QDate::fromString(m.captured(1), QStringLiteral("yyyy-MM-dd")).isValid())
            return XlsxKind::Text;
        any = true;
        withTime = withTime || m.capturedLength(2) > 0;
    }
    if (!any)
        return XlsxKind::Text;
    return withTime ? XlsxKind::DateTime : XlsxKind::Date;
}

// Writes the grid's visible columns, in the order the operator sees them, to an .xlsx file:
// money columns with two decimals, other numbers as numbers, dates as dates, the rest as text.
bool writeGridXlsx(QTableView *grid, QAbstractItemModel *model, int rows, const QString &path, QString *error)
{
    const QAbstractItemModel *top = nullptr;
    const QSqlQueryModel *sql = sqlModelOf(model, &top);
    const QList<XlsKind> kinds = columnKinds(model, rows);
    QList<XlsxColumn> columns;
    QList<int> sourceColumns;
    const QHeaderView *header = grid->horizontalHeader();
    for (int visual = 0; visual < model->columnCount(); ++visual) {
        const int c = header ? header->logicalIndex(visual) : visual;
        if (c < 0 || grid->isColumnHidden(c))
            continue;
        const QString field = sql && sql == top && c < sql->record().count() ? sql->record().fieldName(c) : QString();
        XlsxKind kind = XlsxKind::Text;
        if (IsMoneyColumn(grid, c) || (!field.isEmpty() && IsMoneyField(field)))
            kind = XlsxKind::Money;
        else if (kinds[c] == XlsKind::Integer || kinds[c] == XlsKind::Float)
            kind = XlsxKind::Number;
        else
            kind = textColumnKind(model, c, rows);
        columns << XlsxColumn{columnTitle(model, c), kind};
        sourceColumns << c;
    }
    QList<QVector<QVariant>> data;
    data.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        QVector<QVariant> line;
        line.reserve(sourceColumns.size());
        for (const int c : sourceColumns)
            line << cellValue(model, r, c);
        data << line;
    }
    if (QFileInfo::exists(path))
        QFile::remove(path);
    return WriteXlsxFile(path, columns, data, error);
}

} // namespace

void ExportGridToXls(QTableView *grid)
{
    QAbstractItemModel *model = grid ? grid->model() : nullptr;
    if (!model)
        return;
    fetchAll(model);
    const int allRows = model->rowCount();
    if (allRows == 0)
        return;
    // Row numbers of the file are 16 bits: rows past 65535 would wrap onto the header and the
    // first rows, so they are left out and the operator is told.
    QString path = prompts().saveFile(QStringLiteral("导出Excel"),
                                      QStringLiteral("Excel files (*.xls) | *.xls|") + kXlsxFilter);
    if (path.isEmpty())
        return;
    if (chosenFormat(&path, SheetFormat::Xls) == SheetFormat::Xlsx) {
        QString error;
        bool written = false;
        {
            BusyCursor busy;
            SuspendRedraw suspend(grid);
            written = writeGridXlsx(grid, model, allRows, path, &error);
        }
        if (!written) {
            prompts().error(error);
            return;
        }
        prompts().message(QStringLiteral("数据导出完毕！"));
        openOrShowPath(QFileInfo(path).absolutePath());
        return;
    }
    const int rows = std::min(allRows, kMaxXlsDataRows);

    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        prompts().error(QStringLiteral("无法创建文件 %1：%2")
                            .arg(QDir::toNativeSeparators(path), file.errorString()));
        return;
    }
    {
        BusyCursor busy;
        XlsWriter w(&file);
        w.begin();

        SuspendRedraw suspend(grid);
        const int cols = model->columnCount();
        const QList<XlsKind> kinds = columnKinds(model, rows);
        for (int c = 0; c < cols; ++c)
            if (!grid->isColumnHidden(c))
                w.label(0, c, columnTitle(model, c));
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) {
                if (grid->isColumnHidden(c))
                    continue;
                const QVariant v = cellValue(model, r, c);
                switch (kinds[c]) {
                case XlsKind::Integer: {
                    bool ok = false;
                    const qint64 n = v.toLongLong(&ok);
                    if (ok)  // a null or unreadable value leaves the cell empty
                        w.integer(r + 1, c, n);
                    break;
                }
                case XlsKind::Float: {
                    // An empty decimal cell is written as 0, the way a float field reads.
                    bool ok = false;
                    const double d = v.isNull() ? 0.0 : v.toDouble(&ok);
                    if (ok || v.isNull())
                        w.number(r + 1, c, d);
                    break;
                }
                case XlsKind::Text:
                case XlsKind::Other:
                    w.label(r + 1, c, dbv::text(v));
                    break;
                }
            }
            // Keep the window painted during a long export; typing and clicks wait.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        w.end();
        file.close();
        if (w.failed() || file.error() != QFileDevice::NoError) {
            prompts().error(QStringLiteral("无法写入文件 %1：%2")
                                .arg(QDir::toNativeSeparators(path), file.errorString()));
            return;
        }
    }
    if (rows < allRows)
        prompts().message(QStringLiteral("数据共%1行，超过了Excel文件的容量，只导出了前%2行。").arg(allRows).arg(rows));
    prompts().message(QStringLiteral("数据导出完毕！"));
    openOrShowPath(QFileInfo(path).absolutePath());
}

bool ExportGridToExcel(QTableView *grid)
{
    QAbstractItemModel *model = grid ? grid->model() : nullptr;
    if (!model)
        return true;
    fetchAll(model);
    const int rows = model->rowCount();
    // An empty list has nothing to export: no save dialog, no workbook.
    if (rows == 0)
        return true;
    // A workbook of today (.xlsx) is offered first; the Excel 97-2003 file stays beside it.
    QString path = prompts().saveFile(QStringLiteral("导出Excel"),
                                      kXlsxFilter + QStringLiteral("|Excel文件(*.xls)|*.xls"));
    if (path.isEmpty())
        return true;
    const SheetFormat format = chosenFormat(&path, SheetFormat::Xlsx);
    // Only the old format stops at 65536 rows; an .xlsx sheet holds over a million.
    if (format == SheetFormat::Xls && rows > 65536
        && !prompts().question(QStringLiteral("需要导出的数据过大，Excel最大只能容纳65536行,是否还要继续？"),
                               QStringLiteral("询问")))
        return false;
    if (QFileInfo::exists(path)) {
        if (!prompts().question(QStringLiteral("该文件已经存在，要覆盖吗？"), QStringLiteral("询问")))
            return false;
    }
    if (format == SheetFormat::Xlsx) {
        QString error;
        bool written = false;
        {
            BusyCursor busy;
            SuspendRedraw suspend(grid);
            const QModelIndex remembered = grid->currentIndex();
            written = writeGridXlsx(grid, model, rows, path, &error);
            if (remembered.isValid())
                grid->setCurrentIndex(remembered);
        }
        if (!written) {
            prompts().error(error);
            return false;
        }
        openOrShowPath(path);
        return true;
    }

    // Numbers go in as number cells holding the full value (a workbook sums them); every
    // other field as its text, so codes such as "007" keep their zeros.
    const QList<XlsKind> kinds = columnKinds(model, rows);
    QList<XlsColumn> columns;
    QList<int> sourceColumns;
    for (int c = 0; c < model->columnCount(); ++c) {
        if (grid->isColumnHidden(c))
            continue;
        const bool numeric = kinds[c] == XlsKind::Integer || kinds[c] == XlsKind::Float;
        columns << XlsColumn{columnTitle(model, c), true, numeric ? XlsKind::Float : XlsKind::Text};
        sourceColumns << c;
    }
    const int dataRows = std::min(rows, kMaxXlsDataRows);
    QList<QVector<QVariant>> data;
    data.reserve(dataRows);
    QString error;
    bool written = false;
    {
        BusyCursor busy;
        SuspendRedraw suspend(grid);
        const QModelIndex remembered = grid->currentIndex();
        for (int r = 0; r < dataRows; ++r) {
            QVector<QVariant> line;
            line.reserve(sourceColumns.size());
            for (int i = 0; i < sourceColumns.size(); ++i) {
                const QVariant v = cellValue(model, r, sourceColumns[i]);
                if (columns[i].kind == XlsKind::Float) {
                    bool ok = false;
                    const double d = v.toDouble(&ok);
                    line << (ok ? QVariant(d) : QVariant());  // null stays an empty cell
                } else {
                    line << dbv::text(v);
                }
            }
            data << line;
        }
        if (remembered.isValid())
            grid->setCurrentIndex(remembered);
        if (QFileInfo::exists(path))
            QFile::remove(path);
        written = WriteXlsFile(path, columns, data, &error);
    }
    if (!written) {
        prompts().error(error);
        return false;
    }
    openOrShowPath(path);
    return true;
}
