// 经营概况 (the shop at a glance).
#include "jygk.h"

#include "report/treport.h"
#include "shell/dbvalues.h"
#include "shell/dbware.h"
#include "shell/guard.h"
#include "shell/listgrid.h"
#include "shell/prompts.h"
#include "shell/roomhooks.h"
#include "shell/tglobal.h"

#include <QAbstractBarSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QDateEdit>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QLegend>
#include <QScatterSeries>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QStackedBarSeries>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <numeric>

namespace {

// Amounts in charts, tables and tooltips go through dbv::money; quantities use dbv::number
// instead.
QString money(double v)
{
    return dbv::money(v);
}

// The month is written without a leading zero (March gives …年3月), and the day of the date is
// ignored.
QString monthCaption(const QDate &d)
{
    return QStringLiteral("%1年%2月").arg(d.year()).arg(d.month());
}

// Day text, used in the receivables rows, the "截至" titles and the date range of each age group.
QString dayText(const QDate &d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// A part as the charts name it: name and model (规格).
QString partName(const overview::PartFigure &p)
{
    // With an empty model only the name is shown; otherwise name, one space, model.
    return p.xhgg.isEmpty() ? p.spmc : p.spmc + QLatin1Char(' ') + p.xhgg;
}

QString crewName(const QString &crew)
{
    // An empty crew gets a placeholder caption in the chart, table and tooltip; drill refuses such
    // a crew, since there is no crew name to ask for.
    return crew.isEmpty() ? QStringLiteral("(未填班组)") : crew;
}

// The value axis of a chart from 0 to a round number above the largest value (0 to 100 when
// there is nothing to show).
QValueAxis *valueAxis(double largest)
{
    // applyNiceNumbers rounds the range out to tidy ticks, so the top can lie above largest. A
    // largest of 0 or below gives 0 to 100, which keeps an all-zero chart from having an empty
    // range.
    auto *axis = new QValueAxis;
    axis->setLabelFormat(QStringLiteral("%.0f"));
    axis->setRange(0, largest > 0 ? largest : 100);
    axis->applyNiceNumbers();
    return axis;
}

QBarCategoryAxis *categoryAxis(const QStringList &categories)
{
    auto *axis = new QBarCategoryAxis;
    axis->append(categories);
    return axis;
}

// Rows of the charts of ranked items are drawn top down: the first item is the last bar.
int rankedItem(int bar, int count)
{
    // With count 10, bar 0 (the bottom one) is item 9 and bar 9 (the top one) is item 0. The
    // ranked charts append their items last first, and this maps a bar back to its index in the
    // list.
    return count - 1 - bar;
}

} // namespace

TFormjygk::TFormjygk(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("Formjygk"));
    setWindowTitle(QStringLiteral("经营概况"));

    dtMonth = new QDateEdit(this);
    dtMonth->setObjectName(QStringLiteral("dtMonth"));
    dtMonth->setDisplayFormat(QStringLiteral("yyyy年M月"));
    // The month picker is limited to the years 2000 to 2099.
    dtMonth->setMinimumDate(QDate(2000, 1, 1));
    dtMonth->setMaximumDate(QDate(2099, 12, 31));
    // Without keyboard tracking, dateChanged fires once editing is done, not on every typed digit,
    // so typing a month causes one reload rather than several.
    dtMonth->setKeyboardTracking(false);
    dtMonth->setDate(QDate::currentDate());
    BitBtn5 = MakeButton(this, QStringLiteral("BitBtn5"), QStringLiteral("上月"), 60);
    BitBtn6 = MakeButton(this, QStringLiteral("BitBtn6"), QStringLiteral("下月"), 60);
    BitBtn1 = MakeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("刷新"));
    BitBtn2 = MakeButton(this, QStringLiteral("BitBtn2"), QStringLiteral("保存图表"));
    BitBtn3 = MakeButton(this, QStringLiteral("BitBtn3"), QStringLiteral("打印"));
    BitBtn4 = MakeButton(this, QStringLiteral("BitBtn4"), QStringLiteral("返回"));
    auto *hint = new QLabel(QStringLiteral("提示：点图中的柱形或双击表格中的一行，可查看明细"), this);
    hint->setObjectName(QStringLiteral("Label1"));
    hint->setStyleSheet(QStringLiteral("color: #c00000;"));

    // Month picker, the six buttons and the hint in one row above the tabs.
    auto *top = new FlowRow(6);
    auto *monthPiece = new QHBoxLayout;
    monthPiece->addWidget(new QLabel(QStringLiteral("月份"), this));
    monthPiece->addWidget(dtMonth);
    top->addLayout(monthPiece);
    for (QPushButton *b : {BitBtn5, BitBtn6, BitBtn1, BitBtn2, BitBtn3, BitBtn4})
        top->addWidget(b);
    top->addWidget(hint);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    const QStringList pages = {QStringLiteral("每日营业额"), QStringLiteral("收入构成"), QStringLiteral("应收账龄"),
                               QStringLiteral("配件出库排行"), QStringLiteral("积压库存"), QStringLiteral("班组业绩")};
    // Tab index equals the Chart value: pages, kNames and the Chart order must stay aligned,
    // because Chart(page) and Chart(currentIndex()) convert tab indexes back to charts.
    for (int c = 0; c < ChartCount; ++c)
        PageControl1->addTab(makePage(Chart(c), pages[c]), pages[c]);

    auto *lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addWidget(PageControl1, 1);

    // 上月 and 下月 only move the date; this connection then does the reload.
    connect(dtMonth, &QDateEdit::dateChanged, this, &TFormjygk::refresh);
    // Pages load lazily: a tab that has not been read for the current month is read when it is
    // first shown.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int page) { ensureLoaded(Chart(page)); });
    connect(BitBtn5, &QPushButton::clicked, this, [this] { dtMonth->setDate(dtMonth->date().addMonths(-1)); });
    connect(BitBtn6, &QPushButton::clicked, this, [this] { dtMonth->setDate(dtMonth->date().addMonths(1)); });
    connect(BitBtn1, &QPushButton::clicked, this, &TFormjygk::refresh);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormjygk::saveChart);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormjygk::printChart);
    connect(BitBtn4, &QPushButton::clicked, this, &QWidget::close);

    // The first read, for the page shown first.
    refresh();
}

