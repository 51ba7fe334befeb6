// Report templates: page, bands and items, kept as plain values, read from and written to a
// readable XML file (attributes only, defaults left out, lengths in mm, font sizes in points).
#pragma once
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace rpt {

enum class BandKind {
    ReportTitle,  // once, at the top of the first page
    PageHeader,   // top of every page
    ColumnHeader, // below the page header on every page
    MasterData,   // one per row of a top-level data set
    DataHeader,   // before the rows of its data set (repeat="true": again on every new page)
    DetailData,   // one per row of a detail data set, under the current row of its master
    DataFooter,   // after the rows of its data set
    GroupHeader,  // when the value of its condition changes between rows of its data set
    GroupFooter,  // closes a group
    Summary,      // once, after all data
    PageFooter,   // bottom of every page
};

QString bandKindName(BandKind k);              // "masterData"
bool bandKindFromName(const QString &n, BandKind *k);
QString bandKindCaption(BandKind k);           // Chinese caption shown in the designer
bool bandKindHasDataSet(BandKind k);

enum class ItemKind { Text, Line, Rect, Picture };

// Border sides of a text item.
enum Border { BorderNone = 0, BorderLeft = 1, BorderTop = 2, BorderRight = 4, BorderBottom = 8, BorderAll = 15 };

struct FontSpec {
    QString family = QStringLiteral("Noto Sans CJK SC");
    double size = 10.5; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const FontSpec &) const = default;
};

struct Item {
    ItemKind kind = ItemKind::Text;
    QString name;                      // text objects are found by it (memo1, memo5 ...)
    double x = 0, y = 0, w = 30, h = 6; // mm, relative to the band's top left
    QString text;                      // literal text with [dataset.field:format] expressions
    FontSpec font;
    Qt::Alignment hAlign = Qt::AlignLeft;
    Qt::Alignment vAlign = Qt::AlignVCenter;
    int border = BorderNone;
    double borderWidth = 0.2; // mm, also the pen of lines and rectangles
    bool wordWrap = true;
    bool grow = false;        // the band grows to show all of the text
    QColor color = Qt::black;
    QColor fill;              // invalid: no fill
    QByteArray image;         // pictures: PNG data, kept in the file as base64
    QRectF rect() const { return QRectF(x, y, w, h); }
    bool operator==(const Item &o) const;
};

struct Band {
    BandKind kind = BandKind::MasterData;
    double height = 10; // mm
    QString dataSet;    // data bands and their headers, footers and groups
    QString condition;  // group header/footer: the expression whose change starts a group
    bool repeat = false;        // data header: reprinted at the top of each new page
    bool newPageAfter = false;  // data band: each row after the first starts a new page
    QList<Item> items;
    bool operator==(const Band &) const = default;
};

struct PageSpec {
    double width = 210, height = 297; // portrait paper size, mm
    bool landscape = false;
    double left = 10, top = 10, right = 10, bottom = 10;
    QSizeF size() const { return landscape ? QSizeF(height, width) : QSizeF(width, height); }
    bool operator==(const PageSpec &) const = default;
};

struct Template {
    QString title; // shown in the preview and designer title bars
    PageSpec page;
    QList<Band> bands;
    bool operator==(const Template &) const = default;

    // First text item of that name (case-insensitive); null when there is none.
    Item *findText(const QString &name);
    const Item *findText(const QString &name) const;

    static bool fromXml(const QByteArray &xml, Template *out, QString *error = nullptr);
    QByteArray toXml() const;
    static bool load(const QString &file, Template *out, QString *error = nullptr);
    bool save(const QString &file, QString *error = nullptr) const;
};

} // namespace rpt
