// Common frame of the lookup dialogs: search group, numbered read-only grid, choose/cancel.
#include "picker.h"
#include "guard.h"

#include "shell/dbvalues.h"
#include "shell/dbware.h"
#include "shell/listgrid.h"
#include "shell/prompts.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>
#include <QWheelEvent>

// ---------------------------------------------------------------- PickerModel

PickerModel::PickerModel(const QList<PickerColumn> &columns, QObject *parent)
    : QAbstractProxyModel(parent), m_columns(columns)
{
    // One source column per configured column; -1 stands for "no field of that name in the
    // source".
    for (int i = 0; i < m_columns.size(); ++i)
        m_sourceColumn << -1;
}

void PickerModel::setSourceModel(QAbstractItemModel *source)
{
    // The reset spans the swap of source and the remap, so views drop every index into the old
    // rows before they change.
    beginResetModel();
    if (sourceModel())
        disconnect(sourceModel(), nullptr, this, nullptr);
    QAbstractProxyModel::setSourceModel(source);
    if (source) {
        auto reset = [this] { beginResetModel(); };
        auto resetDone = [this] { remap(); endResetModel(); };
        // Resets and column changes can move fields to other source positions, so each of them
        // ends in a remap.
        connect(source, &QAbstractItemModel::modelAboutToBeReset, this, reset);
        connect(source, &QAbstractItemModel::modelReset, this, resetDone);
        connect(source, &QAbstractItemModel::columnsAboutToBeInserted, this, reset);
        connect(source, &QAbstractItemModel::columnsInserted, this, resetDone);
        connect(source, &QAbstractItemModel::columnsAboutToBeRemoved, this, reset);
        connect(source, &QAbstractItemModel::columnsRemoved, this, resetDone);
        // Proxy rows are source rows one to one, so row changes are passed on unchanged.
        connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this,
                [this](const QModelIndex &, int first, int last) { beginInsertRows({}, first, last); });
        connect(source, &QAbstractItemModel::rowsInserted, this, [this] { endInsertRows(); });
        connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                [this](const QModelIndex &, int first, int last) { beginRemoveRows({}, first, last); });
        connect(source, &QAbstractItemModel::rowsRemoved, this, [this] { endRemoveRows(); });
        connect(source, &QAbstractItemModel::layoutAboutToBeChanged, this, [this] { emit layoutAboutToBeChanged(); });
        connect(source, &QAbstractItemModel::layoutChanged, this, [this] { emit layoutChanged(); });
        // A change in any source column is widened to every proxy column of those rows, because
        // columns are reordered and the number column is added.
        connect(source, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex &tl, const QModelIndex &br) {
                    emit dataChanged(index(tl.row(), 0), index(br.row(), columnCount() - 1));
                });
    }
    // With a null source, remap sets every column to -1.
    remap();
    endResetModel();
}

void PickerModel::remap()
{
    QStringList names;
    // A query model is matched by its record's field names, which stay fixed even when its headers
    // are relabelled; other models are matched by their header text.
    if (auto *sql = qobject_cast<QSqlQueryModel *>(sourceModel())) {
        const QSqlRecord rec = sql->record();
        for (int i = 0; i < rec.count(); ++i)
            names << rec.fieldName(i);
    } else if (sourceModel()) {
        for (int i = 0; i < sourceModel()->columnCount(); ++i)
            names << sourceModel()->headerData(i, Qt::Horizontal).toString();
    }
    for (int i = 0; i < m_columns.size(); ++i) {
        m_sourceColumn[i] = -1;
        // Matching ignores case and the first matching field wins: "KHMC" matches a field named
        // "khmc".
        for (int c = 0; c < names.size() && m_sourceColumn[i] < 0; ++c)
            if (names.at(c).compare(m_columns.at(i).field, Qt::CaseInsensitive) == 0)
                m_sourceColumn[i] = c;
    }
}

QModelIndex PickerModel::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return {};
    return createIndex(row, column);
}

QModelIndex PickerModel::parent(const QModelIndex &) const
{
    return {};
}

QModelIndex PickerModel::sibling(int row, int column, const QModelIndex &) const
{
    return index(row, column);
}

int PickerModel::rowCount(const QModelIndex &parent) const
{
    return (parent.isValid() || !sourceModel()) ? 0 : sourceModel()->rowCount();
}

int PickerModel::columnCount(const QModelIndex &parent) const
{
    // One more than the configured columns, for the leading 序号 column.
    return parent.isValid() ? 0 : m_columns.size() + 1;
}

