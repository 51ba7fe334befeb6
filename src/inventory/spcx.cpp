// 兑换商品信息查询 (exchange goods lookup): the list of goods given for points.
#include "spcx.h"
#include "shell/guard.h"

#include "exchangegoods.h"
#include "xgsp.h"
#include "xzsp.h"
#include "shell/dbvalues.h"
#include "shell/dbware.h"
#include "shell/gridexport.h"
#include "shell/listgrid.h"
#include "shell/prompts.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QStatusBar>
#include <QTableView>

namespace {
// Price and points carry the extra flag. iid is in the query but not shown, and change and delete
// read it.
const QList<GridColumn> kColumns = {
    {QStringLiteral("spmc"), QStringLiteral("商品名称")},
    {QStringLiteral("pyzjh"), QStringLiteral("助记符")},
    {QStringLiteral("dj"), QStringLiteral("价格"), true},
    {QStringLiteral("jf"), QStringLiteral("兑换需积分数"), true},
};
} // namespace

TFormspcx::TFormspcx(QWidget *parent) : QWidget(parent)
{
    // Closing deletes the window, and its destructor closes the list query qspcx.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("Formspcx"));
    setWindowTitle(QStringLiteral("兑换商品信息查询"));

    QGroupBox *group = MakeConditionsBox(this);
    Edit1 = MakeEdit(group, QStringLiteral("Edit1"), 180);
    BitBtn1 = MakeButton(group, "BitBtn1", QStringLiteral("查询"));
    BitBtn2 = MakeButton(group, "BitBtn2", QStringLiteral("新增"));
    BitBtn3 = MakeButton(group, "BitBtn3", QStringLiteral("修改"));
    BitBtn4 = MakeButton(group, "BitBtn4", QStringLiteral("删除"));
    BitBtn5 = MakeButton(group, "BitBtn5", QStringLiteral("导出Excel"));
    BitBtn6 = MakeButton(group, "BitBtn6", QStringLiteral("返回"));

    DBGrid1 = MakeListGrid(this);
    StatusBar1 = MakeStatusBar(this);
    AddStatusPanels(StatusBar1, QStringLiteral("总记录数："), &m_count);
    LayOutListWindow(this, group, {new QLabel(QStringLiteral("商品名称或助记符"), group), Edit1},
                     {BitBtn1, BitBtn2, BitBtn3, BitBtn4, BitBtn5, BitBtn6}, DBGrid1, StatusBar1, true);

    connect(BitBtn1, &QPushButton::clicked, this, &TFormspcx::query);
    connect(Edit1, &QLineEdit::returnPressed, this, &TFormspcx::query);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormspcx::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormspcx::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TFormspcx::BitBtn4Click);
    connect(BitBtn5, &QPushButton::clicked, this, [this] { ExportGridToExcel(DBGrid1); });
    connect(BitBtn6, &QPushButton::clicked, this, &QWidget::close);
}

TFormspcx::~TFormspcx()
{
    // This goes through closeExchangeGoods, which releases qspcx, instead of a search slot as the
    // other lists use.
    if (dbhouse)
        inventory::closeExchangeGoods(dbhouse);
}

void TFormspcx::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Only the first show queries; later shows leave the list as it was.
    if (!m_shown) {
        m_shown = true;
        query();
    }
}

void TFormspcx::query()
{
    guarded([&] {
        // searchExchangeGoods returns the row count and leaves the model in qspcx, which
        // exchangeGoods then hands to the grid.
        const int n = inventory::searchExchangeGoods(dbhouse, Edit1->text());
        ShowGridColumns(DBGrid1, inventory::exchangeGoods(dbhouse), kColumns);
        m_count->setText(QString::number(n));
    });
}

void TFormspcx::BitBtn2Click()
{
    TFormxzsp dlg(this);
    // After a save the list is queried again and its last row becomes current.
    dlg.afterSave = [this] {
        query();
        MoveToLastRow(DBGrid1);
    };
    prompts().runModal(&dlg);
}

void TFormspcx::BitBtn3Click()
{
    if (!HasCurrentRow(DBGrid1))
        return;
    // The changed row is current again after the list is reloaded.
    const QVariant iid = CurrentField(DBGrid1, QStringLiteral("iid"));
    auto field = [this](const char *f) { return CurrentField(DBGrid1, QLatin1String(f)); };
    TFormxgsp dlg(this);
    // dj and jf come back from the database as numbers, and dbv::number turns them into text.
    // ExchangeGood holds them as typed text, which convert parses again on save.
    dlg.fill({dbv::text(field("spmc")), dbv::text(field("pyzjh")), dbv::number(dbv::toDouble(field("dj"))),
              dbv::number(dbv::toDouble(field("jf")))});
    dlg.afterSave = [this] { query(); };
    prompts().runModal(&dlg);
    // changeExchangeGood updates rows in place, so the iid saved before the dialog still finds the
    // changed good after the reload. This runs whether or not the dialog saved.
    MoveToRow(DBGrid1, QStringLiteral("iid"), iid);
}

void TFormspcx::BitBtn4Click()
{
    if (!HasCurrentRow(DBGrid1))
        return;
    if (!prompts().question(QStringLiteral("您确定要删除选中的记录吗？")))
        return;
    if (!guarded([&] {
        // Deletes by iid only; query() runs only when guarded reports success.
        inventory::deleteExchangeGood(dbhouse, CurrentField(DBGrid1, QStringLiteral("iid")));
    }))
        return;
    query();
}
