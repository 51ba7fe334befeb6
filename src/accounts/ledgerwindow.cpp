// 应收款管理 / 应付款管理: what customers still owe on their repair orders, and what the
// workshop still owes its suppliers for goods-in.
#include "ledgerwindow.h"
#include "shell/guard.h"

#include "ledgergrid.h"
#include "xzhk.h"
#include "xzhk2.h"
#include "shell/dbvalues.h"
#include "shell/dbware.h"
#include "shell/gridexport.h"
#include "shell/handedrows.h"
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

#include <memory>

namespace {
// This is the documents grid of receivables. sfxz is the tick field, so ShowLedgerGrid draws it as
// a clickable box wired to tick(). zje, fkje and qkje show two decimals, and djh is read back from
// the current row by showDetails and addEntry.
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
// Labour lines of the current repair order, filled by showDetails from OrderLines::labour. Two
// money columns and no tick.
const LedgerGridColumns kLabour = {
    {{"wxmc", "项目名称"}, {"bzmc", "班组名称"}, {"gsje", "工时金额"}, {"ssje", "实收金额"}, {"zmlb", "备注"}},
    {"gsje", "ssje"},
    {}};
// Parts lines of the current repair order, filled from OrderLines::parts. Unit price and amount
// show two decimals.
const LedgerGridColumns kParts = {
    {{"spbh", "编号"}, {"spmc", "名称"}, {"xhgg", "规格型号"}, {"dw", "单位"}, {"sl", "数量", true}, {"dj", "单价"},
     {"je", "金额"}, {"zmlb", "备注"}},
    {"dj", "je"},
    {}};
// Statistics grid with one row per customer and the amount owed. countOwed writes the grand total
// to the status panel separately.
const LedgerGridColumns kOwed = {{{"khmc", "客户名称"}, {"wfkje", "总欠款金额"}}, {"wfkje"}, {}};

// Goods-in documents of payables, laid out like kOrders: sfxz is the tick box and the three
// amounts get two decimals.
const LedgerGridColumns kGoodsIn = {
    {{"sfxz", "选择"}, {"djh", "进货单号"}, {"gysmc", "供货商名称"}, {"lxdh", "电话"}, {"zsl", "数量", true},
     {"zje", "金额"}, {"yfkje", "已付款金额"}, {"wfkje", "未付款金额"}, {"drq", "日期"}, {"czy", "操作员"}},
    {"zje", "yfkje", "wfkje"},
    "sfxz"};
// The typed payment number is the column sgdh.
const LedgerGridColumns kPayments = {
    {{"djh", "进货单据号"}, {"zddh", "自动单号"}, {"sgdh", "手动单号"}, {"khmc", "供应商名称"}, {"zy", "摘要"},
     {"hkje", "付款金额"}, {"lxdh", "联系电话"}, {"djrq", "登记日期"}, {"czy", "操作员"}},
    {"hkje"},
    {}};
// Goods-in lines of the current document, filled by showDetails from openGoodsInLines.
const LedgerGridColumns kGoodsInLines = {
    {{"gysmc", "供应商名称"}, {"lxdh", "联系电话"}, {"djh", "流水号"}, {"spbh", "商品/配件编号"}, {"spmc", "商品名称"},
     {"xhgg", "规格型号"}, {"dw", "单位"}, {"sl", "数量", true}, {"dj", "单价"}, {"je", "金额"}, {"drq", "日期"},
     {"czy", "操作员"}},
    {"dj", "je"},
    {}};
// Captions of the four payables status panels. buildPayables appends their value labels to
// m_totals in this order, and reopen depends on it: index 0 gets zsl, 1 zje, 2 yfkje and 3 wfkje.
const char *const kPayableTotals[] = {"总数量", "总金额", "合计已付款", "合计未付款"};

// Creates a child table view of parent, names it and gives it the shared list-grid setup. Used for
// the entry, line, parts and owed grids.
QTableView *detailGrid(QWidget *parent, const char *name)
{
    auto *g = new QTableView(parent);
    g->setObjectName(QLatin1String(name));
    SetupListGrid(g);
    return g;
}

// Shows rows a search returned in grid and keeps them in held.
void showRows(QTableView *grid, std::unique_ptr<QSqlQueryModel> &held, std::unique_ptr<QSqlQueryModel> rows,
              const LedgerGridColumns &cols, const std::function<void(int, bool)> &onTick = {})
{
    // The callback applies the column set to the grid. onTick is passed only by showDocuments, so
    // the documents grid is the only one that reacts to ticks.
    ShowHandedRows(held, std::move(rows), [&](QSqlQueryModel *m) { ShowLedgerGrid(grid, m, cols, onTick); });
}

// Lays out the entries tab: the hint, the three entry buttons and the entries grid.
void layOutEntriesPage(QWidget *page, const QString &hintText, QPushButton *add, QPushButton *remove, QPushButton *exportButton,
                       QTableView *grid, bool wrapHint)
{
    // Receivables pass wrapHint false: the hint keeps its width and a stretch pushes the three
    // buttons to the right. Payables pass true: the hint wraps and takes all spare width with
    // stretch 1, so the buttons sit at the right edge without a stretch.
    auto *hint = new QLabel(hintText, page);
    hint->setObjectName(QStringLiteral("Label6"));
    hint->setStyleSheet(QStringLiteral("color: #b03020;"));
    hint->setWordWrap(wrapHint);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(hint, wrapHint ? 1 : 0);
    if (!wrapHint)
        buttons->addStretch();
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addWidget(exportButton);
    // The button row sits above the grid, which takes all extra height.
    auto *lay = new QVBoxLayout(page);
    lay->addLayout(buttons);
    lay->addWidget(grid, 1);
}
} // namespace

