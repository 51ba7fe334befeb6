/*
 * Turns QTableViews into read-only, single-row-select list grids that show a QSqlQueryModel's
 * result through a GridColumn list matched by field name, which decides hidden columns, titles,
 * money and right-aligned delegates and widths. Rows named by SetRedRows are tinted through two
 * dynamic properties on the grid, read back by IsRedRow from the RowTint delegate at paint time.
 * Row helpers read the current record or move to a key, fetching more rows from the model as
 * needed. The rest builds a list window's parts: status panels, buttons, edits, Enter chains and
 * FlowRow, a layout that wraps label-and-field pieces onto further lines.
 */
#include "listgrid.h"
#include "gridcell.h"
#include "dbvalues.h"

#include <QAbstractButton>
#include <QApplication>
#include <algorithm>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <typeinfo>

namespace {

// Turns the wheel over a focused grid into a move of one row per event instead of a scroll; a
// negative delta (wheel toward the operator) moves down. The event is eaten even with no rows or a
// zero delta, so a focused grid never scrolls by wheel, while an unfocused one scrolls as usual.
class WheelMovesRow : public QObject {
public:
    explicit WheelMovesRow(QTableView *grid) : QObject(grid), m_grid(grid) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::Wheel || !m_grid->hasFocus())
            return false;
        auto *wheel = static_cast<QWheelEvent *>(event);
        const int rows = m_grid->model() ? m_grid->model()->rowCount() : 0;
        if (rows == 0)
            return true;
        const int dy = wheel->angleDelta().y();
        if (dy == 0)
            return true;
        // With no current index the step starts from row 0, so a first wheel-down selects row 1.
        // The clamp keeps a one-row grid on row 0.
        int row = m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() : 0;
        row = std::clamp(row + (dy < 0 ? 1 : -1), 0, rows - 1);
        const int col = m_grid->currentIndex().isValid() ? m_grid->currentIndex().column() : 0;
        m_grid->setCurrentIndex(m_grid->model()->index(row, col));
        return true;
    }

private:
    QTableView *m_grid;
};

// Rows whose values set the width of a grid's columns: those the grid shows, or a screen's
// height of rows while the grid is not on screen yet (a search run before its window opens).
int rowsShown(const QTableView *grid)
{
    // Example: a 480-pixel viewport with 24-pixel rows gives 480/24+1 = 21 rows. The +1 counts a
    // partly shown row. The max on the row height prevents a division by zero, and the max on the
    // result keeps at least one row measured.
    const int rowHeight = std::max(1, grid->verticalHeader()->defaultSectionSize());
    int height = grid->viewport()->height();
    if (!grid->isVisible())
        if (const QScreen *screen = grid->screen())
            height = screen->availableGeometry().height();
    return std::max(1, height / rowHeight + 1);
}

// SetRedRows writes these properties and IsRedRow reads them, so the tint follows whatever model
// the grid shows at paint time.
const char *const kRedField = "qhRedRowField";
const char *const kRedValue = "qhRedRowValue";

// The grid's delegate: draws the rows SetRedRows names in red; a no-op on other grids.
class RowTint : public GridCellDelegate {
public:
    using GridCellDelegate::GridCellDelegate;

protected:
    // Red text in plain rows and a pale red on the selection highlight keep a marked row readable
    // while it is selected.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        GridCellDelegate::initStyleOption(option, index);
        auto *grid = qobject_cast<const QTableView *>(parent());
        if (grid && IsRedRow(grid, index.row())) {
            option->palette.setColor(QPalette::Text, Qt::red);
            option->palette.setColor(QPalette::HighlightedText, QColor(0xff, 0xd0, 0xd0));
        }
    }
};

// Right alignment for number columns. It derives from RowTint because a column delegate takes the
// place of the grid's own, and the column must still show the red rows.
class RightAligned : public RowTint {
public:
    using RowTint::RowTint;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        RowTint::initStyleOption(option, index);
        option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
    }
};

// Money: two decimals, as the printed documents show amounts. A value that is no number (a
// text left in a money column) is shown as it is.
class MoneyCell : public RightAligned {
public:
    using RightAligned::RightAligned;
    QString displayText(const QVariant &value, const QLocale &locale) const override
    {
        if (value.isNull())
            return {};
        bool ok = false;
        const double v = value.toDouble(&ok);
        if (!ok || value.typeId() == QMetaType::Bool)
            return RightAligned::displayText(value, locale);
        return dbv::money(v);
    }
};

