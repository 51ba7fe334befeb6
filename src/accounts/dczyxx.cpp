// 摘要信息查询 (summary lookup): summaries starting with the typed text; the chosen one goes
// into the caller's summary box.
#include "dczyxx.h"
#include "shell/guard.h"

#include "ledger.h"
#include "shell/dbvalues.h"
#include "shell/dbware.h"
#include "shell/prompts.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QSqlRecord>

// The picker's grid shows one column, zymc, headed 摘要名称, and the base form gets 选择 and 返回 buttons.
TFormdczyxx::TFormdczyxx(QWidget *parent)
    : TPickerForm(QStringLiteral("摘要信息查询"), QString(), {{QStringLiteral("zymc"), QStringLiteral("摘要名称")}},
                  QStringLiteral("选择"), QStringLiteral("返回"), parent)
{
    setObjectName(QStringLiteral("Formdczyxx"));
    Label1->setText(QStringLiteral("摘要名称"));
    Label2 = new QLabel(QStringLiteral("(支持模糊查询)"), GroupBox1);
    Label2->setObjectName(QStringLiteral("Label2"));
    // Using columnCount as the column places the hint in the next free cell of row 0, after the
    // widgets already there.
    conditions()->addWidget(Label2, 0, conditions()->columnCount());
    btnDelete = addButton(QStringLiteral("删除"), QStringLiteral("btnDelete"));
    connect(btnDelete, &QPushButton::clicked, this, &TFormdczyxx::deleteClick);
    setGridChooses(GridChooses::WhenRows);
    setFocusGridOnShow(true);
    resize(460, 420);
}

void TFormdczyxx::search()
{
    // Matching goes by prefix on the typed text, and showRows takes over the returned model.
    showRows(accounts::lookupSummaries(*dbhouse, Edit1->text()));
}

void TFormdczyxx::deleteClick()
{
    const int row = currentRow();
    auto *rows = qobject_cast<QSqlQueryModel *>(gridModel()->sourceModel());
    // With no selection, or a grid not backed by a query model, it returns before asking anything.
    if (row < 0 || !rows || row >= rows->rowCount())
        return;
    if (!prompts().question(QStringLiteral("您确定要删除你选择的这条记录吗？")))
        return;
    // The record's iid identifies the row. If the delete throws, guarded reports it and the list
    // is not reloaded.
    if (!guarded([&] {
        accounts::deleteSummary(dbhouse, rows->record(row).value(QStringLiteral("iid")).toLongLong());
    }))
        return;
    // Reruns the search so the deleted summary leaves the grid.
    runSearch();
}