// Builds one of two layouts by kind, then wires the shared signals. Both builders set every member
// used here, except m_pages and the statistics widgets, which only buildReceivables creates.
LedgerWindow::LedgerWindow(LedgerKind kind, QWidget *parent) : QWidget(parent), m_kind(kind)
{
    setAttribute(Qt::WA_DeleteOnClose);
    if (kind == LedgerKind::Receivables)
        buildReceivables();
    else
        buildPayables();

    m_from = new DateField(m_fromText, m_toText);
    m_to = new DateField(m_toText, m_query);
    // Return in the party or number edit runs the same search as the 查询 button.
    for (QLineEdit *e : {m_party, m_number})
        connect(e, &QLineEdit::returnPressed, this, &LedgerWindow::query);
    connect(m_query, &QPushButton::clicked, this, &LedgerWindow::query);
    // 导出汇总到Excel exports the documents grid itself.
    connect(m_exportTotals, &QPushButton::clicked, this, [this] { ExportGridToXls(m_documents); });
    connect(m_settle, &QPushButton::clicked, this, &LedgerWindow::settleTicked);
    connect(m_addEntry, &QPushButton::clicked, this, &LedgerWindow::addEntry);
    connect(m_deleteEntry, &QPushButton::clicked, this, &LedgerWindow::deleteEntry);
    connect(m_exportEntries, &QPushButton::clicked, this, [this] { ExportGridToXls(m_entries); });
    // m_owedName exists only when buildReceivables made the statistics tab, so payables skip these
    // connections.
    if (m_owedName) {
        connect(m_countOwed, &QPushButton::clicked, this, &LedgerWindow::countOwed);
        connect(m_owedName, &QLineEdit::returnPressed, this, &LedgerWindow::countOwed);
        connect(m_exportOwed, &QPushButton::clicked, this, [this] {
            // Export is skipped before the first count, when the grid has no model, and when the
            // count found no customers.
            if (m_owed->model() && m_owed->model()->rowCount() > 0)
                ExportGridToExcel(m_owed);
        });
    }
    // Payables also refresh the details when the detail tab changes. Receivables refresh them only
    // from query, reopen and row changes.
    if (kind == LedgerKind::Payables)
        connect(m_detailTabs, &QTabWidget::currentChanged, this, [this] { showDetails(); });
}

