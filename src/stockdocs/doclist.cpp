// The saved goods-in and warehouse issue list windows.
#include "doclist.h"

#include "docentry.h"
#include "docprint.h"
#include "shell/dbvalues.h"
#include "shell/gridexport.h"
#include "shell/guard.h"
#include "shell/handedrows.h"
#include "shell/pickdate.h"
#include "shell/prompts.h"
#include "shell/session.h"

#include <QAbstractItemModel>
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

// If the search fails, returns false and leaves the grid and totals as they were. Otherwise the
// found rows go to ShowHandedRows together with held, the caller's holder, and the grid shows the
// given columns in order.
bool showSavedLines(QTableView *grid, std::unique_ptr<QSqlQueryModel> &held, Doc doc, const Filter &filter,
                    const QList<GridColumn> &columns, QLabel *totalQty, QLabel *totalAmount)
{
    FoundLines found;
    if (!guarded([&] { found = searchSaved(*dbhouse, doc, filter); }))
        return false;
    ShowHandedRows(held, std::move(found.rows), [&](QSqlQueryModel *rows) { ShowGridColumnsInOrder(grid, rows, columns); });
    totalQty->setText(dbv::number(found.sl));
    totalAmount->setText(dbv::number(found.je));
    return true;
}

// Sequence: the scratch lines and today's date are loaded, the window starts its new document, and
// the dialog runs modally. The list is queried again however the dialog closed.
void enterNewDocument(TStockDocForm &entry, const std::function<void()> &requery)
{
    entry.refillLine();
    entry.newDocument();
    prompts().runModal(&entry);
    requery();
}

void voidCurrentDocument(QTableView *grid, Doc doc, const std::function<void()> &requery)
{
    // Nothing happens without a current row.
    if (!HasCurrentRow(grid))
        return;
    const QString djh = dbv::text(CurrentField(grid, QStringLiteral("djh")));
    // A row that is already void is refused with a message, before any question.
    if (dbv::text(CurrentField(grid, QStringLiteral("sfzf"))) == kVoid) {
        prompts().message(QStringLiteral("此单据已经作废了，不用再作废了！"));
        return;
    }
    // The question names the number and the document kind; for goods-in it ends in 进货单据吗？
    const QString kind = doc == Doc::GoodsIn ? QStringLiteral("进货单据吗？") : QStringLiteral("出库单据吗？");
    if (!prompts().question(QStringLiteral("您确定要作废流水号为：") + djh + kind))
        return;
    // The document is voided by its number djh; a failure skips the requery and the success
    // message.
    if (!guarded([&] { stockdocs::voidDocument(dbhouse, doc, djh); }))
        return;
    // The requery runs before the success message, so the newly red rows already show behind it.
    requery();
    prompts().message(QStringLiteral("数据作废成功！"));
}

void deleteCurrentVoidDocument(QTableView *grid, Doc doc, const std::function<void()> &requery)
{
    // Refused before the question when the operator may not.
    if (!guarded([] { requireVoidDeleteRight(session().dm); }))
        return;
    // Only a void row can be deleted; any other row is ignored without a message.
    if (!HasCurrentRow(grid) || dbv::text(CurrentField(grid, QStringLiteral("sfzf"))) != kVoid)
        return;
    const QString djh = dbv::text(CurrentField(grid, QStringLiteral("djh")));
    if (!prompts().question(QStringLiteral("您确定删除作废了的单号为：") + djh))
        return;
    // session().dm goes to the delete as well as to the right check.
    if (guarded([&] { deleteVoidDocument(dbhouse, doc, djh, session().dm); }))
        requery();
}
} // namespace

// Built once on first call and shared by every goods-in window. Unlike issue, it has supplier name
// and phone columns plus 销售单价, no picker, a line-delete button and void-aware total captions.
const SavedLinesKind &SavedLinesKind::goodsIn()
{
    static const SavedLinesKind kind{
        .doc = Doc::GoodsIn,
        .objectName = QStringLiteral("Formspjhcx"),
        .caption = QStringLiteral("商品进货查询"),
        .columns = {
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
        },
        .editWidths = {140, 120, 120, 150},
        .hintName = QStringLiteral("Label6"),
        .partyField = QStringLiteral("gysmc"),
        .phoneField = QStringLiteral("lxdh"),
        .pickerFilter = false,
        .lineDelete = true,
        .totalsSayVoid = true,
    };
    return kind;
}

