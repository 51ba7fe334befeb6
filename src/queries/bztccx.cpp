// 班组提成管理 (crew commission).
#include "bztccx.h"

#include "commission.h"
#include "listwindow.h"
#include "queryops.h"
#include "report/treport.h"
#include "shell/dbvalues.h"
#include "shell/dbware.h"
#include "shell/gridexport.h"
#include "shell/handedrows.h"
#include "shell/listgrid.h"
#include "shell/main.h"
#include "shell/pickdate.h"
#include "shell/prompts.h"
#include "shell/session.h"
#include "shell/tglobal.h"

#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace queryui;

namespace {
// Detail grid columns in display order, field name then header; the names are columns of wx_gsmxb,
// which searchLines selects whole.
const QList<GridColumn> kLineColumns = {
    {QStringLiteral("bzmc"), QStringLiteral("班组名称")},
    {QStringLiteral("wxmc"), QStringLiteral("维修项目")},
    {QStringLiteral("ssje"), QStringLiteral("维修金额"), true},
    {QStringLiteral("tcbl"), QStringLiteral("提成比例(%)"), true},
    {QStringLiteral("tcje"), QStringLiteral("提成金额"), true},
    {QStringLiteral("drq"), QStringLiteral("日期")},
};
// expr1001 is the alias that statistics gives sum(tcje), so renaming it in the SQL would empty
// this column.
const QList<GridColumn> kStatColumns = {
    {QStringLiteral("bzmc"), QStringLiteral("班组名称")},
    {QStringLiteral("expr1001"), QStringLiteral("提成金额"), true},
};
} // namespace

