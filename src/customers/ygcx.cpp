// 员工信息查询 (employee query): the list of service employees.
#include "ygcx.h"
#include "shell/guard.h"

#include "employees.h"
#include "xzyg.h"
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
const QList<GridColumn> kColumns = {
    {QStringLiteral("ygxm"), QStringLiteral("员工姓名")},
    {QStringLiteral("pyzjh"), QStringLiteral("助记符")},
    {QStringLiteral("lxdh"), QStringLiteral("联系方式")},
    {QStringLiteral("bzsm"), QStringLiteral("备注说明")},
};
} // namespace

TFormygcx::TFormygcx(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("Formygcx"));
    setWindowTitle(QStringLiteral("员工信息查询"));

    QGroupBox *group = MakeConditionsBox(this);
    Edit1 = MakeEdit(group, QStringLiteral("Edit1"), 160);
    Edit2 = MakeEdit(group, QStringLiteral("Edit2"), 140);
    BitBtn1 = MakeButton(group, "BitBtn1", QStringLiteral("查询"));
    BitBtn2 = MakeButton(group, "BitBtn2", QStringLiteral("新增"));
    BitBtn3 = MakeButton(group, "BitBtn3", QStringLiteral("删除"));
    BitBtn4 = MakeButton(group, "BitBtn4", QStringLiteral("导出Excel"));
    BitBtn5 = MakeButton(group, "BitBtn5", QStringLiteral("返回"));

    DBGrid1 = MakeListGrid(this);
    StatusBar1 = MakeStatusBar(this);
    AddStatusPanels(StatusBar1, QStringLiteral("总记录数："), &m_count);
    LayOutListWindow(this, group,
                     {new QLabel(QStringLiteral("员工姓名或拼音助记符"), group), Edit1,
                      new QLabel(QStringLiteral("联系方式"), group), Edit2},
                     {BitBtn1, BitBtn2, BitBtn3, BitBtn4, BitBtn5}, DBGrid1, StatusBar1);

    connect(BitBtn1, &QPushButton::clicked, this, &TFormygcx::query);
    connect(Edit1, &QLineEdit::returnPressed, this, &TFormygcx::query);
    connect(Edit2, &QLineEdit::returnPressed, this, &TFormygcx::query);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormygcx::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormygcx::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, [this] { ExportGridToExcel(DBGrid1); });
    connect(BitBtn5, &QPushButton::clicked, this, &QWidget::close);
}

TFormygcx::~TFormygcx()
{
    if (dbhouse)
        customers::closeEmployees(dbhouse);
}

void TFormygcx::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (!m_shown) {
        m_shown = true;
        query();
    }
}

void TFormygcx::query()
{
    guarded([&] {
        const int n = customers::searchEmployees(dbhouse, Edit1->text(), Edit2->text());
        ShowGridColumns(DBGrid1, customers::employees(dbhouse), kColumns);
        m_count->setText(QString::number(n));
    });
}

void TFormygcx::BitBtn2Click()
{
    TFormxzyg dlg(this);
    dlg.afterSave = [this] {
        query();
        MoveToLastRow(DBGrid1);
    };
    prompts().runModal(&dlg);
}

void TFormygcx::BitBtn3Click()
{
    if (!HasCurrentRow(DBGrid1))
        return;
    if (!prompts().question(QStringLiteral("您确定要删除选中的记录吗？")))
        return;
    if (!guarded([&] {
        customers::deleteEmployee(dbhouse, CurrentField(DBGrid1, QStringLiteral("iid")));
    }))
        return;
    query();
}