// The grid's one delegate of type D for its columns, made on first use.
template <typename D>
D *columnDelegate(QTableView *grid)
{
    // typeid matches the exact type, so a search for RightAligned does not return a MoneyCell. The
    // delegate is a child of the grid, so all columns of its kind share it and it is deleted with
    // the grid.
    for (QObject *child : grid->children())
        if (typeid(*child) == typeid(D))
            return static_cast<D *>(child);
    return new D(grid);
}

// Sets the column's delegate for the kind of value it shows. The column's place may hold
// another field after the grid shows another statement: a delegate of these kinds left from
// the earlier field goes; one a window set for its own purpose stays.
void setColumnKind(QTableView *grid, int column, bool money, bool amount)
{
    QAbstractItemDelegate *now = grid->itemDelegateForColumn(column);
    // Only delegates of exactly these two types count as this function's. A RowTint or any other
    // delegate a window set on the column is left in place.
    const bool ours = now && (typeid(*now) == typeid(MoneyCell) || typeid(*now) == typeid(RightAligned));
    if (now && !ours)
        return;
    QAbstractItemDelegate *want = nullptr;
    if (money)
        want = columnDelegate<MoneyCell>(grid);
    else if (amount)
        want = columnDelegate<RightAligned>(grid);
    // A column that is neither money nor an amount gets nullptr and falls back to the grid's own
    // delegate (GridCellDelegate or RowTint).
    if (want != now)
        grid->setItemDelegateForColumn(column, want);
}

// Enter or Return in a chain's field moves focus to the next field, or clicks m_button from the
// last field. The key is eaten either way, so the field never sees it, even when m_button is no
// button and nothing happens.
class EnterMoves : public QObject {
public:
    EnterMoves(QWidget *owner, QWidget *next, QWidget *button) : QObject(owner), m_next(next), m_button(button) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        if (m_next)
            m_next->setFocus();
        else if (auto *b = qobject_cast<QAbstractButton *>(m_button))
            b->click();
        return true;
    }

private:
    QWidget *m_next;
    QWidget *m_button;
};

} // namespace

// The wheel filter is installed on the viewport because a table view's wheel events are delivered
// to its viewport.
void SetupListGrid(QTableView *grid)
{
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setAlternatingRowColors(true);
    grid->verticalHeader()->setDefaultSectionSize(24);
    grid->verticalHeader()->setVisible(false);
    grid->horizontalHeader()->setDefaultSectionSize(110);
    grid->horizontalHeader()->setHighlightSections(false);
    grid->setItemDelegate(new GridCellDelegate(grid));
    grid->viewport()->installEventFilter(new WheelMovesRow(grid));
}

// Fields the record has but columns does not list are hidden, and a GridColumn naming no field of
// the record is ignored. A column is money when its GridColumn says so or when IsMoneyField knows
// the field name.
void ShowGridColumns(QTableView *grid, QSqlQueryModel *model, const QList<GridColumn> &columns)
{
    if (grid->model() != model)
        grid->setModel(model);
    const QSqlRecord rec = model->record();
    for (int c = 0; c < rec.count(); ++c) {
        const QString field = rec.fieldName(c);
        auto it = std::find_if(columns.begin(), columns.end(), [&](const GridColumn &g) { return g.field == field; });
        if (it == columns.end()) {
            grid->setColumnHidden(c, true);
            continue;
        }
        grid->setColumnHidden(c, false);
        model->setHeaderData(c, Qt::Horizontal, it->title);
        setColumnKind(grid, c, it->money || IsMoneyField(field), it->amount);
    }
    // Wide enough for titles and values, never narrower than the default. The values measured
    // are those of the rows on screen (Qt measures up to 1000 rows for each column otherwise).
    grid->horizontalHeader()->setResizeContentsPrecision(rowsShown(grid));
    grid->resizeColumnsToContents();
    // Adds 12 pixels of padding, then clamps the width: a 40-pixel measure becomes 90, a 200-pixel
    // one becomes 212 and a 400-pixel one becomes 320.
    for (int c = 0; c < rec.count(); ++c)
        if (!grid->isColumnHidden(c))
            grid->setColumnWidth(c, std::clamp(grid->columnWidth(c) + 12, 90, 320));
}