// Receivables get two tabs in m_pages. The first holds the conditions and the documents grid above
// the detail tabs; the second holds the owed-by-customer statistics.
void LedgerWindow::buildReceivables()
{
    setObjectName(QStringLiteral("Formyskgl"));
    setWindowTitle(QStringLiteral("应收款管理"));

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));

    // Receivables tab
    auto *page1 = new QWidget(m_pages);
    page1->setObjectName(QStringLiteral("TabSheet1"));
    QGroupBox *group = MakeConditionsBox(page1);
    // The edits are created before MakeLedgerConditions so it can place them with their captions
    // in the group's first row.
    m_party = MakeEdit(group, "Edit1", 120);
    m_number = MakeEdit(group, "Edit2", 150);
    m_fromText = MakeEdit(group, "Edit3", 110);
    m_toText = MakeEdit(group, "Edit4", 110);
    const LedgerConditions c = MakeLedgerConditions(
        group, {{QStringLiteral("客户姓名"), m_party}, {QStringLiteral("单据号"), m_number}, {QStringLiteral("日期从"), m_fromText},
                {QStringLiteral("到"), m_toText}},
        QStringLiteral("已收清款"), QStringLiteral("未收清款"), QStringLiteral("请先钩选要批量收款的记录！"), QStringLiteral("批量收款"));
    // The condition widgets are copied into members; the constructor and query reach them only
    // through these from here on.
    m_all = c.all;
    m_cleared = c.cleared;
    m_open = c.open;
    m_query = c.query;
    m_exportTotals = c.exportTotals;
    m_settle = c.settle;

    m_documents = MakeListGrid(page1);
    m_detailTabs = new QTabWidget(page1);
    m_detailTabs->setObjectName(QStringLiteral("PageControl2"));
    auto *receipts = new QWidget(m_detailTabs);
    m_addEntry = MakeButton(receipts, "BitBtn4", QStringLiteral("新增应收款"), 0);
    m_deleteEntry = MakeButton(receipts, "BitBtn5", QStringLiteral("删除应收款"), 0);
    m_exportEntries = MakeButton(receipts, "BitBtn6", QStringLiteral("导出"));
    m_entries = detailGrid(receipts, "DBGrid2");
    // The receipts tab keeps its hint on one line, with the buttons pushed right.
    layOutEntriesPage(receipts, QStringLiteral("提示：先点中上面一条要收款的记录，再点“新增应收款”按钮"), m_addEntry, m_deleteEntry,
                      m_exportEntries, m_entries, false);
    m_lines = detailGrid(m_detailTabs, "DBGrid3");
    m_parts = detailGrid(m_detailTabs, "DBGrid4");
    m_detailTabs->addTab(receipts, QStringLiteral("应收款管理"));
    m_detailTabs->addTab(m_lines, QStringLiteral("维修项目明细"));
    m_detailTabs->addTab(m_parts, QStringLiteral("维修项目信息"));

    auto *split = new QSplitter(Qt::Vertical, page1);
    split->addWidget(m_documents);
    split->addWidget(m_detailTabs);
    // The documents grid gets three shares of the height to the detail tabs' two.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    auto *page1Lay = new QVBoxLayout(page1);
    page1Lay->addWidget(group);
    page1Lay->addWidget(split, 1);

    // Statistics tab
    auto *page2 = new QWidget(m_pages);
    page2->setObjectName(QStringLiteral("TabSheet2"));
    auto *group2 = new QGroupBox(QStringLiteral("统计条件"), page2);
    group2->setObjectName(QStringLiteral("GroupBox2"));
    m_owedName = MakeEdit(group2, "Edit58", 140);
    m_countOwed = MakeButton(group2, "BitBtn7", QStringLiteral("统计"));
    m_exportOwed = MakeButton(group2, "BitBtn8", QStringLiteral("导出Excel"));
    m_owed = detailGrid(page2, "DBGrid5");
    // A single status panel, 总欠款金额. Its value label becomes m_totals[0], which countOwed writes.
    m_status = MakeStatusBar(page2);
    QLabel *total = nullptr;
    AddStatusPanels(m_status, QStringLiteral("总欠款金额"), &total);
    m_totals << total;
    LayOutListWindow(page2, group2, {new QLabel(QStringLiteral("客户姓名"), group2), m_owedName}, {m_countOwed, m_exportOwed},
                     m_owed, m_status, true);

    m_pages->addTab(page1, QStringLiteral("应收款管理"));
    m_pages->addTab(page2, QStringLiteral("应收款统计"));
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);
    lay->addWidget(m_pages);
}

