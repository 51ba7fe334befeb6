// 商品进货查询 (goods-in query): the saved goods-in lines; void rows are drawn in red.
#include "spjhcx.h"
#include "shell/guard.h"

#include "doclist.h"
#include "docprint.h"
#include "stockdocs.h"
#include "xzjh.h"
#include "shell/dbvalues.h"
#include "shell/gridexport.h"
#include "shell/listgrid.h"
#include "shell/pickdate.h"
#include "shell/prompts.h"
#include "shell/session.h"

#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QStatusBar>
#include <QTableView>

using namespace stockdocs;

namespace {
// Grid columns in display order: field name, caption, and a third flag that is set only on the
// numeric columns sl, dj, je and xsdj.
const QList<GridColumn> kColumns = {
    {QStringLiteral("sfzf"), QStringLiteral("作废否")},
    {QStringLiteral("gysmc"), QStringLiteral("供应商名称")},
    {QStringLiteral("lxdh"), QStringLiteral("联系电话")},
    {QStringLiteral("djh"), QStringLiteral("流水号")},
    {QStringLiteral("spbh"), QStringLiteral("商品/配件编号")},
    {QStringLiteral("spmc"), QStringLiteral("商品名称")},
    {QStringLiteral("xhgg"), QStringLiteral("规格型号")},
    {QStringLiteral("dw"), QStringLiteral("单位")},
    {QStringLiteral("sl"), QStringLiteral("数量"), true},
    {QStringLiteral("dj"), QStringLiteral("进货单价"), true},
    {QStringLiteral("je"), QStringLiteral("金额"), true},
    {QStringLiteral("drq"), QStringLiteral("日期")},
    {QStringLiteral("czy"), QStringLiteral("操作员")},
    {QStringLiteral("xsdj"), QStringLiteral("销售单价"), true},
};
} // namespace

TFormspjhcx::TFormspjhcx(QWidget *parent) : QWidget(parent)
{
    // The window deletes itself when closed, so the destructor runs on close and releases the
    // saved-lines query.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("Formspjhcx"));
    setWindowTitle(QStringLiteral("商品进货查询"));

    QGroupBox *group = MakeConditionsBox(this);
    Edit1 = MakeEdit(group, "Edit1", 140);
    Edit2 = MakeEdit(group, "Edit2", 120);
    Edit3 = MakeEdit(group, "Edit3", 120);
    Edit4 = MakeEdit(group, "Edit4", 150);
    cbzf = new QComboBox(group);
    cbzf->setObjectName(QStringLiteral("cbzf"));
    cbzf->addItems({kAll, kVoid, kValid});
    new DateField(Edit2, Edit3);
    new DateField(Edit3, Edit4);
    BitBtn1 = MakeButton(group, "BitBtn1", QStringLiteral("查询"));
    BitBtn2 = MakeButton(group, "BitBtn2", QStringLiteral("新增"));
    BitBtn3 = MakeButton(group, "BitBtn3", QStringLiteral("整张单据作废"), 110);
    BitBtn4 = MakeButton(group, "BitBtn4", QStringLiteral("删除作废"));
    BitBtn5 = MakeButton(group, "BitBtn5", QStringLiteral("打印预览"));
    BitBtn6 = MakeButton(group, "BitBtn6", QStringLiteral("单行记录删除"), 110);
    BitBtn7 = MakeButton(group, "BitBtn7", QStringLiteral("导出Excel"));
    BitBtn8 = MakeButton(group, "BitBtn8", QStringLiteral("返回"));
    auto *hint = new QLabel(QStringLiteral("提示:先点击“查询”按钮！"), group);
    hint->setObjectName(QStringLiteral("Label6"));
    hint->setStyleSheet(QStringLiteral("color: #b03020;"));

    DBGrid1 = MakeListGrid(this);
    // Rows whose sfzf equals kVoid are drawn in red. The field name is the same one used in
    // kColumns.
    SetRedRows(DBGrid1, QStringLiteral("sfzf"), kVoid);
    StatusBar1 = MakeStatusBar(this);
    AddStatusPanels(StatusBar1, QStringLiteral("总数量"), &m_totalQty);
    AddStatusPanels(StatusBar1, QStringLiteral("总金额"), &m_totalAmount);
    // The caption labels are found by the name StatusPanel0 and taken in child order: the first
    // for quantity, the second for amount. value() gives null when fewer are found, and query
    // checks for that before writing to them.
    const QList<QLabel *> captions = StatusBar1->findChildren<QLabel *>(QStringLiteral("StatusPanel0"));
    m_totalQtyCaption = captions.value(0);
    m_totalAmountCaption = captions.value(1);
    LayOutListWindow(this, group,
                     {new QLabel(QStringLiteral("商品编号或名称"), group), Edit1, new QLabel(QStringLiteral("日期从"), group), Edit2,
                      new QLabel(QStringLiteral("到"), group), Edit3, new QLabel(QStringLiteral("流水编号"), group), Edit4,
                      new QLabel(QStringLiteral("是否作废"), group), cbzf, hint},
                     {BitBtn1, BitBtn2, BitBtn3, BitBtn4, BitBtn5, BitBtn6, BitBtn7, BitBtn8}, DBGrid1, StatusBar1);

    connect(BitBtn1, &QPushButton::clicked, this, &TFormspjhcx::query);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormspjhcx::addDocument);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormspjhcx::voidDocument);
    connect(BitBtn4, &QPushButton::clicked, this, &TFormspjhcx::deleteVoid);
    connect(BitBtn5, &QPushButton::clicked, this, &TFormspjhcx::printPreview);
    connect(BitBtn6, &QPushButton::clicked, this, &TFormspjhcx::deleteLine);
    connect(BitBtn7, &QPushButton::clicked, this, [this] { ExportGridToXls(DBGrid1); });
    connect(BitBtn8, &QPushButton::clicked, this, &QWidget::close);
}