bool IsMoneyField(const QString &field)
{
    // The money columns of the schema's tables and print tables.
    static const QSet<QString> money = {
        QStringLiteral("je"),     QStringLiteral("dj"),     QStringLiteral("jhdj"),   QStringLiteral("xsdj"),
        QStringLiteral("zje"),    QStringLiteral("kcje"),   QStringLiteral("fkje"),   QStringLiteral("qkje"),
        QStringLiteral("hkje"),   QStringLiteral("yfkje"),  QStringLiteral("wfkje"),  QStringLiteral("gsje"),
        QStringLiteral("ssje"),   QStringLiteral("pjje"),   QStringLiteral("yhje"),   QStringLiteral("zjez"),
        QStringLiteral("yjje"),   QStringLiteral("sjje"),   QStringLiteral("tcje"),   QStringLiteral("tbje"),
        QStringLiteral("bxje"),   QStringLiteral("njfy"),   QStringLiteral("njje"),   QStringLiteral("zwxje"),
        QStringLiteral("gstcje"), QStringLiteral("pjxsje"), QStringLiteral("pjcbje"), QStringLiteral("pjllje"),
        QStringLiteral("llje"),   QStringLiteral("xhje"),   QStringLiteral("cbje"),   QStringLiteral("ylje"),
    };
    // The field name is lowered before the lookup, so "JE" and "je" both match.
    return money.contains(field.toLower());
}

// True only when the column's delegate is exactly a MoneyCell, as set by ShowGridColumns. A column
// whose delegate a window replaced does not count as money here.
bool IsMoneyColumn(const QTableView *grid, int column)
{
    const QAbstractItemDelegate *d = grid->itemDelegateForColumn(column);
    return d && typeid(*d) == typeid(MoneyCell);
}

// The grid's delegate is replaced only when it is not already a RowTint or a subclass of it, so a
// repeated call changes just the field and value. RowTint derives from GridCellDelegate, so cells
// keep that delegate's drawing.
void SetRedRows(QTableView *grid, const QString &field, const QVariant &value)
{
    grid->setProperty(kRedField, field);
    grid->setProperty(kRedValue, value);
    if (!dynamic_cast<RowTint *>(grid->itemDelegate()))
        grid->setItemDelegate(new RowTint(grid));
}

// An empty field turns the marking off. A field missing from the current statement marks nothing.
// The comparison is QVariant equality between the cell's data and the stored value.
bool IsRedRow(const QTableView *grid, int row)
{
    const QString field = grid->property(kRedField).toString();
    auto *model = qobject_cast<const QSqlQueryModel *>(grid->model());
    if (field.isEmpty() || !model || row < 0 || row >= model->rowCount())
        return false;
    const int col = model->record().indexOf(field);
    return col >= 0 && model->index(row, col).data() == grid->property(kRedValue);
}

// Puts each listed field's section at the next visual place in list order. With columns [b, a]
// over a record (a, b), b moves to place 0 and a to place 1. Listed fields that are not in the
// record use no place, and hidden sections end up after the listed ones.
void ShowGridColumnsInOrder(QTableView *grid, QSqlQueryModel *model, const QList<GridColumn> &columns)
{
    ShowGridColumns(grid, model, columns);
    QHeaderView *header = grid->horizontalHeader();
    const QSqlRecord rec = model->record();
    int place = 0;
    for (const GridColumn &c : columns) {
        const int logical = rec.indexOf(c.field);
        if (logical < 0)
            continue;
        header->moveSection(header->visualIndex(logical), place++);
    }
}

// Selects row 0 when no row is current. The result is false only when there is no model or the
// model has no rows.
bool HasCurrentRow(QTableView *grid)
{
    if (!grid->model() || grid->model()->rowCount() == 0)
        return false;
    if (!grid->currentIndex().isValid())
        grid->selectRow(0);
    return true;
}

