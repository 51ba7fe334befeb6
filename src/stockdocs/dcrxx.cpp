// 信息查询 (information lookup): the supplier picker; Enter or a double-click on a
// row chooses it.
#include "dcrxx.h"

#include "stockdocs.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

// Two columns, khmc as 名称 and lxdh as 电话, with 确定 and 取消 as the button captions.
TFormdcrxx::TFormdcrxx(QWidget *parent)
    : TPickerForm(QStringLiteral("信息查询"), QString(),
                  {{QStringLiteral("khmc"), QStringLiteral("名称")}, {QStringLiteral("lxdh"), QStringLiteral("电话")}},
                  QStringLiteral("确定"), QStringLiteral("取消"), parent)
{
    setObjectName(QStringLiteral("Formdcrxx"));
    Label1->setText(QStringLiteral("请输入名称或电话"));
    auto *hint = new QLabel(QStringLiteral("提示：可以用键盘方向键直接选择再回车！"), GroupBox1);
    hint->setObjectName(QStringLiteral("Label2"));
    hint->setStyleSheet(QStringLiteral("color: #b03020;"));
    // The hint takes row 1 of the conditions grid, spanning two columns.
    conditions()->addWidget(hint, 1, 0, 1, 2);
    setGridChooses(GridChooses::WhenRows);
    setFocusGridOnShow(true);
    resize(520, 420);
}

void TFormdcrxx::search()
{
    // The typed text is passed as is; dbhouse is dereferenced, so a database must be open before a
    // search.
    showRows(stockdocs::searchSuppliers(*dbhouse, Edit1->text()));
}
