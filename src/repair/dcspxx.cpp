// 维修项目信息查询 — stocked product lookup: like the catalogue lookup, products only; "新增商品"
// adds a product through the quick-add dialog and searches again.
#include "dcspxx.h"

#include "inventory/cataloguelookup.h"
#include "shell/messages.h"
#include "xzpjls.h"
#include "shell/dbware.h"
#include "shell/prompts.h"

#include <QSqlQueryModel>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TFormdcspxx::TFormdcspxx(QWidget *parent)
    : TPickerForm(QStringLiteral("维修项目信息查询"), QString(),
                  {{QStringLiteral("spbh"), QStringLiteral("编号")},
                   {QStringLiteral("spmc"), QStringLiteral("名称")},
                   {QStringLiteral("xhgg"), QStringLiteral("规格型号")},
                   {QStringLiteral("dw"), QStringLiteral("单位")},
                   {QStringLiteral("jhdj"), QStringLiteral("进货单价"), true, true},
                   {QStringLiteral("dj"), QStringLiteral("销售单价"), true},
                   {QStringLiteral("kcsl"), QStringLiteral("库存数量"), true}},
                  QStringLiteral("确定"), QStringLiteral("取消"), parent)
{
    Label1->setText(QStringLiteral("请输入编号或名称"));
    btnAdd = addButton(QStringLiteral("新增商品"), QStringLiteral("btnAdd"));
    connect(btnAdd, &QPushButton::clicked, this, &TFormdcspxx::addGoods);
    resize(820, 480);
}

void TFormdcspxx::search()
{
    // pinyinStartsWith is passed with the text, so the caller's setting decides how the search
    // matches.
    showRows(inventory::stockedProducts(*dbhouse, Edit1->text(), pinyinStartsWith));
    // An empty result keeps the grid empty and also shows the no-record message.
    if (sourceRows()->rowCount() == 0)
        prompts().message(messages::kNoRecord);
}

void TFormdcspxx::addGoods()
{
    // The quick-add dialog lives on the stack for this one call and is cleared before it is shown,
    // so it always opens empty.
    TFormxzpjls dlg(this);
    dlg.clearFields();
    prompts().runModal(&dlg);
    // The search runs again after the dialog closes, even when nothing was added, so a new product
    // can appear in the grid straight away.
    runSearch();
}
