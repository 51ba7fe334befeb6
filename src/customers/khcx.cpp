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
// The grid shows these columns in this order; the model also carries iid, which is not displayed
// but is read when changing and deleting to find the row.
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
    // Closing the window destroys it, so the destructor runs and releases the search slot.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("Formkhcx"));
    setWindowTitle(QStringLiteral("客户信息"));

    QGroupBox *group = MakeConditionsBox(this);
    m_name = new QLineEdit(group);
    m_name->setObjectName(QStringLiteral("Edit1"));
    m_name->setMinimumWidth(160);
    m_phone = new QLineEdit(group);
    m_phone->setObjectName(QStringLiteral("Edit2"));
    m_phone->setMinimumWidth(140);
    m_query = MakeButton(group, "BitBtn1", QStringLiteral("查询"));
    m_add = MakeButton(group, "BitBtn2", QStringLiteral("新增"));
    m_change = MakeButton(group, "BitBtn3", QStringLiteral("修改"));
    m_delete = MakeButton(group, "BitBtn4", QStringLiteral("删除"));
    m_export = MakeButton(group, "BitBtn5", QStringLiteral("导出Excel"));
    m_close = MakeButton(group, "BitBtn6", QStringLiteral("返回"));
    m_pictures = MakeButton(group, "BitBtn7", QStringLiteral("图片管理"));

    m_customers = MakeListGrid(this);
    m_statusBar = MakeStatusBar(this);
    AddStatusPanels(m_statusBar, QStringLiteral("总记录数"), &m_count);
    LayOutListWindow(this, group,
                     {new QLabel(QStringLiteral("客户姓名/助记符"), group), m_name,
                      new QLabel(QStringLiteral("客户电话"), group), m_phone},
                     {m_query, m_add, m_change, m_delete, m_export, m_pictures, m_close}, m_customers, m_statusBar);

    connect(m_query, &QPushButton::clicked, this, &TFormkhcx::query);
    connect(m_name, &QLineEdit::returnPressed, this, &TFormkhcx::query);
    connect(m_phone, &QLineEdit::returnPressed, this, &TFormkhcx::query);
    connect(m_add, &QPushButton::clicked, this, &TFormkhcx::addCustomer);
    connect(m_change, &QPushButton::clicked, this, &TFormkhcx::changeCustomer);
    connect(m_delete, &QPushButton::clicked, this, &TFormkhcx::deleteCustomer);
    connect(m_export, &QPushButton::clicked, this, [this] { ExportGridToXls(m_customers); });
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
    connect(m_pictures, &QPushButton::clicked, this, &TFormkhcx::openPictures);
}

TFormkhcx::~TFormkhcx()
{
    // The search slot holds the query behind the grid's model; it is skipped when no database
    // house exists.
    if (dbhouse)
        dbhouse->closeSlot(customers::kSearchSlot);
}

void TFormkhcx::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Only the first show clears the conditions and loads the full list; later shows keep what the
    // operator had.
    if (!m_shown) {
        m_shown = true;
        m_name->clear();
        m_phone->clear();
        query();
    }
}

void TFormkhcx::query()
{
    guarded([&] {
        // search fills kSearchSlot; the grid is then bound to that slot's model, and the count
        // panel shows the number search returned.
        const int n = customers::search(dbhouse, m_name->text(), m_phone->text());
        ShowGridColumns(m_customers, dbhouse->slotModel(customers::kSearchSlot), kColumns);
        m_count->setText(QString::number(n));
    });
}

void TFormkhcx::addCustomer()
{
    TFormxzkh dlg(this);
    // The hidden ini button clears the fields and sets today's purchase date; afterInsert reloads
    // the list after each insert while the dialog stays open for more vehicles.
    dlg.ini->click();
    dlg.afterInsert = [this] { query(); };
    prompts().runModal(&dlg);
}

void TFormkhcx::changeCustomer()
{
    // Changing, deleting and pictures all do nothing without a current row.
    if (!HasCurrentRow(m_customers))
        return;
    // The changed row is current again after the list is reloaded.
    const QVariant iid = CurrentField(m_customers, QStringLiteral("iid"));
    auto field = [this](const char *f) { return dbv::text(CurrentField(m_customers, QLatin1String(f))); };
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
    // fill makes the name and mnemonic read-only, so a change keeps the customer's name.
    dlg.fill(c);
    dlg.afterInsert = [this] { query(); };
    prompts().runModal(&dlg);
    // The list reloads whatever the dialog returned, then MoveToRow finds the saved iid again.
    query();
    MoveToRow(m_customers, QStringLiteral("iid"), iid);
}

void TFormkhcx::deleteCustomer()
{
    if (!HasCurrentRow(m_customers))
        return;
    if (!prompts().question(QStringLiteral("您确定要删除选择的这条记录吗？")))
        return;
    // The list is reloaded only when guarded reports that the removal succeeded.
    if (!guarded([&] { customers::remove(dbhouse, CurrentField(m_customers, QStringLiteral("iid"))); }))
        return;
    query();
}

void TFormkhcx::openPictures()
{
    if (!HasCurrentRow(m_customers))
        return;
    // Pictures are looked up by the plate number cph of the current row.
    hooks::openPictureManager(this, dbv::text(CurrentField(m_customers, QStringLiteral("cph"))));
}
