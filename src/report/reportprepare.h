// The preparer: template + data -> pages of plain primitives placed in mm. Nothing here knows a
// screen or a printer; the painter draws the pages on any device, and tests read them.
#pragma once
#include "report/reportdata.h"
#include "report/reportmodel.h"

#include <QFont>
#include <QHash>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace rpt {

struct Prim {
    enum Kind { Text, Line, Rect, Image } kind = Text;
    QRectF rect;          // mm on the page; a line runs from topLeft to bottomRight
    QString name;         // the template item's name (text objects)
    QString text;         // the evaluated text
    QStringList lines;    // the text broken into lines as it is drawn
    FontSpec font;
    Qt::Alignment hAlign = Qt::AlignLeft, vAlign = Qt::AlignVCenter;
    int border = 0;
    double lineWidth = 0.2;
    QColor color = Qt::black;
    QColor fill;
    QImage image;
    BandKind band = BandKind::MasterData; // the kind of band that put it there
};

struct Page {
    QSizeF size; // mm
    QList<Prim> prims;
    // Texts of the page (for tests and searching).
    QStringList texts() const;
    const Prim *findNamed(const QString &name) const;
};

struct Prepared {
    QList<Page> pages;
    PageSpec page;
    QString title;
};

// Fixed text metrics: measured once per font at a large pixel size without hinting, so a text
// has the same width in mm on every device and preview, PDF and paper break lines alike.
class TextMetrics {
public:
    static double lineHeight(const FontSpec &f);                   // mm
    static double width(const FontSpec &f, const QString &text);  // mm
    // Breaks text into lines no wider than width (mm); without wrap only on line breaks.
    static QStringList breakLines(const FontSpec &f, const QString &text, double width, bool wrap);
    static QFont qfont(const FontSpec &f); // the font to draw with (point size set)
    static constexpr double padX = 0.6, padY = 0.3; // mm inside a text box
    static constexpr double minShrinkSize = 5.0;    // points: text shrinks to fit no further
};

// The lines of text in a cell of the given size (mm): wrapped inside the cell; when they do not
// fit, the font (updated in *font) shrinks in half points down to TextMetrics::minShrinkSize,
// and lines beyond the cell's height are dropped.
QStringList fitText(FontSpec *font, const QString &text, const QSizeF &cell, bool wrap);

// Formats a value by a format: number formats of "0" "#" "," "." ("0.00", "#,##0.00"), date
// formats of y M d ("yyyy-MM-dd", "yyyy年M月d日"); an empty, null or 1899-12-30 date prints empty.
QString formatValue(const QVariant &v, const QString &format);

class Preparer {
public:
    Preparer(const Template &t, DataSource *source) : m_t(t), m_src(source) {}
    // A band over a data set the source does not know throws Refusal naming it.
    Prepared run();
    // Expressions the template refers to that no data set knows, for the designer's check.
    QStringList unknownFields() const { return m_unknown; }

private:
    QString eval(const QString &text);
    double bandHeight(const Band &b);
    // Places a band at the current position; starts a new page first when the band (and
    // reserveAfter mm kept with it) does not fit below what the page already holds.
    // keepOnPage: a growing text grows only as far as the page (less reserveAfter) allows.
    void place(const Band &b, double reserveAfter = 0, bool keepOnPage = false);
    void newPage();
    void finishPage();
    void pageTop();
    void runData(int bandIndex, const QVariant &linkValue);
    QList<int> bandsOf(BandKind k, const QString &dataSet = {}) const;
    double freeBottom() const;

    const Template &m_t;
    DataSource *m_src;
    Prepared m_out;
    double m_y = 0;
    bool m_pageHasData = false;
    QHash<QString, Row> m_current;     // current row per data set
    QHash<QString, int> m_line;        // running row number per data set
    QHash<QString, double> m_sums;     // "ds.field" (lower case) -> total of the rows printed
    QList<int> m_activeHeaders;        // repeating data headers of the data bands running now
    QStringList m_unknown;
    int m_page = 0;
    bool m_inPageTop = false;
    bool m_fresh = true;          // nothing but page-top bands on the current page yet
    QString m_lineDataSet;        // data set whose running number [#line] shows
};

Prepared prepareReport(const Template &t, DataSource *source);

} // namespace rpt