TFormbztccx::TFormbztccx(QWidget *parent) : QWidget(parent)
{
    // Closing through either 返回 button deletes the window, and every model and label with it.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("Formbztccx"));
    setWindowTitle(QStringLiteral("班组提成管理"));
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(PageControl1);

    // Page 1: the lines.
    auto *page1 = new QWidget(PageControl1);
    page1->setObjectName(QStringLiteral("TabSheet1"));
    QGroupBox *box1 = MakeConditionsBox(page1);
    ComboBox1 = new QComboBox(box1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setMinimumWidth(120);
    Edit2 = MakeEdit(box1, QStringLiteral("Edit2"), 100);
    Edit3 = MakeEdit(box1, QStringLiteral("Edit3"), 100);
    Edit2->setMaximumWidth(130);
    new DateField(Edit2, Edit3);
    Edit3->setMaximumWidth(130);
    new DateField(Edit3);
    BitBtn1 = MakeButton(box1, QStringLiteral("BitBtn1"), QStringLiteral("查询"));
    BitBtn2 = MakeButton(box1, QStringLiteral("BitBtn2"), QStringLiteral("导出Excel"));
    BitBtn3 = MakeButton(box1, QStringLiteral("BitBtn3"), QStringLiteral("返回"));
    auto *hint = new QLabel(QStringLiteral("提示：请先点击“查询”按钮！"), box1);
    hint->setStyleSheet(QStringLiteral("color: #c00000;"));
    DBGrid1 = MakeListGrid(page1);
    StatusBar1 = MakeStatusBar(page1);
    // m_detail keeps the value labels in this order: index 0 shows total repair amount and index 1
    // total commission, as BitBtn1Click fills them.
    m_detail = AddStatusPairs(StatusBar1, {QStringLiteral("总维修金额"), QStringLiteral("总提成金额")});
    LayOutListWindow(page1, box1,
                     {new QLabel(QStringLiteral("班组名称"), box1), ComboBox1, new QLabel(QStringLiteral("日期从"), box1),
                      Edit2, new QLabel(QStringLiteral("到"), box1), Edit3, new QLabel(QString(), box1), hint},
                     {BitBtn1, BitBtn2, BitBtn3}, DBGrid1, StatusBar1);
    PageControl1->addTab(page1, QStringLiteral("班组提成明细查询"));

    // Page 2: the statistics.
    auto *page2 = new QWidget(PageControl1);
    page2->setObjectName(QStringLiteral("TabSheet2"));
    QGroupBox *box2 = MakeConditionsBox(page2);
    box2->setObjectName(QStringLiteral("GroupBox2"));
    ComboBox2 = new QComboBox(box2);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->setMinimumWidth(120);
    Edit1 = MakeEdit(box2, QStringLiteral("Edit1"), 100);
    Edit4 = MakeEdit(box2, QStringLiteral("Edit4"), 100);
    Edit1->setMaximumWidth(130);
    new DateField(Edit1, Edit4);
    Edit4->setMaximumWidth(130);
    new DateField(Edit4);
    BitBtn4 = MakeButton(box2, QStringLiteral("BitBtn4"), QStringLiteral("统计"));
    BitBtn5 = MakeButton(box2, QStringLiteral("BitBtn5"), QStringLiteral("导出Excel"));
    BitBtn6 = MakeButton(box2, QStringLiteral("BitBtn6"), QStringLiteral("返回"));
    BitBtn7 = MakeButton(box2, QStringLiteral("BitBtn7"), QStringLiteral("班组工资明细"), 110);
    BitBtn8 = MakeButton(box2, QStringLiteral("BitBtn8"), QStringLiteral("报表设计"));
    DBGrid2 = MakeListGrid(page2);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    StatusBar2 = MakeStatusBar(page2);
    StatusBar2->setObjectName(QStringLiteral("StatusBar2"));
    m_total = AddStatusPairs(StatusBar2, {QStringLiteral("总提成金额")}).first();
    LayOutListWindow(page2, box2,
                     {new QLabel(QStringLiteral("班组名称"), box2), ComboBox2, new QLabel(QStringLiteral("日期从"), box2),
                      Edit1, new QLabel(QStringLiteral("到"), box2), Edit4},
                     {BitBtn4, BitBtn5, BitBtn7, BitBtn8, BitBtn6}, DBGrid2, StatusBar2);
    PageControl1->addTab(page2, QStringLiteral("班组提成统计"));

    // Opening: both crew lists, the last 30 days, the second page.
    guarded([&] {
        const QStringList crews = commission::crews(dbhouse);
        for (QComboBox *c : {ComboBox1, ComboBox2}) {
            // The all-crews entry comes first, and index 0 selects it, so a first query covers
            // every crew.
            c->addItem(queries::kAll);
            c->addItems(crews);
            c->setCurrentIndex(0);
        }
    });
    for (QLineEdit *e : {Edit2, Edit1})
        e->setText(daysAgo(30));
    for (QLineEdit *e : {Edit3, Edit4})
        e->setText(daysAgo(0));
    PageControl1->setCurrentIndex(1);

    connect(BitBtn1, &QPushButton::clicked, this, &TFormbztccx::BitBtn1Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TFormbztccx::BitBtn4Click);
    connect(BitBtn7, &QPushButton::clicked, this, &TFormbztccx::BitBtn7Click);
    connect(BitBtn8, &QPushButton::clicked, this, &TFormbztccx::BitBtn8Click);
    // Export runs only when the grid has rows; otherwise the click does nothing.
    connect(BitBtn2, &QPushButton::clicked, this, [this] {
        if (hasRows(DBGrid1))
            ExportGridToXls(DBGrid1);
    });
    connect(BitBtn5, &QPushButton::clicked, this, [this] {
        if (hasRows(DBGrid2))
            ExportGridToXls(DBGrid2);
    });
    connect(BitBtn3, &QPushButton::clicked, this, &QWidget::close);
    connect(BitBtn6, &QPushButton::clicked, this, &QWidget::close);
}

TFormbztccx::~TFormbztccx() = default;

QString TFormbztccx::detailPanel(int pair) const
{
    // QList::value gives nullptr for an index outside 0..1, so a bad pair number yields an empty
    // string.
    return m_detail.value(pair) ? m_detail.value(pair)->text() : QString();
}

QString TFormbztccx::statisticsPanel() const
{
    return m_total->text();
}

void TFormbztccx::BitBtn1Click()
{
    guarded([&] {
        // searchLines refuses an empty or unreadable date inside guarded, and the grid and totals
        // then keep their previous contents.
        commission::Lines found = commission::searchLines(*dbhouse, ComboBox1->currentText(), Edit2->text(), Edit3->text());
        ShowHandedRows(m_lineRows, std::move(found.rows), [this](QSqlQueryModel *rows) { ShowGridColumnsInOrder(DBGrid1, rows, kLineColumns); });
        // The totals are already rounded by money::round in searchLines.
        m_detail[0]->setText(dbv::number(found.ssje));
        m_detail[1]->setText(dbv::number(found.tcje));
    });
}

// showCrew moves to the detail page and selects the crew. A crew missing from the list is appended
// first, so the second findText then finds it. The two dates are set and the query runs at once.
void TFormbztccx::showCrew(const QString &crew, const QString &from, const QString &to)
{
    PageControl1->setCurrentIndex(0);
    if (ComboBox1->findText(crew) < 0)
        ComboBox1->addItem(crew);
    ComboBox1->setCurrentIndex(ComboBox1->findText(crew));
    Edit2->setText(from);
    Edit3->setText(to);
    BitBtn1Click();
}

void TFormbztccx::BitBtn4Click()
{
    guarded([&] {
        commission::Statistics found = commission::statistics(*dbhouse, ComboBox2->currentText(), Edit1->text(), Edit4->text());
        ShowHandedRows(m_statisticsRows, std::move(found.rows), [this](QSqlQueryModel *rows) { ShowGridColumnsInOrder(DBGrid2, rows, kStatColumns); });
        m_total->setText(dbv::number(found.total));
    });
}

// The wage detail uses the statistics page's current dates, which may have been edited since the
// last 统计.
void TFormbztccx::BitBtn7Click()
{
    // The crew of the statistics row, for the statistics page's dates.
    const QString crew = currentText(DBGrid2, QStringLiteral("bzmc"));
    // The crew text is read before this check, but with no current row the method returns before
    // any question is asked.
    if (currentRow(DBGrid2) < 0)
        return;
    if (!prompts().question(QStringLiteral("您确定要打印班级名称为：") + crew + QStringLiteral("提成明细吗？")))
        return;
    guarded([&] {
        // fillWageDetail rewrites the report tables before the template loads. If the load or the
        // memo1 text fails, the method returns quietly with the tables already rewritten.
        commission::fillWageDetail(dbhouse, crew, Edit1->text(), Edit4->text(), QDate::currentDate(),
                                   session().loginuser);
        TReport report;
        report.setProgramDir(TFormmain::programDir());
        if (!report.load(commission::kWageTemplate))
            return;
        // memo1 gets the global report title, or an empty string when no global object exists.
        if (!report.setText(QStringLiteral("memo1"), global ? global->strjbt : QString()))
            return;
        report.showPreview(this);
    });
}

void TFormbztccx::BitBtn8Click()
{
    TReport report;
    report.setProgramDir(TFormmain::programDir());
    // Design opens the same template that BitBtn7Click previews, and does nothing when the
    // template cannot load.
    if (report.load(commission::kWageTemplate))
        report.design(this);
}
