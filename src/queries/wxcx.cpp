// 维修查询 (repair query).
#include "wxcx.h"

#include "listwindow.h"
#include "queryops.h"
#include "repair/wxglops.h"
#include "repair/wxprintops.h"
#include "report/treport.h"
#include "shell/dbvalues.h"
#include "shell/dbware.h"
#include "shell/gridexport.h"
#include "shell/handedrows.h"
#include "shell/listgrid.h"
#include "shell/pickdate.h"
#include "shell/prompts.h"
#include "shell/roomhooks.h"

#include <QComboBox>
#include <QCursor>
#include <QDate>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

using namespace queryui;

namespace {
// The order grid's fields and captions, in display order; the fields are wx_khwxb columns read by
// listOrders.
const QList<GridColumn> kOrderColumns = {
    {QStringLiteral("djh"), QStringLiteral("单据号")},
    {QStringLiteral("khmc"), QStringLiteral("客户名称")},
    {QStringLiteral("khdh"), QStringLiteral("电话")},
    {QStringLiteral("khdz"), QStringLiteral("地址")},
    {QStringLiteral("wxlb"), QStringLiteral("维修类别")},
    {QStringLiteral("wxsj"), QStringLiteral("维修时间")},
    {QStringLiteral("jcsj"), QStringLiteral("交车时间")},
    {QStringLiteral("pjje"), QStringLiteral("维修金额"), true},
    {QStringLiteral("yhje"), QStringLiteral("优惠金额"), true},
    {QStringLiteral("zje"), QStringLiteral("小计金额"), true},
    {QStringLiteral("cx"), QStringLiteral("车型")},
    {QStringLiteral("cphm"), QStringLiteral("车牌号")},
    {QStringLiteral("cjh"), QStringLiteral("车架号")},
    {QStringLiteral("fdjh"), QStringLiteral("发动机号")},
    {QStringLiteral("drq"), QStringLiteral("日期")},
    {QStringLiteral("czy"), QStringLiteral("操作员")},
    {QStringLiteral("xxlc"), QStringLiteral("行驶里程")},
    {QStringLiteral("sfhf"), QStringLiteral("是否回访")},
    {QStringLiteral("bzsm"), QStringLiteral("备注")},
    {QStringLiteral("bxxm"), QStringLiteral("报修项目")},
    {QStringLiteral("yjje"), QStringLiteral("预计费用"), true},
};
// Columns of the labour lines (wx_gsmxb).
const QList<GridColumn> kLabourColumns = {
    {QStringLiteral("wxmc"), QStringLiteral("项目名称")},
    {QStringLiteral("bzmc"), QStringLiteral("班组名称")},
    {QStringLiteral("gsje"), QStringLiteral("工时金额"), true},
    {QStringLiteral("ssje"), QStringLiteral("实收金额"), true},
    {QStringLiteral("zmlb"), QStringLiteral("备注")},
};
// Columns of the parts lines (wx_pjckb).
const QList<GridColumn> kPartsColumns = {
    {QStringLiteral("spbh"), QStringLiteral("配件编号")},
    {QStringLiteral("spmc"), QStringLiteral("配件名称")},
    {QStringLiteral("xhgg"), QStringLiteral("规格型号")},
    {QStringLiteral("dw"), QStringLiteral("单位")},
    {QStringLiteral("sl"), QStringLiteral("数量"), true},
    {QStringLiteral("dj"), QStringLiteral("单价"), true},
    {QStringLiteral("je"), QStringLiteral("金额"), true},
    {QStringLiteral("zmlb"), QStringLiteral("备注")},
};

// Wraps a grid, with an optional widget under it, in a titled group; the grid takes all spare
// height.
QGroupBox *gridGroup(QWidget *parent, const QString &name, const QString &title, QTableView *grid,
                     QWidget *below = nullptr)
{
    auto *g = new QGroupBox(title, parent);
    g->setObjectName(name);
    auto *lay = new QVBoxLayout(g);
    lay->setContentsMargins(4, 4, 4, 4);
    lay->addWidget(grid, 1);
    if (below)
        lay->addWidget(below);
    return g;
}
} // namespace

