// The overview window inside the frame: a bar, or a row of its table, opens the list it sums
// beside the overview with the conditions filled in and the same total; the operator's rights
// hold; tooltips to the cent; a chart saved as PNG and PDF and printed through the report
// preview; the charts laid out at 1024x768 with their legends clear of the plots. With
// QH_SHOTS_DIR set each page is rendered there.
#include "fixture.h"
#include "accounts/register.h"
#include "accounts/yskgl.h"
#include "queries/bztccx.h"
#include "queries/jygk.h"
#include "queries/register.h"
#include "queries/wxcx.h"
#include "report/preview.h"
#include "shell/dbvalues.h"
#include "shell/main.h"
#include "shell/roomhooks.h"
#include "stockdocs/register.h"
#include "stockdocs/xsckcx.h"

#include <QApplication>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QLegend>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

namespace {

// The month every Desk sets the overview to; the drill-down rows below expect the range
// 2025-03-01..2025-03-31 from it.
const QDate kMonth(2025, 3, 1);

// Writes one order header. The total goes into both gsje and zje, so the month's labour figure is
// the sum of the order totals. It is bound under two names so that each placeholder is used once.
// The amount paid is zje - owed and the amount owing is owed; for example WX0010 (300, owing
// 120.45) is stored as paid 179.55. With the default owed = 0 an order is fully paid.
void order(Fixture &fx, const QString &djh, const QDate &drq, const QString &khmc, double zje, double owed = 0)
{
    fx.exec(QStringLiteral("insert into wx_khwxb (djh, drq, khmc, khdh, gsje, pjje, yhje, zje, fkje, qkje) "
                           "values (:djh, :drq, :khmc, '13900000000', :zje, 0, 0, :zje2, :fkje, :qkje)"),
            {{"djh", djh}, {"drq", drq.toString(Qt::ISODate)}, {"khmc", khmc}, {"zje", zje}, {"zje2", zje},
             {"fkje", zje - owed}, {"qkje", owed}});
}

// March and February 2025 with labour and parts, and two orders still owing 40 and 100 days
// before today.
void workshop(Fixture &fx)
{
    // This order and the next share 2025-03-05, so that day's bar holds 100.1 + 0.2 = 100.30 over
    // 2 orders, the figure the tooltip test expects.
    order(fx, QStringLiteral("WX0001"), QDate(2025, 3, 5), QStringLiteral("张三"), 100.1);
    order(fx, QStringLiteral("WX0002"), QDate(2025, 3, 5), QStringLiteral("李四"), 0.2);
    // February 28 is index 27 of the month before, the one bar in that set the tests click;
    // February has no labour lines.
    order(fx, QStringLiteral("WX0003"), QDate(2025, 2, 28), QStringLiteral("王五"), 66.66);
    // The March orders total 100.1 + 0.2 + 10 = 110.30 over 3 orders, the months tooltip and the
    // takings totals row.
    order(fx, QStringLiteral("WX0004"), QDate(2025, 3, 31), QStringLiteral("王五"), 10);
    // These dates are counted back from today, so this order's age of 40 days stays in age group 1
    // ("31-90天") whenever the test runs. WX0011 at 100 days falls in a later group.
    order(fx, QStringLiteral("WX0010"), QDate::currentDate().addDays(-40), QStringLiteral("赵六"), 300, 120.45);
    order(fx, QStringLiteral("WX0011"), QDate::currentDate().addDays(-100), QStringLiteral("赵六"), 50, 50);
    // The crew 机修组 gets 40.4 + 10 = 50.40 and 钣喷组 gets 0.20. These are the crew figures in the
    // drill-down, the print and the tooltip.
    fx.exec(QStringLiteral("insert into wx_gsmxb (djh, drq, wxmc, bzmc, gsje, ssje) values "
                           "('WX0001','2025-03-05','保养','机修组',40.4,40.4), ('WX0004','2025-03-31','保养','机修组',10,10), "
                           "('WX0002','2025-03-05','喷漆','钣喷组',0.2,0.2)"));
    // JY01 appears under two specs (5W-30 at 59.7 and 5W-40 at 8), and LB01 appears at 5.5. Ranked
    // by amount they are 59.7, 8, 5.5, the order the part bars and rows are checked in.
    fx.exec(QStringLiteral("insert into wx_pjckb (djh, drq, spbh, spmc, xhgg, sl, dj, je, lb) values "
                           "('WX0001','2025-03-05','JY01','机油','5W-30',2,29.85,59.7,'产品类'), "
                           "('WX0004','2025-03-31','JY01','机油','5W-40',1,8,8,'产品类'), "
                           "('WX0001','2025-03-05','LB01','机滤','A',1,5.5,5.5,'产品类')"));
    // LT01 has stock but no lines in wx_pjckb, so it is the idle item whose tooltip says it never
    // went out.
    fx.exec(QStringLiteral("insert into jf_kcb (spbh, spmc, xhgg, kcsl, kcje, lb) values "
                           "('JY01','机油','5W-30',10,300,'产品类'), ('LT01','轮胎','205/55R16',4,1600,'产品类')"));
}

// The frame with the rooms whose lists the overview opens, the overview open on March 2025.
struct Desk {
    // Declared before the frame, so the frame is destroyed first and the fixture's database
    // outlives it.
    Fixture fx;
    TFormmain frame;
    // The overview that openEntry opened, or null if it did not open. Tests that close it later
    // must not use it.
    TFormjygk *w = nullptr;
    Desk()
    {
        // The rows are written before the overview opens, so its first read already sees them.
        workshop(fx);
        // Shown as the operator sees it, on a small screen (the frame opens the fixture's file).
        TFormmain::setProgramDir(fx.programDir);
        // Without this the frame would ask for a login before the tests can drive it.
        frame.setLoginAtStart(false);
        frame.resize(1024, 768);
        frame.show();
        // The three registrations let a drill-down open the list windows of the queries, stock
        // documents and accounts rooms beside the overview.
        registerQueriesWindows(&frame);
        registerStockdocsWindows(&frame);
        registerAccountsWindows(&frame);
        frame.openEntry(QStringLiteral("s_jygk"));
        w = Formjygk;
        // Only set when the window opened; the tests then check d.w with QVERIFY instead of
        // crashing here.
        if (w)
            w->dtMonth->setDate(kMonth);
    }
    ~Desk()
    {
        // Children are closed while the program dir is still set, and the dir is then cleared so
        // the next Desk starts from nothing.
        frame.closeChildren();
        TFormmain::setProgramDir(QString());
    }
};

// Same yyyy-MM-dd text that the list windows put in their date edits, so results compare as
// strings.
QString day(const QDate &d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// The value shown after a caption in a status bar.
QString statusValue(QStatusBar *bar, const QString &caption)
{
    // The labels are taken in child order: a caption label is assumed to be followed by its value
    // label. If the caption is missing or is the last label, the loop ends and an empty string
    // comes back.
    const QList<QLabel *> labels = bar->findChildren<QLabel *>();
    for (int i = 0; i + 1 < labels.size(); ++i)
        if (labels[i]->text() == caption)
            return labels[i + 1]->text();
    return {};
}

} // namespace

class TestOverviewWindow : public QObject {
    Q_OBJECT
private slots:
    void drillDownOpensTheListBeside_data();
    void drillDownOpensTheListBeside();
    void barsAndRowsAreWiredToTheirItems();
    void listWithoutTheRightStaysShut();
    void tooltipsToTheCent();
    void otherMonthReadAgain();
    void savedAsPngAndPdf();
    void printedThroughThePreview();
    void chartsFitASmallScreen();
};

void TestOverviewWindow::drillDownOpensTheListBeside_data()
{
    QTest::addColumn<int>("chart");
    QTest::addColumn<int>("set");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("window");
    // Set 0 is the current month, so index 4 is 2025-03-05.
    QTest::newRow("a day of the month") << int(TFormjygk::Takings) << 0 << 4 << "Formwxcx";
    // Set 1 is the month before, so index 27 is 2025-02-28.
    QTest::newRow("a day of the month before") << int(TFormjygk::Takings) << 1 << 27 << "Formwxcx";
    // In the months chart, set 2, index 11 is the last month shown, March, whose range the case
    // checks.
    QTest::newRow("a month") << int(TFormjygk::Months) << 2 << 11 << "Formwxcx";
    // Age group 1 holds only WX0010, which is why the receivables case expects one document.
    QTest::newRow("an age group") << int(TFormjygk::Receivables) << 0 << 1 << "Formyskgl";
    QTest::newRow("a part") << int(TFormjygk::TopParts) << 0 << 0 << "Formxsckcx";
    QTest::newRow("a crew") << int(TFormjygk::Crews) << 0 << 0 << "Formbztccx";
    // An empty window name means drill must return false and leave the overview active.
    QTest::newRow("idle stock has no list") << int(TFormjygk::IdleStock) << 0 << 0 << "";
    // February 2025 has 28 days, so index 30 of the month before names no day.
    QTest::newRow("no such day") << int(TFormjygk::Takings) << 1 << 30 << "";
}

void TestOverviewWindow::drillDownOpensTheListBeside()
{
    QFETCH(int, chart);
    QFETCH(int, set);
    QFETCH(int, index);
    QFETCH(QString, window);
    Desk d;
    QVERIFY(d.w);
    const auto c = TFormjygk::Chart(chart);
    // drill reports whether a list was opened, so its result must match whether a window name is
    // expected.
    QCOMPARE(d.w->drill(c, set, index), !window.isEmpty());
    if (window.isEmpty()) {
        QCOMPARE(d.frame.activeChild(), d.w);
        return;
    }
    QWidget *opened = d.frame.activeChild();
    QVERIFY(opened);
    QCOMPARE(opened->objectName(), window);
    // The overview stays open under the list.
    QCOMPARE(d.frame.children_().size(), 2);
    QVERIFY(d.frame.children_().contains(d.w));

    switch (c) {
    case TFormjygk::Takings: {
        auto *q = qobject_cast<TFormwxcx *>(opened);
        const QDate first = set == 0 ? d.w->takings().month : d.w->takings().previous;
        // From and to are the same day, so the list covers just that bar's day, with no name
        // condition in Edit1.
        QCOMPARE(q->Edit2->text(), day(first.addDays(index)));
        QCOMPARE(q->Edit3->text(), day(first.addDays(index)));
        QCOMPARE(q->Edit1->text(), QString());
        const double chartTotal = (set == 0 ? d.w->takings().current : d.w->takings().before)[index];
        QVERIFY(chartTotal > 0);
        // QTRY_COMPARE polls, because the list's total panel may be filled after drill returns.
        // The total must equal the bar's value in the same number format.
        QTRY_COMPARE(q->panelText(2), dbv::number(chartTotal));
        break;
    }
    case TFormjygk::Months: {
        auto *q = qobject_cast<TFormwxcx *>(opened);
        QCOMPARE(q->Edit2->text(), QStringLiteral("2025-03-01"));
        QCOMPARE(q->Edit3->text(), QStringLiteral("2025-03-31"));
        // The months chart's last entry is March, so the list's total must equal it.
        QTRY_COMPARE(q->panelText(2), dbv::number(d.w->months().last().total));
        break;
    }
    case TFormjygk::Receivables: {
        auto *r = qobject_cast<TFormyskgl *>(opened);
        const overview::AgeGroup &g = d.w->ages()[index];
        QCOMPARE(r->m_fromText->text(), day(g.from));
        QCOMPARE(r->m_toText->text(), day(g.to));
        // The list opens with the open-items option checked. WX0011, owing in an older group, is
        // outside the dates, so only WX0010 is listed.
        QVERIFY(r->m_open->isChecked());
        QCOMPARE(r->m_documents->model()->rowCount(), 1);
        QCOMPARE(g.amount, 120.45);
        QCOMPARE(r->m_documents->model()->index(0, 1).data().toString(), QStringLiteral("WX0010"));
        break;
    }
    case TFormjygk::TopParts: {
        auto *p = qobject_cast<TFormxsckcx *>(opened);
        const overview::PartFigure &top = d.w->topParts()[index];
        // The top part is JY01 in spec 5W-30 (59.70). The list gets the number, and its rows are
        // narrowed by the spec as well.
        QCOMPARE(top.xhgg, QStringLiteral("5W-30"));
        QCOMPARE(p->Edit1->text(), QStringLiteral("JY01"));
        QCOMPARE(p->Edit2->text(), QStringLiteral("2025-03-01"));
        QCOMPARE(p->Edit3->text(), QStringLiteral("2025-03-31"));
        QVERIFY(p->part().has_value());
        // The other model (规格) of the same number is not listed.
        QCOMPARE(p->DBGrid1->model()->rowCount(), 1);
        // The list's status bar total under 总金额 must equal the chart's amount for that part.
        QCOMPARE(statusValue(p->StatusBar1, QStringLiteral("总金额")), dbv::number(top.amount));
        break;
    }
    case TFormjygk::Crews: {
        auto *b = qobject_cast<TFormbztccx *>(opened);
        // The first tab is expected to be current, with the crew chosen in the combo box.
        QCOMPARE(b->PageControl1->currentIndex(), 0);
        QCOMPARE(b->ComboBox1->currentText(), QStringLiteral("机修组"));
        QCOMPARE(b->Edit2->text(), QStringLiteral("2025-03-01"));
        QCOMPARE(b->Edit3->text(), QStringLiteral("2025-03-31"));
        // The first crew in the chart is 机修组, and its labour must be what the list's first detail
        // panel shows.
        QCOMPARE(b->detailPanel(0), dbv::number(d.w->crews().first().labour));
        break;
    }
    default:
        QFAIL("unexpected chart");
    }
}

// A click on a bar and a double click on a row reach the same item: the ranked charts draw
// their first item as the last bar; the month before is in the takings table's right columns.
void TestOverviewWindow::barsAndRowsAreWiredToTheirItems()
{
    Desk d;
    QStringList asked;
    // The hooks record each request as text and return true, so no list window opens. The order of
    // the entries is the order in which the signals are emitted below.
    hooks::setDetailOpener(hooks::DetailList::PartLines, [&](const hooks::DetailRequest &r) {
        asked << QStringLiteral("part %1 %2 %3..%4").arg(r.spbh, r.xhgg, day(r.from), day(r.to));
        return true;
    });
    hooks::setDetailOpener(hooks::DetailList::Orders, [&](const hooks::DetailRequest &r) {
        asked << QStringLiteral("orders %1..%2").arg(day(r.from), day(r.to));
        return true;
    });
    // A page's chart is drawn when the page is first shown.
    QVERIFY(d.w->chartView(TFormjygk::TopParts)->chart()->series().isEmpty());
    d.w->PageControl1->setCurrentIndex(TFormjygk::TopParts);
    QCOMPARE(d.w->chartView(TFormjygk::TopParts)->chart()->series().size(), 1);
    auto *parts = qobject_cast<QHorizontalBarSeries *>(d.w->chartView(TFormjygk::TopParts)->chart()->series().first());
    QVERIFY(parts);
    QBarSet *bars = parts->barSets().first();
    QCOMPARE(bars->count(), 3);
    // The bars are drawn bottom-up, so with 3 bars the top one is index 2, which is rank 0 (JY01
    // 5W-30), and index 0 is rank 2 (LB01).
    emit bars->clicked(2); // the top bar: the first part
    emit bars->clicked(0); // the bottom bar: the third
    // A table's row follows rank order directly: row 1 is the second part, JY01 in spec 5W-40.
    emit d.w->table(TFormjygk::TopParts)->cellDoubleClicked(1, 2);
    auto *days = qobject_cast<QBarSeries *>(d.w->chartView(TFormjygk::Takings)->chart()->series().first());
    // Bar set 1 is the month before; index 27 asks for 2025-02-28.
    emit days->barSets().at(1)->clicked(27);
    // Column 1 is the current month, so row 4 is March 5. Column 3 is the month before, so row 27
    // in the next line is February 28 again.
    emit d.w->table(TFormjygk::Takings)->cellDoubleClicked(4, 1);
    emit d.w->table(TFormjygk::Takings)->cellDoubleClicked(27, 3);
    QCOMPARE(asked, (QStringList{QStringLiteral("part JY01 5W-30 2025-03-01..2025-03-31"),
                                 QStringLiteral("part LB01 A 2025-03-01..2025-03-31"),
                                 QStringLiteral("part JY01 5W-40 2025-03-01..2025-03-31"),
                                 QStringLiteral("orders 2025-02-28..2025-02-28"),
                                 QStringLiteral("orders 2025-03-05..2025-03-05"),
                                 QStringLiteral("orders 2025-02-28..2025-02-28")}));
}

void TestOverviewWindow::listWithoutTheRightStaysShut()
{
    Desk d;
    // The operator holds only the overview's own right, so the receivables list behind it is
    // refused.
    d.frame.applyRights({QStringLiteral("s_jygk")});
    QVERIFY(!d.w->drill(TFormjygk::Receivables, 0, 1));
    // The refusal shows the no-permission prompt, nothing opens, and the overview keeps focus.
    QCOMPARE(d.fx.prompts.lastShown(), QStringLiteral("您没有此操作权限"));
    QCOMPARE(d.frame.activeChild(), d.w);
    QCOMPARE(d.frame.children_().size(), 1);
    // The overview is a right of its own: granted, its button opens it; not granted, it does not.
    d.frame.closeChildren();
    // With s_jygk granted, the navigation button opens the overview again.
    d.frame.navButton(QStringLiteral("nav_s_jygk"))->click();
    QVERIFY(Formjygk);
    d.frame.closeChildren();
    // This set of rights lacks s_jygk, so the menu entry is disabled and the button opens nothing
    // but the refusal.
    d.frame.applyRights({QStringLiteral("N21")});
    QVERIFY(!d.frame.entry(QStringLiteral("s_jygk"))->isEnabled());
    d.frame.navButton(QStringLiteral("nav_s_jygk"))->click();
    QVERIFY(!Formjygk);
    QCOMPARE(d.fx.prompts.lastShown(), QStringLiteral("您没有此操作权限"));
    // The menu table scd lists the entry under owner m_sjtj with its caption.
    QCOMPARE(d.fx.scalar(QStringLiteral("select funccname from scd where ownerename='m_sjtj' and funcename='s_jygk'")).toString(),
             QStringLiteral("经营概况"));
    d.w = nullptr;
}

void TestOverviewWindow::tooltipsToTheCent()
{
    Desk d;
    // Amounts are shown with two decimals: 100.1 + 0.2 reads 100.30, together with the count of
    // orders that day.
    QCOMPARE(d.w->tooltip(TFormjygk::Takings, 0, 4), QStringLiteral("2025年3月5日 营业额：100.30 元（2 单）"));
    QCOMPARE(d.w->tooltip(TFormjygk::Takings, 1, 27), QStringLiteral("2025年2月28日 营业额：66.66 元（1 单）"));
    // The month's labour is the sum of the orders' gsje. order() sets gsje to the total, so both
    // figures read 110.30 for 3 orders.
    QCOMPARE(d.w->tooltip(TFormjygk::Months, 0, 11),
             QStringLiteral("2025年3月 工时：110.30 元（合计金额 110.30 元，3 单）"));
    QCOMPARE(d.w->tooltip(TFormjygk::Receivables, 0, 1), QStringLiteral("31-90天 欠款：120.45 元，1 户客户，1 单"));
    QCOMPARE(d.w->tooltip(TFormjygk::TopParts, 0, 0), QStringLiteral("机油 5W-30（JY01）出库金额：59.70 元，数量 2"));
    QCOMPARE(d.w->tooltip(TFormjygk::IdleStock, 0, 0), QStringLiteral("轮胎 205/55R16（LT01）库存金额：1600.00 元，数量 4，从未出库"));
    QCOMPARE(d.w->tooltip(TFormjygk::Crews, 0, 1), QStringLiteral("钣喷组 工时金额：0.20 元，1 单"));
    // A day outside the month gives an empty tooltip rather than a zero line.
    QCOMPARE(d.w->tooltip(TFormjygk::Takings, 1, 30), QString());
    // The table under the chart shows the same figures.
    QCOMPARE(d.w->table(TFormjygk::Takings)->item(4, 1)->text(), QStringLiteral("100.30"));
    // Row 31 is the totals row after the 31 day rows: 100.1 + 0.2 + 10 = 110.30.
    QCOMPARE(d.w->table(TFormjygk::Takings)->item(31, 1)->text(), QStringLiteral("110.30"));
}

// Another month: the page shown is read again at once, every other one when it is shown.
void TestOverviewWindow::otherMonthReadAgain()
{
    Desk d;
    d.w->PageControl1->setCurrentIndex(TFormjygk::Crews);
    // March has two crews with labour lines.
    QCOMPARE(d.w->table(TFormjygk::Crews)->rowCount(), 2);
    d.w->BitBtn5->click(); // 上月: February, without labour lines
    QCOMPARE(d.w->dtMonth->date().month(), 2);
    // The crews page is the one shown, so it is read again at once; February has no labour lines.
    QCOMPARE(d.w->table(TFormjygk::Crews)->rowCount(), 0);
    // The takings page is hidden, so it still holds the March figures.
    QCOMPARE(d.w->table(TFormjygk::Takings)->item(4, 1)->text(), QStringLiteral("100.30")); // not read yet
    d.w->PageControl1->setCurrentIndex(TFormjygk::Takings);
    // Showing the takings page reads it again for February.
    QCOMPARE(d.w->takings().month, QDate(2025, 2, 1));
    // February 28 now sits in the current-month column.
    QCOMPARE(d.w->table(TFormjygk::Takings)->item(27, 1)->text(), QStringLiteral("66.66"));
    QCOMPARE(d.w->table(TFormjygk::Takings)->rowCount(), 32); // 31 days of January beside February, and the totals
    d.w->BitBtn6->click(); // 下月: March again
    // The takings page is now the one shown, so going forward reads March again at once.
    QCOMPARE(d.w->table(TFormjygk::Takings)->item(4, 1)->text(), QStringLiteral("100.30"));
}

void TestOverviewWindow::savedAsPngAndPdf()
{
    Desk d;
    // Events are processed so the chart is laid out before it is saved.
    QApplication::processEvents();
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("营业额.png"));
    const QString pdf = dir.filePath(QStringLiteral("账龄.pdf"));
    // The queued answer is taken as the file name the save dialog would return.
    d.fx.prompts.fileAnswers << png;
    d.w->BitBtn2->click();
    QImage img(png);
    QVERIFY(!img.isNull());
    // The PNG is rendered at twice the chart view's size.
    QCOMPARE(img.size(), d.w->chartView(TFormjygk::Takings)->size() * 2);
    // The kind follows the suffix: the receivables chart is saved as PDF, whose file starts with
    // %PDF.
    d.w->PageControl1->setCurrentIndex(TFormjygk::Receivables);
    d.fx.prompts.fileAnswers << pdf;
    d.w->BitBtn2->click();
    QFile f(pdf);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.read(5).startsWith("%PDF"));
    // A name without its kind is saved as PNG; a folder that cannot be written is told.
    d.fx.prompts.fileAnswers << dir.filePath(QStringLiteral("无后缀"));
    d.w->BitBtn2->click();
    QVERIFY(!QImage(dir.filePath(QStringLiteral("无后缀.png"))).isNull());
    // A folder that does not exist makes the save fail, and the message starts with 图表没有保存.
    d.fx.prompts.fileAnswers << dir.filePath(QStringLiteral("没有的文件夹/图.png"));
    d.w->BitBtn2->click();
    QVERIFY(d.fx.prompts.lastShown().startsWith(QStringLiteral("图表没有保存")));
}

