// 维修项目信息 — repair item lookup: item name contains the typed text.
#include "dcxm.h"

#include "lookups.h"
#include "shell/dbware.h"

#include <QSqlQueryModel>

#include <QLabel>
#include <QLineEdit>

// Two columns: the item name and its labour amount, the latter with the third member set.
TFormdcxm::TFormdcxm(QWidget *parent)
    : TPickerForm(QStringLiteral("维修项目信息"), QString(),
                  {{QStringLiteral("wxmc"), QStringLiteral("维修项目")},
                   {QStringLiteral("dj"), QStringLiteral("工时金额"), true}},
                  QStringLiteral("选择"), QStringLiteral("取消"), parent)
{
    Label1->setText(QStringLiteral("输入项目名称"));
    setFocusGridOnShow(true);
    resize(560, 460);
}

void TFormdcxm::search()
{
    // Edit1's text is passed as typed; repairItems wraps it so that any name containing it
    // matches.
    showRows(lookups::repairItems(*dbhouse, Edit1->text()));
}
