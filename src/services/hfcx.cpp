// 回访管理 (return-visit management): the visit list.
#include "hfcx.h"
#include "shell/guard.h"

#include "servicesops.h"
#include "xzhf.h"
#include "shell/dates.h"
#include "shell/dbvalues.h"
#include "shell/dbware.h"
#include "shell/gridexport.h"
#include "shell/listgrid.h"
#include "shell/pickdate.h"
#include "shell/prompts.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QStatusBar>
#include <QTableView>

namespace {
// Field name and header pairs; ShowGridColumns applies them to the visit slot's model after each
// query, and fields not listed here, such as iid, are not shown as columns.
const QList<GridColumn> kColumns = {
    {QStringLiteral("khmc"), QStringLiteral("客户名称")}, {QStringLiteral("khdh"), QStringLiteral("客户电话")},
    {QStringLiteral("wxdh"), QStringLiteral("维修单据号")}, {QStringLiteral("wxrq"), QStringLiteral("维修日期")},
    {QStringLiteral("khpj"), QStringLiteral("客户评价")}, {QStringLiteral("drq"), QStringLiteral("回访日期")},
    {QStringLiteral("hfr"), QStringLiteral("回访人")},     {QStringLiteral("hfnr"), QStringLiteral("回访内容")},
    {QStringLiteral("khjy"), QStringLiteral("客户建议")},
};
} // namespace

TFormhfcx::TFormhfcx(QWidget *parent) : QWidget(parent)
{
    // With WA_DeleteOnClose, 返回 (close) destroys the window, which runs the destructor that
    // releases the list slot.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("Formhfcx"));
    setWindowTitle(QStringLiteral("回访管理"));

    QGroupBox *group = MakeConditionsBox(this);
    Edit1 = MakeEdit(group, "Edit1");
    Edit2 = MakeEdit(group, "Edit2");
    Edit3 = MakeEdit(group, "Edit3");
    Edit1->setFixedWidth(160);
    Edit2->setFixedWidth(110);
    Edit3->setFixedWidth(110);
    BitBtn1 = MakeButton(group, "BitBtn1", QStringLiteral("查询"));
    BitBtn2 = MakeButton(group, "BitBtn2", QStringLiteral("导出Excel"));
    BitBtn3 = MakeButton(group, "BitBtn3", QStringLiteral("新增其它回访"), 110);
    BitBtn6 = MakeButton(group, "BitBtn6", QStringLiteral("修改"));
    BitBtn5 = MakeButton(group, "BitBtn5", QStringLiteral("删除"));
    BitBtn4 = MakeButton(group, "BitBtn4", QStringLiteral("返回"));
    DBGrid1 = MakeListGrid(this);
    StatusBar1 = MakeStatusBar(this);
    AddStatusPanels(StatusBar1, QStringLiteral("总记录数"), &m_count);
    LayOutListWindow(this, group,
                     {new QLabel(QStringLiteral("客户名称或电话"), group), Edit1,
                      new QLabel(QStringLiteral("回访日期从"), group), Edit2, new QLabel(QStringLiteral("到"), group), Edit3},
                     {BitBtn1, BitBtn2, BitBtn3, BitBtn6, BitBtn5, BitBtn4}, DBGrid1, StatusBar1);
    (new DateField(Edit2, Edit3))->setParent(this);
    (new DateField(Edit3, BitBtn1))->setParent(this);

    connect(BitBtn1, &QPushButton::clicked, this, &TFormhfcx::query);
    connect(Edit1, &QLineEdit::returnPressed, this, &TFormhfcx::query);
    connect(BitBtn2, &QPushButton::clicked, this, [this] { ExportGridToXls(DBGrid1); });
    connect(BitBtn3, &QPushButton::clicked, this, &TFormhfcx::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &QWidget::close);
    connect(BitBtn5, &QPushButton::clicked, this, &TFormhfcx::BitBtn5Click);
    connect(BitBtn6, &QPushButton::clicked, this, &TFormhfcx::BitBtn6Click);
}

TFormhfcx::~TFormhfcx()
{
    // The visit list's model lives in kVisitListSlot of dbhouse between queries; the slot is
    // closed only while dbhouse is set.
    if (dbhouse)
        dbhouse->closeSlot(services::kVisitListSlot);
}

void TFormhfcx::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // m_shown limits the defaults and the first query to the first show, so later shows keep the
    // user's conditions and the list as it was.
    if (!m_shown) {
        m_shown = true;
        Edit1->clear();
        // Defaults to the last seven days: from today minus 7 through today, both in yyyy-MM-dd
        // form.
        Edit2->setText(QDate::currentDate().addDays(-7).toString(QStringLiteral("yyyy-MM-dd")));
        Edit3->setText(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        query();
    }
}

void TFormhfcx::query()
{
    // listVisits fills the model in kVisitListSlot and returns its row count. The grid is then
    // bound to that model, and the count goes to the 总记录数 panel.
    guarded([&] {
        const QDate from = dates::optional(QStringLiteral("回访日期从"), Edit2->text());
        const QDate to = dates::optional(QStringLiteral("回访日期到"), Edit3->text());
        const int n = services::listVisits(dbhouse, Edit1->text(), from, to);
        ShowGridColumns(DBGrid1, dbhouse->slotModel(services::kVisitListSlot), kColumns);
        m_count->setText(QString::number(n));
    });
}

void TFormhfcx::BitBtn3Click()
{
    // After each save, afterSave requeries. The query after runModal refreshes once more however
    // the dialog was closed.
    TFormxzhf2 dlg(this);
    dlg.afterSave = [this] { query(); };
    prompts().runModal(&dlg);
    query();
}

void TFormhfcx::BitBtn5Click()
{
    if (!HasCurrentRow(DBGrid1))
        return;
    if (!prompts().question(QStringLiteral("您确定要删除你选择的这条记录吗？")))
        return;
    // The delete gets the row's iid and its repair order number wxdh. The list is requeried only
    // when guarded reports that the body succeeded.
    if (!guarded([&] {
        services::deleteVisit(dbhouse, CurrentField(DBGrid1, QStringLiteral("iid")),
                              dbv::text(CurrentField(DBGrid1, QStringLiteral("wxdh"))));
    }))
        return;
    query();
}

void TFormhfcx::BitBtn6Click()
{
    if (!HasCurrentRow(DBGrid1))
        return;
    // The iid is kept so that, after afterSave has requeried, MoveToRow puts the cursor back on
    // the same record.
    const QVariant iid = CurrentField(DBGrid1, QStringLiteral("iid"));
    const auto field = [this](const char *f) { return dbv::text(CurrentField(DBGrid1, QLatin1String(f))); };
    TFormxghf dlg(this);
    dlg.iid = iid;
    // The dialog is filled from the current row's fields as text, passed in the order the Visit
    // initializer expects.
    dlg.setVisit(services::Visit{field("khmc"), field("khdh"), field("wxdh"), field("wxrq"), field("drq"), field("hfr"),
                                 field("hfnr"), field("khjy"), field("khpj")});
    dlg.afterSave = [this] { query(); };
    prompts().runModal(&dlg);
    MoveToRow(DBGrid1, QStringLiteral("iid"), iid);
}