// Reads the whole record of the current row, so a hidden column's field can be read too. Gives a
// null QVariant when there is no model, no current row or no such field.
QVariant CurrentField(QTableView *grid, const QString &field)
{
    auto *model = qobject_cast<QSqlQueryModel *>(grid->model());
    const QModelIndex cur = grid->currentIndex();
    if (!model || !cur.isValid())
        return {};
    const QSqlRecord r = model->record(cur.row());
    const int i = r.indexOf(field);
    return i < 0 ? QVariant() : r.value(i);
}

// A null value never matches. The move keeps the current column (column 0 when there is none) and
// scrolls the row into view.
bool MoveToRow(QTableView *grid, const QString &field, const QVariant &value)
{
    auto *model = qobject_cast<QSqlQueryModel *>(grid->model());
    if (!model || value.isNull())
        return false;
    const int col = model->record().indexOf(field);
    if (col < 0)
        return false;
    // Looks through the fetched rows first and fetches further only while the key is not found.
    int r = 0;
    for (;;) {
        // r is not reset, so after fetchMore only the newly fetched rows are compared. The
        // function gives false once the model can fetch no more rows.
        for (const int n = model->rowCount(); r < n; ++r)
            if (model->index(r, col).data() == value) {
                const int shown = grid->currentIndex().isValid() ? grid->currentIndex().column() : 0;
                grid->setCurrentIndex(model->index(r, shown));
                grid->scrollTo(model->index(r, shown));
                return true;
            }
        if (!model->canFetchMore())
            return false;
        model->fetchMore();
    }
}

// Does nothing for a null grid or a grid without a model. Otherwise it fetches until the model
// reports no more rows, so the whole result is read.
void FetchAllRows(QTableView *grid)
{
    if (QAbstractItemModel *m = grid ? grid->model() : nullptr)
        while (m->canFetchMore(QModelIndex()))
            m->fetchMore(QModelIndex());
}

// All rows are fetched first, so the row selected is the result's last row, not the last row of
// the first fetched batch. An empty grid selects nothing.
void MoveToLastRow(QTableView *grid)
{
    FetchAllRows(grid);
    if (const int n = grid->model() ? grid->model()->rowCount() : 0)
        grid->selectRow(n - 1);
}

// Both labels are children of bar. The first shows caption; the second is returned (and also
// written to second when given) for the caller to fill.
QLabel *AddStatusPanels(QStatusBar *bar, const QString &caption, QLabel **second)
{
    auto *first = new QLabel(caption, bar);
    first->setObjectName(QStringLiteral("StatusPanel0"));
    first->setMinimumWidth(120);
    auto *two = new QLabel(bar);
    two->setObjectName(QStringLiteral("StatusPanel1"));
    two->setMinimumWidth(160);
    bar->addWidget(first);
    bar->addWidget(two);
    if (second)
        *second = two;
    return two;
}

// Each caption adds a caption label and a value label that starts as "0". Object names count up in
// pairs: two captions give StatusPanel0 to StatusPanel3, with the values as StatusPanel1 and
// StatusPanel3. The value labels are returned in caption order.
QList<QLabel *> AddStatusPairs(QStatusBar *bar, const QStringList &captions)
{
    QList<QLabel *> values;
    int n = 0;
    for (const QString &caption : captions) {
        auto *first = new QLabel(caption, bar);
        first->setObjectName(QStringLiteral("StatusPanel%1").arg(n++));
        first->setMinimumWidth(100);
        auto *value = new QLabel(QStringLiteral("0"), bar);
        value->setObjectName(QStringLiteral("StatusPanel%1").arg(n++));
        value->setMinimumWidth(140);
        bar->addWidget(first);
        bar->addWidget(value);
        values << value;
    }
    return values;
}

// Example: for [a, b] and a button ok, Enter in a focuses b and Enter in b clicks ok. With last
// null the last widget gets no filter, and an empty chain installs nothing.
void EnterChain(const QList<QWidget *> &chain, QWidget *last)
{
    for (int i = 0; i < chain.size(); ++i) {
        QWidget *next = i + 1 < chain.size() ? chain[i + 1] : nullptr;
        if (!next && !last)
            break;
        chain[i]->installEventFilter(new EnterMoves(chain[i], next, next ? nullptr : last));
    }
}

