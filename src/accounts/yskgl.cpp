// 应收款管理 (receivables management): what customers still owe on their repair orders.
#include "yskgl.h"
#include "shell/guard.h"

#include "ledgergrid.h"
#include "xzhk.h"
#include "shell/dbvalues.h"
#include "shell/dbware.h"
#include "shell/gridexport.h"
#include "shell/pickdate.h"
#include "shell/prompts.h"
#include "shell/session.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QSqlQueryModel>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// Columns of the order grid in display order. The second list names the three amount columns:
// total, received and still owed. The last field names the tick column "sfxz"; it is the only
// table here that has one, so only the order grid can be ticked for batch receipt.
const LedgerGridColumns kOrders = {
    {{"sfxz", "选择"}, {"djh", "单据号"}, {"khmc", "客户名称"}, {"khdh", "电话"}, {"cphm", "车牌号"},
     {"wxlb", "维修类别"}, {"zje", "金额"}, {"fkje", "已收款金额"}, {"qkje", "未收款金额"}, {"drq", "日期"},
     {"czy", "操作员"}},
    {"zje", "fkje", "qkje"},
    "sfxz"};
// The typed receipt number and the telephone stay hidden in this grid.
const LedgerGridColumns kReceipts = {
    {{"zddh", "自动单号"}, {"qkdh", "维修单号"}, {"khmc", "客户名称"}, {"zy", "摘要"}, {"hkje", "收款金额"},
     {"djrq", "登记日期"}, {"czy", "操作员"}},
    {"hkje"},
    {}};
const LedgerGridColumns kLabour = {
    {{"wxmc", "项目名称"}, {"bzmc", "班组名称"}, {"gsje", "工时金额"}, {"ssje", "实收金额"}, {"zmlb", "备注"}},
    {"gsje", "ssje"},
    {}};
const LedgerGridColumns kParts = {
    {{"spbh", "编号"}, {"spmc", "名称"}, {"xhgg", "规格型号"}, {"dw", "单位"}, {"sl", "数量", true}, {"dj", "单价"},
     {"je", "金额"}, {"zmlb", "备注"}},
    {"dj", "je"},
    {}};
const LedgerGridColumns kOwed = {{{"khmc", "客户名称"}, {"wfkje", "总欠款金额"}}, {"wfkje"}, {}};

// A list-style grid for the detail tabs and the statistics tab, named so it can be found by object
// name like the designer-made grids.
QTableView *detailGrid(QWidget *parent, const char *name)
{
    auto *g = new QTableView(parent);
    g->setObjectName(QLatin1String(name));
    SetupListGrid(g);
    return g;
}
} // namespace

