// 客户供应商管理 (customers and suppliers): the supplier list.
#include "khgysgl.h"

#include "drgys.h"
#include "shell/guard.h"
#include "shell/listgrid.h"
#include "suppliers.h"
#include "xzkhgys.h"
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
// Only the four text columns are shown. iid stays in the model, and BitBtn4Click reads it to
// delete.
const QList<GridColumn> kColumns = {
    {QStringLiteral("khmc"), QStringLiteral("名称")},
    {QStringLiteral("lxdh"), QStringLiteral("电话")},
    {QStringLiteral("lxr"), QStringLiteral("联系人")},
    {QStringLiteral("khdz"), QStringLiteral("地址")},
};

} // namespace

TFormkhgysgl::TFormkhgysgl(QWidget *parent) : QWidget(parent)
{
    // Closing deletes the window, which runs the destructor that releases suppliers::kSearchSlot.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("Formkhgysgl"));
    setWindowTitle(QStringLiteral("客户供应商管理"));

    QGroupBox *group = MakeConditionsBox(this);
    Edit1 = new QLineEdit(group);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMinimumWidth(180);
    BitBtn1 = MakeButton(group, "BitBtn1", QStringLiteral("查询"));
    BitBtn2 = MakeButton(group, "BitBtn2", QStringLiteral("新增"));
    BitBtn3 = MakeButton(group, "BitBtn3", QStringLiteral("修改"));
    BitBtn4 = MakeButton(group, "BitBtn4", QStringLiteral("删除"));
    BitBtn5 = MakeButton(group, "BitBtn5", QStringLiteral("导入供应商"));
    BitBtn6 = MakeButton(group, "BitBtn6", QStringLiteral("导出Excel"));
    BitBtn7 = MakeButton(group, "BitBtn7", QStringLiteral("返回"));
    // A red hint beside the filter asks the user to press 新增 first.
    auto *hint = new QLabel(QStringLiteral("提示：请先点击“新增”按钮"), group);
    hint->setObjectName(QStringLiteral("Label2"));
    hint->setStyleSheet(QStringLiteral("color: #b03020;"));

    DBGrid1 = MakeListGrid(this);
    StatusBar1 = MakeStatusBar(this);
    AddStatusPanels(StatusBar1, QStringLiteral("总记录数："), &m_count);
    LayOutListWindow(this, group, {new QLabel(QStringLiteral("名称或电话"), group), Edit1, hint},
                     {BitBtn1, BitBtn2, BitBtn3, BitBtn4, BitBtn5, BitBtn6, BitBtn7}, DBGrid1, StatusBar1);

    connect(BitBtn1, &QPushButton::clicked, this, &TFormkhgysgl::query);
    // Pressing Enter in the filter runs the same query as 查询.
    connect(Edit1, &QLineEdit::returnPressed, this, &TFormkhgysgl::query);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormkhgysgl::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormkhgysgl::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TFormkhgysgl::BitBtn4Click);
    connect(BitBtn5, &QPushButton::clicked, this, &TFormkhgysgl::BitBtn5Click);
    connect(BitBtn6, &QPushButton::clicked, this, [this] { ExportGridToXls(DBGrid1); });
    connect(BitBtn7, &QPushButton::clicked, this, &QWidget::close);
}

TFormkhgysgl::~TFormkhgysgl()
{
    // With no dbhouse nothing was opened, so there is nothing to close.
    if (dbhouse)
        dbhouse->closeSlot(suppliers::kSearchSlot);
}

void TFormkhgysgl::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // The first query runs on the first show, not in the constructor, so a window that is built
    // but never shown opens no query.
    if (!m_shown) {
        m_shown = true;
        query();
    }
}

void TFormkhgysgl::query()
{
    guarded([&] {
        // search returns the row count for the status bar, and the grid reads the model held in
        // the search slot.
        const int n = suppliers::search(dbhouse, Edit1->text());
        ShowGridColumns(DBGrid1, dbhouse->slotModel(suppliers::kSearchSlot), kColumns);
        m_count->setText(QString::number(n));
    });
}

void TFormkhgysgl::BitBtn2Click()
{
    TFormxzkhgys dlg(this);
    // A new supplier appears only after the list is queried again.
    dlg.afterSave = [this] { query(); };
    prompts().runModal(&dlg);
}

void TFormkhgysgl::BitBtn3Click()
{
    if (!HasCurrentRow(DBGrid1))
        return;
    auto field = [this](const char *f) { return dbv::text(CurrentField(DBGrid1, QLatin1String(f))); };
    TFormxzkhgys dlg(this);
    // Changing uses the same TFormxzkhgys dialog, filled with the current row's name, telephone,
    // contact and address. Unlike the other lists, no row is reselected afterwards.
    dlg.fill({field("khmc"), field("lxdh"), field("lxr"), field("khdz")});
    dlg.afterSave = [this] { query(); };
    prompts().runModal(&dlg);
}

void TFormkhgysgl::BitBtn4Click()
{
    if (!HasCurrentRow(DBGrid1))
        return;
    if (!prompts().question(QStringLiteral("您确定要删除此条记录吗？")))
        return;
    // The row is removed by iid, and the list is queried again only when guarded reports success.
    if (!guarded([&] { suppliers::remove(dbhouse, CurrentField(DBGrid1, QStringLiteral("iid"))); }))
        return;
    query();
}

void TFormkhgysgl::BitBtn5Click()
{
    TFormdrgys dlg(this);
    dlg.afterChange = [this](bool all) {
        // After every supplier was deleted, the filter is cleared so the reopened list is
        // unfiltered. After an import the filter stays.
        if (all)
            Edit1->clear();
        query();
    };
    prompts().runModal(&dlg);
}