QModelIndex PickerModel::mapToSource(const QModelIndex &proxyIndex) const
{
    // Column 0 is computed here and has no source cell.
    if (!proxyIndex.isValid() || proxyIndex.column() == 0 || !sourceModel())
        return {};
    const int c = m_sourceColumn.value(proxyIndex.column() - 1, -1);
    return c < 0 ? QModelIndex() : sourceModel()->index(proxyIndex.row(), c);
}

QModelIndex PickerModel::mapFromSource(const QModelIndex &sourceIndex) const
{
    if (!sourceIndex.isValid())
        return {};
    // indexOf finds only the first configured column mapped to a source column, so when two
    // configured columns name one field, only the first of them is mapped back.
    const int k = m_sourceColumn.indexOf(sourceIndex.column());
    return k < 0 ? QModelIndex() : index(sourceIndex.row(), k + 1);
}

QVariant PickerModel::data(const QModelIndex &idx, int role) const
{
    if (!idx.isValid())
        return {};
    if (idx.column() == 0) {
        if (role == Qt::DisplayRole)
            return idx.row() + 1;
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        return {};
    }
    const PickerColumn &col = m_columns.at(idx.column() - 1);
    if (role == Qt::TextAlignmentRole)
        return int((col.numeric ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    const QModelIndex s = mapToSource(idx);
    if (!s.isValid())
        return {};
    const QVariant v = sourceModel()->data(s, role);
    // Numeric cells are converted to a double and formatted by dbv::number; null values stay
    // empty.
    if (role == Qt::DisplayRole && col.numeric && !v.isNull())
        return dbv::number(dbv::toDouble(v));
    return v;
}

QVariant PickerModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers also count from 1, though TPickerForm hides them.
    if (orientation == Qt::Vertical)
        return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
    if (section < 0 || section >= columnCount())
        return {};
    if (role == Qt::DisplayRole)
        return section == 0 ? QStringLiteral("序号") : m_columns.at(section - 1).title;
    return {};
}

Qt::ItemFlags PickerModel::flags(const QModelIndex &idx) const
{
    // Cells can be selected but not edited.
    return idx.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

// ---------------------------------------------------------------- TPickerForm

TPickerForm::TPickerForm(const QString &caption, const QString &queryName, const QList<PickerColumn> &columns,
                         const QString &chooseText, const QString &cancelText, QWidget *parent)
    : QDialog(parent), m_queryName(queryName)
{
    setWindowTitle(caption);
    setModal(true);

    GroupBox1 = MakeConditionsBox(this);
    Label1 = new QLabel(GroupBox1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit1 = new QLineEdit(GroupBox1);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMinimumWidth(180);
    Label1->setBuddy(Edit1);

    m_conditions = new QGridLayout;
    m_conditions->addWidget(Label1, 0, 0);
    m_conditions->addWidget(Edit1, 0, 1);
    m_buttons = new QHBoxLayout;
    auto *groupLayout = new QHBoxLayout(GroupBox1);
    groupLayout->addLayout(m_conditions);
    groupLayout->addStretch(1);
    groupLayout->addLayout(m_buttons);

    // Search, choose and cancel sit in m_buttons, at the right of the search group, in that order.
    btnQuery = addButton(QStringLiteral("查询"), QStringLiteral("btnQuery"));
    btnChoose = addButton(chooseText, QStringLiteral("btnChoose"));
    btnCancel = addButton(cancelText, QStringLiteral("btnCancel"));

    m_model = new PickerModel(columns, this);
    // At construction the rows are the named query's model, unless showRows has supplied rows of
    // its own.
    m_model->setSourceModel(sourceRows());
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(m_model);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setAlternatingRowColors(true);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->verticalHeader()->setDefaultSectionSize(24);
    DBGrid1->horizontalHeader()->setDefaultSectionSize(110);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setColumnWidth(0, 48);
    // Configured column i is grid column i + 1, because column 0 is the number column.
    for (int i = 0; i < columns.size(); ++i)
        DBGrid1->setColumnHidden(i + 1, columns.at(i).hidden);
    DBGrid1->installEventFilter(this);
    // Mouse clicks and wheel turns reach the viewport and not the view, so both are watched.
    DBGrid1->viewport()->installEventFilter(this);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addWidget(DBGrid1, 1);
    resize(760, 460);

    connect(btnQuery, &QPushButton::clicked, this, &TPickerForm::runSearch);
    connect(btnChoose, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QPushButton *TPickerForm::addButton(const QString &text, const QString &objectName)
{
    // Enter in the search box or the grid must not press a button by itself.
    QPushButton *b = MakeButton(GroupBox1, objectName, text, 0);
    m_buttons->addWidget(b);
    return b;
}

TPickerForm::~TPickerForm()
{
    // The grid lets go of the rows before they go.
    m_model->setSourceModel(nullptr);
}

QSqlQueryModel *TPickerForm::sourceRows() const
{
    // Rows given to showRows take precedence; with an empty query name, m_rows is returned even
    // when it is null.
    if (m_rows || m_queryName.isEmpty())
        return m_rows.get();
    return dbhouse ? dbhouse->slotModel(m_queryName) : nullptr;
}

void TPickerForm::showRows(std::unique_ptr<QSqlQueryModel> rows)
{
    // The proxy switches to the new rows before the assignment below destroys the old ones, so it
    // never refers to a deleted model.
    m_model->setSourceModel(rows.get());
    m_rows = std::move(rows);
}

std::optional<QSqlRecord> TPickerForm::chosenRecord() const
{
    QSqlQueryModel *rows = sourceRows();
    if (m_chosenRow < 0 || !rows)
        return std::nullopt;
    // Proxy and source rows match one to one, so the remembered proxy row reads the source record
    // directly.
    return gridRecord(*rows, m_chosenRow);
}

QVariant TPickerForm::chosen(const QString &field) const
{
    const std::optional<QSqlRecord> row = chosenRecord();
    return row ? row->value(field) : QVariant();
}

QString TPickerForm::chosenText(const QString &field) const
{
    return dbv::text(chosen(field));
}

void TPickerForm::runSearch()
{
    guarded([&] { search(); });
    // After a search the first row becomes current; an empty result leaves nothing selected.
    setCurrentRow(0);
}

int TPickerForm::currentRow() const
{
    const QModelIndex i = DBGrid1->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void TPickerForm::setCurrentRow(int row)
{
    const int n = m_model->rowCount();
    if (n == 0)
        return;
    // Out-of-range rows are clamped: row 12 with 10 rows becomes 9, and -1 becomes 0.
    row = qBound(0, row, n - 1);
    // The current column is kept but is never the number column; qMin guards against the column
    // count having shrunk.
    const int col = qMax(1, DBGrid1->currentIndex().isValid() ? DBGrid1->currentIndex().column() : 1);
    const QModelIndex i = m_model->index(row, qMin(col, m_model->columnCount() - 1));
    DBGrid1->setCurrentIndex(i);
    DBGrid1->selectionModel()->select(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    DBGrid1->scrollTo(i);
}

void TPickerForm::done(int r)
{
    // Every close clears the choice first, so a reject, or an accept without a valid current row,
    // leaves chosenRecord empty.
    m_chosenRow = -1;
    if (r == QDialog::Accepted) {
        const int row = currentRow();
        if (row >= 0 && row < m_model->rowCount())
            m_chosenRow = row;
    }
    QDialog::done(r);
}

void TPickerForm::gridChoose()
{
    // Never ignores Enter and double clicks, WhenRows needs at least one row, and any other
    // setting always chooses.
    if (m_gridChooses == GridChooses::Never)
        return;
    if (m_gridChooses == GridChooses::WhenRows && m_model->rowCount() == 0)
        return;
    // Clicking the choose button takes the same path as a mouse click, through accept() to done().
    btnChoose->click();
}

void TPickerForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A first show makes row 0 current, unless a row is already current.
    if (currentRow() < 0)
        setCurrentRow(0);
    if (m_focusGrid)
        DBGrid1->setFocus();
}

bool TPickerForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            gridChoose();
            // Consuming Enter keeps both the table and the dialog's default button from acting on
            // it.
            return true;
        }
    } else if (watched == DBGrid1->viewport()) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            gridChoose();
            return true;
        }
        if (event->type() == QEvent::Wheel && DBGrid1->hasFocus()) {
            // One row per turn, towards the operator = down, instead of scrolling.
            const int dy = static_cast<QWheelEvent *>(event)->angleDelta().y();
            if (dy != 0 && m_model->rowCount() > 0)
                setCurrentRow(currentRow() < 0 ? 0 : currentRow() + (dy < 0 ? 1 : -1));
            // While the grid has the focus the wheel never scrolls; without the focus the event
            // passes on and the grid scrolls as usual.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