// Closing the window deletes it (WA_DeleteOnClose), so the destructor runs on close and releases
// the receivable lists held in dbhouse.
TFormyskgl::TFormyskgl(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("Formyskgl"));
    setWindowTitle(QStringLiteral("应收款管理"));

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    // Receivables tab
    auto *page1 = new QWidget(PageControl1);
    page1->setObjectName(QStringLiteral("TabSheet1"));
    QGroupBox *group = MakeConditionsBox(page1);
    Edit1 = MakeEdit(group, "Edit1", 120);
    Edit2 = MakeEdit(group, "Edit2", 150);
    Edit3 = MakeEdit(group, "Edit3", 110);
    Edit4 = MakeEdit(group, "Edit4", 110);
    // The helper builds the radio buttons (all, cleared, open), the query, export and settle
    // buttons, and the message shown when settling with nothing ticked. The fields below keep the
    // widgets it returns.
    const LedgerConditions c = MakeLedgerConditions(
        group, {{QStringLiteral("客户姓名"), Edit1}, {QStringLiteral("单据号"), Edit2}, {QStringLiteral("日期从"), Edit3},
                {QStringLiteral("到"), Edit4}},
        QStringLiteral("已收清款"), QStringLiteral("未收清款"), QStringLiteral("请先钩选要批量收款的记录！"), QStringLiteral("批量收款"));
    RadioButton1 = c.all;
    RadioButton2 = c.cleared;
    RadioButton3 = c.open;
    BitBtn1 = c.query;
    BitBtn2 = c.exportTotals;
    BitBtn3 = c.settle;

    DBGrid1 = MakeListGrid(page1);
    PageControl2 = new QTabWidget(page1);
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    auto *receipts = new QWidget(PageControl2);
    auto *receiptHint = new QLabel(QStringLiteral("提示：先点中上面一条要收款的记录，再点“新增应收款”按钮"), receipts);
    receiptHint->setObjectName(QStringLiteral("Label6"));
    receiptHint->setStyleSheet(QStringLiteral("color: #b03020;"));
    BitBtn4 = MakeButton(receipts, "BitBtn4", QStringLiteral("新增应收款"), 0);
    BitBtn5 = MakeButton(receipts, "BitBtn5", QStringLiteral("删除应收款"), 0);
    BitBtn6 = MakeButton(receipts, "BitBtn6", QStringLiteral("导出"));
    DBGrid2 = detailGrid(receipts, "DBGrid2");
    auto *receiptButtons = new QHBoxLayout;
    receiptButtons->addWidget(receiptHint);
    receiptButtons->addStretch();
    receiptButtons->addWidget(BitBtn4);
    receiptButtons->addWidget(BitBtn5);
    receiptButtons->addWidget(BitBtn6);
    auto *receiptLay = new QVBoxLayout(receipts);
    receiptLay->addLayout(receiptButtons);
    receiptLay->addWidget(DBGrid2, 1);
    DBGrid3 = detailGrid(PageControl2, "DBGrid3");
    DBGrid4 = detailGrid(PageControl2, "DBGrid4");
    PageControl2->addTab(receipts, QStringLiteral("应收款管理"));
    PageControl2->addTab(DBGrid3, QStringLiteral("维修项目明细"));
    PageControl2->addTab(DBGrid4, QStringLiteral("维修项目信息"));

    // Orders over details at a 3:2 height ratio.
    auto *split = new QSplitter(Qt::Vertical, page1);
    split->addWidget(DBGrid1);
    split->addWidget(PageControl2);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    auto *page1Lay = new QVBoxLayout(page1);
    page1Lay->addWidget(group);
    page1Lay->addWidget(split, 1);

    // Statistics tab
    auto *page2 = new QWidget(PageControl1);
    page2->setObjectName(QStringLiteral("TabSheet2"));
    auto *group2 = new QGroupBox(QStringLiteral("统计条件"), page2);
    group2->setObjectName(QStringLiteral("GroupBox2"));
    Edit58 = MakeEdit(group2, "Edit58", 140);
    BitBtn7 = MakeButton(group2, "BitBtn7", QStringLiteral("统计"));
    BitBtn8 = MakeButton(group2, "BitBtn8", QStringLiteral("导出Excel"));
    DBGrid5 = detailGrid(page2, "DBGrid5");
    StatusBar1 = MakeStatusBar(page2);
    AddStatusPanels(StatusBar1, QStringLiteral("总欠款金额"), &m_total);
    LayOutListWindow(page2, group2, {new QLabel(QStringLiteral("客户姓名"), group2), Edit58}, {BitBtn7, BitBtn8},
                     DBGrid5, StatusBar1, true);

    PageControl1->addTab(page1, QStringLiteral("应收款管理"));
    PageControl1->addTab(page2, QStringLiteral("应收款统计"));
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);
    lay->addWidget(PageControl1);

    // Date fields for the two range edits; Enter in the name or number edit runs the same query as
    // the query button.
    m_from = new DateField(Edit3, Edit4);
    m_to = new DateField(Edit4, BitBtn1);
    for (QLineEdit *e : {Edit1, Edit2})
        connect(e, &QLineEdit::returnPressed, this, &TFormyskgl::query);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormyskgl::query);
    connect(BitBtn2, &QPushButton::clicked, this, [this] { ExportGridToXls(DBGrid1); });
    connect(BitBtn3, &QPushButton::clicked, this, &TFormyskgl::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TFormyskgl::BitBtn4Click);
    connect(BitBtn5, &QPushButton::clicked, this, &TFormyskgl::BitBtn5Click);
    connect(BitBtn6, &QPushButton::clicked, this, [this] { ExportGridToXls(DBGrid2); });
    connect(BitBtn7, &QPushButton::clicked, this, &TFormyskgl::BitBtn7Click);
    connect(Edit58, &QLineEdit::returnPressed, this, &TFormyskgl::BitBtn7Click);
    // Unlike the order export, the statistics export does nothing until a statistics run has
    // filled at least one row.
    connect(BitBtn8, &QPushButton::clicked, this, [this] {
        if (DBGrid5->model() && DBGrid5->model()->rowCount() > 0)
            ExportGridToExcel(DBGrid5);
    });
}