// Closes the goods-in saved query held by the database object, and only while that object still
// exists.
TFormspjhcx::~TFormspjhcx()
{
    if (dbhouse)
        closeGrid(dbhouse, Grid::GoodsInSaved);
}

// The default conditions and the first search happen once, on the first show. Later shows keep
// whatever the user typed and the rows last found.
void TFormspjhcx::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (!m_shown) {
        m_shown = true;
        // The default range runs from 30 days back up to today, in the same yyyy-MM-dd form that
        // the date filter reads.
        Edit2->setText(QDate::currentDate().addDays(-30).toString(QStringLiteral("yyyy-MM-dd")));
        Edit3->setText(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        cbzf->setCurrentIndex(0);
        query();
    }
}

// Rebuilds the filter from the boxes each time, fills the grid and the two totals through
// ShowSavedLines, then relabels the totals.
void TFormspjhcx::query()
{
    // The picker, the last field, stays empty; searchSaved only reads it for issue documents.
    const Filter f{Edit1->text(), Edit2->text(), Edit3->text(), Edit4->text(), cbzf->currentText(), QString()};
    ShowSavedLines(DBGrid1, Doc::GoodsIn, f, kColumns, m_totalQty, m_totalAmount);
    // With "所有" the totals take in void documents too: the captions say so, since a void
    // document is no longer stock nor owed.
    const QString withVoid = f.sfzf == kAll ? QStringLiteral("(含作废)") : QString();
    // Both caption labels must have been found; otherwise the captions keep their built text.
    if (m_totalQtyCaption && m_totalAmountCaption) {
        m_totalQtyCaption->setText(QStringLiteral("总数量") + withVoid);
        m_totalAmountCaption->setText(QStringLiteral("总金额") + withVoid);
    }
}

// The entry dialog lives on the stack for this call only. EnterNewDocument is given the search as
// its refresh callback.
void TFormspjhcx::addDocument()
{
    TFormxzjh dlg(this);
    EnterNewDocument(dlg, [this] { query(); });
}

// Voids the whole document of the current row, not only that row, and passes the search as the
// callback so the list can show the new void rows.
void TFormspjhcx::voidDocument()
{
    VoidCurrentDocument(DBGrid1, Doc::GoodsIn, [this] { query(); });
}

// Deletes the void document of the current row, with the same search passed as the refresh.
void TFormspjhcx::deleteVoid()
{
    DeleteCurrentVoidDocument(DBGrid1, Doc::GoodsIn, [this] { query(); });
}

// Prints from the saved lines (fromScratch false) of the current row's document. The header fields
// come from that row, with the supplier as the party and the operator as the handler.
void TFormspjhcx::printPreview()
{
    if (!HasCurrentRow(DBGrid1))
        return;
    // Each field is read from the current row and turned into text by dbv::text.
    auto field = [this](const char *f) { return dbv::text(CurrentField(DBGrid1, QLatin1String(f))); };
    printStockDocument(this, Doc::GoodsIn, false,
                       {.djh = field("djh"), .khmc = field("gysmc"), .lxdh = field("lxdh"), .drq = field("drq"), .jsr = field("czy")});
}

void TFormspjhcx::deleteLine()
{
    if (!HasCurrentRow(DBGrid1))
        return;
    // A line of a void document is refused here before the question is asked. deleteGoodsInLine
    // checks again inside its transaction, since another program may void the document in between.
    if (dbv::text(CurrentField(DBGrid1, QStringLiteral("sfzf"))) == kVoid) {
        prompts().message(QStringLiteral("此单据已经作废，不能删除单行记录！"));
        return;
    }
    if (!prompts().question(QStringLiteral("您确定要删除你选择的这条记录吗？")))
        return;
    // The row's iid picks out the single line; deleteGoodsInLine finds the document number from
    // the line itself.
    const qint64 iid = CurrentField(DBGrid1, QStringLiteral("iid")).toLongLong();
    // When guarded reports failure, the grid is left as it was and no success message is shown.
    if (!guarded([&] { deleteGoodsInLine(dbhouse, iid); }))
        return;
    // The search runs again before the message, so the grid and totals already leave out the
    // removed line.
    query();
    prompts().message(QStringLiteral("删除成功"));
}
