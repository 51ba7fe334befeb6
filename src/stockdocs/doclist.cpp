#include "doclist.h"

#include "docentry.h"
#include "shell/dbvalues.h"
#include "shell/guard.h"
#include "shell/prompts.h"
#include "shell/session.h"

#include <QAbstractItemModel>
#include <QLabel>
#include <QTableView>

using namespace stockdocs;

bool ShowSavedLines(QTableView *grid, Doc doc, const Filter &filter, const QList<GridColumn> &columns, QLabel *totalQty,
                    QLabel *totalAmount)
{
    double sl = 0, je = 0;
    if (!guarded([&] { searchSaved(dbhouse, doc, filter, &sl, &je); }))
        return false;
    ShowGridColumnsInOrder(grid, gridModel(dbhouse, doc == Doc::GoodsIn ? Grid::GoodsInSaved : Grid::IssueSaved), columns);
    totalQty->setText(dbv::number(sl));
    totalAmount->setText(dbv::number(je));
    return true;
}

void EnterNewDocument(TStockDocForm &entry, const std::function<void()> &requery)
{
    entry.refillLine();
    entry.newDocument();
    prompts().runModal(&entry);
    requery();
}

void VoidCurrentDocument(QTableView *grid, Doc doc, const std::function<void()> &requery)
{
    if (!HasCurrentRow(grid))
        return;
    const QString djh = dbv::text(CurrentField(grid, QStringLiteral("djh")));
    if (dbv::text(CurrentField(grid, QStringLiteral("sfzf"))) == kVoid) {
        prompts().message(QStringLiteral("此单据已经作废了，不用再作废了！"));
        return;
    }
    const QString kind = doc == Doc::GoodsIn ? QStringLiteral("进货单据吗？") : QStringLiteral("出库单据吗？");
    if (!prompts().question(QStringLiteral("您确定要作废流水号为：") + djh + kind))
        return;
    if (!guarded([&] { stockdocs::voidDocument(dbhouse, doc, djh); }))
        return;
    requery();
    prompts().message(QStringLiteral("数据作废成功！"));
}

void DeleteCurrentVoidDocument(QTableView *grid, Doc doc, const std::function<void()> &requery)
{
    // Refused before the question when the operator may not.
    if (!guarded([] { requireVoidDeleteRight(session().dm); }))
        return;
    if (!HasCurrentRow(grid) || dbv::text(CurrentField(grid, QStringLiteral("sfzf"))) != kVoid)
        return;
    const QString djh = dbv::text(CurrentField(grid, QStringLiteral("djh")));
    if (!prompts().question(QStringLiteral("您确定删除作废了的单号为：") + djh))
        return;
    if (guarded([&] { deleteVoidDocument(dbhouse, doc, djh, session().dm); }))
        requery();
}