// Payables have no tab pages, so m_pages stays null. The conditions go on top, then a splitter
// holds the summary group (totals and documents) above the detail tabs.
void LedgerWindow::buildPayables()
{
    setObjectName(QStringLiteral("Formyfkgl"));
    setWindowTitle(QStringLiteral("应付款管理"));

    QGroupBox *group = MakeConditionsBox(this);
    m_number = MakeEdit(group, "Edit16", 150);
    m_party = MakeEdit(group, "Edit17", 140);
    m_fromText = MakeEdit(group, "Edit19", 110);
    m_toText = MakeEdit(group, "Edit20", 110);
    const LedgerConditions c = MakeLedgerConditions(
        group, {{QStringLiteral("入库单号"), m_number}, {QStringLiteral("供应商名"), m_party}, {QStringLiteral("日期从"), m_fromText},
                {QStringLiteral("到"), m_toText}},
        QStringLiteral("已付清"), QStringLiteral("未付清"), QStringLiteral("请先钩选要批量付款的记录！"), QStringLiteral("批量付款"));
    m_all = c.all;
    m_cleared = c.cleared;
    m_open = c.open;
    m_query = c.query;
    m_exportTotals = c.exportTotals;
    m_settle = c.settle;

    auto *summary = new QGroupBox(QStringLiteral("汇总信息"), this);
    summary->setObjectName(QStringLiteral("GroupBox2"));
    m_status = MakeStatusBar(summary);
    // Four panels, added in kPayableTotals order so that the m_totals indexes match what reopen
    // writes.
    for (const char *caption : kPayableTotals) {
        QLabel *value = nullptr;
        AddStatusPanels(m_status, QString::fromUtf8(caption), &value);
        value->setMinimumWidth(70);
        m_totals << value;
    }
    m_documents = MakeListGrid(summary);
    auto *summaryLay = new QVBoxLayout(summary);
    summaryLay->addWidget(m_status);
    summaryLay->addWidget(m_documents, 1);

    m_detailTabs = new QTabWidget(this);
    m_detailTabs->setObjectName(QStringLiteral("PageControl1"));
    auto *payments = new QWidget(m_detailTabs);
    m_addEntry = MakeButton(payments, "BitBtn4", QStringLiteral("新增付款"));
    m_deleteEntry = MakeButton(payments, "BitBtn5", QStringLiteral("删除付款"));
    m_exportEntries = MakeButton(payments, "BitBtn6", QStringLiteral("导出付款"));
    m_entries = detailGrid(payments, "DBGrid2");
    layOutEntriesPage(payments, QStringLiteral("提示：先点中上面一条要收款的记录，再点“新增付款”按钮"), m_addEntry, m_deleteEntry,
                      m_exportEntries, m_entries, true);
    m_lines = detailGrid(m_detailTabs, "DBGrid3");
    m_detailTabs->addTab(payments, QStringLiteral("应付金额"));
    m_detailTabs->addTab(m_lines, QStringLiteral("进货明细"));

    auto *split = new QSplitter(Qt::Vertical, this);
    split->addWidget(summary);
    split->addWidget(m_detailTabs);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(group);
    lay->addWidget(split, 1);
}

LedgerWindow::~LedgerWindow() = default;

// Gives the ledger of this window's kind. Its field names (party, phone, paid, owed) let addEntry
// read the current document without testing the kind.
const accounts::Ledger &LedgerWindow::side() const
{
    return m_kind == LedgerKind::Receivables ? accounts::receivables() : accounts::payables();
}

// On the first show only, the dates default to today minus 30 days through today and the search
// runs once. Later shows keep whatever the user searched.
void LedgerWindow::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (!m_shown) {
        m_shown = true;
        const QDate today = QDate::currentDate();
        m_fromText->setText(today.addDays(-30).toString(QStringLiteral("yyyy-MM-dd")));
        m_toText->setText(today.toString(QStringLiteral("yyyy-MM-dd")));
        query();
    }
}

// The owed-orders opener calls this. It clears name and number so that only the date range and the
// open state narrow the search.
void LedgerWindow::showOwed(const QString &from, const QString &to)
{
    m_shown = true; // the first show does not search the last 30 days over it
    // Only receivables have pages to switch back to the first one.
    if (m_pages)
        m_pages->setCurrentIndex(0);
    m_party->clear();
    m_number->clear();
    m_fromText->setText(from);
    m_toText->setText(to);
    m_open->setChecked(true);
    query();
}

