// 仓库出库管理 (warehouse issue management): the saved issue lines; void rows in red.
#include "ckgl.h"
#include "shell/guard.h"

#include "doclist.h"
#include "docprint.h"
#include "stockdocs.h"
#include "xzck.h"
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
// Grid columns in display order; only 数量, 单价 and 金额 carry the true flag. sfzf is also the column
// SetRedRows tests.
const QList<GridColumn> kColumns = {
    {QStringLiteral("sfzf"), QStringLiteral("作废否")},
    {QStringLiteral("llr"), QStringLiteral("领料人")},
    {QStringLiteral("djh"), QStringLiteral("流水号")},
    {QStringLiteral("spbh"), QStringLiteral("商品/配件编号")},
    {QStringLiteral("spmc"), QStringLiteral("商品名称")},
    {QStringLiteral("xhgg"), QStringLiteral("规格型号")},
    {QStringLiteral("dw"), QStringLiteral("单位")},
    {QStringLiteral("sl"), QStringLiteral("数量"), true},
    {QStringLiteral("dj"), QStringLiteral("单价"), true},
    {QStringLiteral("je"), QStringLiteral("金额"), true},
    {QStringLiteral("drq"), QStringLiteral("日期")},
    {QStringLiteral("czy"), QStringLiteral("操作员")},
};
} // namespace

TFormckgl::TFormckgl(QWidget *parent) : QWidget(parent)
{
    // Closing with 返回 deletes the window, so the destructor runs and releases the saved-issue
    // grid.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("Formckgl"));
    setWindowTitle(QStringLiteral("仓库出库管理"));

    QGroupBox *group = MakeConditionsBox(this);
    Edit1 = MakeEdit(group, "Edit1", 130);
    Edit2 = MakeEdit(group, "Edit2", 115);
    Edit3 = MakeEdit(group, "Edit3", 115);
    Edit4 = MakeEdit(group, "Edit4", 140);
    cbzf = new QComboBox(group);
    cbzf->setObjectName(QStringLiteral("cbzf"));
    // Index 0 is kAll, which showEvent selects so that the first query lists void and valid lines
    // alike.
    cbzf->addItems({kAll, kVoid, kValid});
    ComboBox1 = new QComboBox(group);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setMinimumWidth(100);
    // Each DateField is given a date edit and the edit that follows it in the conditions.
    new DateField(Edit2, Edit3);
    new DateField(Edit3, Edit4);
    BitBtn1 = MakeButton(group, "BitBtn1", QStringLiteral("查询"));
    BitBtn2 = MakeButton(group, "BitBtn2", QStringLiteral("新增"));
    BitBtn3 = MakeButton(group, "BitBtn3", QStringLiteral("整张单据作废"), 110);
    BitBtn4 = MakeButton(group, "BitBtn4", QStringLiteral("删除作废"));
    BitBtn5 = MakeButton(group, "BitBtn5", QStringLiteral("打印预览"));
    BitBtn6 = MakeButton(group, "BitBtn6", QStringLiteral("导出Excel"));
    BitBtn7 = MakeButton(group, "BitBtn7", QStringLiteral("返回"));
    auto *hint = new QLabel(QStringLiteral("提示:先点击“查询”按钮！"), group);
    hint->setObjectName(QStringLiteral("Label7"));
    hint->setStyleSheet(QStringLiteral("color: #b03020;"));

    DBGrid1 = MakeListGrid(this);
    // Rows whose sfzf text equals kVoid are drawn red.
    SetRedRows(DBGrid1, QStringLiteral("sfzf"), kVoid);
    StatusBar1 = MakeStatusBar(this);
    // AddStatusPanels stores the value labels into m_totalQty and m_totalAmount, which query later
    // fills.
    AddStatusPanels(StatusBar1, QStringLiteral("总数量"), &m_totalQty);
    AddStatusPanels(StatusBar1, QStringLiteral("总金额"), &m_totalAmount);
    // The conditions go in label/field pairs in this order with the hint last, and the buttons go
    // from BitBtn1 to BitBtn7.
    LayOutListWindow(this, group,
                     {new QLabel(QStringLiteral("商品编号或名称"), group), Edit1, new QLabel(QStringLiteral("日期从"), group), Edit2,
                      new QLabel(QStringLiteral("到"), group), Edit3, new QLabel(QStringLiteral("流水编号"), group), Edit4,
                      new QLabel(QStringLiteral("是否作废"), group), cbzf, new QLabel(QStringLiteral("领料人"), group), ComboBox1,
                      hint},
                     {BitBtn1, BitBtn2, BitBtn3, BitBtn4, BitBtn5, BitBtn6, BitBtn7}, DBGrid1, StatusBar1);

    connect(BitBtn1, &QPushButton::clicked, this, &TFormckgl::query);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormckgl::addDocument);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormckgl::voidDocument);
    connect(BitBtn4, &QPushButton::clicked, this, &TFormckgl::deleteVoid);
    connect(BitBtn5, &QPushButton::clicked, this, &TFormckgl::printPreview);
    connect(BitBtn6, &QPushButton::clicked, this, [this] { ExportGridToXls(DBGrid1); });
    connect(BitBtn7, &QPushButton::clicked, this, &QWidget::close);
}

