#include "partsgrid.h"

#include "shell/dbvalues.h"
#include "shell/keyfilter.h"
#include "shell/money.h"
#include "shell/prompts.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QWheelEvent>

namespace {

// Columns of wx_pjckbbd as the grid shows them, after the row-number column (iid).
struct PartsColumn {
    const char *field;
    const char *title;
    int width;
};
const PartsColumn kColumns[] = {
    {"spbh", "编号", 110}, {"spmc", "名称", 200}, {"xhgg", "规格型号", 130}, {"dw", "单位", 60},
    {"lb", "类别", 80},    {"sl", "数量", 70},    {"dj", "单价", 80},        {"je", "金额", 90},
    {"zmlb", "备注", 200},
};


// A line edit with a small "..." button at its right edge: the ellipsis of the number cell.
class EllipsisEdit : public QLineEdit {
public:
    explicit EllipsisEdit(QWidget *parent) : QLineEdit(parent)
    {
        m_button = new QToolButton(this);
        m_button->setText(QStringLiteral("…"));
        m_button->setObjectName(QStringLiteral("ellipsis"));
        m_button->setCursor(Qt::ArrowCursor);
        m_button->setFocusPolicy(Qt::NoFocus);
    }
    QToolButton *button() const { return m_button; }

protected:
    void resizeEvent(QResizeEvent *e) override
    {
        QLineEdit::resizeEvent(e);
        const int w = std::min(24, height());
        m_button->setGeometry(width() - w, 0, w, height());
        setTextMargins(0, 0, w, 0);
    }

private:
    QToolButton *m_button;
};

// Cells of the parts grid: the row number drawn into the first column, numbers right-aligned in
// the general format, a pick list for the category, numeric cells that take only number keys,
// the ellipsis on the number cell, and Enter handed to the grid.
class PartsDelegate : public QStyledItemDelegate {
public:
    explicit PartsDelegate(PartsGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    QString field(const QModelIndex &index) const
    {
        auto *m = qobject_cast<const QSqlQueryModel *>(index.model());
        return m ? m->record().fieldName(index.column()) : QString();
    }

    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const QString f = field(index);
        if (f == QLatin1String("iid")) {
            option->text = QString::number(index.row() + 1);
            option->displayAlignment = Qt::AlignCenter;
            option->backgroundBrush = QColor(0xdf, 0xe8, 0xf2);
        } else if (PartsGrid::isNumberField(f)) {
            const QVariant v = index.data(Qt::EditRole);
            double d = 0;
            if (!v.isNull() && dbv::parseNumber(v.toString(), &d))
                option->text = dbv::number(d);
            option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
        }
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QString f = field(index);
        if (f == QLatin1String("iid"))
            return nullptr;
        if (f == QLatin1String("lb")) {
            auto *c = new QComboBox(parent);
            c->addItems({QStringLiteral("产品类"), QStringLiteral("服务类")});
            return c;
        }
        if (f == QLatin1String("spbh")) {
            auto *e = new EllipsisEdit(parent);
            PartsGrid *grid = m_grid;
            QObject::connect(e->button(), &QToolButton::clicked, grid, [grid] { grid->enterPressed(); });
            return e;
        }
        if (PartsGrid::isNumberField(f)) {
            // Always the line edit with the number key filter, whatever the cell holds now (a
            // stored number would otherwise get a spin box that rounds to two decimals).
            auto *le = new QLineEdit(parent);
            le->setFrame(false);
            SignedNumberKeyFilter::install(le);
            le->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            return le;
        }
        return QStyledItemDelegate::createEditor(parent, option, index);
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        const QString f = field(index);
        if (auto *c = qobject_cast<QComboBox *>(editor)) {
            const int i = c->findText(index.data(Qt::EditRole).toString());
            c->setCurrentIndex(i < 0 ? 0 : i);
            return;
        }
        if (PartsGrid::isNumberField(f))
            if (auto *le = qobject_cast<QLineEdit *>(editor)) {
                const QVariant v = index.data(Qt::EditRole);
                double d = 0;
                le->setText(!v.isNull() && dbv::parseNumber(v.toString(), &d) ? dbv::number(d) : v.toString());
                return;
            }
        QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        if (auto *c = qobject_cast<QComboBox *>(editor)) {
            model->setData(index, c->currentText());
            return;
        }
        const QString f = field(index);
        if (PartsGrid::isNumberField(f))
            if (auto *le = qobject_cast<QLineEdit *>(editor)) {
                // An emptied number cell holds no number. Anything else must be a finite number
                // in range; a refused text is named to the operator and the cell keeps what it
                // held. Amounts are kept to the cent, prices to four decimals.
                double d = 0;
                const money::Parse p = money::parse(le->text(), &d);
                if (p == money::Parse::Empty)
                    model->setData(index, QVariant());
                else if (p == money::Parse::Ok)
                    model->setData(index, f == QLatin1String("sl")   ? money::quantity(d)
                                          : f == QLatin1String("je") ? money::round(d)
                                                                     : money::price(d));
                else if (!m_refusing) {
                    // The message box takes the focus from the open editor, which hands its
                    // text over once more: that second time is not shown again.
                    m_refusing = true;
                    prompts().message(money::refusal(PartsGrid::titleOf(f), le->text(), p));
                    m_refusing = false;
                }
                return;
            }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        auto *editor = qobject_cast<QWidget *>(object);
        if (editor && event->type() == QEvent::KeyPress) {
            auto *k = static_cast<QKeyEvent *>(event);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                // Keep what was typed, close the cell, then act as Enter on the grid does.
                emit commitData(editor);
                emit closeEditor(editor, QAbstractItemDelegate::NoHint);
                m_grid->enterPressed();
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    PartsGrid *m_grid;
    mutable bool m_refusing = false;
};

} // namespace

// A mouse-wheel turn over a grid moves its current row by one instead of scrolling.
bool wheelMovesRow(QTableView *view, QWheelEvent *e)
{
    QAbstractItemModel *m = view->model();
    if (!m || m->rowCount() == 0)
        return true;
    const QModelIndex cur = view->currentIndex();
    int row = cur.isValid() ? cur.row() : 0;
    const int col = cur.isValid() ? cur.column() : 0;
    const int dy = e->angleDelta().y();
    if (dy < 0)
        row = std::min(row + 1, m->rowCount() - 1);
    else if (dy > 0)
        row = std::max(row - 1, 0);
    view->setCurrentIndex(m->index(row, col));
    return true;
}


// ================================================================ PartsGrid

bool PartsGrid::isNumberField(const QString &f)
{
    return f == QLatin1String("sl") || f == QLatin1String("dj") || f == QLatin1String("je");
}

QString PartsGrid::titleOf(const QString &field)
{
    for (const PartsColumn &c : kColumns)
        if (field == QLatin1String(c.field))
            return QString::fromUtf8(c.title);
    return field;
}

void PartsGrid::layOutColumns()
{
    auto *m = qobject_cast<QSqlQueryModel *>(model());
    if (!m)
        return;
    const QSqlRecord r = m->record();
    QHeaderView *hh = horizontalHeader();
    const int iid = r.indexOf(QStringLiteral("iid"));
    m->setHeaderData(iid, Qt::Horizontal, QStringLiteral("序号"));
    hh->moveSection(hh->visualIndex(iid), 0);
    setColumnWidth(iid, 46);
    int visual = 1;
    for (const PartsColumn &c : kColumns) {
        const int col = r.indexOf(QString::fromLatin1(c.field));
        m->setHeaderData(col, Qt::Horizontal, QString::fromUtf8(c.title));
        hh->moveSection(hh->visualIndex(col), visual++);
        if (columnWidth(col) < 20 || !property("widthsSet").toBool())
            setColumnWidth(col, c.width);
    }
    setProperty("widthsSet", true);
    for (const char *hidden : {"djh", "jhdj"})
        setColumnHidden(r.indexOf(QString::fromLatin1(hidden)), true);
    hh->setStretchLastSection(true);
}

PartsGrid::PartsGrid(PartsGridOwner *owner, QWidget *parent) : QTableView(parent), m_owner(owner)
{
    setItemDelegate(new PartsDelegate(this));
    setAlternatingRowColors(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                    | QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    setTabKeyNavigation(true);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    horizontalHeader()->setHighlightSections(false);
}

QString PartsGrid::currentField() const
{
    auto *m = qobject_cast<QSqlQueryModel *>(model());
    const QModelIndex i = currentIndex();
    return m && i.isValid() ? m->record().fieldName(i.column()) : QString();
}

void PartsGrid::selectField(const QString &field, int row)
{
    auto *m = qobject_cast<QSqlQueryModel *>(model());
    if (!m || m->rowCount() == 0)
        return;
    if (row < 0)
        row = currentIndex().isValid() ? currentIndex().row() : 0;
    row = std::clamp(row, 0, m->rowCount() - 1);
    const int col = m->record().indexOf(field);
    if (col < 0)
        return;
    const QModelIndex i = m->index(row, col);
    setCurrentIndex(i);
    scrollTo(i);
}

void PartsGrid::commitLine()
{
    // An open cell editor hands its text over first.
    if (state() == QAbstractItemView::EditingState) {
        if (QWidget *w = indexWidget(currentIndex()))
            commitData(w);
        else if (QWidget *f = QApplication::focusWidget(); f && isAncestorOf(f) && f != viewport()) {
            commitData(f);
            closeEditor(f, QAbstractItemDelegate::NoHint);
        }
    }
    if (auto *m = qobject_cast<QSqlTableModel *>(model()); m && m->isDirty())
        m->submit();
}

void PartsGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    // Entering another cell writes the line that was edited (the cell left has handed its text
    // over already). An editor open meanwhile is left alone.
    if (previous.isValid() && current != previous)
        submitPending();
}

void PartsGrid::submitPending()
{
    if (auto *m = qobject_cast<QSqlTableModel *>(model()); m && m->isDirty())
        m->submit();
}

QModelIndex PartsGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    // Moving down from the last line finds new blank lines instead of stopping.
    auto *m = model();
    if (m && cursorAction == MoveDown && currentIndex().isValid() && currentIndex().row() == m->rowCount() - 1) {
        const int col = currentIndex().column();
        const int row = currentIndex().row();
        commitLine();
        m_owner->appendBlankLines(50);
        return m->index(row + 1, col);
    }
    return QTableView::moveCursor(cursorAction, modifiers);
}

void PartsGrid::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && state() != EditingState) {
        enterPressed();
        return;
    }
    QTableView::keyPressEvent(event);
}