void TestOverviewWindow::printedThroughThePreview()
{
    Desk d;
    d.w->PageControl1->setCurrentIndex(TFormjygk::Crews);
    QApplication::processEvents();
    QStringList texts;
    int pictures = 0;
    // The handler is offered each dialog and looks only at report previews. It collects every
    // page's texts and counts image primitives that carry a picture.
    d.fx.prompts.dialogHandlers << [&](QDialog *dlg) {
        auto *preview = qobject_cast<TReportPreview *>(dlg);
        if (!preview)
            return 0;
        // Only when QH_SHOTS_DIR is set is the preview sized to 1024x768, fitted to the page and
        // grabbed to a PNG.
        const QString shots = qEnvironmentVariable("QH_SHOTS_DIR");
        if (!shots.isEmpty()) {
            QDir().mkpath(shots);
            preview->resize(1024, 768);
            preview->fitPage();
            QApplication::processEvents();
            preview->grab().save(shots + QStringLiteral("/jygk_print.png"));
        }
        for (const rpt::Page &page : preview->prepared().pages) {
            texts << page.texts();
            for (const rpt::Prim &p : page.prims)
                pictures += p.kind == rpt::Prim::Image && !p.image.isNull();
        }
        return 0;
    };
    // Printing the crews page must give exactly one picture (the chart), the table headers, and
    // each crew's figures, such as 50.40 for 机修组.
    d.w->BitBtn3->click();
    QCOMPARE(pictures, 1);
    for (const char *t : {"班组", "单数", "工时金额", "机修组", "50.40", "钣喷组", "0.20"})
        QVERIFY2(texts.contains(QString::fromUtf8(t)), t);
}