TFormyskgl::~TFormyskgl()
{
    if (dbhouse)
        accounts::closeReceivableLists(dbhouse);
}

void TFormyskgl::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Only the first show fills the range and searches. For example, opened on the 31st of a
    // month, the range starts 30 days earlier and ends today, both as yyyy-MM-dd. m_shown is set
    // before query() so a nested show cannot search twice.
    if (!m_shown) {
        m_shown = true;
        const QDate today = QDate::currentDate();
        Edit3->setText(today.addDays(-30).toString(QStringLiteral("yyyy-MM-dd")));
        Edit4->setText(today.toString(QStringLiteral("yyyy-MM-dd")));
        query();
    }
}

void TFormyskgl::showOwed(const QString &from, const QString &to)
{
    // The caller's range and the "open" state replace whatever the window showed; name and number
    // filters are cleared so only the range and state narrow the list.
    m_shown = true; // the first show does not search the last 30 days over it
    PageControl1->setCurrentIndex(0);
    Edit1->clear();
    Edit2->clear();
    Edit3->setText(from);
    Edit4->setText(to);
    RadioButton3->setChecked(true);
    query();
}

void TFormyskgl::query()
{
    accounts::Search s;
    s.party = Edit1->text();
    s.number = Edit2->text();
    s.from = Edit3->text();
    s.to = Edit4->text();
    // ChosenSettled turns the two radio buttons into the settled state; with neither checked the
    // "all" button is the chosen one.
    s.state = ChosenSettled(RadioButton2, RadioButton3);
    QSqlQueryModel *orders = nullptr;
    // On a failed search the grid, details and m_search keep their previous contents.
    if (!guarded([&] { orders = accounts::searchReceivables(dbhouse, s, true); }))
        return;
    // Stored only after a successful search, so reopen() always repeats the last search that
    // worked, not text typed since.
    m_search = s;
    showOrders(orders);
    selectQuietly([this] {
        if (DBGrid1->model()->rowCount() > 0)
            DBGrid1->setCurrentIndex(DBGrid1->model()->index(0, 1));
    });
    showDetails();
}

// Moves the current row without the details following each move: the caller shows them once.
void TFormyskgl::selectQuietly(const std::function<void()> &move)
{
    m_moving = true;
    move();
    m_moving = false;
}

// Repeats the stored search after a change, keeps the order with this iid current (or the first
// row when it is gone), and shows its details once. Returns false when the search fails so the
// tick, settle and delete helpers can tell.
bool TFormyskgl::reopen(const QVariant &iid)
{
    QSqlQueryModel *orders = nullptr;
    if (!guarded([&] {
        orders = accounts::searchReceivables(dbhouse, m_search, false);
    }))
        return false;
    showOrders(orders);
    selectQuietly([&] {
        if (!MoveToRow(DBGrid1, QStringLiteral("iid"), iid) && DBGrid1->model()->rowCount() > 0)
            DBGrid1->setCurrentIndex(DBGrid1->model()->index(0, 1));
    });
    showDetails();
    return true;
}

