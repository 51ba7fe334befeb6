// 配件销售出库查询 (parts sold and issued): product lines of saved repair orders in a date range;
// the list stays empty until "查询".
#include "xsckcx.h"
#include "shell/guard.h"

#include "docprint.h"
#include "stockdocs.h"
#include "shell/dbvalues.h"
#include "shell/gridexport.h"
#include "shell/handedrows.h"
#include "shell/listgrid.h"
#include "shell/pickdate.h"

#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QStatusBar>
#include <QTableView>

namespace {
const QList<GridColumn> kColumns = {
    {QStringLiteral("djh"), QStringLiteral("单据号")},
    {QStringLiteral("spbh"), QStringLiteral("配件编号")},
    {QStringLiteral("spmc"), QStringLiteral("配件名称")},
    {QStringLiteral("xhgg"), QStringLiteral("规格型号")},
    {QStringLiteral("dw"), QStringLiteral("单位")},
    {QStringLiteral("sl"), QStringLiteral("数量"), true},
    {QStringLiteral("dj"), QStringLiteral("单价"), true},
    {QStringLiteral("je"), QStringLiteral("金额"), true},
    {QStringLiteral("drq"), QStringLiteral("日期")},
    {QStringLiteral("czy"), QStringLiteral("操作员")},
};
} // namespace

TFormxsckcx::TFormxsckcx(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("Formxsckcx"));
    setWindowTitle(QStringLiteral("配件销售出库查询"));

    QGroupBox *group = MakeConditionsBox(this);
    Edit1 = MakeEdit(group, "Edit1", 150);
    Edit2 = MakeEdit(group, "Edit2", 120);
    Edit3 = MakeEdit(group, "Edit3", 120);
    // The dates open on the last 30 days up to today; showPart replaces both before it searches.
    Edit2->setText(QDate::currentDate().addDays(-30).toString(QStringLiteral("yyyy-MM-dd")));
    Edit3->setText(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    new DateField(Edit2, Edit3);
    new DateField(Edit3);
    BitBtn1 = MakeButton(group, "BitBtn1", QStringLiteral("查询"));
    BitBtn2 = MakeButton(group, "BitBtn2", QStringLiteral("导出Excel"));
    BitBtn3 = MakeButton(group, "BitBtn3", QStringLiteral("返回"));

    DBGrid1 = MakeListGrid(this);
    StatusBar1 = MakeStatusBar(this);
    AddStatusPanels(StatusBar1, QStringLiteral("总数量"), &m_totalQty);
    AddStatusPanels(StatusBar1, QStringLiteral("总金额"), &m_totalAmount);
    // Shown while the list is narrowed to one part (opened on a part's figure).
    m_partLabel = new QLabel(group);
    m_partLabel->setObjectName(QStringLiteral("lblPart"));
    m_partLabel->setStyleSheet(QStringLiteral("color: #c00000;"));
    m_partLabel->hide();
    LayOutListWindow(this, group,
                     {new QLabel(QStringLiteral("配件编号或名称"), group), Edit1, new QLabel(QStringLiteral("日期从"), group), Edit2,
                      new QLabel(QStringLiteral("到"), group), Edit3, m_partLabel},
                     {BitBtn1, BitBtn2, BitBtn3}, DBGrid1, StatusBar1, true);
    // Typing in the search box ends the narrowing to one part, so the next search is by text
    // again. Texts set by code do not emit textEdited, so the number that showPart puts in the box
    // keeps the part.
    connect(Edit1, &QLineEdit::textEdited, this, [this] {
        m_part.reset();
        m_partLabel->hide();
    });

    connect(BitBtn1, &QPushButton::clicked, this, &TFormxsckcx::query);
    connect(BitBtn2, &QPushButton::clicked, this, [this] { ExportGridToXls(DBGrid1); });
    connect(BitBtn3, &QPushButton::clicked, this, &QWidget::close);
}

TFormxsckcx::~TFormxsckcx() = default;

// Fills the grid and the two status totals from one search. When guarded reports a failure, the
// rows and totals of the last good search stay on screen.
void TFormxsckcx::query()
{
    stockdocs::FoundLines found;
    if (!guarded([&] {
            // The part is passed only while one is set. The pointer refers into m_part and is used
            // only during this call.
            found = stockdocs::searchRepairParts(*dbhouse, Edit1->text(), Edit2->text(), Edit3->text(),
                                                 m_part ? &*m_part : nullptr);
        }))
        return;
    // The new model is handed over together with m_rows. The window must keep the model alive,
    // because FoundLines leaves its rows to the caller.
    ShowHandedRows(m_rows, std::move(found.rows), [this](QSqlQueryModel *rows) { ShowGridColumnsInOrder(DBGrid1, rows, kColumns); });
    // The totals come from the same search as the rows, so they match what the grid lists.
    m_totalQty->setText(dbv::number(found.sl));
    m_totalAmount->setText(dbv::number(found.je));
}

void TFormxsckcx::showPart(const ItemKey &part, const QString &from, const QString &to)
{
    m_part = part;
    // Shows the part's number, or its name when the number is empty. The search itself is already
    // held to the exact part by m_part.
    Edit1->setText(part.spbh.isEmpty() ? part.spmc : part.spbh);
    Edit2->setText(from);
    Edit3->setText(to);
    // trimmed drops the trailing space that an empty xhgg would leave, e.g. "仅列出：螺丝 " becomes
    // "仅列出：螺丝".
    m_partLabel->setText(QStringLiteral("仅列出：%1 %2").arg(part.spmc, part.xhgg).trimmed());
    m_partLabel->show();
    // Runs with m_part already set, so only that part's lines in from..to are found.
    query();
}
