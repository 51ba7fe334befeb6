// 客户信息查询 — customer lookup: name, telephone or plate contains the typed text.
#include "dckh.h"

#include "customers/customerlookup.h"
#include "shell/dbware.h"

#include <QSqlQueryModel>

#include <QLabel>
#include <QLineEdit>

// Eight columns, each pairing a field of the rows customers::lookup returns with its caption,
// shown in this order.
TFormdckh::TFormdckh(QWidget *parent)
    : TPickerForm(QStringLiteral("客户信息查询"), QString(),
                  {{QStringLiteral("khmc"), QStringLiteral("客户姓名")},
                   {QStringLiteral("khdh"), QStringLiteral("电话")},
                   {QStringLiteral("khdz"), QStringLiteral("地址")},
                   {QStringLiteral("cph"), QStringLiteral("车牌号")},
                   {QStringLiteral("cx"), QStringLiteral("车型")},
                   {QStringLiteral("cjh"), QStringLiteral("车架号")},
                   {QStringLiteral("fdjh"), QStringLiteral("发动机号")},
                   {QStringLiteral("gmrq"), QStringLiteral("购买日期")}},
                  QStringLiteral("选择"), QStringLiteral("取消"), parent)
{
    Label1->setText(QStringLiteral("输入姓名手机号或车牌号"));
    setGridChooses(GridChooses::WhenRows);
    setFocusGridOnShow(true);
    resize(1000, 480);
}

void TFormdckh::search()
{
    // Edit1's text is passed as typed, even when empty; which customers it matches is left to
    // customers::lookup.
    showRows(customers::lookup(*dbhouse, Edit1->text()));
}