void PartsGrid::wheelEvent(QWheelEvent *event)
{
    wheelMovesRow(this, event);
    event->accept();
}

void PartsGrid::enterPressed()
{
    if (m_inEnter)
        return;
    m_inEnter = true;
    struct Done {
        bool &b;
        ~Done() { b = false; }
    } done{m_inEnter};
    auto *m = qobject_cast<QSqlQueryModel *>(model());
    if (!m || m->rowCount() == 0)
        return;
    setFocus();
    const QString f = currentField();
    const int row = currentIndex().isValid() ? currentIndex().row() : 0;
    if (f == QLatin1String("iid") || f.isEmpty()) {
        selectField(QStringLiteral("spbh"), row);
    } else if (f == QLatin1String("spbh")) {
        commitLine();
        m_owner->catalogueLookup();
    } else if (f == QLatin1String("zmlb")) {
        commitLine();
        if (row + 1 >= m->rowCount())
            m_owner->appendBlankLines(50);
        selectField(QStringLiteral("spbh"), row + 1);
    } else {
        // The next column to the right, in the order shown.
        const int visual = horizontalHeader()->visualIndex(currentIndex().column());
        for (int v = visual + 1; v < horizontalHeader()->count(); ++v) {
            const int logical = horizontalHeader()->logicalIndex(v);
            if (!isColumnHidden(logical)) {
                setCurrentIndex(m->index(row, logical));
                break;
            }
        }
    }
}