namespace {
// Enter on a button that has the keyboard focus presses it, as Space does: the operator who
// tabbed to a button need not reach for the mouse. Enter elsewhere is left to the Enter chains.
class EnterPresses : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(e)->key();
            auto *b = qobject_cast<QPushButton *>(o);
            // The button must be enabled and hold the focus, so an Enter aimed at another widget
            // or at a disabled button is passed on.
            if (b && (key == Qt::Key_Return || key == Qt::Key_Enter) && b->isEnabled() && b->hasFocus()) {
                b->click();
                return true;
            }
        }
        return QObject::eventFilter(o, e);
    }
};
} // namespace

QPushButton *MakeButton(QWidget *parent, const QString &name, const QString &caption, int minWidth)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // With auto-default off, an Enter in a dialog's field does not press this button. Enter on the
    // button itself is handled by EnterPresses.
    b->setAutoDefault(false);
    b->installEventFilter(new EnterPresses(b));
    if (minWidth > 0)
        b->setMinimumWidth(minWidth);
    return b;
}

void ShowWhileFocused(QPushButton *button, QWidget *field)
{
    // Keeping the size while hidden keeps the button's place in the layout, so showing it does not
    // shift its neighbours.
    QSizePolicy keep = button->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    button->setSizePolicy(keep);
    button->setVisible(false);
    // The button is the connection's context: the connection goes with it.
    QObject::connect(qApp, &QApplication::focusChanged, button, [button, field](QWidget *, QWidget *now) {
        // The button shows while the field or the button itself has focus, so moving focus onto
        // the button does not hide it. It hides when focus leaves the application (now is null).
        button->setVisible(now && (now == field || now == button));
    });
}

QPushButton *MakeLookupButton(QWidget *parent, const QString &name, QWidget *field)
{
    QPushButton *b = MakeButton(parent, name, QStringLiteral(">>>"), 0);
    b->setFixedWidth(40);
    // Strong focus lets a click give the button the focus, which keeps it visible under
    // ShowWhileFocused.
    b->setFocusPolicy(Qt::StrongFocus);
    ShowWhileFocused(b, field);
    return b;
}

QLineEdit *MakeEdit(QWidget *parent, const QString &name, int minWidth)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    if (minWidth > 0)
        e->setMinimumWidth(minWidth);
    return e;
}

QLineEdit *MakeReadOnlyEdit(QWidget *parent, const QString &name, int minWidth)
{
    QLineEdit *e = MakeEdit(parent, name, minWidth);
    e->setReadOnly(true);
    e->setStyleSheet(QStringLiteral("background: #eeeeee;"));
    return e;
}

QHBoxLayout *ButtonRow(const QList<QPushButton *> &buttons)
{
    auto *row = new QHBoxLayout;
    // The stretch comes first and pushes the buttons to the right edge.
    row->addStretch(1);
    for (QPushButton *b : buttons)
        row->addWidget(b);
    return row;
}

QGroupBox *MakeConditionsBox(QWidget *window)
{
    auto *box = new QGroupBox(QStringLiteral("查询条件"), window);
    box->setObjectName(QStringLiteral("GroupBox1"));
    return box;
}

// m_spacing separates the items on a line; the layout's own spacing() separates the lines and is
// read in arrange.
FlowRow::FlowRow(int spacing) : m_spacing(spacing)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(6); // between lines
}

