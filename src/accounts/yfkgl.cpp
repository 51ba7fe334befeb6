// 应付款管理 (payables management): what the workshop still owes its suppliers for goods-in.
#include "yfkgl.h"
#include "shell/guard.h"

#include "ledgergrid.h"
#include "xzhk2.h"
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
// Goods-in documents grid. sfxz is the clickable tick that calls tick(), and the three amounts
// show two decimals.
const LedgerGridColumns kHeaders = {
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
// Goods-in lines of the current document, shown on the 进货明细 tab.
const LedgerGridColumns kLines = {
    {{"gysmc", "供应商名称"}, {"lxdh", "联系电话"}, {"djh", "流水号"}, {"spbh", "商品/配件编号"}, {"spmc", "商品名称"},
     {"xhgg", "规格型号"}, {"dw", "单位"}, {"sl", "数量", true}, {"dj", "单价"}, {"je", "金额"}, {"drq", "日期"},
     {"czy", "操作员"}},
    {"dj", "je"},
    {}};
// The panels' value labels enter m_totals in this order, and reopen's indexes 0 to 3 (zsl, zje,
// yfkje, wfkje) depend on it.
const char *const kTotalCaptions[] = {"总数量", "总金额", "合计已付款", "合计未付款"};
} // namespace

// Builds the payables window. The conditions group goes on top; below it a splitter holds the
// summary group (four totals over the documents grid) above the tabs of payments and goods-in
// lines. Buttons and Return keys are wired last.
TFormyfkgl::TFormyfkgl(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("Formyfkgl"));
    setWindowTitle(QStringLiteral("应付款管理"));

    // The edits exist before MakeLedgerConditions so it can place them with their captions.
    QGroupBox *group = MakeConditionsBox(this);
    Edit16 = MakeEdit(group, "Edit16", 150);
    Edit17 = MakeEdit(group, "Edit17", 140);
    Edit19 = MakeEdit(group, "Edit19", 110);
    Edit20 = MakeEdit(group, "Edit20", 110);
    const LedgerConditions c = MakeLedgerConditions(
        group, {{QStringLiteral("入库单号"), Edit16}, {QStringLiteral("供应商名"), Edit17}, {QStringLiteral("日期从"), Edit19},
                {QStringLiteral("到"), Edit20}},
        QStringLiteral("已付清"), QStringLiteral("未付清"), QStringLiteral("请先钩选要批量付款的记录！"), QStringLiteral("批量付款"));
    RadioButton1 = c.all;
    RadioButton2 = c.cleared;
    RadioButton3 = c.open;
    BitBtn1 = c.query;
    BitBtn2 = c.exportTotals;
    BitBtn3 = c.settle;

    auto *summary = new QGroupBox(QStringLiteral("汇总信息"), this);
    summary->setObjectName(QStringLiteral("GroupBox2"));
    StatusBar1 = MakeStatusBar(summary);
    for (const char *caption : kTotalCaptions) {
        QLabel *value = nullptr;
        AddStatusPanels(StatusBar1, QString::fromUtf8(caption), &value);
        value->setMinimumWidth(70);
        m_totals << value;
    }
    DBGrid1 = MakeListGrid(summary);
    auto *summaryLay = new QVBoxLayout(summary);
    summaryLay->addWidget(StatusBar1);
    summaryLay->addWidget(DBGrid1, 1);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto *payments = new QWidget(PageControl1);
    auto *paymentHint = new QLabel(QStringLiteral("提示：先点中上面一条要收款的记录，再点“新增付款”按钮"), payments);
    paymentHint->setObjectName(QStringLiteral("Label6"));
    paymentHint->setStyleSheet(QStringLiteral("color: #b03020;"));
    BitBtn4 = MakeButton(payments, "BitBtn4", QStringLiteral("新增付款"));
    BitBtn5 = MakeButton(payments, "BitBtn5", QStringLiteral("删除付款"));
    BitBtn6 = MakeButton(payments, "BitBtn6", QStringLiteral("导出付款"));
    DBGrid2 = new QTableView(payments);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    SetupListGrid(DBGrid2);
    // The hint wraps and takes all spare width with stretch 1, so the three buttons sit at the
    // right without a stretch.
    paymentHint->setWordWrap(true);
    auto *paymentButtons = new QHBoxLayout;
    paymentButtons->addWidget(paymentHint, 1);
    paymentButtons->addWidget(BitBtn4);
    paymentButtons->addWidget(BitBtn5);
    paymentButtons->addWidget(BitBtn6);
    auto *paymentLay = new QVBoxLayout(payments);
    paymentLay->addLayout(paymentButtons);
    paymentLay->addWidget(DBGrid2, 1);
    DBGrid3 = new QTableView(PageControl1);
    DBGrid3->setObjectName(QStringLiteral("DBGrid3"));
    SetupListGrid(DBGrid3);
    PageControl1->addTab(payments, QStringLiteral("应付金额"));
    PageControl1->addTab(DBGrid3, QStringLiteral("进货明细"));

    auto *split = new QSplitter(Qt::Vertical, this);
    split->addWidget(summary);
    split->addWidget(PageControl1);
    split->setStretchFactor(0, 3);
    // The documents part gets three shares of the height to the tabs' two.
    split->setStretchFactor(1, 2);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(group);
    lay->addWidget(split, 1);

    m_from = new DateField(Edit19, Edit20);
    m_to = new DateField(Edit20, BitBtn1);
    // Return in the number or supplier edit runs the same search as 查询.
    for (QLineEdit *e : {Edit16, Edit17})
        connect(e, &QLineEdit::returnPressed, this, &TFormyfkgl::query);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormyfkgl::query);
    connect(BitBtn2, &QPushButton::clicked, this, [this] { ExportGridToXls(DBGrid1); });
    connect(BitBtn3, &QPushButton::clicked, this, &TFormyfkgl::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TFormyfkgl::BitBtn4Click);
    connect(BitBtn5, &QPushButton::clicked, this, &TFormyfkgl::BitBtn5Click);
    connect(BitBtn6, &QPushButton::clicked, this, [this] { ExportGridToXls(DBGrid2); });
    // Switching between the payments and lines tabs reloads the details of the current document.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { showDetails(); });
}