TFormwxcx::TFormwxcx(QWidget *parent) : QWidget(parent)
{
    // Closing deletes the window, so its handed-over models go with it.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("Formwxcx"));
    setWindowTitle(QStringLiteral("维修查询"));

    QGroupBox *box = MakeConditionsBox(this);
    Edit1 = MakeEdit(box, QStringLiteral("Edit1"), 150);
    Edit2 = MakeEdit(box, QStringLiteral("Edit2"), 100);
    Edit3 = MakeEdit(box, QStringLiteral("Edit3"), 100);
    Edit4 = MakeEdit(box, QStringLiteral("Edit4"), 110);
    ComboBox1 = new QComboBox(box);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems({queries::kAll, QStringLiteral("否"), QStringLiteral("是")});
    Edit2->setMaximumWidth(130);
    new DateField(Edit2, Edit3);
    Edit3->setMaximumWidth(130);
    new DateField(Edit3, Edit4);
    BitBtn1 = MakeButton(box, QStringLiteral("BitBtn1"), QStringLiteral("查询"));
    BitBtn2 = MakeButton(box, QStringLiteral("BitBtn2"), QStringLiteral("重打印维修单"), 110);
    BitBtn7 = MakeButton(box, QStringLiteral("BitBtn7"), QStringLiteral("重打印审批单"), 110);
    BitBtn3 = MakeButton(box, QStringLiteral("BitBtn3"), QStringLiteral("整张维修单删除"), 120);
    BitBtn5 = MakeButton(box, QStringLiteral("BitBtn5"), QStringLiteral("回访管理"));
    BitBtn6 = MakeButton(box, QStringLiteral("BitBtn6"), QStringLiteral("导出Excel"));
    BitBtn4 = MakeButton(box, QStringLiteral("BitBtn4"), QStringLiteral("返回"));
    auto *hint = new QLabel(QStringLiteral("提示：请先点击“查询”按钮！"), box);
    hint->setObjectName(QStringLiteral("Label6"));
    hint->setStyleSheet(QStringLiteral("color: #c00000;"));

    // Fields and buttons wrap onto further lines in a narrow window, a label with its field.
    auto *row1 = new FlowRow(10);
    // Each label stays beside its field when the row wraps.
    const QList<QPair<QString, QWidget *>> fields = {{QStringLiteral("客户姓名或电话"), Edit1}, {QStringLiteral("填单日期从"), Edit2},
                                                     {QStringLiteral("到"), Edit3}, {QStringLiteral("车牌号码"), Edit4},
                                                     {QStringLiteral("回访状态"), ComboBox1}};
    for (const auto &f : fields) {
        auto *pair = new QHBoxLayout;
        pair->addWidget(new QLabel(f.first, box));
        pair->addWidget(f.second);
        row1->addLayout(pair);
    }
    auto *row2 = new FlowRow(6);
    for (QPushButton *b : {BitBtn1, BitBtn2, BitBtn7, BitBtn3, BitBtn5, BitBtn6, BitBtn4})
        row2->addWidget(b);
    row2->addWidget(hint);
    auto *boxLay = new QVBoxLayout(box);
    boxLay->addLayout(row1);
    boxLay->addLayout(row2);

    DBGrid1 = MakeListGrid(this);
    DBGrid2 = MakeListGrid(this);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid3 = MakeListGrid(this);
    DBGrid3->setObjectName(QStringLiteral("DBGrid3"));
    StatusBar1 = MakeStatusBar(this);
    m_sums = AddStatusPairs(StatusBar1, {QStringLiteral("维修金额合计"), QStringLiteral("合计优惠金额"),
                                         QStringLiteral("合计金额")});

    auto *split = new QSplitter(Qt::Vertical, this);
    // The sums' status bar sits under the order grid, inside its group.
    split->addWidget(gridGroup(split, QStringLiteral("GroupBox2"), QStringLiteral("维修单客户信息"), DBGrid1, StatusBar1));
    GroupBox3 = gridGroup(split, QStringLiteral("GroupBox3"), QStringLiteral("维修项目信息"), DBGrid3);
    split->addWidget(GroupBox3);
    // The labour grid is still filled on each query and row change, only not shown.
    GroupBox3->hide();
    split->addWidget(gridGroup(split, QStringLiteral("GroupBox4"), QStringLiteral("配件信息"), DBGrid2));
    // Index 0 is the orders, 2 the parts; the hidden labour group at 1 keeps its default.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(2, 2);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(box);
    lay->addWidget(split, 1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    const QStringList exports = {QStringLiteral("导出维修单客户信息"), QStringLiteral("导出维修工时项目信息"),
                                 QStringLiteral("导出配件信息")};
    // Menu item i exports grid i in exportGrid's order: orders, labour, parts.
    for (int i = 0; i < exports.size(); ++i)
        connect(PopupMenu1->addAction(exports[i]), &QAction::triggered, this, [this, i] { exportGrid(i); });

    // Opening: no query runs until 查询.
    Edit2->setText(daysAgo(180));
    Edit3->setText(daysAgo(0));
    EnterChain({Edit1, Edit2, Edit3, Edit4}, BitBtn1);

    connect(BitBtn1, &QPushButton::clicked, this, &TFormwxcx::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormwxcx::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormwxcx::BitBtn3Click);
    // Closing deletes the window (WA_DeleteOnClose).
    connect(BitBtn4, &QPushButton::clicked, this, &QWidget::close);
    connect(BitBtn5, &QPushButton::clicked, this, &TFormwxcx::BitBtn5Click);
    connect(BitBtn6, &QPushButton::clicked, this, [this] { PopupMenu1->popup(QCursor::pos()); });
    connect(BitBtn7, &QPushButton::clicked, this, &TFormwxcx::BitBtn7Click);
}

TFormwxcx::~TFormwxcx() = default;

// QList::value gives null for an index out of range, so a missing pair reads as empty text.
QString TFormwxcx::panelText(int pair) const
{
    return m_sums.value(pair) ? m_sums.value(pair)->text() : QString();
}

bool TFormwxcx::query()
{
    queries::OrderSearch s;
    s.text = Edit1->text();
    s.from = Edit2->text();
    s.to = Edit3->text();
    s.plate = Edit4->text();
    s.visited = ComboBox1->currentText();
    queries::FoundOrders found;
    // A refused search returns false, so callers such as the visit callback skip moving to a row.
    if (!guarded([&] { found = queries::listOrders(*dbhouse, s); })) {
        // No rows of the last search stay on screen under conditions that were refused.
        for (QSqlQueryModel *rows : {m_orderRows.get(), m_labourRows.get(), m_partRows.get()})
            if (rows)
                rows->clear();
        return false;
    }
    // The model is handed over to m_orderRows, which keeps it alive while the grid shows it.
    ShowHandedRows(m_orderRows, std::move(found.orders),
                   [this](QSqlQueryModel *rows) { ShowGridColumnsInOrder(DBGrid1, rows, kOrderColumns); });
    showLines(std::move(found.lines));
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TFormwxcx::followCurrentRow);
    // The list came with the first order's lines: making it current loads them no second time.
    m_djh = hasRows(DBGrid1) ? dbv::text(m_orderRows->record(0).value(QStringLiteral("djh"))) : QString();
    if (hasRows(DBGrid1))
        DBGrid1->selectRow(0);
    // The sums follow once the first screen is shown: over every order they read them all.
    for (QLabel *l : std::as_const(m_sums))
        l->setText(QStringLiteral("计算中…"));
    // The conditions are copied so the sums match this list even if the fields are edited before
    // the timer fires.
    m_sumsSearch = s;
    m_sumsPending = true;
    // With two searches before the timer fires, the first call sums the latest conditions and
    // clears the flag, and the second returns at once.
    QTimer::singleShot(0, this, &TFormwxcx::showSums);
    return true;
}

