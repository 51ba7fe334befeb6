// 利润查询 (profit query).
#include "llcx.h"

#include "listwindow.h"
#include "queryops.h"
#include "profit.h"
#include "shell/dbvalues.h"
#include "shell/dbware.h"
#include "shell/gridexport.h"
#include "shell/handedrows.h"
#include "shell/listgrid.h"
#include "shell/pickdate.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

using namespace queryui;

namespace {
// Grid columns in display order, taken from the x_llb rows that profit::openResult returns.
const QList<GridColumn> kColumns = {
    {QStringLiteral("khmc"), QStringLiteral("客户名称")},
    {QStringLiteral("khdh"), QStringLiteral("电话")},
    {QStringLiteral("llje"), QStringLiteral("毛利润金额"), true},
};
} // namespace

TFormllcx::TFormllcx(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("Formllcx"));
    setWindowTitle(QStringLiteral("利润查询"));

    QGroupBox *box = MakeConditionsBox(this);
    Edit1 = MakeEdit(box, QStringLiteral("Edit1"), 150);
    Edit2 = MakeEdit(box, QStringLiteral("Edit2"), 100);
    Edit3 = MakeEdit(box, QStringLiteral("Edit3"), 100);
    Edit2->setMaximumWidth(130);
    new DateField(Edit2, Edit3);
    Edit3->setMaximumWidth(130);
    new DateField(Edit3);
    BitBtn1 = MakeButton(box, QStringLiteral("BitBtn1"), QStringLiteral("查询"));
    BitBtn2 = MakeButton(box, QStringLiteral("BitBtn2"), QStringLiteral("导出Excel"));
    BitBtn3 = MakeButton(box, QStringLiteral("BitBtn3"), QStringLiteral("返回"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // A range of 0..1 at value 0 shows an empty bar until a search reports progress.
    ProgressBar1->setRange(0, 1);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setMaximumHeight(14);
    DBGrid1 = MakeListGrid(this);
    StatusBar1 = MakeStatusBar(this);
    total = AddStatusPairs(StatusBar1, {QStringLiteral("合计毛利润")}).first();
    LayOutListWindow(this, box,
                     {new QLabel(QStringLiteral("客户姓名或电话"), box), Edit1,
                      new QLabel(QStringLiteral("填单日期从"), box), Edit2, new QLabel(QStringLiteral("到"), box), Edit3},
                     {BitBtn1, BitBtn2, BitBtn3}, DBGrid1, StatusBar1, true);
    // The progress bar goes under the conditions.
    static_cast<QVBoxLayout *>(layout())->insertWidget(1, ProgressBar1);

    // The search starts on the last seven days: 填单日期从 is today minus 7, 到 is today.
    Edit2->setText(daysAgo(7));
    Edit3->setText(daysAgo(0));
    EnterChain({Edit1, Edit2, Edit3}, BitBtn1);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormllcx::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, [this] {
        if (hasRows(DBGrid1))
            ExportGridToXls(DBGrid1);
    });
    connect(BitBtn3, &QPushButton::clicked, this, &QWidget::close);
}

TFormllcx::~TFormllcx() = default;

void TFormllcx::BitBtn1Click()
{
    // The value last repainted, shared by every call of the lambda across all of rebuild's passes.
    int shown = -1;
    const auto progress = [this, &shown](int value, int max) {
        // std::max keeps the range at least 0..1, because rebuild's closing report is (0, 0) and a
        // 0..0 range would turn the bar into a busy indicator.
        ProgressBar1->setRange(0, std::max(max, 1));
        ProgressBar1->setValue(value);
        // Repaint now and then, not for every row.
        if (value == 0 || value == max || value - shown >= std::max(1, max / 50)) {
            shown = value;
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    };
    // rebuild writes x_llb first, and only then is it read back into the grid. The status-bar
    // total is the sum rebuild returned, not a sum taken from the grid.
    guarded([&] {
        const double sum = profit::rebuild(dbhouse, Edit1->text(), Edit2->text(), Edit3->text(), progress);
        ShowHandedRows(m_rows, profit::openResult(*dbhouse), [this](QSqlQueryModel *rows) { ShowGridColumnsInOrder(DBGrid1, rows, kColumns); });
        total->setText(dbv::number(sum));
    });
    ProgressBar1->setValue(0);
}