// At 1024x768 every page shows its chart and table; a legend never covers the plot.
void TestOverviewWindow::chartsFitASmallScreen()
{
    Desk d;
    // The frame is waited for until it is exposed, so the sizes read below are laid-out sizes, not
    // defaults.
    QVERIFY(QTest::qWaitForWindowExposed(&d.frame));
    const QString shots = qEnvironmentVariable("QH_SHOTS_DIR");
    for (int c = 0; c < TFormjygk::ChartCount; ++c) {
        // Each page is shown in turn and events are processed, so its chart and table get their
        // real geometry before being measured.
        d.w->PageControl1->setCurrentIndex(c);
        QApplication::processEvents();
        QChartView *view = d.w->chartView(TFormjygk::Chart(c));
        // The page index is the failure message, so a failing chart can be named.
        QVERIFY2(view->height() >= 220, qPrintable(QString::number(c)));
        QVERIFY(d.w->table(TFormjygk::Chart(c))->isVisible());
        QChart *chart = view->chart();
        const QRectF plot = chart->plotArea();
        // The plot area must be wider than 300 and taller than 100 pixels.
        QVERIFY(plot.width() > 300 && plot.height() > 100);
        // A hidden legend is not checked; a visible one must not overlap the plot area.
        if (chart->legend()->isVisible())
            QVERIFY2(!chart->legend()->geometry().intersects(plot), qPrintable(QString::number(c)));
        // Nothing squeezed below what it needs.
        QVERIFY(d.w->minimumSizeHint().height() <= d.w->height());
        QVERIFY(d.w->minimumSizeHint().width() <= d.w->width());
        if (!shots.isEmpty()) {
            QDir().mkpath(shots);
            d.frame.grab().save(shots + QStringLiteral("/jygk_%1.png").arg(c));
        }
    }
}

QTEST_MAIN(TestOverviewWindow)
#include "test_overviewwindow.moc"
