/*
 * Shows the ledger's SQL query models in table views and turns the user's actions on them into
 * ledger calls. Money columns get a right-aligned formatter, and the tick column gets a drawn
 * check box whose clicks go to a callback instead of into the model. Ticking a row, settling the
 * ticked rows and deleting an entry each run their database write inside `guarded`. Each then
 * calls the caller's `reopen` with the order `iid` it should return to, so the grid is rebuilt
 * from the database rather than edited in place. The database, the operator from `session()` and
 * the prompts are shared globals.
 */
#include "ledgergrid.h"

#include "ledger.h"
#include "shell/dbvalues.h"
#include "shell/dbware.h"
#include "shell/gridcell.h"
#include "shell/guard.h"
#include "shell/prompts.h"
#include "shell/session.h"

#include <QApplication>
#include <QBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStyledItemDelegate>
#include <QTableView>

namespace {

// Formats stored amounts with `dbv::money` and right-aligns them. A NULL amount shows as an empty
// cell, not as a formatted zero.
class MoneyDelegate : public GridCellDelegate {
public:
    using GridCellDelegate::GridCellDelegate;
    QString displayText(const QVariant &value, const QLocale &) const override
    {
        return value.isNull() ? QString() : dbv::money(dbv::toDouble(value));
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        GridCellDelegate::initStyleOption(option, index);
        option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
    }
};

// A tick box drawn from the stored value; a click on it hands the new state to the callback.
class TickDelegate : public QStyledItemDelegate {
public:
    TickDelegate(QObject *parent, std::function<void(int, bool)> onTick)
        : QStyledItemDelegate(parent), m_onTick(std::move(onTick))
    {
    }

    // Draws the cell's normal background and selection with its text removed, then a 16-pixel
    // check box centred in the cell. The box is on when the stored value is nonzero.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem bg = option;
        initStyleOption(&bg, index);
        // Without this the stored 0/1 would be painted under the box, because `initStyleOption`
        // fills the text from the model.
        bg.text.clear();
        QStyle *style = option.widget ? option.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &bg, painter, option.widget);
        QStyleOptionButton box;
        box.rect = boxRect(option);
        box.state = QStyle::State_Enabled | (ticked(index) ? QStyle::State_On : QStyle::State_Off);
        style->drawControl(QStyle::CE_CheckBox, &box, painter, option.widget);
    }

    QString displayText(const QVariant &, const QLocale &) const override { return {}; }

    // A left-button release anywhere in the cell, or the space key, asks the callback for the
    // opposite of the stored state. Returning true consumes the event. The model is never written
    // here: the callback writes the database and reopens the grid. With no callback, the box only
    // displays.
    bool editorEvent(QEvent *event, QAbstractItemModel *, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override
    {
        if (!m_onTick)
            return false;
        if (event->type() == QEvent::MouseButtonRelease) {
            auto *me = static_cast<QMouseEvent *>(event);
            if (me->button() != Qt::LeftButton || !option.rect.contains(me->position().toPoint()))
                return false;
        } else if (event->type() == QEvent::KeyPress) {
            if (static_cast<QKeyEvent *>(event)->key() != Qt::Key_Space)
                return false;
        } else {
            return false;
        }
        m_onTick(index.row(), !ticked(index));
        return true;
    }

private:
    static bool ticked(const QModelIndex &index) { return dbv::toDouble(index.data(Qt::EditRole)) != 0; }
    static QRect boxRect(const QStyleOptionViewItem &option)
    {
        const int side = 16;
        return QRect(option.rect.center().x() - side / 2, option.rect.center().y() - side / 2, side, side);
    }
    std::function<void(int, bool)> m_onTick;
};

} // namespace

// Each delegate is installed only when the column does not already have one of that kind. Repeated
// calls after every reopen therefore reuse the delegate instead of stacking new ones on the grid.
// A listed field missing from the query is skipped.
void ShowLedgerGrid(QTableView *grid, QSqlQueryModel *model, const LedgerGridColumns &cols,
                    const std::function<void(int, bool)> &onTick)
{
    ShowGridColumns(grid, model, cols.columns);
    const QSqlRecord rec = model->record();
    for (const QString &f : cols.moneyFields) {
        const int c = rec.indexOf(f);
        if (c >= 0 && !dynamic_cast<MoneyDelegate *>(grid->itemDelegateForColumn(c)))
            grid->setItemDelegateForColumn(c, new MoneyDelegate(grid));
    }
    if (!cols.tickField.isEmpty()) {
        const int c = rec.indexOf(cols.tickField);
        if (c >= 0 && !dynamic_cast<TickDelegate *>(grid->itemDelegateForColumn(c)))
            grid->setItemDelegateForColumn(c, new TickDelegate(grid, onTick));
        if (c >= 0)
            grid->setColumnWidth(c, 48);
    }
}