// Issues have 领料人 as the party, no phone field, the picker filter, and no line delete.
const SavedLinesKind &SavedLinesKind::issue()
{
    // An empty phoneField makes printPreview pass an empty phone without reading the grid.
    static const SavedLinesKind kind{
        .doc = Doc::Issue,
        .objectName = QStringLiteral("Formckgl"),
        .caption = QStringLiteral("仓库出库管理"),
        .columns = {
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
        },
        .editWidths = {130, 115, 115, 140},
        .hintName = QStringLiteral("Label7"),
        .partyField = QStringLiteral("llr"),
        .phoneField = QString(),
        .pickerFilter = true,
        .lineDelete = false,
        .totalsSayVoid = false,
    };
    return kind;
}

SavedLinesWindow::SavedLinesWindow(const SavedLinesKind &kind, QWidget *parent) : QWidget(parent), m_kind(kind)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(kind.objectName);
    setWindowTitle(kind.caption);

    QGroupBox *group = MakeConditionsBox(this);
    // editWidths.value(i) gives 0 for a missing entry, so with a shorter list the remaining edits
    // get width 0.
    m_item = MakeEdit(group, QStringLiteral("Edit1"), kind.editWidths.value(0));
    m_from = MakeEdit(group, QStringLiteral("Edit2"), kind.editWidths.value(1));
    m_to = MakeEdit(group, QStringLiteral("Edit3"), kind.editWidths.value(2));
    m_number = MakeEdit(group, QStringLiteral("Edit4"), kind.editWidths.value(3));
    m_voidChoice = new QComboBox(group);
    m_voidChoice->setObjectName(QStringLiteral("cbzf"));
    m_voidChoice->addItems({kAll, kVoid, kValid});
    // Only kinds with pickerFilter get the combo. Otherwise m_picker stays null, and query passes
    // an empty picker name.
    if (kind.pickerFilter) {
        m_picker = new QComboBox(group);
        m_picker->setObjectName(QStringLiteral("ComboBox1"));
        m_picker->setMinimumWidth(100);
    }
    new DateField(m_from, m_to);
    new DateField(m_to, m_number);
    // The buttons are numbered in the order they stand.
    int number = 0;
    // Numbers follow creation order. Goods-in gets 单行记录删除 as BitBtn6, 导出Excel as BitBtn7 and 返回 as
    // BitBtn8; an issue window has export as BitBtn6 and close as BitBtn7.
    const auto button = [&](const QString &caption, int minWidth = 80) {
        return MakeButton(group, QStringLiteral("BitBtn%1").arg(++number), caption, minWidth);
    };
    m_query = button(QStringLiteral("查询"));
    m_add = button(QStringLiteral("新增"));
    m_voidDocument = button(QStringLiteral("整张单据作废"), 110);
    m_deleteVoid = button(QStringLiteral("删除作废"));
    m_print = button(QStringLiteral("打印预览"));
    if (kind.lineDelete)
        m_deleteLine = button(QStringLiteral("单行记录删除"), 110);
    m_export = button(QStringLiteral("导出Excel"));
    m_close = button(QStringLiteral("返回"));
    auto *hint = new QLabel(QStringLiteral("提示:先点击“查询”按钮！"), group);
    hint->setObjectName(kind.hintName);
    hint->setStyleSheet(QStringLiteral("color: #b03020;"));

    m_lines = MakeListGrid(this);
    SetRedRows(m_lines, QStringLiteral("sfzf"), kVoid);
    m_statusBar = MakeStatusBar(this);
    AddStatusPanels(m_statusBar, QStringLiteral("总数量"), &m_totalQty);
    AddStatusPanels(m_statusBar, QStringLiteral("总金额"), &m_totalAmount);
    if (kind.totalsSayVoid) {
        // The caption labels are found by objectName, and the first two matches are taken as the
        // quantity and amount captions. If fewer are found, the pointers stay null and query
        // leaves the captions alone.
        const QList<QLabel *> captions = m_statusBar->findChildren<QLabel *>(QStringLiteral("StatusPanel0"));
        m_totalQtyCaption = captions.value(0);
        m_totalAmountCaption = captions.value(1);
    }
    QList<QWidget *> conditions{new QLabel(QStringLiteral("商品编号或名称"), group), m_item,
                                new QLabel(QStringLiteral("日期从"), group), m_from,
                                new QLabel(QStringLiteral("到"), group), m_to,
                                new QLabel(QStringLiteral("流水编号"), group), m_number,
                                new QLabel(QStringLiteral("是否作废"), group), m_voidChoice};
    // The picker pair comes after the void choice, and the hint goes last.
    if (m_picker)
        conditions << new QLabel(QStringLiteral("领料人"), group) << m_picker;
    conditions << hint;
    QList<QPushButton *> buttons{m_query, m_add, m_voidDocument, m_deleteVoid, m_print};
    if (m_deleteLine)
        buttons << m_deleteLine;
    buttons << m_export << m_close;
    LayOutListWindow(this, group, conditions, buttons, m_lines, m_statusBar);

    connect(m_query, &QPushButton::clicked, this, &SavedLinesWindow::query);
    connect(m_add, &QPushButton::clicked, this, &SavedLinesWindow::addDocument);
    connect(m_voidDocument, &QPushButton::clicked, this, &SavedLinesWindow::voidDocument);
    connect(m_deleteVoid, &QPushButton::clicked, this, &SavedLinesWindow::deleteVoid);
    connect(m_print, &QPushButton::clicked, this, &SavedLinesWindow::printPreview);
    if (m_deleteLine)
        connect(m_deleteLine, &QPushButton::clicked, this, &SavedLinesWindow::deleteLine);
    connect(m_export, &QPushButton::clicked, this, [this] { ExportGridToXls(m_lines); });
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
}