TFormjygk::~TFormjygk() = default;

// Builds one tab: the chart view above a read-only, single-row-select table. It records the view,
// table and title under c, which is the slot every later method finds them by.
QWidget *TFormjygk::makePage(Chart c, const QString &title)
{
    static const char *const kNames[ChartCount] = {"Takings", "Months", "Receivables", "TopParts", "IdleStock", "Crews"};
    auto *page = new QWidget(PageControl1);
    auto *view = new QChartView(page);
    view->setObjectName(QStringLiteral("chart%1").arg(QLatin1String(kNames[c])));
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumHeight(220);
    auto *grid = new QTableWidget(page);
    grid->setObjectName(QStringLiteral("table%1").arg(QLatin1String(kNames[c])));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setAlternatingRowColors(true);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(22);
    // Capping the table's height leaves the stretch to the chart.
    grid->setMaximumHeight(170);
    // A double-click on a row goes to the same detail as a click on that row's bar.
    connect(grid, &QTableWidget::cellDoubleClicked, this, [this, c](int row, int column) { tableActivated(c, row, column); });
    auto *lay = new QVBoxLayout(page);
    lay->setContentsMargins(4, 4, 4, 4);
    lay->addWidget(view, 1);
    lay->addWidget(grid);
    m_views[c] = view;
    m_tables[c] = grid;
    m_titles[c] = title;
    return page;
}

// Marks every page stale and reads only the one shown; the rest are read by ensureLoaded when
// their tab is opened. A month change therefore costs a single read.
void TFormjygk::refresh()
{
    m_month = overview::monthStart(dtMonth->date());
    std::fill(std::begin(m_loaded), std::end(m_loaded), false);
    load(Chart(PageControl1->currentIndex()));
}

void TFormjygk::ensureLoaded(Chart c)
{
    // Range check: a tab index outside the charts (such as -1 with no current tab) is ignored.
    if (c >= 0 && c < ChartCount && !m_loaded[c])
        load(c);
}

// Each case empties its data first, then reads it inside guarded, then redraws, so a failed read
// still redraws the page, with an empty chart.
void TFormjygk::load(Chart c)
{
    const QDate today = QDate::currentDate();
    const QDate last = overview::monthEnd(m_month);
    // The page is marked loaded before the read, so a failed read is not repeated on the next tab
    // switch; only refresh reads it again.
    m_loaded[c] = true;
    // A failed read is told and leaves the chart empty.
    switch (c) {
    case Takings:
        // The months are set apart from the read so the captions and tooltip dates stay right when
        // the read fails.
        m_takings = {};
        m_takings.month = m_month;
        m_takings.previous = m_month.addMonths(-1);
        guarded([&] { m_takings = overview::takings(dbhouse, m_month); });
        showTakings();
        break;
    case Months:
        m_months.clear();
        guarded([&] { m_months = overview::monthMix(dbhouse, m_month); });
        showMonths();
        break;
    case Receivables:
        m_ages.clear();
        // Receivables and idle stock are counted up to today, whatever month is chosen.
        guarded([&] { m_ages = overview::receivablesByAge(dbhouse, today); });
        showReceivables();
        break;
    case TopParts:
        m_top.clear();
        guarded([&] { m_top = overview::topParts(dbhouse, m_month, last); });
        showTopParts();
        break;
    case IdleStock:
        m_idle.clear();
        guarded([&] { m_idle = overview::idleStock(dbhouse, today); });
        showIdleStock();
        break;
    case Crews:
        m_crews.clear();
        guarded([&] { m_crews = overview::crews(dbhouse, m_month, last); });
        showCrews();
        break;
    case ChartCount:
        break;
    }
}