// Returns a null QVariant for a model that is not a QSqlQueryModel, a row outside 0..rowCount-1,
// or an unknown field. Callers treat null as "no such row".
QVariant RowField(QTableView *grid, int row, const QString &field)
{
    auto *model = qobject_cast<QSqlQueryModel *>(grid->model());
    if (!model || row < 0 || row >= model->rowCount())
        return {};
    const QSqlRecord r = model->record(row);
    const int i = r.indexOf(field);
    return i < 0 ? QVariant() : r.value(i);
}

// If the tick write fails, `guarded` returns false and nothing is reopened, so the grid keeps
// showing the old tick. On success the reopen targets the same order by its `iid`.
void TickLedgerRow(QTableView *orders, const accounts::Ledger &side, int row, bool ticked, const LedgerReopen &reopen)
{
    const QVariant iid = RowField(orders, row, QStringLiteral("iid"));
    if (iid.isNull())
        return;
    if (!guarded([&] { accounts::setTick(dbhouse, side, iid.toLongLong(), ticked); }))
        return;
    reopen(iid);
}

// An empty grid or a declined question writes nothing.
void SettleTickedRows(QTableView *orders, const accounts::Ledger &side, const QString &question, const LedgerReopen &reopen)
{
    QAbstractItemModel *model = orders->model();
    if (!model || model->rowCount() == 0)
        return;
    if (!prompts().question(question))
        return;
    // Every order of the list, not only those the grid has fetched so far: a ticked order
    // further down is settled too.
    FetchAllRows(orders);
    QStringList listed;
    for (int r = 0; r < model->rowCount(); ++r)
        listed << dbv::text(RowField(orders, r, QStringLiteral("djh")));
    // `settleTicked` is one transaction, so on failure no order was settled. The grid is reopened
    // at the order that was current so the user keeps their place. After success, reopen gets a
    // null `iid`.
    if (!guarded([&] { accounts::settleTicked(dbhouse, side, listed, session().loginuser, session().userid); })) {
        reopen(CurrentField(orders, QStringLiteral("iid")));
        return;
    }
    reopen(QVariant());
    prompts().message(QStringLiteral("批量还款成功！"));
}

// The order's `iid` is read before the delete. Reopening at it shows the same order with the
// balance the delete moved back.
void DeleteCurrentEntry(QTableView *entries, QTableView *orders, const accounts::Ledger &side, const LedgerReopen &reopen)
{
    if (!HasCurrentRow(entries))
        return;
    const QString zddh = dbv::text(CurrentField(entries, QStringLiteral("zddh")));
    if (!prompts().question(QStringLiteral("您确定要删除自动单号为：") + zddh + QStringLiteral("记录吗？")))
        return;
    // Comes from the orders grid, not the entries grid: the reopen is keyed to the order.
    const QVariant iid = CurrentField(orders, QStringLiteral("iid"));
    if (!guarded([&] { accounts::deleteEntry(dbhouse, side, zddh); }))
        return;
    reopen(iid);
}

// If both buttons read as checked, "cleared" wins. With neither checked the result is All.
accounts::Settled ChosenSettled(const QRadioButton *cleared, const QRadioButton *open)
{
    return cleared->isChecked() ? accounts::Settled::Cleared
           : open->isChecked()  ? accounts::Settled::Open
                                : accounts::Settled::All;
}

// Each (label, widget) pair becomes a label followed by its widget in the first row. The first row
// holds the three state buttons, the red hint and the three buttons in that order. "所有" starts
// checked, so an untouched search asks for `Settled::All`.
LedgerConditions MakeLedgerConditions(QGroupBox *group, const QList<QPair<QString, QWidget *>> &fields, const QString &cleared,
                                      const QString &open, const QString &hintText, const QString &settle)
{
    LedgerConditions c;
    const auto radio = [group](const QString &text, const char *name) {
        auto *r = new QRadioButton(text, group);
        r->setObjectName(QLatin1String(name));
        return r;
    };
    c.all = radio(QStringLiteral("所有"), "RadioButton1");
    c.all->setChecked(true);
    c.cleared = radio(cleared, "RadioButton2");
    c.open = radio(open, "RadioButton3");
    auto *hint = new QLabel(hintText, group);
    hint->setObjectName(QStringLiteral("Label5"));
    hint->setStyleSheet(QStringLiteral("color: #b03020;"));
    c.query = MakeButton(group, "BitBtn1", QStringLiteral("查询"));
    c.exportTotals = MakeButton(group, "BitBtn2", QStringLiteral("导出汇总到Excel"), 0);
    c.settle = MakeButton(group, "BitBtn3", settle);
    auto *row1 = new QHBoxLayout;
    for (const auto &f : fields) {
        row1->addWidget(new QLabel(f.first, group));
        row1->addWidget(f.second);
    }
    row1->addStretch();
    auto *row2 = new QHBoxLayout;
    for (QWidget *w : QList<QWidget *>{c.all, c.cleared, c.open, hint, c.query, c.exportTotals, c.settle})
        row2->addWidget(w);
    row2->addStretch();
    auto *groupLay = new QVBoxLayout(group);
    groupLay->addLayout(row1);
    groupLay->addLayout(row2);
    return c;
}