SavedLinesWindow::~SavedLinesWindow() = default;

void SavedLinesWindow::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Runs only on the first show; later shows keep the conditions and the list.
    if (!m_shown) {
        m_shown = true;
        m_from->setText(QDate::currentDate().addDays(-30).toString(QStringLiteral("yyyy-MM-dd")));
        m_to->setText(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        if (m_picker) {
            QStringList names;
            // A failed read leaves only kAll in the picker, and the first query still runs.
            guarded([&] { names = pickerNames(dbhouse); });
            m_picker->addItem(kAll);
            m_picker->addItems(names);
            m_picker->setCurrentIndex(0);
        }
        m_voidChoice->setCurrentIndex(0);
        query();
    }
}

void SavedLinesWindow::query()
{
    // Same positional order as Filter: item, from, to, number, void choice, picker. Without a
    // picker the last field is empty.
    const Filter f{m_item->text(), m_from->text(), m_to->text(), m_number->text(), m_voidChoice->currentText(),
                   m_picker ? m_picker->currentText() : QString()};
    // The result is ignored: after a failed search the old rows stay, but the captions below are
    // still updated.
    showSavedLines(m_lines, m_lineRows, m_kind.doc, f, m_kind.columns, m_totalQty, m_totalAmount);
    // With "所有" the totals take in void documents too: the captions say so, since a void
    // document is no longer stock nor owed.
    if (m_totalQtyCaption && m_totalAmountCaption) {
        // Choosing kAll gives 总数量(含作废) and 总金额(含作废); kVoid or kValid gives the plain captions.
        const QString withVoid = f.sfzf == kAll ? QStringLiteral("(含作废)") : QString();
        m_totalQtyCaption->setText(QStringLiteral("总数量") + withVoid);
        m_totalAmountCaption->setText(QStringLiteral("总金额") + withVoid);
    }
}

void SavedLinesWindow::addDocument()
{
    // The derived window makes the entry dialog; the unique_ptr deletes it when this method
    // returns, after the requery.
    const std::unique_ptr<TStockDocForm> entry = makeEntry();
    enterNewDocument(*entry, [this] { query(); });
}

void SavedLinesWindow::voidDocument()
{
    // query runs again through the callback once the void succeeds.
    voidCurrentDocument(m_lines, m_kind.doc, [this] { query(); });
}

void SavedLinesWindow::deleteVoid()
{
    deleteCurrentVoidDocument(m_lines, m_kind.doc, [this] { query(); });
}

void SavedLinesWindow::printPreview()
{
    if (!HasCurrentRow(m_lines))
        return;
    // An empty field name gives an empty text without touching the grid; this is how an issue
    // prints no phone.
    auto field = [this](const QString &f) { return f.isEmpty() ? QString() : dbv::text(CurrentField(m_lines, f)); };
    printStockDocument(this, m_kind.doc, false,
                       {.djh = field(QStringLiteral("djh")), .khmc = field(m_kind.partyField), .lxdh = field(m_kind.phoneField),
                        .drq = field(QStringLiteral("drq")), .jsr = field(QStringLiteral("czy"))});
}

// Connected only for kinds with lineDelete, i.e. the goods-in list. It deletes one line by its iid
// through deleteGoodsInLine.
void SavedLinesWindow::deleteLine()
{
    if (!HasCurrentRow(m_lines))
        return;
    // Lines of a void document are refused before the question.
    if (dbv::text(CurrentField(m_lines, QStringLiteral("sfzf"))) == kVoid) {
        prompts().message(QStringLiteral("此单据已经作废，不能删除单行记录！"));
        return;
    }
    if (!prompts().question(QStringLiteral("您确定要删除你选择的这条记录吗？")))
        return;
    const qint64 iid = CurrentField(m_lines, QStringLiteral("iid")).toLongLong();
    if (!guarded([&] { deleteGoodsInLine(dbhouse, iid); }))
        return;
    // The query runs before the success message, so the remaining lines and the new totals already
    // show behind it.
    query();
    prompts().message(QStringLiteral("删除成功"));
}
