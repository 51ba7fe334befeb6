// 库存信息查询 — stock lookup: products whose number or name starts with the typed text,
// optionally in one warehouse; Enter or a double-click on a row confirms.
#include "dckcxx.h"

#include "stocklevels.h"
#include "shell/dbware.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

TFormdckcxx::TFormdckcxx(QWidget *parent)
    : TPickerForm(QStringLiteral("库存信息查询"), stock::kLookupSlot,
                  {{QStringLiteral("spbh"), QStringLiteral("商品编号")},
                   {QStringLiteral("spmc"), QStringLiteral("商品名称")},
                   {QStringLiteral("xhgg"), QStringLiteral("规格型号")},
                   {QStringLiteral("dw"), QStringLiteral("单位")},
                   {QStringLiteral("kcsl"), QStringLiteral("数量"), true}},
                  QStringLiteral("确定"), QStringLiteral("取消"), parent)
{
    Label1->setText(QStringLiteral("请输入商品编号或名称"));
    Label2 = new QLabel(QStringLiteral("仓库"), GroupBox1);
    Label2->setObjectName(QStringLiteral("Label2"));
    Edit2 = new QLineEdit(GroupBox1);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Label2->setBuddy(Edit2);
    conditions()->addWidget(Label2, 0, 2);
    conditions()->addWidget(Edit2, 0, 3);
    setGridChooses(GridChooses::WhenRows);
    resize(760, 460);
}

void TFormdckcxx::search()
{
    stock::lookup(dbhouse, Edit1->text(), Edit2->text());
}