// Puts a fresh chart into the view and deletes the old one. The old chart owns its series, axes
// and bar sets, so they go with it, and so do the hover and click connections wireBars made on
// them.
QChart *TFormjygk::newChart(Chart c, const QString &title)
{
    auto *chart = new QChart;
    chart->setTitle(title);
    QFont f = font();
    f.setBold(true);
    chart->setTitleFont(f);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setMargins(QMargins(4, 4, 4, 4));
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->legend()->setFont(font());
    // The new chart is set before the old one is deleted, so the view never holds a deleted chart.
    QChart *old = m_views[c]->chart();
    m_views[c]->setChart(chart);
    delete old;
    return chart;
}

// Connects hover and click for each bar set of each bar series in the chart, passing the set's
// index and the item the bar stands for. Horizontal series are the ranked charts, whose bars are
// in reverse order.
void TFormjygk::wireBars(Chart c, QChart *chart)
{
    for (QAbstractSeries *s : chart->series()) {
        auto *bars = qobject_cast<QAbstractBarSeries *>(s);
        if (!bars)
            continue;
        const bool ranked = qobject_cast<QHorizontalBarSeries *>(s) != nullptr;
        const QList<QBarSet *> sets = bars->barSets();
        for (int i = 0; i < sets.size(); ++i) {
            QBarSet *set = sets[i];
            // Maps a bar index to an item index; in ranked charts it reverses through rankedItem,
            // otherwise it keeps the index.
            const auto item = [set, ranked](int bar) { return ranked ? rankedItem(bar, set->count()) : bar; };
            // A tooltip shows while the pointer is over a bar and hides when it leaves.
            connect(set, &QBarSet::hovered, this, [this, c, i, item](bool on, int bar) {
                if (on)
                    QToolTip::showText(QCursor::pos(), tooltip(c, i, item(bar)), m_views[c]);
                else
                    QToolTip::hideText();
            });
            connect(set, &QBarSet::clicked, this, [this, c, i, item](int bar) { drill(c, i, item(bar)); });
        }
    }
}

// Refills a page's table. clear() drops the cells and the header texts, so the headers are set
// again each time; rows shorter than titles leave the remaining cells empty.
void TFormjygk::fillTable(Chart c, const QStringList &titles, const QList<QStringList> &rows)
{
    QTableWidget *t = m_tables[c];
    t->clear();
    t->setColumnCount(int(titles.size()));
    t->setHorizontalHeaderLabels(titles);
    t->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int col = 0; col < rows[r].size(); ++col) {
            auto *item = new QTableWidgetItem(rows[r][col]);
            double unused = 0;
            // Column 0 is the row caption (day, month, rank, crew) and stays left-aligned even
            // when it is a number; other cells that parse as numbers are right-aligned.
            if (col > 0 && dbv::parseNumber(rows[r][col], &unused))
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            t->setItem(r, col, item);
        }
    t->resizeColumnsToContents();
    // Columns are at least 80 pixels wide, even when their contents are narrower.
    for (int col = 0; col < t->columnCount(); ++col)
        t->setColumnWidth(col, std::max(t->columnWidth(col), 80));
}

