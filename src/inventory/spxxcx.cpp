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
// Cost price and sale price carry the extra flag. iid is not shown, and change and delete read it.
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
    m_item = new QLineEdit(group);
    m_item->setObjectName(QStringLiteral("Edit1"));
    m_item->setMinimumWidth(160);
    m_category = new QComboBox(group);
    m_category->setObjectName(QStringLiteral("cblb"));
    // Category filter: 所有 first, then the two categories stock defines. The list starts at index
    // 0.
    m_category->addItems({QStringLiteral("所有"), stock::kProduct, stock::kService});
    m_category->setCurrentIndex(0);
    m_query = MakeButton(group, "BitBtn1", QStringLiteral("查询"));
    m_add = MakeButton(group, "BitBtn2", QStringLiteral("新增"));
    m_change = MakeButton(group, "BitBtn3", QStringLiteral("修改"));
    m_delete = MakeButton(group, "BitBtn4", QStringLiteral("删除"));
    m_export = MakeButton(group, "BitBtn5", QStringLiteral("导出Excel"));
    m_close = MakeButton(group, "BitBtn6", QStringLiteral("返回"));
    // A red hint beside the filters asks the user to press 新增 first.
    auto *hint = new QLabel(QStringLiteral("提示：请先点击“新增”按钮"), group);
    hint->setObjectName(QStringLiteral("Label3"));
    hint->setStyleSheet(QStringLiteral("color: #b03020;"));

    m_items = MakeListGrid(this);
    m_statusBar = MakeStatusBar(this);
    AddStatusPanels(m_statusBar, QStringLiteral("总记录数："), &m_count);
    LayOutListWindow(this, group,
                     {new QLabel(QStringLiteral("编号或名称"), group), m_item, new QLabel(QStringLiteral("类别"), group),
                      m_category, hint},
                     {m_query, m_add, m_change, m_delete, m_export, m_close}, m_items, m_statusBar);

    connect(m_query, &QPushButton::clicked, this, &TFormspxxcx::query);
    connect(m_item, &QLineEdit::returnPressed, this, &TFormspxxcx::query);
    connect(m_add, &QPushButton::clicked, this, &TFormspxxcx::addItem);
    connect(m_change, &QPushButton::clicked, this, &TFormspxxcx::changeItem);
    connect(m_delete, &QPushButton::clicked, this, &TFormspxxcx::deleteItem);
    connect(m_export, &QPushButton::clicked, this, [this] { ExportGridToXls(m_items); });
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
}

TFormspxxcx::~TFormspxxcx()
{
    // Releases the catalogue search query when the window is deleted on close; skipped when there
    // is no dbhouse.
    if (dbhouse)
        dbhouse->closeSlot(catalogue::kSearchSlot);
}

void TFormspxxcx::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Only the first show queries, so the list is not reopened each time the window is shown.
    if (!m_shown) {
        m_shown = true;
        query();
    }
}

void TFormspxxcx::query()
{
    guarded([&] {
        // The combo's current text, not its index, goes to catalogue::search, so the first entry
        // arrives as the text 所有.
        const int n = catalogue::search(dbhouse, m_item->text(), m_category->currentText());
        ShowGridColumns(m_items, dbhouse->slotModel(catalogue::kSearchSlot), kColumns);
        m_count->setText(QString::number(n));
    });
}

void TFormspxxcx::addItem()
{
    Tformxzspxx dlg(this);
    // The dialog's fields are cleared before it is shown, and afterSave reloads the list after a
    // save.
    dlg.clearFields();
    dlg.afterSave = [this] { query(); };
    prompts().runModal(&dlg);
}

void TFormspxxcx::changeItem()
{
    if (!HasCurrentRow(m_items))
        return;
    // The changed row is current again after the list is reloaded.
    const QVariant iid = CurrentField(m_items, QStringLiteral("iid"));
    auto field = [this](const char *f) { return CurrentField(m_items, QLatin1String(f)); };
    // The item is rebuilt from the grid row. The key comes from number, name and model; unit and
    // category are text; cost and sale price are doubles.
    CatalogueItem item;
    item.key = {dbv::text(field("spbh")), dbv::text(field("spmc")), dbv::text(field("xhgg"))};
    item.dw = dbv::text(field("dw"));
    item.jhdj = dbv::toDouble(field("jhdj"));
    item.dj = dbv::toDouble(field("dj"));
    item.lb = dbv::text(field("lb"));

    TFormxgspxx dlg(this);
    dlg.fill(item);
    // Unlike the other lists, this dialog writes nothing itself. A cancelled dialog ends here, and
    // the write happens below, after the dialog has closed.
    if (prompts().runModal(&dlg) != QDialog::Accepted)
        return;
    CatalogueItem changed;
    QString error;
    // changedItem either turns the fields into an item or fills error. For a refused item the
    // message is shown and nothing is written.
    if (!dlg.changedItem(&changed, &error)) {
        prompts().message(error);
        return;
    }
    if (!guarded([&] { catalogue::change(dbhouse, changed); }))
        return;
    // The list reloads before the success message. MoveToRow runs last, so the saved iid becomes
    // current in the reloaded list.
    query();
    prompts().message(QStringLiteral("修改成功！"));
    MoveToRow(m_items, QStringLiteral("iid"), iid);
}

void TFormspxxcx::deleteItem()
{
    if (!HasCurrentRow(m_items))
        return;
    // The question warns that the item's stock records are deleted too; nothing happens unless the
    // user confirms.
    if (!prompts().question(QStringLiteral("您确定要删除选择的这条记录吗,如果删除则库存记录也会删除？")))
        return;
    auto field = [this](const char *f) { return dbv::text(CurrentField(m_items, QLatin1String(f))); };
    const ItemKey key{field("spbh"), field("spmc"), field("xhgg")};
    // remove gets both the item key from the row and the row's iid. The list is queried again only
    // when guarded reports success.
    if (!guarded([&] { catalogue::remove(dbhouse, key, CurrentField(m_items, QStringLiteral("iid"))); }))
        return;
    query();
}
