// 库存查询 (stock query): stock levels of the product items.
#include "kccx.h"

#include "gxkc.h"
#include "shell/guard.h"
#include "shell/listgrid.h"
#include "stocklevels.h"
#include "shell/dbvalues.h"
#include "shell/dbware.h"
#include "shell/gridexport.h"
#include "shell/prompts.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

namespace {
const QList<GridColumn> kColumns = {
    {QStringLiteral("spbh"), QStringLiteral("配件编号")},
    {QStringLiteral("spmc"), QStringLiteral("配件名称")},
    {QStringLiteral("xhgg"), QStringLiteral("规格型号")},
    {QStringLiteral("dw"), QStringLiteral("单位")},
    {QStringLiteral("kcsl"), QStringLiteral("库存数量"), true},
    {QStringLiteral("kcje"), QStringLiteral("库存金额"), true},
};

} // namespace

TFormkccx::TFormkccx(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("Formkccx"));
    setWindowTitle(QStringLiteral("库存查询"));

    QGroupBox *group = MakeConditionsBox(this);
    Edit1 = new QLineEdit(group);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMinimumWidth(180);
    BitBtn1 = MakeButton(group, "BitBtn1", QStringLiteral("查询"));
    BitBtn2 = MakeButton(group, "BitBtn2", QStringLiteral("修改期初库存"));
    BitBtn3 = MakeButton(group, "BitBtn3", QStringLiteral("导出Excel"));
    BitBtn4 = MakeButton(group, "BitBtn4", QStringLiteral("返回"));
    BitBtn2->setMinimumWidth(110);

    DBGrid1 = MakeListGrid(this);
    StatusBar1 = MakeStatusBar(this);
    AddStatusPanels(StatusBar1, QStringLiteral("总数量："), &m_qty);
    auto *valueCaption = new QLabel(QStringLiteral("总金额："), StatusBar1);
    valueCaption->setObjectName(QStringLiteral("StatusPanel2"));
    m_value = new QLabel(StatusBar1);
    m_value->setObjectName(QStringLiteral("StatusPanel3"));
    m_value->setMinimumWidth(160);
    StatusBar1->addWidget(valueCaption);
    StatusBar1->addWidget(m_value);
    LayOutListWindow(this, group, {new QLabel(QStringLiteral("配件编号或名称"), group), Edit1},
                     {BitBtn1, BitBtn2, BitBtn3, BitBtn4}, DBGrid1, StatusBar1, true);

    connect(BitBtn1, &QPushButton::clicked, this, &TFormkccx::query);
    connect(Edit1, &QLineEdit::returnPressed, this, &TFormkccx::query);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormkccx::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, [this] { ExportGridToXls(DBGrid1); });
    connect(BitBtn4, &QPushButton::clicked, this, &QWidget::close);
}

TFormkccx::~TFormkccx()
{
    if (dbhouse)
        dbhouse->closeSlot(stock::kSearchSlot);
}

void TFormkccx::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (!m_shown) {
        m_shown = true;
        query();
    }
}

void TFormkccx::query()
{
    guarded([&] {
        double qty = 0, value = 0;
        stock::search(dbhouse, Edit1->text(), &qty, &value);
        ShowGridColumns(DBGrid1, dbhouse->slotModel(stock::kSearchSlot), kColumns);
        m_qty->setText(dbv::number(qty));
        m_value->setText(dbv::money(value));
    });
}

void TFormkccx::BitBtn2Click()
{
    if (!HasCurrentRow(DBGrid1))
        return;
    // The changed row is current again after the list is reloaded.
    const QVariant iid = CurrentField(DBGrid1, QStringLiteral("iid"));
    auto field = [this](const char *f) { return CurrentField(DBGrid1, QLatin1String(f)); };
    TFormgxkc dlg(this);
    dlg.fill({dbv::text(field("spbh")), dbv::text(field("spmc")), dbv::text(field("xhgg"))}, dbv::toDouble(field("kcsl")));
    dlg.afterSave = [this] { query(); };
    prompts().runModal(&dlg);
    MoveToRow(DBGrid1, QStringLiteral("iid"), iid);
}