// One pair of bars per day, for the month and the month before it, over as many days as the longer
// of the two lists, plus a table with an added total row.
void TFormjygk::showTakings()
{
    const overview::Takings &t = m_takings;
    QChart *chart = newChart(Takings, QStringLiteral("每日营业额（维修单合计金额）：%1 与 %2")
                                          .arg(monthCaption(t.month), monthCaption(t.previous)));
    auto *now = new QBarSet(monthCaption(t.month));
    auto *before = new QBarSet(monthCaption(t.previous));
    const int days = int(std::max(t.current.size(), t.before.size()));
    QStringList categories;
    double largest = 0;
    QList<QStringList> rows;
    for (int d = 0; d < days; ++d) {
        categories << QString::number(d + 1);
        // value(d) gives 0 past a list's end, so with 31 days against 30 the shorter month draws a
        // zero bar on day 31, while its table cells on that day stay blank.
        const double a = t.current.value(d), b = t.before.value(d);
        *now << a;
        *before << b;
        largest = std::max({largest, a, b});
        rows << QStringList{QString::number(d + 1),
                            d < t.current.size() ? money(a) : QString(),
                            d < t.current.size() ? QString::number(t.currentOrders.value(d)) : QString(),
                            d < t.before.size() ? money(b) : QString(),
                            d < t.before.size() ? QString::number(t.beforeOrders.value(d)) : QString()};
    }
    // The total row is in the table only, not the chart; it sums the order counts here, while the
    // amounts come from currentTotal and beforeTotal.
    rows << QStringList{QStringLiteral("合计"), money(t.currentTotal()),
                        QString::number(std::accumulate(t.currentOrders.begin(), t.currentOrders.end(), 0)),
                        money(t.beforeTotal()),
                        QString::number(std::accumulate(t.beforeOrders.begin(), t.beforeOrders.end(), 0))};
    auto *series = new QBarSeries;
    series->append(now);
    series->append(before);
    chart->addSeries(series);
    QBarCategoryAxis *x = categoryAxis(categories);
    // 31 days side by side: a smaller figure keeps "28" from being cut to "…".
    QFont small = font();
    // Day labels at 80% of the widget's font size.
    small.setPointSizeF(font().pointSizeF() * 0.8);
    x->setLabelsFont(small);
    chart->addAxis(x, Qt::AlignBottom);
    series->attachAxis(x);
    QValueAxis *y = valueAxis(largest);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(y);
    wireBars(Takings, chart);
    fillTable(Takings, {QStringLiteral("日"), monthCaption(t.month) + QStringLiteral("营业额"), QStringLiteral("单数"),
                        monthCaption(t.previous) + QStringLiteral("营业额"), QStringLiteral("单数")},
              rows);
}

// Twelve months stacked as labour, parts and discount; the table adds the total and the order
// count.
void TFormjygk::showMonths()
{
    QChart *chart = newChart(Months, QStringLiteral("近十二个月收入构成：工时、配件与优惠"));
    auto *labour = new QBarSet(QStringLiteral("工时"));
    auto *parts = new QBarSet(QStringLiteral("配件"));
    auto *discount = new QBarSet(QStringLiteral("优惠"));
    QStringList categories;
    QList<QStringList> rows;
    double largest = 0;
    for (const overview::MonthMix &m : std::as_const(m_months)) {
        categories << m.month.toString(QStringLiteral("yy/MM"));
        *labour << m.labour;
        *parts << m.parts;
        *discount << m.discount;
        // The axis must reach the top of the tallest stack, so the three parts are added, not
        // compared.
        largest = std::max(largest, m.labour + m.parts + m.discount);
        rows << QStringList{monthCaption(m.month), money(m.labour), money(m.parts), money(m.discount), money(m.total),
                            QString::number(m.orders)};
    }
    auto *series = new QStackedBarSeries;
    series->append(labour);
    series->append(parts);
    series->append(discount);
    chart->addSeries(series);
    QBarCategoryAxis *x = categoryAxis(categories);
    chart->addAxis(x, Qt::AlignBottom);
    series->attachAxis(x);
    QValueAxis *y = valueAxis(largest);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(y);
    wireBars(Months, chart);
    fillTable(Months, {QStringLiteral("月份"), QStringLiteral("工时"), QStringLiteral("配件"), QStringLiteral("优惠"),
                       QStringLiteral("合计金额"), QStringLiteral("单数")},
              rows);
}

