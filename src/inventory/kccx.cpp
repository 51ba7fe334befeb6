// 库存查询 (stock query): stock levels of the product items.
#include "kccx.h"

#include "gxkc.h"
#include "shell/guard.h"
#include "shell/listgrid.h"
#include "stocklevels.h"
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
// Grid columns in display order, each as field name and caption. The quantity and value columns
// carry the extra flag that the text columns leave out.
const QList<GridColumn> kColumns = {
    {QStringLiteral("spbh"), QStringLiteral("配件编号")},
    {QStringLiteral("spmc"), QStringLiteral("配件名称")},
    {QStringLiteral("xhgg"), QStringLiteral("规格型号")},
    {QStringLiteral("dw"), QStringLiteral("单位")},
    {QStringLiteral("kcsl"), QStringLiteral("库存数量"), true},
    {QStringLiteral("kcje"), QStringLiteral("库存金额"), true},
};

} // namespace

TFormkccx::TFormkccx(QWidget *parent) : QWidget(parent)
{
    // The window deletes itself on close, which runs the destructor that releases the search
    // query.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("Formkccx"));
    setWindowTitle(QStringLiteral("库存查询"));

    QGroupBox *group = MakeConditionsBox(this);
    m_item = new QLineEdit(group);
    m_item->setObjectName(QStringLiteral("Edit1"));
    m_item->setMinimumWidth(180);
    m_query = MakeButton(group, "BitBtn1", QStringLiteral("查询"));
    m_openingStock = MakeButton(group, "BitBtn2", QStringLiteral("修改期初库存"));
    m_export = MakeButton(group, "BitBtn3", QStringLiteral("导出Excel"));
    m_close = MakeButton(group, "BitBtn4", QStringLiteral("返回"));
    m_openingStock->setMinimumWidth(110);

    m_stock = MakeListGrid(this);
    m_statusBar = MakeStatusBar(this);
    AddStatusPanels(m_statusBar, QStringLiteral("总数量："), &m_qty);
    // The second caption and value label are added by hand, after the quantity pair that
    // AddStatusPanels creates.
    auto *valueCaption = new QLabel(QStringLiteral("总金额："), m_statusBar);
    valueCaption->setObjectName(QStringLiteral("StatusPanel2"));
    m_value = new QLabel(m_statusBar);
    m_value->setObjectName(QStringLiteral("StatusPanel3"));
    m_value->setMinimumWidth(160);
    m_statusBar->addWidget(valueCaption);
    m_statusBar->addWidget(m_value);
    LayOutListWindow(this, group, {new QLabel(QStringLiteral("配件编号或名称"), group), m_item},
                     {m_query, m_openingStock, m_export, m_close}, m_stock, m_statusBar, true);

    connect(m_query, &QPushButton::clicked, this, &TFormkccx::query);
    connect(m_item, &QLineEdit::returnPressed, this, &TFormkccx::query);
    connect(m_openingStock, &QPushButton::clicked, this, &TFormkccx::changeOpeningStock);
    connect(m_export, &QPushButton::clicked, this, [this] { ExportGridToXls(m_stock); });
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
}

TFormkccx::~TFormkccx()
{
    // With no dbhouse there is no slot to close.
    if (dbhouse)
        dbhouse->closeSlot(stock::kSearchSlot);
}

void TFormkccx::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // m_shown makes only the first show run the query; later shows keep the list as it was.
    if (!m_shown) {
        m_shown = true;
        query();
    }
}

void TFormkccx::query()
{
    guarded([&] {
        double qty = 0, value = 0;
        // stock::search opens the slot and returns both totals through the two out-parameters. The
        // quantity is shown as a plain number and the value as money.
        stock::search(dbhouse, m_item->text(), &qty, &value);
        ShowGridColumns(m_stock, dbhouse->slotModel(stock::kSearchSlot), kColumns);
        m_qty->setText(dbv::number(qty));
        m_value->setText(dbv::money(value));
    });
}

void TFormkccx::changeOpeningStock()
{
    // Without a current row there is nothing to change, so no dialog opens.
    if (!HasCurrentRow(m_stock))
        return;
    // The changed row is current again after the list is reloaded.
    const QVariant iid = CurrentField(m_stock, QStringLiteral("iid"));
    auto field = [this](const char *f) { return CurrentField(m_stock, QLatin1String(f)); };
    TFormgxkc dlg(this);
    // The row's present kcsl becomes the starting quantity, and fill formats it.
    dlg.fill({dbv::text(field("spbh")), dbv::text(field("spmc")), dbv::text(field("xhgg"))}, dbv::toDouble(field("kcsl")));
    dlg.afterSave = [this] { query(); };
    prompts().runModal(&dlg);
    // This runs after the modal dialog closes, whether it saved or not. It makes the row with the
    // saved iid current again after any reload afterSave did.
    MoveToRow(m_stock, QStringLiteral("iid"), iid);
}