void LedgerWindow::query()
{
    accounts::Search s;
    s.party = m_party->text();
    s.number = m_number->text();
    s.from = m_fromText->text();
    s.to = m_toText->text();
    s.state = ChosenSettled(m_cleared, m_open);
    // Receivables search directly with the flag true and store the search only once it succeeds.
    // They then make row 0 current quietly, and reopen later repeats m_search with the flag false.
    if (m_kind == LedgerKind::Receivables) {
        std::unique_ptr<QSqlQueryModel> orders;
        if (!guarded([&] { orders = accounts::searchReceivables(*dbhouse, s, true); }))
            return;
        m_search = s;
        showDocuments(std::move(orders));
        selectQuietly([this] {
            if (m_documents->model()->rowCount() > 0)
                m_documents->setCurrentIndex(m_documents->model()->index(0, 1));
        });
        showDetails();
        return;
    }
    // Payables go through reopen, which reads m_search. The new search is stored first, and the
    // previous one is put back when the search fails.
    const accounts::Search before = m_search;
    m_search = s;
    if (!reopen(QVariant()))
        m_search = before;
}

// Moves the current row without the details following each move: the caller shows them once.
void LedgerWindow::selectQuietly(const std::function<void()> &move)
{
    // While m_moving is set, the row-change hook from showDocuments ignores the moves made by
    // move(). The caller then calls showDetails once instead of once per move.
    m_moving = true;
    move();
    m_moving = false;
}

// Returns false and leaves the grids as they were when guarded reports failure. query relies on
// this to put the previous search back.
bool LedgerWindow::reopen(const QVariant &iid)
{
    std::unique_ptr<QSqlQueryModel> documents;
    if (m_kind == LedgerKind::Receivables) {
        if (!guarded([&] { documents = accounts::searchReceivables(*dbhouse, m_search, false); }))
            return false;
    } else {
        // The payables search returns its four totals together with the model, and the labels are
        // updated before the rows are shown.
        accounts::PayableTotals t;
        if (!guarded([&] { t = accounts::searchPayables(*dbhouse, m_search); }))
            return false;
        m_totals[0]->setText(dbv::number(t.zsl));
        m_totals[1]->setText(dbv::money(t.zje));
        m_totals[2]->setText(dbv::money(t.yfkje));
        m_totals[3]->setText(dbv::money(t.wfkje));
        documents = std::move(t.model);
    }
    showDocuments(std::move(documents));
    selectQuietly([&] {
        // When no listed row has this iid and rows exist, row 0 becomes current at model column 1.
        // That covers a null iid from query and a document that no longer matches the search.
        if (!MoveToRow(m_documents, QStringLiteral("iid"), iid) && m_documents->model()->rowCount() > 0)
            m_documents->setCurrentIndex(m_documents->model()->index(0, 1));
    });
    showDetails();
    return true;
}

// Replaces the documents' rows and connects the row-change hook to the grid's selection model. The
// hook skips moves made inside selectQuietly and moves that stay on the same row.
void LedgerWindow::showDocuments(std::unique_ptr<QSqlQueryModel> rows)
{
    showRows(m_documents, m_documentRows, std::move(rows), m_kind == LedgerKind::Receivables ? kOrders : kGoodsIn,
             [this](int row, bool ticked) { tick(row, ticked); });
    connect(m_documents->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &now, const QModelIndex &before) {
                if (now.row() != before.row() && !m_moving)
                    showDetails();
            });
}