void TFormjygk::showReceivables()
{
    QChart *chart = newChart(Receivables, QStringLiteral("应收款账龄（截至%1）").arg(dayText(QDate::currentDate())));
    auto *amounts = new QBarSet(QStringLiteral("欠款金额"));
    QStringList categories;
    QList<QStringList> rows;
    double largest = 0;
    for (const overview::AgeGroup &a : std::as_const(m_ages)) {
        // Each age caption carries its customer count, for example "…（3户）".
        categories << QStringLiteral("%1（%2户）").arg(a.caption).arg(a.customers);
        *amounts << a.amount;
        largest = std::max(largest, a.amount);
        rows << QStringList{a.caption, money(a.amount), QString::number(a.customers), QString::number(a.orders),
                            dayText(a.from) + QStringLiteral(" 至 ") + dayText(a.to)};
    }
    auto *series = new QBarSeries;
    series->append(amounts);
    series->setLabelsVisible(true);
    // Labels show the plain value. Precision 12 keeps an amount like 1234567.89 whole; the default
    // of 6 significant digits would show it as 1.23457e+06.
    series->setLabelsFormat(QStringLiteral("@value"));
    series->setLabelsPrecision(12);
    chart->addSeries(series);
    chart->legend()->hide();
    QBarCategoryAxis *x = categoryAxis(categories);
    chart->addAxis(x, Qt::AlignBottom);
    series->attachAxis(x);
    // The extra tenth above the largest bar leaves room for the value label above it.
    QValueAxis *y = valueAxis(largest * 1.1);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(y);
    wireBars(Receivables, chart);
    fillTable(Receivables, {QStringLiteral("账龄"), QStringLiteral("欠款金额"), QStringLiteral("客户数"), QStringLiteral("单数"),
                            QStringLiteral("单据日期")},
              rows);
}

void TFormjygk::showTopParts()
{
    QChart *chart = newChart(TopParts, QStringLiteral("%1 出库金额最大的十种配件（维修单）").arg(monthCaption(m_month)));
    auto *amounts = new QBarSet(QStringLiteral("出库金额"));
    QStringList categories;
    QList<QStringList> rows;
    double largest = 0;
    // Categories and bars are added last first, so rank 1 ends up as the top bar; the table below
    // keeps the rank order.
    for (int i = int(m_top.size()) - 1; i >= 0; --i) {
        categories << QStringLiteral("%1. %2").arg(i + 1).arg(partName(m_top[i]));
        *amounts << m_top[i].amount;
        largest = std::max(largest, m_top[i].amount);
    }
    for (int i = 0; i < m_top.size(); ++i) {
        const overview::PartFigure &p = m_top[i];
        rows << QStringList{QString::number(i + 1), p.spbh, p.spmc, p.xhgg, dbv::number(p.quantity), money(p.amount)};
    }
    auto *series = new QHorizontalBarSeries;
    series->append(amounts);
    chart->addSeries(series);
    chart->legend()->hide();
    QBarCategoryAxis *y = categoryAxis(categories);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(y);
    QValueAxis *x = valueAxis(largest);
    chart->addAxis(x, Qt::AlignBottom);
    series->attachAxis(x);
    wireBars(TopParts, chart);
    fillTable(TopParts, {QStringLiteral("排名"), QStringLiteral("配件编号"), QStringLiteral("配件名称"), QStringLiteral("规格型号"),
                         QStringLiteral("数量"), QStringLiteral("出库金额")},
              rows);
}

void TFormjygk::showIdleStock()
{
    QChart *chart = newChart(IdleStock, QStringLiteral("180天未出库、库存金额最大的十种商品（截至%1）").arg(dayText(QDate::currentDate())));
    auto *values = new QBarSet(QStringLiteral("库存金额"));
    QStringList categories;
    QList<QStringList> rows;
    double largest = 0;
    // Same reversal as for the top parts: the largest stock value is the top bar.
    for (int i = int(m_idle.size()) - 1; i >= 0; --i) {
        categories << QStringLiteral("%1. %2").arg(i + 1).arg(partName(m_idle[i]));
        *values << m_idle[i].amount;
        largest = std::max(largest, m_idle[i].amount);
    }
    for (int i = 0; i < m_idle.size(); ++i) {
        const overview::PartFigure &p = m_idle[i];
        rows << QStringList{QString::number(i + 1), p.spbh, p.spmc, p.xhgg, dbv::number(p.quantity), money(p.amount),
                            p.lastIssued.isEmpty() ? QStringLiteral("从未出库") : p.lastIssued};
    }
    auto *series = new QHorizontalBarSeries;
    series->append(values);
    chart->addSeries(series);
    chart->legend()->hide();
    QBarCategoryAxis *y = categoryAxis(categories);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(y);
    QValueAxis *x = valueAxis(largest);
    chart->addAxis(x, Qt::AlignBottom);
    series->attachAxis(x);
    wireBars(IdleStock, chart);
    fillTable(IdleStock, {QStringLiteral("排名"), QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("规格型号"),
                          QStringLiteral("库存数量"), QStringLiteral("库存金额"), QStringLiteral("最后出库")},
              rows);
}