TFormyfkgl::~TFormyfkgl()
{
    // closePayableLists is called only while dbhouse is non-null; when it is already gone at
    // destruction, nothing is called.
    if (dbhouse)
        accounts::closePayableLists(dbhouse);
}

void TFormyfkgl::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // On the first show only, the range defaults to today minus 30 days through today and the
    // search runs once. Later shows keep the user's search.
    if (!m_shown) {
        m_shown = true;
        const QDate today = QDate::currentDate();
        Edit19->setText(today.addDays(-30).toString(QStringLiteral("yyyy-MM-dd")));
        Edit20->setText(today.toString(QStringLiteral("yyyy-MM-dd")));
        query();
    }
}

void TFormyfkgl::query()
{
    accounts::Search s;
    s.number = Edit16->text();
    s.party = Edit17->text();
    s.from = Edit19->text();
    s.to = Edit20->text();
    s.state = ChosenSettled(RadioButton2, RadioButton3);
    // reopen reads m_search, so the new search goes in first and the previous one comes back if
    // the search fails. The null iid makes row 0 current.
    const accounts::Search before = m_search;
    m_search = s;
    if (!reopen(QVariant()))
        m_search = before;
}

QString TFormyfkgl::totalsText() const
{
    QStringList parts;
    for (QLabel *l : m_totals)
        parts << l->text();
    return parts.join(QLatin1Char('|'));
}

