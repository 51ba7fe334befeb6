// 按车牌号查询维修项目记录 (repair parts by plate).
#include "zhcx.h"

#include "listwindow.h"
#include "queryops.h"
#include "shell/dbvalues.h"
#include "shell/dbware.h"
#include "shell/gridexport.h"
#include "shell/handedrows.h"
#include "shell/listgrid.h"
#include "shell/pickdate.h"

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
// DBGrid1's columns in display order; only quantity, unit price and amount have the third member
// set.
const QList<GridColumn> kColumns = {
    {QStringLiteral("cphm"), QStringLiteral("车牌号")},
    {QStringLiteral("khmc"), QStringLiteral("客户名称 ")},
    {QStringLiteral("spbh"), QStringLiteral("编号")},
    {QStringLiteral("spmc"), QStringLiteral("名称")},
    {QStringLiteral("xhgg"), QStringLiteral("型号规格")},
    {QStringLiteral("dw"), QStringLiteral("单位")},
    {QStringLiteral("sl"), QStringLiteral("数量"), true},
    {QStringLiteral("dj"), QStringLiteral("单价"), true},
    {QStringLiteral("je"), QStringLiteral("金额"), true},
    {QStringLiteral("lb"), QStringLiteral("类别")},
    {QStringLiteral("drq"), QStringLiteral("日期")},
};
} // namespace

TFormzhcx::TFormzhcx(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("Formzhcx"));
    setWindowTitle(QStringLiteral("按车牌号查询维修项目记录"));

    QGroupBox *box = MakeConditionsBox(this);
    Edit4 = MakeEdit(box, QStringLiteral("Edit4"), 120);
    Edit2 = MakeEdit(box, QStringLiteral("Edit2"), 100);
    Edit3 = MakeEdit(box, QStringLiteral("Edit3"), 100);
    cblb = new QComboBox(box);
    cblb->setObjectName(QStringLiteral("cblb"));
    // queries::kAll is the first item, so it is the category shown when the window opens.
    cblb->addItems({queries::kAll, QStringLiteral("产品类"), QStringLiteral("服务类")});
    Edit2->setMaximumWidth(130);
    new DateField(Edit2, Edit3);
    Edit3->setMaximumWidth(130);
    new DateField(Edit3, cblb);
    BitBtn1 = MakeButton(box, QStringLiteral("BitBtn1"), QStringLiteral("查询"));
    BitBtn2 = MakeButton(box, QStringLiteral("BitBtn2"), QStringLiteral("导出Excel"));
    BitBtn3 = MakeButton(box, QStringLiteral("BitBtn3"), QStringLiteral("返回"));
    // The red hint stays in the conditions row because the grid is empty until the first 查询; the
    // constructor runs no search.
    auto *hint = new QLabel(QStringLiteral("提示：请先点击“查询”按钮！"), box);
    hint->setStyleSheet(QStringLiteral("color: #c00000;"));
    DBGrid1 = MakeListGrid(this);
    StatusBar1 = MakeStatusBar(this);
    // Only one pair is added, so first() is its value label, which BitBtn1Click sets to the found
    // total.
    total = AddStatusPairs(StatusBar1, {QStringLiteral("总金额")}).first();
    // The empty label only holds a place in the conditions row, just before the hint.
    LayOutListWindow(this, box,
                     {new QLabel(QStringLiteral("车牌号码"), box), Edit4, new QLabel(QStringLiteral("日期从"), box),
                      Edit2, new QLabel(QStringLiteral("到"), box), Edit3, new QLabel(QStringLiteral("类别"), box),
                      cblb, new QLabel(QString(), box), hint},
                     {BitBtn1, BitBtn2, BitBtn3}, DBGrid1, StatusBar1);

    // The range starts at daysAgo(30) to daysAgo(0) and is passed on as text, unparsed.
    Edit2->setText(daysAgo(30));
    Edit3->setText(daysAgo(0));
    EnterChain({Edit4, Edit2, Edit3}, BitBtn1);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormzhcx::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, [this] {
        // Nothing is exported while the grid is empty.
        if (hasRows(DBGrid1))
            ExportGridToXls(DBGrid1);
    });
    connect(BitBtn3, &QPushButton::clicked, this, &QWidget::close);
}

TFormzhcx::~TFormzhcx() = default;

void TFormzhcx::BitBtn1Click()
{
    guarded([&] {
        // The plate, both dates and the category text are passed exactly as typed and shown.
        queries::PartsByPlate found = queries::searchPartsByPlate(*dbhouse, Edit4->text(), Edit2->text(), Edit3->text(),
                                                                  cblb->currentText());
        // The rows move into m_rows, which keeps the model the grid shows, and the callback orders
        // DBGrid1's columns by kColumns.
        ShowHandedRows(m_rows, std::move(found.rows), [this](QSqlQueryModel *rows) { ShowGridColumnsInOrder(DBGrid1, rows, kColumns); });
        // The total comes back with the rows and is formatted by dbv::number.
        total->setText(dbv::number(found.total));
    });
}