// Labour amount as bars on the left axis and order counts as labelled points on a second axis on
// the right, one category per crew.
void TFormjygk::showCrews()
{
    QChart *chart = newChart(Crews, QStringLiteral("%1 各班组工时金额与单数").arg(monthCaption(m_month)));
    auto *labour = new QBarSet(QStringLiteral("工时金额（左轴）"));
    // The orders as points over the bars (a line between crews would suggest a trend).
    auto *orders = new QScatterSeries;
    orders->setName(QStringLiteral("单数（右轴）"));
    orders->setMarkerSize(11);
    orders->setPointLabelsVisible(true);
    orders->setPointLabelsFormat(QStringLiteral("@yPoint单"));
    orders->setPointLabelsClipping(false);
    QStringList categories;
    QList<QStringList> rows;
    double largest = 0;
    int most = 0;
    for (int i = 0; i < m_crews.size(); ++i) {
        const overview::CrewFigure &cr = m_crews[i];
        categories << crewName(cr.crew);
        *labour << cr.labour;
        // The point's x is the crew's index, which places it on that crew's category of the shared
        // bar axis.
        orders->append(i, cr.orders);
        largest = std::max(largest, cr.labour);
        most = std::max(most, cr.orders);
        rows << QStringList{crewName(cr.crew), QString::number(cr.orders), money(cr.labour)};
    }
    auto *series = new QBarSeries;
    series->append(labour);
    chart->addSeries(series);
    chart->addSeries(orders);
    QBarCategoryAxis *x = categoryAxis(categories);
    chart->addAxis(x, Qt::AlignBottom);
    series->attachAxis(x);
    orders->attachAxis(x);
    QValueAxis *y = valueAxis(largest);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(y);
    auto *count = new QValueAxis;
    count->setLabelFormat(QStringLiteral("%d"));
    // Headroom for the point labels: a most of 15 gives 0 to 18 before rounding, and a most of 0
    // still gives 0 to 1.2.
    count->setRange(0, std::max(most, 1) * 1.2);
    count->applyNiceNumbers();
    chart->addAxis(count, Qt::AlignRight);
    orders->attachAxis(count);
    wireBars(Crews, chart);
    fillTable(Crews, {QStringLiteral("班组"), QStringLiteral("单数"), QStringLiteral("工时金额")}, rows);
}

// Text for the bar at (set, index). The page is loaded first, and an index outside the data gives
// an empty string.
QString TFormjygk::tooltip(Chart c, int set, int index)
{
    ensureLoaded(c);
    switch (c) {
    case Takings: {
        // Set 0 is the chosen month and set 1 is the month before; index is the day minus one, so
        // addDays(index) on the month's first day gives that bar's date.
        const QDate first = set == 0 ? m_takings.month : m_takings.previous;
        const QList<double> &amounts = set == 0 ? m_takings.current : m_takings.before;
        const QList<int> &orders = set == 0 ? m_takings.currentOrders : m_takings.beforeOrders;
        if (index < 0 || index >= amounts.size())
            return {};
        return QStringLiteral("%1 营业额：%2 元（%3 单）")
            .arg(first.addDays(index).toString(QStringLiteral("yyyy年M月d日")), money(amounts[index]))
            .arg(orders.value(index));
    }
    case Months: {
        if (index < 0 || index >= m_months.size() || set < 0 || set > 2)
            return {};
        const overview::MonthMix &m = m_months[index];
        // The order here matches the order the bar sets were appended in showMonths, which is what
        // set indexes.
        const double part[] = {m.labour, m.parts, m.discount};
        const QString name[] = {QStringLiteral("工时"), QStringLiteral("配件"), QStringLiteral("优惠")};
        return QStringLiteral("%1 %2：%3 元（合计金额 %4 元，%5 单）")
            .arg(monthCaption(m.month), name[set], money(part[set]), money(m.total))
            .arg(m.orders);
    }
    case Receivables: {
        if (index < 0 || index >= m_ages.size())
            return {};
        const overview::AgeGroup &a = m_ages[index];
        return QStringLiteral("%1 欠款：%2 元，%3 户客户，%4 单").arg(a.caption, money(a.amount)).arg(a.customers).arg(a.orders);
    }
    case TopParts:
    case IdleStock: {
        const QList<overview::PartFigure> &list = c == TopParts ? m_top : m_idle;
        if (index < 0 || index >= list.size())
            return {};
        const overview::PartFigure &p = list[index];
        if (c == TopParts)
            return QStringLiteral("%1（%2）出库金额：%3 元，数量 %4")
                .arg(partName(p), p.spbh, money(p.amount), dbv::number(p.quantity));
        return QStringLiteral("%1（%2）库存金额：%3 元，数量 %4，%5")
            .arg(partName(p), p.spbh, money(p.amount), dbv::number(p.quantity),
                 p.lastIssued.isEmpty() ? QStringLiteral("从未出库") : QStringLiteral("最后出库 ") + p.lastIssued);
    }
    case Crews: {
        if (index < 0 || index >= m_crews.size())
            return {};
        const overview::CrewFigure &cr = m_crews[index];
        return QStringLiteral("%1 工时金额：%2 元，%3 单").arg(crewName(cr.crew), money(cr.labour)).arg(cr.orders);
    }
    case ChartCount:
        break;
    }
    return {};
}

