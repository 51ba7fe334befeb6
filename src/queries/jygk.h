// 经营概况 — TFormjygk: the shop at a glance. One page per chart, each with its figures in a small
// table under it: takings per day of the month beside the month before, labour, parts and
// discount over twelve months, receivables by age, the parts with the largest issue value,
// stock not issued for 180 days, and the work of each crew. A bar (or a table row) opens the
// list it sums; the chart of the page shown is saved as PNG or PDF and printed through the
// report preview.
#pragma once
#include "overview.h"

#include <QDate>
#include <QImage>
#include <QWidget>

class QChart;
class QChartView;
class QDateEdit;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;

class TFormjygk : public QWidget {
    Q_OBJECT
public:
    explicit TFormjygk(QWidget *parent = nullptr);
    ~TFormjygk() override;

    // The charts, in the order of their pages.
    enum Chart { Takings, Months, Receivables, TopParts, IdleStock, Crews, ChartCount };

    QDateEdit *dtMonth;       // the month the charts are of
    QPushButton *BitBtn5;     // 上月
    QPushButton *BitBtn6;     // 下月
    QPushButton *BitBtn1;     // 刷新
    QPushButton *BitBtn2;     // 保存图表
    QPushButton *BitBtn3;     // 打印
    QPushButton *BitBtn4;     // 返回
    QTabWidget *PageControl1; // one page per chart

    QChartView *chartView(Chart c) const { return m_views[c]; }
    QTableWidget *table(Chart c) const { return m_tables[c]; }

    // Reads the charts again for the month chosen (receivables and idle stock: as of today): the
    // page shown at once, each other page when it is first shown (the window opens quickly on a
    // busy database).
    void refresh();
    // Reads chart c now when it has not been read since the last refresh.
    void ensureLoaded(Chart c);
    // The tooltip of bar `index` of bar set `set` of a chart: the figure to the cent and what it
    // is of. Empty where there is no bar.
    QString tooltip(Chart c, int set, int index);
    // Opens the list that bar `index` of set `set` sums (the same as double-clicking its table
    // row): the order query for a day or a month, the receivables of an age group, the
    // repair-parts lines of a part, the commission lines of a crew. False when nothing opened
    // (idle stock and lines without a crew have no list).
    bool drill(Chart c, int set, int index);
    // The chart of the page shown: saved as the file the operator names (.pdf: PDF, otherwise
    // PNG); printed through the report preview with its table.
    void saveChart();
    void printChart();
    // The chart drawn into a picture of the given size (white background).
    QImage chartImage(Chart c, const QSize &size) const;

    // The figures each chart shows (read when not read yet).
    const overview::Takings &takings() { return ensureLoaded(Takings), m_takings; }
    const QList<overview::MonthMix> &months() { return ensureLoaded(Months), m_months; }
    const QList<overview::AgeGroup> &ages() { return ensureLoaded(Receivables), m_ages; }
    const QList<overview::PartFigure> &topParts() { return ensureLoaded(TopParts), m_top; }
    const QList<overview::PartFigure> &idleStock() { return ensureLoaded(IdleStock), m_idle; }
    const QList<overview::CrewFigure> &crews() { return ensureLoaded(Crews), m_crews; }

private:
    // Reads chart c's figures and draws it with its table.
    void load(Chart c);
    QWidget *makePage(Chart c, const QString &title);
    void showTakings();
    void showMonths();
    void showReceivables();
    void showTopParts();
    void showIdleStock();
    void showCrews();
    // Chart c shows a new chart (the old one goes); its clicks and tooltips are wired to c.
    QChart *newChart(Chart c, const QString &title);
    void wireBars(Chart c, QChart *chart);
    // Fills a table: column titles, rows of texts (numbers right-aligned).
    void fillTable(Chart c, const QStringList &titles, const QList<QStringList> &rows);
    // The table row double-clicked: which bar it stands for.
    void tableActivated(Chart c, int row, int column);

    QChartView *m_views[ChartCount] = {};
    QTableWidget *m_tables[ChartCount] = {};
    QString m_titles[ChartCount];
    bool m_loaded[ChartCount] = {};
    QDate m_month; // first day of the month the charts are of
    overview::Takings m_takings;
    QList<overview::MonthMix> m_months;
    QList<overview::AgeGroup> m_ages;
    QList<overview::PartFigure> m_top;
    QList<overview::PartFigure> m_idle;
    QList<overview::CrewFigure> m_crews;
};

inline TFormjygk *Formjygk = nullptr;