bool TFormyfkgl::reopen(const QVariant &iid)
{
    accounts::PayableTotals t;
    // Returns false, with grids and totals untouched, when guarded reports failure.
    if (!guarded([&] { t = accounts::searchPayables(dbhouse, m_search); }))
        return false;
    m_totals[0]->setText(dbv::number(t.zsl));
    m_totals[1]->setText(dbv::money(t.zje));
    m_totals[2]->setText(dbv::money(t.yfkje));
    m_totals[3]->setText(dbv::money(t.wfkje));
    showHeaders(t.model);
    // With no row of that iid (as for query's null iid) and at least one row, row 0 becomes
    // current at model column 1.
    if (!MoveToRow(DBGrid1, QStringLiteral("iid"), iid) && DBGrid1->model()->rowCount() > 0)
        DBGrid1->setCurrentIndex(DBGrid1->model()->index(0, 1));
    showDetails();
    return true;
}

void TFormyfkgl::showHeaders(QSqlQueryModel *model)
{
    // first is true when the grid is given a model other than the one it shows. The row-change
    // hook is connected only then, so showing the same model again adds no second connection.
    const bool first = DBGrid1->model() != model;
    ShowLedgerGrid(DBGrid1, model, kHeaders, [this](int row, bool ticked) { tick(row, ticked); });
    if (first)
        connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this](const QModelIndex &now, const QModelIndex &before) {
                    // Moves that stay on the same row do not reload the details.
                    if (now.row() != before.row())
                        showDetails();
                });
}

// The payments and goods-in lines of the current document (empty without one).
void TFormyfkgl::showDetails()
{
    // The djh of the current document keys both detail queries. They run in one guarded call, so
    // on failure both grids keep their rows.
    const QString djh = dbv::text(CurrentField(DBGrid1, QStringLiteral("djh")));
    QSqlQueryModel *payments = nullptr;
    QSqlQueryModel *lines = nullptr;
    if (!guarded([&] {
        payments = accounts::openEntries(dbhouse, accounts::payables(), djh);
        lines = accounts::openGoodsInLines(dbhouse, djh);
    }))
        return;
    ShowLedgerGrid(DBGrid2, payments, kPayments);
    ShowLedgerGrid(DBGrid3, lines, kLines);
}

void TFormyfkgl::tick(int row, bool ticked)
{
    // TickLedgerRow writes the tick at once and refreshes the list through reopen.
    TickLedgerRow(DBGrid1, accounts::payables(), row, ticked, [this](const QVariant &iid) { return reopen(iid); });
}

void TFormyfkgl::BitBtn3Click()
{
    // BitBtn3 批量付款 asks the question, settles every ticked document and reopens the list.
    SettleTickedRows(DBGrid1, accounts::payables(), QStringLiteral("您确定要把钩选的记录批量付款吗(批量付款后，钩选记录不再欠款了)"),
                     [this](const QVariant &iid) { return reopen(iid); });
}

void TFormyfkgl::BitBtn4Click()
{
    // Returns without a current document.
    if (!HasCurrentRow(DBGrid1))
        return;
    auto field = [this](const char *f) { return CurrentField(DBGrid1, QLatin1String(f)); };
    // iid is kept to make the same document current again after the list reopens.
    const QVariant iid = field("iid");
    // The dialog lives on the stack for the modal run. start gets number, supplier and phone as
    // text, and total, paid and unpaid as doubles.
    TFormxzhk2 dlg(this);
    dlg.start(dbv::text(field("djh")), dbv::text(field("gysmc")), dbv::text(field("lxdh")),
              dbv::toDouble(field("zje")), dbv::toDouble(field("yfkje")), dbv::toDouble(field("wfkje")));
    prompts().runModal(&dlg);
    // Reopening after every run, whatever the outcome, brings a new payment into the totals and
    // the grids.
    reopen(iid);
}

void TFormyfkgl::BitBtn5Click()
{
    // BitBtn5 删除付款 deletes the current payment of DBGrid2 after the question, then reopens the
    // documents.
    DeleteCurrentEntry(DBGrid2, DBGrid1, accounts::payables(), [this](const QVariant &iid) { return reopen(iid); });
}