// Turns a bar or table row into a detail request and returns whether openDetail took it. It
// returns false, opening nothing, for out-of-range items, crews without a name and idle stock.
bool TFormjygk::drill(Chart c, int set, int index)
{
    ensureLoaded(c);
    hooks::DetailRequest r;
    const QDate month = m_month;
    switch (c) {
    case Takings: {
        const QDate first = set == 0 ? m_takings.month : m_takings.previous;
        // The day is checked against the month's length, not the list: with a 31-day month next to
        // a 28-day one, day 30 of the shorter month (index 29) returns false.
        if (index < 0 || index >= first.daysInMonth())
            return false;
        r.list = hooks::DetailList::Orders;
        r.from = r.to = first.addDays(index);
        break;
    }
    case Months:
        if (index < 0 || index >= m_months.size())
            return false;
        r.list = hooks::DetailList::Orders;
        r.from = m_months[index].month;
        r.to = overview::monthEnd(r.from);
        break;
    case Receivables:
        if (index < 0 || index >= m_ages.size())
            return false;
        r.list = hooks::DetailList::OwedOrders;
        r.from = m_ages[index].from;
        r.to = m_ages[index].to;
        break;
    case TopParts:
        if (index < 0 || index >= m_top.size())
            return false;
        r.list = hooks::DetailList::PartLines;
        r.spbh = m_top[index].spbh;
        r.spmc = m_top[index].spmc;
        r.xhgg = m_top[index].xhgg;
        r.from = month;
        r.to = overview::monthEnd(month);
        break;
    case Crews:
        // A row without a crew name is not drilled into, as the crew is the detail's only filter
        // beside the month.
        if (index < 0 || index >= m_crews.size() || m_crews[index].crew.isEmpty())
            return false;
        r.list = hooks::DetailList::CrewLines;
        r.crew = m_crews[index].crew;
        r.from = month;
        r.to = overview::monthEnd(month);
        break;
    // Idle stock has no detail list.
    case IdleStock:
    case ChartCount:
        return false;
    }
    return hooks::openDetail(r);
}

void TFormjygk::tableActivated(Chart c, int row, int column)
{
    // The takings table holds both months side by side: the columns of the month before open it.
    if (c == Takings) {
        // Columns 0 to 2 belong to the chosen month and 3 to 4 to the month before, so column 3 or
        // more picks set 1. The total row's index is past the days, and drill refuses it whenever
        // it reaches the month's length.
        drill(c, column >= 3 ? 1 : 0, row);
        return;
    }
    drill(c, 0, row);
}

// Draws the page's chart into a picture of the given size on white; a view that has no size yet
// yields the blank picture.
QImage TFormjygk::chartImage(Chart c, const QSize &size) const
{
    QChartView *view = m_views[c];
    QImage img(size, QImage::Format_ARGB32);
    img.fill(Qt::white);
    if (view->width() <= 0 || view->height() <= 0)
        return img;
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The chart as laid out on the screen, drawn at the picture's scale (its text and lines stay
    // sharp), centred with its proportions kept.
    view->render(&p, QRectF(img.rect()), view->viewport()->rect(), Qt::KeepAspectRatio);
    return img;
}

void TFormjygk::saveChart()
{
    const Chart c = Chart(PageControl1->currentIndex());
    QString file = prompts().saveFile(QStringLiteral("保存图表"), QStringLiteral("PNG 图片 (*.png);;PDF 文件 (*.pdf)"));
    if (file.isEmpty())
        return;
    // A name without a suffix gets .png; any suffix other than pdf is still written as PNG data.
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".png");
    bool saved = false;
    QChartView *view = m_views[c];
    if (QFileInfo(file).suffix().compare(QStringLiteral("pdf"), Qt::CaseInsensitive) == 0) {
        QPdfWriter pdf(file);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageOrientation(QPageLayout::Landscape);
        // At 300 dpi, paintRectPixels gives the printable area in the writer's device pixels, the
        // space the render target is measured in.
        pdf.setResolution(300);
        pdf.setTitle(m_views[c]->chart()->title());
        QPainter p;
        if (p.begin(&pdf)) {
            // Drawn as lines and text, not as a picture: sharp at any size.
            const QRect page = pdf.pageLayout().paintRectPixels(pdf.resolution());
            view->render(&p, QRectF(0, 0, page.width(), page.height()), view->viewport()->rect(), Qt::KeepAspectRatio);
            saved = p.end();
        }
    } else {
        // Twice the on-screen size, so the saved picture is sharper than the screen.
        saved = chartImage(c, view->size() * 2).save(file, "PNG");
    }
    if (!saved)
        prompts().message(QStringLiteral("图表没有保存，无法写入文件：%1").arg(file));
}