void TFormwxcx::showLines(queries::OrderLines lines)
{
    ShowHandedRows(m_labourRows, std::move(lines.labour),
                   [this](QSqlQueryModel *rows) { ShowGridColumnsInOrder(DBGrid3, rows, kLabourColumns); });
    ShowHandedRows(m_partRows, std::move(lines.parts),
                   [this](QSqlQueryModel *rows) { ShowGridColumnsInOrder(DBGrid2, rows, kPartsColumns); });
}

// Runs at most once per query; a failed sum clears the labels instead of leaving "计算中…".
void TFormwxcx::showSums()
{
    if (!m_sumsPending)
        return;
    m_sumsPending = false;
    queries::OrderSums sums;
    if (!guarded([&] { sums = queries::sumOrders(*dbhouse, m_sumsSearch); })) {
        for (QLabel *l : std::as_const(m_sums))
            l->clear();
        return;
    }
    // Pair 0 is the parts amount, 1 the discount, 2 the total; gsje is read but not shown.
    m_sums[0]->setText(dbv::number(sums.pjje));
    m_sums[1]->setText(dbv::number(sums.yhje));
    m_sums[2]->setText(dbv::number(sums.zje));
}

// The lines follow the current order however it became current (click, keys, wheel).
void TFormwxcx::followCurrentRow()
{
    // An emptied list or no current cell keeps the lines as they are.
    if (!hasRows(DBGrid1) || !DBGrid1->currentIndex().isValid())
        return;
    const QString djh = dbv::text(CurrentField(DBGrid1, QStringLiteral("djh")));
    // Skips a reload for the same order, such as the first row made current right after query
    // loaded its lines.
    if (djh == m_djh)
        return;
    m_djh = djh;
    queries::OrderLines lines;
    if (guarded([&] { lines = queries::loadOrderLines(*dbhouse, djh); }))
        showLines(std::move(lines));
}

