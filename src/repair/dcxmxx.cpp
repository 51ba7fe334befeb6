// 维修项目信息记录查询 — catalogue item lookup with category: items with a stock row whose
// number starts with, or whose name or pinyin initials contain, the typed text.
#include "dcxmxx.h"

#include "inventory/cataloguelookup.h"
#include "shell/messages.h"
#include "shell/dbware.h"
#include "shell/prompts.h"

#include <QSqlQueryModel>

#include <QLabel>
#include <QLineEdit>

TFormdcxmxx::TFormdcxmxx(QWidget *parent)
    : TPickerForm(QStringLiteral("维修项目信息记录查询"), QString(),
                  {{QStringLiteral("spbh"), QStringLiteral("编号")},
                   {QStringLiteral("spmc"), QStringLiteral("名称")},
                   {QStringLiteral("xhgg"), QStringLiteral("规格型号")},
                   {QStringLiteral("dw"), QStringLiteral("单位")},
                   {QStringLiteral("jhdj"), QStringLiteral("进货单价"), true, true},
                   {QStringLiteral("dj"), QStringLiteral("销售单价"), true},
                   {QStringLiteral("kcsl"), QStringLiteral("库存数量"), true},
                   {QStringLiteral("lb"), QStringLiteral("类别")}},
                  QStringLiteral("确定"), QStringLiteral("取消"), parent)
{
    Label1->setText(QStringLiteral("请输入编号或名称"));
    setFocusGridOnShow(true);
    resize(860, 480);
}

void TFormdcxmxx::search()
{
    showRows(inventory::catalogueItems(*dbhouse, Edit1->text(), false));
    if (sourceRows()->rowCount() == 0)
        prompts().message(messages::kNoRecord);
}