void TFormyskgl::showOrders(QSqlQueryModel *model)
{
    // The handler is connected only when the grid gets a different model object; a reused model
    // already has it, and a second connection would load the details twice per move.
    const bool first = DBGrid1->model() != model;
    ShowLedgerGrid(DBGrid1, model, kOrders, [this](int row, bool ticked) { tick(row, ticked); });
    if (first)
        connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this](const QModelIndex &now, const QModelIndex &before) {
                    // Only a move to another row reloads the details, and not while selectQuietly
                    // is moving it.
                    if (now.row() != before.row() && !m_moving)
                        showDetails();
                });
}

// The receipts, labour lines and parts lines of the current order (all empty without one).
void TFormyskgl::showDetails()
{
    // With no current row djh is empty, and the three detail queries run for that empty number.
    const QString djh = dbv::text(CurrentField(DBGrid1, QStringLiteral("djh")));
    QSqlQueryModel *receipts = nullptr;
    accounts::OrderLines lines;
    if (!guarded([&] {
        receipts = accounts::openEntries(dbhouse, accounts::receivables(), djh);
        lines = accounts::openOrderLines(dbhouse, djh);
    }))
        return;
    ShowLedgerGrid(DBGrid2, receipts, kReceipts);
    ShowLedgerGrid(DBGrid3, lines.labour, kLabour);
    ShowLedgerGrid(DBGrid4, lines.parts, kParts);
}

void TFormyskgl::tick(int row, bool ticked)
{
    // Ticking changes the order's state through the shared helper, which then calls reopen() to
    // refresh the grid and keep the row.
    TickLedgerRow(DBGrid1, accounts::receivables(), row, ticked, [this](const QVariant &iid) { return reopen(iid); });
}

void TFormyskgl::BitBtn3Click()
{
    // Settles every ticked order after the confirmation; reopen() refreshes the list afterwards.
    SettleTickedRows(DBGrid1, accounts::receivables(), QStringLiteral("您确定要把钩选的记录批量收款吗(批量收款后，钩选记录不再欠款了)"),
                     [this](const QVariant &iid) { return reopen(iid); });
}

void TFormyskgl::BitBtn4Click()
{
    if (!HasCurrentRow(DBGrid1))
        return;
    auto field = [this](const char *f) { return CurrentField(DBGrid1, QLatin1String(f)); };
    // The iid is read before the dialog because reopen() replaces the model and its current row.
    const QVariant iid = field("iid");
    TFormxzhk dlg(this);
    // The dialog gets the order number, customer, telephone and the three amounts: total, received
    // and still owed.
    dlg.start(dbv::text(field("djh")), dbv::text(field("khmc")), dbv::text(field("khdh")),
              dbv::toDouble(field("zje")), dbv::toDouble(field("fkje")), dbv::toDouble(field("qkje")));
    prompts().runModal(&dlg);
    // Refreshed however the dialog was closed, so a receipt added there shows up in the totals and
    // the receipt grid.
    reopen(iid);
}

void TFormyskgl::BitBtn5Click()
{
    // Deletes the current receipt of DBGrid2; DBGrid1 tells the helper which order to keep current
    // when it refreshes through reopen().
    DeleteCurrentEntry(DBGrid2, DBGrid1, accounts::receivables(), [this](const QVariant &iid) { return reopen(iid); });
}

void TFormyskgl::BitBtn7Click()
{
    accounts::OwedList owed;
    if (!guarded([&] {
        // Owed totals per customer, filtered by the typed name; the grand total goes to the
        // status-bar panel.
        owed = accounts::openOwedByCustomer(dbhouse, Edit58->text());
    }))
        return;
    ShowLedgerGrid(DBGrid5, owed.model, kOwed);
    m_total->setText(dbv::money(owed.total));
}