// The entries and lines of the current document (all empty without one).
void LedgerWindow::showDetails()
{
    // The djh of the current document keys every detail query. Entries and lines are fetched in
    // one guarded call, so a failure leaves all detail grids unchanged.
    const QString djh = dbv::text(CurrentField(m_documents, QStringLiteral("djh")));
    std::unique_ptr<QSqlQueryModel> entries;
    if (m_kind == LedgerKind::Receivables) {
        accounts::OrderLines lines;
        if (!guarded([&] {
            entries = accounts::openEntries(*dbhouse, side(), djh);
            lines = accounts::openOrderLines(*dbhouse, djh);
        }))
            return;
        // Receivables fill three grids: receipts, labour lines and parts lines.
        showRows(m_entries, m_entryRows, std::move(entries), kReceipts);
        showRows(m_lines, m_lineRows, std::move(lines.labour), kLabour);
        showRows(m_parts, m_partRows, std::move(lines.parts), kParts);
        return;
    }
    std::unique_ptr<QSqlQueryModel> lines;
    if (!guarded([&] {
        entries = accounts::openEntries(*dbhouse, side(), djh);
        lines = accounts::openGoodsInLines(*dbhouse, djh);
    }))
        return;
    // Payables fill two grids: payments and goods-in lines.
    showRows(m_entries, m_entryRows, std::move(entries), kPayments);
    showRows(m_lines, m_lineRows, std::move(lines), kGoodsInLines);
}

void LedgerWindow::tick(int row, bool ticked)
{
    // TickLedgerRow writes the tick at once and then refreshes the list and the current row
    // through reopen.
    TickLedgerRow(m_documents, side(), row, ticked, [this](const QVariant &iid) { return reopen(iid); });
}

void LedgerWindow::settleTicked()
{
    // Only the question differs by kind. SettleTickedRows asks it, settles the ticked rows of the
    // documents grid and reopens through reopen.
    const QString question = m_kind == LedgerKind::Receivables
                                 ? QStringLiteral("您确定要把钩选的记录批量收款吗(批量收款后，钩选记录不再欠款了)")
                                 : QStringLiteral("您确定要把钩选的记录批量付款吗(批量付款后，钩选记录不再欠款了)");
    SettleTickedRows(m_documents, side(), question, [this](const QVariant &iid) { return reopen(iid); });
}

void LedgerWindow::addEntry()
{
    // Nothing happens without a current document.
    if (!HasCurrentRow(m_documents))
        return;
    const accounts::Ledger &s = side();
    auto field = [this](const QString &f) { return CurrentField(m_documents, f); };
    // iid is read before the dialog so that the same document can be made current again after the
    // list reopens.
    const QVariant iid = field(QStringLiteral("iid"));
    std::unique_ptr<TLedgerEntryDialog> dlg;
    // Both dialogs share the TLedgerEntryDialog base, so start and runModal are called the same
    // way. The dialog is destroyed when dlg leaves scope.
    if (m_kind == LedgerKind::Receivables)
        dlg = std::make_unique<TFormxzhk>(this);
    else
        dlg = std::make_unique<TFormxzhk2>(this);
    // start receives the number, party and phone as text and the total, paid and owed amounts as
    // doubles. All field names except djh and zje come from the ledger side.
    dlg->start(dbv::text(field(QStringLiteral("djh"))), dbv::text(field(s.party)), dbv::text(field(s.phone)),
               dbv::toDouble(field(QStringLiteral("zje"))), dbv::toDouble(field(s.paid)), dbv::toDouble(field(s.owed)));
    prompts().runModal(dlg.get());
    // The list is reopened after every dialog run, whatever its outcome.
    reopen(iid);
}

void LedgerWindow::deleteEntry()
{
    // Deletes the current entry of m_entries, then reopens the documents through reopen so the
    // changed amounts show.
    DeleteCurrentEntry(m_entries, m_documents, side(), [this](const QVariant &iid) { return reopen(iid); });
}

void LedgerWindow::countOwed()
{
    // m_owed is null in the payables window, which has no statistics tab.
    if (!m_owed)
        return;
    accounts::OwedList owed;
    // Filters by the customer name typed in Edit58. On failure the grid and the total stay as they
    // were.
    if (!guarded([&] { owed = accounts::openOwedByCustomer(*dbhouse, m_owedName->text()); }))
        return;
    showRows(m_owed, m_owedRows, std::move(owed.model), kOwed);
    // In receivables, m_totals holds only the 总欠款金额 label, at index 0.
    m_totals[0]->setText(dbv::money(owed.total));
}

QString LedgerWindow::totalsText() const
{
    // Joins the status labels in order with '|': four values for payables, such as "a|b|c|d", and
    // just the one owed total for receivables.
    QStringList parts;
    for (QLabel *l : m_totals)
        parts << l->text();
    return parts.join(QLatin1Char('|'));
}
