// 维修项目/配件信息管理 (repair items and parts management): the catalogue list.
#include "spxxcx.h"

#include "catalogue.h"
#include "shell/guard.h"
#include "shell/listgrid.h"
#include "xgspxx.h"
#include "xzspxx.h"
#include "shell/dbvalues.h"
#include "shell/dbware.h"
#include "shell/gridexport.h"
#include "shell/prompts.h"

#include <QComboBox>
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
const QList<GridColumn> kColumns = {
    {QStringLiteral("spbh"), QStringLiteral("编号")},
    {QStringLiteral("spmc"), QStringLiteral("名称")},
    {QStringLiteral("xhgg"), QStringLiteral("规格型号")},
    {QStringLiteral("dw"), QStringLiteral("单位")},
    {QStringLiteral("jhdj"), QStringLiteral("成本单价"), true},
    {QStringLiteral("dj"), QStringLiteral("销售单价"), true},
    {QStringLiteral("lb"), QStringLiteral("类别")},
};

} // namespace

TFormspxxcx::TFormspxxcx(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("Formspxxcx"));
    setWindowTitle(QStringLiteral("维修项目/配件信息管理"));

    QGroupBox *group = MakeConditionsBox(this);
    Edit1 = new QLineEdit(group);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMinimumWidth(160);
    cblb = new QComboBox(group);
    cblb->setObjectName(QStringLiteral("cblb"));
    cblb->addItems({QStringLiteral("所有"), stock::kProduct, stock::kService});
    cblb->setCurrentIndex(0);
    BitBtn1 = MakeButton(group, "BitBtn1", QStringLiteral("查询"));
    BitBtn2 = MakeButton(group, "BitBtn2", QStringLiteral("新增"));
    BitBtn3 = MakeButton(group, "BitBtn3", QStringLiteral("修改"));
    BitBtn4 = MakeButton(group, "BitBtn4", QStringLiteral("删除"));
    BitBtn5 = MakeButton(group, "BitBtn5", QStringLiteral("导出Excel"));
    BitBtn6 = MakeButton(group, "BitBtn6", QStringLiteral("返回"));
    auto *hint = new QLabel(QStringLiteral("提示：请先点击“新增”按钮"), group);
    hint->setObjectName(QStringLiteral("Label3"));
    hint->setStyleSheet(QStringLiteral("color: #b03020;"));

    DBGrid1 = MakeListGrid(this);
    StatusBar1 = MakeStatusBar(this);
    AddStatusPanels(StatusBar1, QStringLiteral("总记录数："), &m_count);
    LayOutListWindow(this, group,
                     {new QLabel(QStringLiteral("编号或名称"), group), Edit1, new QLabel(QStringLiteral("类别"), group),
                      cblb, hint},
                     {BitBtn1, BitBtn2, BitBtn3, BitBtn4, BitBtn5, BitBtn6}, DBGrid1, StatusBar1);

    connect(BitBtn1, &QPushButton::clicked, this, &TFormspxxcx::query);
    connect(Edit1, &QLineEdit::returnPressed, this, &TFormspxxcx::query);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormspxxcx::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormspxxcx::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TFormspxxcx::BitBtn4Click);
    connect(BitBtn5, &QPushButton::clicked, this, [this] { ExportGridToXls(DBGrid1); });
    connect(BitBtn6, &QPushButton::clicked, this, &QWidget::close);
}

TFormspxxcx::~TFormspxxcx()
{
    if (dbhouse)
        dbhouse->closeSlot(catalogue::kSearchSlot);
}

void TFormspxxcx::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (!m_shown) {
        m_shown = true;
        query();
    }
}

void TFormspxxcx::query()
{
    guarded([&] {
        const int n = catalogue::search(dbhouse, Edit1->text(), cblb->currentText());
        ShowGridColumns(DBGrid1, dbhouse->slotModel(catalogue::kSearchSlot), kColumns);
        m_count->setText(QString::number(n));
    });
}

void TFormspxxcx::BitBtn2Click()
{
    Tformxzspxx dlg(this);
    dlg.clearFields();
    dlg.afterSave = [this] { query(); };
    prompts().runModal(&dlg);
}

void TFormspxxcx::BitBtn3Click()
{
    if (!HasCurrentRow(DBGrid1))
        return;
    // The changed row is current again after the list is reloaded.
    const QVariant iid = CurrentField(DBGrid1, QStringLiteral("iid"));
    auto field = [this](const char *f) { return CurrentField(DBGrid1, QLatin1String(f)); };
    CatalogueItem item;
    item.key = {dbv::text(field("spbh")), dbv::text(field("spmc")), dbv::text(field("xhgg"))};
    item.dw = dbv::text(field("dw"));
    item.jhdj = dbv::toDouble(field("jhdj"));
    item.dj = dbv::toDouble(field("dj"));
    item.lb = dbv::text(field("lb"));

    TFormxgspxx dlg(this);
    dlg.fill(item);
    if (prompts().runModal(&dlg) != QDialog::Accepted)
        return;
    CatalogueItem changed;
    QString error;
    if (!dlg.changedItem(&changed, &error)) {
        prompts().message(error);
        return;
    }
    if (!guarded([&] { catalogue::change(dbhouse, changed); }))
        return;
    query();
    prompts().message(QStringLiteral("修改成功！"));
    MoveToRow(DBGrid1, QStringLiteral("iid"), iid);
}

void TFormspxxcx::BitBtn4Click()
{
    if (!HasCurrentRow(DBGrid1))
        return;
    if (!prompts().question(QStringLiteral("您确定要删除选择的这条记录吗,如果删除则库存记录也会删除？")))
        return;
    auto field = [this](const char *f) { return dbv::text(CurrentField(DBGrid1, QLatin1String(f))); };
    const ItemKey key{field("spbh"), field("spmc"), field("xhgg")};
    if (!guarded([&] { catalogue::remove(dbhouse, key, CurrentField(DBGrid1, QStringLiteral("iid"))); }))
        return;
    query();
}
