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
// The employee query's fields shown in the grid, in this order. iid, which deletion reads from the
// current row, is not shown.
const QList<GridColumn> kColumns = {
    {QStringLiteral("ygxm"), QStringLiteral("员工姓名")},
    {QStringLiteral("pyzjh"), QStringLiteral("助记符")},
    {QStringLiteral("lxdh"), QStringLiteral("联系方式")},
    {QStringLiteral("bzsm"), QStringLiteral("备注说明")},
};
} // namespace

TFormygcx::TFormygcx(QWidget *parent) : QWidget(parent)
{
    // The window deletes itself when closed, which runs the destructor and closes the employee
    // query.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("Formygcx"));
    setWindowTitle(QStringLiteral("员工信息查询"));

    QGroupBox *group = MakeConditionsBox(this);
    m_name = MakeEdit(group, QStringLiteral("Edit1"), 160);
    m_phone = MakeEdit(group, QStringLiteral("Edit2"), 140);
    m_query = MakeButton(group, "BitBtn1", QStringLiteral("查询"));
    m_add = MakeButton(group, "BitBtn2", QStringLiteral("新增"));
    m_delete = MakeButton(group, "BitBtn3", QStringLiteral("删除"));
    m_export = MakeButton(group, "BitBtn4", QStringLiteral("导出Excel"));
    m_close = MakeButton(group, "BitBtn5", QStringLiteral("返回"));

    m_employees = MakeListGrid(this);
    m_statusBar = MakeStatusBar(this);
    AddStatusPanels(m_statusBar, QStringLiteral("总记录数："), &m_count);
    LayOutListWindow(this, group,
                     {new QLabel(QStringLiteral("员工姓名或拼音助记符"), group), m_name,
                      new QLabel(QStringLiteral("联系方式"), group), m_phone},
                     {m_query, m_add, m_delete, m_export, m_close}, m_employees, m_statusBar);

    connect(m_query, &QPushButton::clicked, this, &TFormygcx::query);
    connect(m_name, &QLineEdit::returnPressed, this, &TFormygcx::query);
    connect(m_phone, &QLineEdit::returnPressed, this, &TFormygcx::query);
    connect(m_add, &QPushButton::clicked, this, &TFormygcx::addEmployee);
    connect(m_delete, &QPushButton::clicked, this, &TFormygcx::deleteEmployee);
    connect(m_export, &QPushButton::clicked, this, [this] { ExportGridToExcel(m_employees); });
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
}

TFormygcx::~TFormygcx()
{
    // dbhouse may be null here; the query is closed only when it is set.
    if (dbhouse)
        customers::closeEmployees(dbhouse);
}

void TFormygcx::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // The first query waits for the first show rather than running in the constructor, and m_shown
    // keeps later shows from querying again.
    if (!m_shown) {
        m_shown = true;
        query();
    }
}

// Searches with both filter texts, binds the grid to the employee model and shows the count the
// search returned. If anything throws inside guarded, the grid and count keep their earlier
// contents.
void TFormygcx::query()
{
    guarded([&] {
        const int n = customers::searchEmployees(dbhouse, m_name->text(), m_phone->text());
        ShowGridColumns(m_employees, customers::employees(dbhouse), kColumns);
        m_count->setText(QString::number(n));
    });
}

void TFormygcx::addEmployee()
{
    TFormxzyg dlg(this);
    // After each saved employee the list is requeried and the cursor moved to the last row.
    dlg.afterSave = [this] {
        query();
        MoveToLastRow(m_employees);
    };
    prompts().runModal(&dlg);
}

void TFormygcx::deleteEmployee()
{
    // Nothing happens without a current row or when the operator declines. The row is identified
    // by its iid field.
    if (!HasCurrentRow(m_employees))
        return;
    if (!prompts().question(QStringLiteral("您确定要删除选中的记录吗？")))
        return;
    if (!guarded([&] {
        customers::deleteEmployee(dbhouse, CurrentField(m_employees, QStringLiteral("iid")));
    }))
        return;
    // The list is requeried only after a delete that succeeded.
    query();
}
