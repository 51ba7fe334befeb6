// 消费明细查询 (consumption detail).
#include "xhmxcx.h"

#include "listwindow.h"
#include "queryops.h"
#include "shell/dbvalues.h"
#include "shell/dbware.h"
#include "shell/gridexport.h"
#include "shell/handedrows.h"
#include "shell/listgrid.h"
#include "shell/pickdate.h"
#include "shell/session.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QStatusBar>
#include <QTableView>

using namespace queryui;

namespace {
// DBGrid1's columns in display order, each pairing a field of the found rows with its caption; the
// third member is set only on the cost, consumption, profit and points columns.
const QList<GridColumn> kColumns = {
    {QStringLiteral("khxm"), QStringLiteral("客户姓名")},
    {QStringLiteral("khkh"), QStringLiteral("客户卡号")},
    {QStringLiteral("rq"), QStringLiteral("日期")},
    {QStringLiteral("sj"), QStringLiteral("时间")},
    {QStringLiteral("czlx"), QStringLiteral("操作类型")},
    {QStringLiteral("cbje"), QStringLiteral("成本金额"), true},
    {QStringLiteral("xhje"), QStringLiteral("消费金额"), true},
    {QStringLiteral("ylje"), QStringLiteral("盈利金额"), true},
    {QStringLiteral("jf"), QStringLiteral("积分"), true},
    {QStringLiteral("bzsm"), QStringLiteral("备注")},
    {QStringLiteral("gmlx"), QStringLiteral("购买类型")},
    {QStringLiteral("ygxm"), QStringLiteral("服务员工")},
};
} // namespace

TFormxhmxcx::TFormxhmxcx(QWidget *parent) : QWidget(parent)
{
    // Closing the window deletes it, so the rows and sums of a search last only as long as the
    // window stays open.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("Formxhmxcx"));
    setWindowTitle(QStringLiteral("消费明细查询"));

    QGroupBox *box = MakeConditionsBox(this);
    Edit1 = MakeEdit(box, QStringLiteral("Edit1"), 140);
    Edit2 = MakeEdit(box, QStringLiteral("Edit2"), 100);
    Edit3 = MakeEdit(box, QStringLiteral("Edit3"), 100);
    ComboBox1 = new QComboBox(box);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true); // emptied, it matches every employee
    ComboBox1->setMinimumWidth(110);
    cbczy = new QComboBox(box);
    cbczy->setObjectName(QStringLiteral("cbczy"));
    cbczy->setEditable(true); // emptied, it matches every operator (for those allowed to change it)
    cbczy->setMinimumWidth(110);
    Edit2->setMaximumWidth(130);
    new DateField(Edit2, Edit3);
    Edit3->setMaximumWidth(130);
    new DateField(Edit3, ComboBox1);
    BitBtn1 = MakeButton(box, QStringLiteral("BitBtn1"), QStringLiteral("查询"));
    BitBtn2 = MakeButton(box, QStringLiteral("BitBtn2"), QStringLiteral("导出Excel"));
    BitBtn3 = MakeButton(box, QStringLiteral("BitBtn3"), QStringLiteral("返回"));
    DBGrid1 = MakeListGrid(this);
    StatusBar1 = MakeStatusBar(this);
    // Three value labels, in the order BitBtn1Click fills them: index 0 is cost, 1 is consumption
    // and 2 is profit.
    m_sums = AddStatusPairs(StatusBar1, {QStringLiteral("总成本金额"), QStringLiteral("总消费金额"),
                                         QStringLiteral("总盈利金额")});
    LayOutListWindow(this, box,
                     {new QLabel(QStringLiteral("姓名或卡号"), box), Edit1, new QLabel(QStringLiteral("消费日期从"), box),
                      Edit2, new QLabel(QStringLiteral("到"), box), Edit3, new QLabel(QStringLiteral("服务员工"), box),
                      ComboBox1, new QLabel(QStringLiteral("操作员"), box), cbczy},
                     {BitBtn1, BitBtn2, BitBtn3}, DBGrid1, StatusBar1);

    // The range starts at daysAgo(30) to daysAgo(0), but it stays plain text that goes to
    // searchConsumption exactly as typed.
    Edit2->setText(daysAgo(30));
    Edit3->setText(daysAgo(0));
    // Both boxes are filled from the database, so the filling runs inside guarded, as the search
    // does.
    guarded([&] {
        ComboBox1->addItems(queries::employees(dbhouse));
        // Clearing the employee box after filling it keeps the first search from being limited to
        // whichever employee is listed first.
        ComboBox1->setCurrentIndex(-1);
        cbczy->addItems(queries::operatorNames(dbhouse));
        // The operator box starts on the logged-in user, so the first search passes that user's
        // name as the operator.
        cbczy->setCurrentText(session().loginuser);
        // Only an operator who sees every operator's records may pick another one.
        cbczy->setEnabled(queries::seesAllOperators(dbhouse, session().dm));
    });
    // Only the three edits join the Enter chain that ends at BitBtn1; neither combo box is part of
    // it.
    EnterChain({Edit1, Edit2, Edit3}, BitBtn1);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormxhmxcx::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, [this] {
        // Nothing is exported while the grid is empty.
        if (hasRows(DBGrid1))
            ExportGridToExcel(DBGrid1);
    });
    connect(BitBtn3, &QPushButton::clicked, this, &QWidget::close);
}

TFormxhmxcx::~TFormxhmxcx() = default;

QString TFormxhmxcx::panelText(int pair) const
{
    // QList::value gives nullptr for an index outside 0..2, so a bad pair returns an empty string
    // instead of touching a missing label.
    return m_sums.value(pair) ? m_sums.value(pair)->text() : QString();
}

void TFormxhmxcx::BitBtn1Click()
{
    guarded([&] {
        // The five condition texts go through untrimmed, and searchConsumption returns the rows
        // and the three sums in a single result.
        queries::ConsumptionSums s = queries::searchConsumption(
            *dbhouse, Edit1->text(), Edit2->text(), Edit3->text(), ComboBox1->currentText(), cbczy->currentText());
        // The rows move into m_rows, which keeps the model DBGrid1 shows; the callback lays out
        // the grid's columns over that model in kColumns order.
        ShowHandedRows(m_rows, std::move(s.rows), [this](QSqlQueryModel *rows) { ShowGridColumnsInOrder(DBGrid1, rows, kColumns); });
        // dbv::number formats each sum, and the indexes follow the label order set in the
        // constructor.
        m_sums[0]->setText(dbv::number(s.cbje));
        m_sums[1]->setText(dbv::number(s.xhje));
        m_sums[2]->setText(dbv::number(s.ylje));
    });
}