// The IssueSaved grid is released only while dbhouse is set.
TFormckgl::~TFormckgl()
{
    if (dbhouse)
        closeGrid(dbhouse, Grid::IssueSaved);
}

// Setup runs only on the first show, so hiding and showing again keeps the operator's conditions
// and rows.
void TFormckgl::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (!m_shown) {
        m_shown = true;
        // Default range: from 30 days before today to today, both in yyyy-MM-dd form.
        Edit2->setText(QDate::currentDate().addDays(-30).toString(QStringLiteral("yyyy-MM-dd")));
        Edit3->setText(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        QStringList names;
        // If reading the names fails, the combo holds only kAll and the first query still runs.
        guarded([&] { names = pickerNames(dbhouse); });
        ComboBox1->addItem(kAll);
        ComboBox1->addItems(names);
        ComboBox1->setCurrentIndex(0);
        cbzf->setCurrentIndex(0);
        // The first query runs with these defaults, so the window opens listing the last 30 days.
        query();
    }
}

void TFormckgl::query()
{
    // The Filter is positional: item text, from date, to date, number, void choice, picker name. A
    // picker set to kAll passes that text as is.
    const Filter f{Edit1->text(), Edit2->text(), Edit3->text(), Edit4->text(), cbzf->currentText(), ComboBox1->currentText()};
    // Fills the grid in kColumns order and writes the quantity and amount totals into the status
    // panels.
    ShowSavedLines(DBGrid1, Doc::Issue, f, kColumns, m_totalQty, m_totalAmount);
}

void TFormckgl::addDocument()
{
    // The dialog lives on the stack until this method returns; EnterNewDocument is given it with a
    // requery callback.
    TFormxzck dlg(this);
    EnterNewDocument(dlg, [this] { query(); });
}

void TFormckgl::voidDocument()
{
    // Acts on the document of the current row; query runs again through the callback.
    VoidCurrentDocument(DBGrid1, Doc::Issue, [this] { query(); });
}

void TFormckgl::deleteVoid()
{
    DeleteCurrentVoidDocument(DBGrid1, Doc::Issue, [this] { query(); });
}

// Without a current row nothing is printed.
void TFormckgl::printPreview()
{
    if (!HasCurrentRow(DBGrid1))
        return;
    auto field = [this](const char *f) { return dbv::text(CurrentField(DBGrid1, QLatin1String(f))); };
    // Header fields come from the current row: number, 领料人 in the party slot, an empty third slot,
    // date and operator.
    printStockDocument(this, Doc::Issue, false, {field("djh"), field("llr"), QString(), field("drq"), field("czy")});
}