void TFormwxcx::BitBtn1Click()
{
    query();
}

void TFormwxcx::showDays(const QString &from, const QString &to)
{
    // The other conditions are cleared so only the given days choose the orders; index 0 is 所有.
    Edit1->clear();
    Edit2->setText(from);
    Edit3->setText(to);
    Edit4->clear();
    ComboBox1->setCurrentIndex(0);
    query();
}

void TFormwxcx::BitBtn2Click()
{
    // Nothing is reprinted without a current order.
    const QString djh = currentText(DBGrid1, QStringLiteral("djh"));
    if (djh.isEmpty())
        return;
    guarded([&] {
        const QString name = queries::reprintOrder(dbhouse, djh);
        TReport report;
        // The preview opens only when the template loads.
        if (loadShopTemplate(report, name))
            report.showPreview(this);
    });
}

void TFormwxcx::BitBtn7Click()
{
    const QString djh = currentText(DBGrid1, QStringLiteral("djh"));
    if (djh.isEmpty())
        return;
    guarded([&] {
        // The approval form is stamped with today's date, not the order's.
        queries::reprintApproval(dbhouse, djh, QDate::currentDate());
        TReport report;
        if (loadShopTemplate(report, repair::kApprovalTemplate, {}, true))
            report.showPreview(this);
    });
}

void TFormwxcx::BitBtn3Click()
{
    const QString djh = currentText(DBGrid1, QStringLiteral("djh"));
    if (djh.isEmpty())
        return;
    const QString khmc = currentText(DBGrid1, QStringLiteral("khmc"));
    // Asks with the order number and customer name; a no leaves everything untouched.
    if (!prompts().question(QStringLiteral("您确定要删除维修单号为:") + djh + QStringLiteral("客户姓名为:") + khmc
                            + QStringLiteral("维修单吗？")))
        return;
    if (!guarded([&] { repair::deleteOrder(dbhouse, djh); }))
        return;
    // Listing again drops the deleted order from the grid and the sums before the message.
    query();
    prompts().message(QStringLiteral("删除成功！"));
}

void TFormwxcx::BitBtn5Click()
{
    const QString djh = currentText(DBGrid1, QStringLiteral("djh"));
    if (djh.isEmpty())
        return;
    m_djh = djh;
    // A false return means no visit screen is available; the callback only runs after a visit was
    // recorded.
    const bool opened = hooks::openOrderVisit(this, djh, [this, djh] {
        // The visit changed the order's visit state: list again and find the order.
        if (query())
            MoveToRow(DBGrid1, QStringLiteral("djh"), djh);
    });
    if (!opened)
        prompts().message(QStringLiteral("回访管理功能尚未安装，暂时不能记录回访。"));
}

void TFormwxcx::exportGrid(int which)
{
    // Same order as the export menu: 0 orders, 1 labour, 2 parts. An index out of range or an
    // empty grid exports nothing.
    QTableView *grids[] = {DBGrid1, DBGrid3, DBGrid2};
    if (which < 0 || which > 2 || !hasRows(grids[which]))
        return;
    ExportGridToXls(grids[which]);
}
