// 仓库盘点记录 (warehouse stocktake records): the list of counted items.
#include "ckpd.h"
#include "shell/guard.h"

#include "stocktake.h"
#include "xzpd.h"
#include "shell/dbware.h"
#include "shell/gridexport.h"
#include "shell/listgrid.h"
#include "shell/pickdate.h"
#include "shell/prompts.h"

#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QStatusBar>
#include <QTableView>

namespace {
// The stocktake query's fields shown in order. iid, which deletion reads from the current row, is
// not listed.
const QList<GridColumn> kColumns = {
    {QStringLiteral("spbh"), QStringLiteral("商品编号")},
    {QStringLiteral("spmc"), QStringLiteral("商品名称")},
    {QStringLiteral("xhgg"), QStringLiteral("规格型号")},
    {QStringLiteral("dw"), QStringLiteral("单位")},
    {QStringLiteral("kcsl"), QStringLiteral("库存数量"), true},
    {QStringLiteral("pdsl"), QStringLiteral("盘点数量"), true},
    {QStringLiteral("yksl"), QStringLiteral("盈亏数量"), true},
    {QStringLiteral("drq"), QStringLiteral("盘点日期")},
    {QStringLiteral("bz"), QStringLiteral("备注")},
};
} // namespace

TFormckpd::TFormckpd(QWidget *parent) : QWidget(parent)
{
    // The window deletes itself on close; the destructor then closes the stocktake query if
    // dbhouse is set.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("Formckpd"));
    setWindowTitle(QStringLiteral("仓库盘点记录"));

    QGroupBox *group = MakeConditionsBox(this);
    Edit1 = MakeEdit(group, QStringLiteral("Edit1"), 180);
    Edit2 = MakeEdit(group, QStringLiteral("Edit2"), 130);
    Edit3 = MakeEdit(group, QStringLiteral("Edit3"), 130);
    // A date needs no more room than its text and the ">>>" beside it.
    Edit2->setMaximumWidth(150);
    Edit3->setMaximumWidth(150);
    BitBtn1 = MakeButton(group, "BitBtn1", QStringLiteral("查询"));
    BitBtn2 = MakeButton(group, "BitBtn2", QStringLiteral("盘点数据新增"), 110);
    BitBtn3 = MakeButton(group, "BitBtn3", QStringLiteral("删除盘点记录"), 110);
    BitBtn4 = MakeButton(group, "BitBtn4", QStringLiteral("导出Excel"));
    BitBtn5 = MakeButton(group, "BitBtn5", QStringLiteral("返回"));

    DBGrid1 = MakeListGrid(this);
    StatusBar1 = MakeStatusBar(this);
    AddStatusPanels(StatusBar1, QStringLiteral("总记录数："), &m_count);
    LayOutListWindow(this, group,
                     {new QLabel(QStringLiteral("商品名称或规格"), group), Edit1,
                      new QLabel(QStringLiteral("盘点日期从"), group), Edit2,
                      new QLabel(QStringLiteral("到"), group), Edit3},
                     {BitBtn1, BitBtn2, BitBtn3, BitBtn4, BitBtn5}, DBGrid1, StatusBar1);

    // ">>>" beside each date box while it has the focus; a chosen date goes into the box.
    m_from = new DateField(Edit2, Edit3);
    m_to = new DateField(Edit3, BitBtn1);

    // Only the name box runs the query on Enter here; the query button covers the date boxes.
    connect(BitBtn1, &QPushButton::clicked, this, &TFormckpd::query);
    connect(Edit1, &QLineEdit::returnPressed, this, &TFormckpd::query);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormckpd::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormckpd::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, [this] { ExportGridToExcel(DBGrid1); });
    connect(BitBtn5, &QPushButton::clicked, this, &QWidget::close);
}

TFormckpd::~TFormckpd()
{
    // dbhouse may be null here; the query is closed only when it is set.
    if (dbhouse)
        inventory::closeStocktakes(dbhouse);
}

void TFormckpd::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Only the first show fills both dates with today, so later shows keep whatever the operator
    // typed.
    if (!m_shown) {
        m_shown = true;
        // Today's records when the window opens.
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        Edit2->setText(today);
        Edit3->setText(today);
        query();
    }
}

// Passes the name text and both date texts to searchStocktakes as typed; nothing here checks the
// dates. A failure inside guarded leaves the grid and count as they were.
void TFormckpd::query()
{
    guarded([&] {
        const int n = inventory::searchStocktakes(dbhouse, Edit1->text(), Edit2->text(), Edit3->text());
        ShowGridColumns(DBGrid1, inventory::stocktakes(dbhouse), kColumns);
        m_count->setText(QString::number(n));
    });
}

void TFormckpd::BitBtn2Click()
{
    TFormxzpd dlg(this);
    // Each saved stocktake requeries the list. Unlike the employee list, the cursor is not moved
    // to the last row.
    dlg.afterSave = [this] { query(); };
    prompts().runModal(&dlg);
}

void TFormckpd::BitBtn3Click()
{
    // Needs a current row and the operator's confirmation. The record is removed by its iid, and
    // the list is requeried only if the delete succeeded.
    if (!HasCurrentRow(DBGrid1))
        return;
    if (!prompts().question(QStringLiteral("您确定删除此条盘点记录吗？")))
        return;
    if (!guarded([&] {
        inventory::deleteStocktake(dbhouse, CurrentField(DBGrid1, QStringLiteral("iid")));
    }))
        return;
    query();
}
