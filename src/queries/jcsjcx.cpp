// 承诺交车时间查询 (promised delivery time).
#include "jcsjcx.h"

#include "listwindow.h"
#include "queryops.h"
#include "shell/dbware.h"
#include "shell/gridexport.h"
#include "shell/handedrows.h"
#include "shell/listgrid.h"
#include "shell/pickdate.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QStatusBar>
#include <QTableView>
#include <QTimeEdit>

using namespace queryui;

namespace {
// The grid's columns in display order, each a field of the found rows and its heading; only the
// two amount columns pass a third value, true.
const QList<GridColumn> kColumns = {
    {QStringLiteral("djh"), QStringLiteral("单据号")},
    {QStringLiteral("khmc"), QStringLiteral("客户名称")},
    {QStringLiteral("khdh"), QStringLiteral("电话")},
    {QStringLiteral("khdz"), QStringLiteral("地址")},
    {QStringLiteral("wxsj"), QStringLiteral("维修时间")},
    {QStringLiteral("jcsj"), QStringLiteral("交车时间")},
    {QStringLiteral("pjje"), QStringLiteral("维修金额"), true},
    {QStringLiteral("zje"), QStringLiteral("小计金额"), true},
    {QStringLiteral("cx"), QStringLiteral("车型")},
    {QStringLiteral("cphm"), QStringLiteral("车牌号")},
    {QStringLiteral("cjh"), QStringLiteral("车架号")},
    {QStringLiteral("fdjh"), QStringLiteral("发动机号")},
    {QStringLiteral("drq"), QStringLiteral("日期")},
    {QStringLiteral("czy"), QStringLiteral("操作员")},
};
} // namespace

TFormjcsjcx::TFormjcsjcx(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("Formjcsjcx"));
    setWindowTitle(QStringLiteral("承诺交车时间查询"));

    QGroupBox *box = MakeConditionsBox(this);
    Edit1 = MakeEdit(box, QStringLiteral("Edit1"), 150);
    Edit4 = MakeEdit(box, QStringLiteral("Edit4"), 110);
    Edit3 = MakeEdit(box, QStringLiteral("Edit3"), 100);
    // The time starts at 23:59:59. With the date in Edit3, the bound then reaches the end of that
    // day, so orders promised late on the chosen day are still found.
    sj1 = new QTimeEdit(QTime(23, 59, 59), box);
    sj1->setObjectName(QStringLiteral("sj1"));
    sj1->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    Edit3->setMaximumWidth(130);
    // The DateField is made without keeping a pointer and is handed both Edit3 and sj1.
    new DateField(Edit3, sj1);
    BitBtn1 = MakeButton(box, QStringLiteral("BitBtn1"), QStringLiteral("查询"));
    BitBtn2 = MakeButton(box, QStringLiteral("BitBtn2"), QStringLiteral("导出Excel"));
    BitBtn3 = MakeButton(box, QStringLiteral("BitBtn3"), QStringLiteral("返回"));
    DBGrid1 = MakeListGrid(this);
    StatusBar1 = MakeStatusBar(this);
    count = AddStatusPairs(StatusBar1, {QStringLiteral("记录数")}).first();
    LayOutListWindow(this, box,
                     {new QLabel(QStringLiteral("客户姓名或电话"), box), Edit1,
                      new QLabel(QStringLiteral("车牌号码"), box), Edit4,
                      new QLabel(QStringLiteral("承诺交车时间<="), box), Edit3, sj1},
                     {BitBtn1, BitBtn2, BitBtn3}, DBGrid1, StatusBar1);

    // The date starts as today (daysAgo(0)), so a first search with the default time finds
    // everything promised up to the end of today.
    Edit3->setText(daysAgo(0));
    EnterChain({Edit1, Edit4}, BitBtn1);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormjcsjcx::BitBtn1Click);
    // Export runs only when the grid holds rows; on an empty grid the click does nothing.
    connect(BitBtn2, &QPushButton::clicked, this, [this] {
        if (hasRows(DBGrid1))
            ExportGridToXls(DBGrid1);
    });
    connect(BitBtn3, &QPushButton::clicked, this, &QWidget::close);
}

TFormjcsjcx::~TFormjcsjcx() = default;

// Reads all four conditions as they stand at the click, runs searchPromised, shows the found rows
// in kColumns order and writes the found count into the status bar.
void TFormjcsjcx::BitBtn1Click()
{
    guarded([&] {
        queries::FoundRows found = queries::searchPromised(*dbhouse, Edit1->text(), Edit4->text(), Edit3->text(), sj1->time());
        // The found model is moved in together with m_rows, the holder of the last rows, and the
        // columns are set out on the model that is handed to the lambda.
        ShowHandedRows(m_rows, std::move(found.rows), [this](QSqlQueryModel *rows) { ShowGridColumnsInOrder(DBGrid1, rows, kColumns); });
        count->setText(QString::number(found.count));
    });
}