FlowRow::~FlowRow()
{
    // A layout added through addLayout is its own item, so deleting the taken items deletes those
    // child layouts too.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowRow::addItem(QLayoutItem *item)
{
    m_items << item;
}

void FlowRow::addLayout(QLayout *layout)
{
    // Makes this layout the added layout's parent before it is listed as an item.
    addChildLayout(layout);
    addItem(layout);
}

int FlowRow::count() const
{
    return int(m_items.size());
}

QLayoutItem *FlowRow::itemAt(int index) const
{
    // value() gives nullptr for an index out of range, which a QLayout's itemAt must return.
    return m_items.value(index);
}

QLayoutItem *FlowRow::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

Qt::Orientations FlowRow::expandingDirections() const
{
    // The row does not grow to fill space; its height comes from heightForWidth.
    return {};
}

bool FlowRow::hasHeightForWidth() const
{
    return true;
}

int FlowRow::heightForWidth(int width) const
{
    // Arranges without placing to get the height the items need at this width, so a narrow window
    // can give the wrapped lines more height.
    return arrange(QRect(0, 0, width, 0), false);
}

QSize FlowRow::minimumSize() const
{
    // The widest piece: everything else can go onto lines of its own.
    QSize size;
    for (const QLayoutItem *item : m_items)
        if (!item->isEmpty())
            size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowRow::sizeHint() const
{
    // All on one line.
    int width = 0, height = 0, shown = 0;
    for (const QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize s = item->sizeHint();
        // Example: shown items 50, 60 and 70 wide with spacing 12 give 50+12+60+12+70 = 204.
        width += s.width() + (shown++ ? m_spacing : 0);
        height = std::max(height, s.height());
    }
    const QMargins m = contentsMargins();
    return {width + m.left() + m.right(), height + m.top() + m.bottom()};
}

void FlowRow::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

// Example: an area 200 wide with spacing 12 and three items 80 wide: the first two take 80+12+80 =
// 172, and the third would reach 172+12+80 = 264 > 200, so it starts a second line. Returns the
// lines' heights plus the gaps between them, plus the vertical margins.
int FlowRow::arrange(const QRect &rect, bool place) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    const int lineGap = std::max(0, spacing());
    // Lines of items, each item at its preferred width (never wider than the area).
    QList<QList<QPair<QLayoutItem *, QSize>>> lines(1);
    int x = 0;
    for (QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        QSize s = item->sizeHint().expandedTo(item->minimumSize());
        // An item is cut to the area's width, but never below its own minimum width.
        s.setWidth(std::min(s.width(), std::max(area.width(), item->minimumSize().width())));
        // A line's first item never starts a new line, so an item wider than the area still gets a
        // line of its own.
        if (!lines.last().isEmpty() && x + m_spacing + s.width() > area.width()) {
            lines.emplaceBack();
            x = 0;
        }
        x += (lines.last().isEmpty() ? 0 : m_spacing) + s.width();
        lines.last().append({item, s});
    }
    int y = area.top();
    for (const auto &line : lines) {
        int height = 0;
        for (const auto &[item, s] : line)
            height = std::max(height, s.height());
        int left = area.left();
        for (const auto &[item, s] : line) {
            if (place)
                item->setGeometry(QRect(left, y + (height - s.height()) / 2, s.width(), s.height()));
            left += s.width() + m_spacing;
        }
        y += height + lineGap;
    }
    const QMargins m = contentsMargins();
    // With no shown items the one empty line gives a height of 0, so only the margins are
    // returned.
    return y - lineGap - area.top() + m.top() + m.bottom();
}

// Widgets before the first label form a piece of their own. With oneRow the buttons follow the
// fields in the same FlowRow; otherwise they get a FlowRow of their own below. The conditions box
// and the window receive their layouts here, and the grid takes all extra height.
void LayOutListWindow(QWidget *window, QGroupBox *conditions, const QList<QWidget *> &fields,
                      const QList<QPushButton *> &buttons, QTableView *grid, QStatusBar *bar, bool oneRow)
{
    // Each label with the fields after it is one piece; the pieces wrap onto the next line
    // where the window is too narrow for them all, so no field or hint runs past its edge.
    auto *first = new FlowRow(12);
    QHBoxLayout *piece = nullptr;
    for (QWidget *w : fields) {
        if (!piece || qobject_cast<QLabel *>(w)) {
            piece = new QHBoxLayout;
            first->addLayout(piece);
        }
        piece->addWidget(w);
    }
    FlowRow *second = oneRow ? first : new FlowRow(6);
    for (QPushButton *b : buttons)
        second->addWidget(b);
    auto *box = new QVBoxLayout(conditions);
    box->addLayout(first);
    if (second != first)
        box->addLayout(second);

    auto *lay = new QVBoxLayout(window);
    lay->addWidget(conditions);
    lay->addWidget(grid, 1);
    lay->addWidget(bar);
}

// Gives a list grid its object name and the settings of SetupListGrid.
QTableView *MakeListGrid(QWidget *parent)
{
    auto *grid = new QTableView(parent);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    SetupListGrid(grid);
    return grid;
}

// The size grip is off, so the status bar shows only its panels.
QStatusBar *MakeStatusBar(QWidget *parent)
{
    auto *bar = new QStatusBar(parent);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    return bar;
}
