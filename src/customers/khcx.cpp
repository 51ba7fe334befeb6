// 客户信息 (customer information): the customer and vehicle list.
#include "khcx.h"

#include "customerops.h"
#include "xzkh.h"
#include "shell/guard.h"
#include "shell/listgrid.h"
#include "shell/dbvalues.h"
#include "shell/dbware.h"
#include "shell/gridexport.h"
#include "shell/prompts.h"
#include "shell/roomhooks.h"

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
    {QStringLiteral("khmc"), QStringLiteral("客户名称")},
    {QStringLiteral("khdh"), QStringLiteral("电话")},
    {QStringLiteral("khdz"), QStringLiteral("地址")},
    {QStringLiteral("cx"), QStringLiteral("车型")},
    {QStringLiteral("cph"), QStringLiteral("车牌号")},
    {QStringLiteral("cjh"), QStringLiteral("车架号")},
    {QStringLiteral("fdjh"), QStringLiteral("发动机号")},
    {QStringLiteral("gmrq"), QStringLiteral("购买日期")},
    {QStringLiteral("pyzjh"), QStringLiteral("拼音助记符")},
};

} // namespace

TFormkhcx::TFormkhcx(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("Formkhcx"));
    setWindowTitle(QStringLiteral("客户信息"));

    QGroupBox *group = MakeConditionsBox(this);
    Edit1 = new QLineEdit(group);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMinimumWidth(160);
    Edit2 = new QLineEdit(group);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setMinimumWidth(140);
    BitBtn1 = MakeButton(group, "BitBtn1", QStringLiteral("查询"));
    BitBtn2 = MakeButton(group, "BitBtn2", QStringLiteral("新增"));
    BitBtn3 = MakeButton(group, "BitBtn3", QStringLiteral("修改"));
    BitBtn4 = MakeButton(group, "BitBtn4", QStringLiteral("删除"));
    BitBtn5 = MakeButton(group, "BitBtn5", QStringLiteral("导出Excel"));
    BitBtn6 = MakeButton(group, "BitBtn6", QStringLiteral("返回"));
    BitBtn7 = MakeButton(group, "BitBtn7", QStringLiteral("图片管理"));

    DBGrid1 = MakeListGrid(this);
    StatusBar1 = MakeStatusBar(this);
    AddStatusPanels(StatusBar1, QStringLiteral("总记录数"), &m_count);
    LayOutListWindow(this, group,
                     {new QLabel(QStringLiteral("客户姓名/助记符"), group), Edit1,
                      new QLabel(QStringLiteral("客户电话"), group), Edit2},
                     {BitBtn1, BitBtn2, BitBtn3, BitBtn4, BitBtn5, BitBtn7, BitBtn6}, DBGrid1, StatusBar1);

    connect(BitBtn1, &QPushButton::clicked, this, &TFormkhcx::query);
    connect(Edit1, &QLineEdit::returnPressed, this, &TFormkhcx::query);
    connect(Edit2, &QLineEdit::returnPressed, this, &TFormkhcx::query);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormkhcx::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormkhcx::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TFormkhcx::BitBtn4Click);
    connect(BitBtn5, &QPushButton::clicked, this, [this] { ExportGridToXls(DBGrid1); });
    connect(BitBtn6, &QPushButton::clicked, this, &QWidget::close);
    connect(BitBtn7, &QPushButton::clicked, this, &TFormkhcx::BitBtn7Click);
}

TFormkhcx::~TFormkhcx()
{
    if (dbhouse)
        dbhouse->closeSlot(customers::kSearchSlot);
}

void TFormkhcx::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (!m_shown) {
        m_shown = true;
        Edit1->clear();
        Edit2->clear();
        query();
    }
}

void TFormkhcx::query()
{
    guarded([&] {
        const int n = customers::search(dbhouse, Edit1->text(), Edit2->text());
        ShowGridColumns(DBGrid1, dbhouse->slotModel(customers::kSearchSlot), kColumns);
        m_count->setText(QString::number(n));
    });
}

void TFormkhcx::BitBtn2Click()
{
    TFormxzkh dlg(this);
    dlg.ini->click();
    dlg.afterInsert = [this] { query(); };
    prompts().runModal(&dlg);
}

void TFormkhcx::BitBtn3Click()
{
    if (!HasCurrentRow(DBGrid1))
        return;
    // The changed row is current again after the list is reloaded.
    const QVariant iid = CurrentField(DBGrid1, QStringLiteral("iid"));
    auto field = [this](const char *f) { return dbv::text(CurrentField(DBGrid1, QLatin1String(f))); };
    CustomerRecord c;
    c.khmc = field("khmc");
    c.pyzjh = field("pyzjh");
    c.khdh = field("khdh");
    c.khdz = field("khdz");
    c.cph = field("cph");
    c.cx = field("cx");
    c.cjh = field("cjh");
    c.fdjh = field("fdjh");
    c.gmrq = field("gmrq");
    TFormxzkh dlg(this);
    dlg.fill(c);
    dlg.afterInsert = [this] { query(); };
    prompts().runModal(&dlg);
    query();
    MoveToRow(DBGrid1, QStringLiteral("iid"), iid);
}

void TFormkhcx::BitBtn4Click()
{
    if (!HasCurrentRow(DBGrid1))
        return;
    if (!prompts().question(QStringLiteral("您确定要删除选择的这条记录吗？")))
        return;
    if (!guarded([&] { customers::remove(dbhouse, CurrentField(DBGrid1, QStringLiteral("iid"))); }))
        return;
    query();
}

void TFormkhcx::BitBtn7Click()
{
    if (!HasCurrentRow(DBGrid1))
        return;
    hooks::openPictureManager(this, dbv::text(CurrentField(DBGrid1, QStringLiteral("cph"))));
}