// Builds a report template in code: a landscape title band with the shop title and the chart as a
// PNG, then a header band and a data band rebuilt from the current page's table. The table's cells
// become rows of an in-memory source, shown in a preview.
void TFormjygk::printChart()
{
    const Chart c = Chart(PageControl1->currentIndex());
    QTableWidget *t = m_tables[c];
    // A landscape page: the shop's title, the chart, then its table.
    rpt::Template tpl;
    tpl.title = QStringLiteral("经营概况 - ") + m_titles[c];
    tpl.page.landscape = true;
    // The usable width between the left and right margins, in the template's units; every item
    // width below is measured against it.
    const double width = tpl.page.size().width() - tpl.page.left - tpl.page.right;
    rpt::Band head;
    head.kind = rpt::BandKind::ReportTitle;
    head.height = 142;
    rpt::Item title;
    title.name = QStringLiteral("memo1");
    title.w = width;
    title.h = 8;
    // Without global the title is only " 经营概况", with its leading space.
    title.text = (global ? global->strjbt : QString()) + QStringLiteral(" 经营概况");
    title.font.size = 14;
    title.font.bold = true;
    title.hAlign = Qt::AlignHCenter;
    head.items << title;
    rpt::Item picture;
    picture.kind = rpt::ItemKind::Picture;
    picture.name = QStringLiteral("chart");
    picture.y = 10;
    picture.w = width;
    picture.h = 128;
    {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // The chart is drawn at 8 pixels per template unit, so it stays sharp when printed.
        const QImage img = chartImage(c, QSize(int(width * 8), int(picture.h * 8)));
        img.save(&buffer, "PNG");
        picture.image = png;
    }
    head.items << picture;
    tpl.bands << head;

    rpt::MemorySource rows;
    const QString ds = QStringLiteral("gk");
    rows.declare(ds);
    const int columns = t->columnCount();
    if (columns > 0) {
        rpt::Band header;
        header.kind = rpt::BandKind::DataHeader;
        header.dataSet = ds;
        header.repeat = true;
        header.height = 7;
        rpt::Band line;
        line.kind = rpt::BandKind::MasterData;
        line.dataSet = ds;
        line.height = 6;
        // Every column gets an equal share of the width, whatever its contents.
        const double w = width / columns;
        for (int col = 0; col < columns; ++col) {
            rpt::Item h;
            h.x = col * w;
            h.w = w;
            h.h = 7;
            h.text = t->horizontalHeaderItem(col) ? t->horizontalHeaderItem(col)->text() : QString();
            h.font.bold = true;
            h.font.size = 9;
            h.border = rpt::BorderAll;
            h.hAlign = Qt::AlignHCenter;
            header.items << h;
            rpt::Item cell;
            cell.x = col * w;
            cell.w = w;
            cell.h = 6;
            // Each cell names its field as [gk.cN], which the rows below fill under the keys cN.
            cell.text = QStringLiteral("[%1.c%2]").arg(ds).arg(col);
            cell.font.size = 9;
            cell.border = rpt::BorderAll;
            const QTableWidgetItem *first = t->item(0, col);
            // A column's alignment follows its first row: right-aligned in the table means
            // right-aligned on paper.
            cell.hAlign = first && (first->textAlignment() & Qt::AlignRight) ? Qt::AlignRight : Qt::AlignLeft;
            line.items << cell;
        }
        tpl.bands << header << line;
        // Every table row is copied, including a total row when the table has one.
        for (int r = 0; r < t->rowCount(); ++r) {
            rpt::Row row;
            for (int col = 0; col < columns; ++col)
                row.insert(QStringLiteral("c%1").arg(col), t->item(r, col) ? t->item(r, col)->text() : QString());
            rows.addRow(ds, row);
        }
    }
    TReport report;
    report.setTemplate(QStringLiteral("经营概况"), tpl);
    report.setDataSource(&rows);
    report.showPreview(this);
}
