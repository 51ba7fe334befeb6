/*
 * Converts report templates between the in-memory Template value and an XML document, and looks up
 * band kinds and text items. toXml walks the page, then the bands and their items in order, and
 * writes an attribute only when it differs from the default of a freshly built PageSpec or Item.
 * fromXml starts every value from those same defaults, so an omitted attribute reads back
 * unchanged. Each small text helper in the anonymous namespace that writes a value has a reader
 * that accepts its output. load and save wrap the two conversions with file access and report
 * failures through the optional error string.
 */
#include "report/reportmodel.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <cmath>

namespace rpt {

namespace {

// One row of the band-kind table: the enum value, the name used in the XML kind attribute, and the
// caption string.
struct KindInfo {
    BandKind kind;
    const char *name;
    const char *caption;
};

// Single source for name and caption lookups; each of the eleven BandKind values has one row, so a
// lookup by kind always finds a row.
const KindInfo kKinds[] = {
    {BandKind::ReportTitle, "reportTitle", "报表标题"},  {BandKind::PageHeader, "pageHeader", "页眉"},
    {BandKind::ColumnHeader, "columnHeader", "栏头"},    {BandKind::MasterData, "masterData", "主数据"},
    {BandKind::DataHeader, "dataHeader", "数据头"},      {BandKind::DetailData, "detailData", "明细数据"},
    {BandKind::DataFooter, "dataFooter", "数据脚"},      {BandKind::GroupHeader, "groupHeader", "分组头"},
    {BandKind::GroupFooter, "groupFooter", "分组脚"},    {BandKind::Summary, "summary", "报表合计"},
    {BandKind::PageFooter, "pageFooter", "页脚"},
};

QString num(double v)
{
    // Ten significant digits in the shortest form: 210 writes as "210" and 10.5 as "10.5", with no
    // trailing zeros.
    return QString::number(v, 'g', 10);
}

// Indexed by int(ItemKind), so the order must stay Text, Line, Rect, Picture; fromXml maps an
// element name back to its index the same way.
const char *kItemNames[] = {"text", "line", "rect", "picture"};

// Writes BorderAll as "all", otherwise one letter per side in l, t, r, b order:
// BorderLeft|BorderBottom (9) becomes "lb", and 0 becomes an empty string.
QString borderText(int b)
{
    if (b == BorderAll)
        return QStringLiteral("all");
    QString s;
    if (b & BorderLeft)
        s += QLatin1Char('l');
    if (b & BorderTop)
        s += QLatin1Char('t');
    if (b & BorderRight)
        s += QLatin1Char('r');
    if (b & BorderBottom)
        s += QLatin1Char('b');
    return s;
}

// Finds each side letter wherever it appears, so "bl" and "lb" both give 9; other characters are
// ignored, and an empty or missing attribute gives BorderNone.
int borderFrom(const QString &s)
{
    if (s == QLatin1String("all"))
        return BorderAll;
    int b = 0;
    if (s.contains(QLatin1Char('l')))
        b |= BorderLeft;
    if (s.contains(QLatin1Char('t')))
        b |= BorderTop;
    if (s.contains(QLatin1Char('r')))
        b |= BorderRight;
    if (s.contains(QLatin1Char('b')))
        b |= BorderBottom;
    return b;
}

// Horizontal center wins over right when both bits are set; anything else, including the default
// AlignLeft, writes as "left".
QString hAlignText(Qt::Alignment a)
{
    if (a & Qt::AlignHCenter)
        return QStringLiteral("center");
    if (a & Qt::AlignRight)
        return QStringLiteral("right");
    return QStringLiteral("left");
}

// Unknown or missing values fall back to AlignLeft, the Item default, which matches toXml leaving
// that default out.
Qt::Alignment hAlignFrom(const QString &s)
{
    if (s == QLatin1String("center"))
        return Qt::AlignHCenter;
    if (s == QLatin1String("right"))
        return Qt::AlignRight;
    return Qt::AlignLeft;
}

// Anything that is neither top nor bottom, such as the default AlignVCenter, writes as "center".
QString vAlignText(Qt::Alignment a)
{
    if (a & Qt::AlignTop)
        return QStringLiteral("top");
    if (a & Qt::AlignBottom)
        return QStringLiteral("bottom");
    return QStringLiteral("center");
}

// Missing or unrecognised text gives AlignVCenter, the Item default.
Qt::Alignment vAlignFrom(const QString &s)
{
    if (s == QLatin1String("top"))
        return Qt::AlignTop;
    if (s == QLatin1String("bottom"))
        return Qt::AlignBottom;
    return Qt::AlignVCenter;
}

// Only the exact strings "true" and "1" count as true; a missing attribute reads as false.
bool boolFrom(const QString &s)
{
    return s == QLatin1String("true") || s == QLatin1String("1");
}

} // namespace

// Returns the XML name of the kind, or an empty string for a value not in the table.
QString bandKindName(BandKind k)
{
    for (const KindInfo &i : kKinds)
        if (i.kind == k)
            return QString::fromLatin1(i.name);
    return {};
}

// Exact, case-sensitive match against the XML names; on failure *k keeps its previous value and
// false is returned.
bool bandKindFromName(const QString &n, BandKind *k)
{
    for (const KindInfo &i : kKinds)
        if (n == QLatin1String(i.name)) {
            *k = i.kind;
            return true;
        }
    return false;
}

// Captions are UTF-8 literals, hence fromUtf8 here, while names use Latin-1.
QString bandKindCaption(BandKind k)
{
    for (const KindInfo &i : kKinds)
        if (i.kind == k)
            return QString::fromUtf8(i.caption);
    return {};
}

// Kinds whose band is tied to a data set; the other kinds print once per report or once per page.
bool bandKindHasDataSet(BandKind k)
{
    switch (k) {
    case BandKind::MasterData:
    case BandKind::DetailData:
    case BandKind::DataHeader:
    case BandKind::DataFooter:
    case BandKind::GroupHeader:
    case BandKind::GroupFooter:
        return true;
    default:
        return false;
    }
}

// Compares every field, the doubles exactly, so a value changed by any rounding counts as
// different.
bool Item::operator==(const Item &o) const
{
    return kind == o.kind && name == o.name && x == o.x && y == o.y && w == o.w && h == o.h && text == o.text
        && font == o.font && hAlign == o.hAlign && vAlign == o.vAlign && border == o.border
        && borderWidth == o.borderWidth && wordWrap == o.wordWrap && grow == o.grow && color == o.color
        && fill == o.fill && image == o.image;
}

// Searches bands in template order and items in band order and returns a pointer into the list,
// which stays valid only while that list is not modified.
Item *Template::findText(const QString &name)
{
    for (Band &b : bands)
        for (Item &i : b.items)
            if (i.kind == ItemKind::Text && i.name.compare(name, Qt::CaseInsensitive) == 0)
                return &i;
    return nullptr;
}

const Item *Template::findText(const QString &name) const
{
    // read through const references: the lists may be shared with copies and must not detach
    for (const Band &b : bands)
        for (const Item &i : b.items)
            if (i.kind == ItemKind::Text && i.name.compare(name, Qt::CaseInsensitive) == 0)
                return &i;
    return nullptr;
}

// Builds the document in memory: the page element first, then one band element per band with its
// items as child elements.
QByteArray Template::toXml() const
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    // Auto-formatting puts each element on its own indented line, keeping the file readable.
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("report"));
    if (!title.isEmpty())
        w.writeAttribute(QStringLiteral("title"), title);

    const PageSpec def;
    w.writeStartElement(QStringLiteral("page"));
    w.writeAttribute(QStringLiteral("width"), num(page.width));
    w.writeAttribute(QStringLiteral("height"), num(page.height));
    if (page.landscape)
        w.writeAttribute(QStringLiteral("orientation"), QStringLiteral("landscape"));
    w.writeAttribute(QStringLiteral("left"), num(page.left));
    w.writeAttribute(QStringLiteral("top"), num(page.top));
    w.writeAttribute(QStringLiteral("right"), num(page.right));
    w.writeAttribute(QStringLiteral("bottom"), num(page.bottom));
    w.writeEndElement();

    // A default Item is the reference for every omitted attribute, with the same values fromXml
    // starts from.
    const Item defItem;
    for (const Band &b : bands) {
        w.writeStartElement(QStringLiteral("band"));
        w.writeAttribute(QStringLiteral("kind"), bandKindName(b.kind));
        w.writeAttribute(QStringLiteral("height"), num(b.height));
        if (!b.dataSet.isEmpty())
            w.writeAttribute(QStringLiteral("dataset"), b.dataSet);
        if (!b.condition.isEmpty())
            w.writeAttribute(QStringLiteral("condition"), b.condition);
        if (b.repeat)
            w.writeAttribute(QStringLiteral("repeat"), QStringLiteral("true"));
        if (b.newPageAfter)
            w.writeAttribute(QStringLiteral("newPageAfter"), QStringLiteral("true"));
        for (const Item &i : b.items) {
            // The element name carries the item kind through kItemNames.
            w.writeStartElement(QString::fromLatin1(kItemNames[int(i.kind)]));
            if (!i.name.isEmpty())
                w.writeAttribute(QStringLiteral("name"), i.name);
            w.writeAttribute(QStringLiteral("x"), num(i.x));
            w.writeAttribute(QStringLiteral("y"), num(i.y));
            w.writeAttribute(QStringLiteral("w"), num(i.w));
            w.writeAttribute(QStringLiteral("h"), num(i.h));
            // Text-only attributes are written only for text items; the pen, colour and fill
            // attributes below apply to every kind.
            if (i.kind == ItemKind::Text) {
                if (!i.text.isEmpty())
                    w.writeAttribute(QStringLiteral("text"), i.text);
                if (i.font.family != defItem.font.family)
                    w.writeAttribute(QStringLiteral("font"), i.font.family);
                if (i.font.size != defItem.font.size)
                    w.writeAttribute(QStringLiteral("size"), num(i.font.size));
                if (i.font.bold)
                    w.writeAttribute(QStringLiteral("bold"), QStringLiteral("true"));
                if (i.font.italic)
                    w.writeAttribute(QStringLiteral("italic"), QStringLiteral("true"));
                if (i.font.underline)
                    w.writeAttribute(QStringLiteral("underline"), QStringLiteral("true"));
                if (i.hAlign != defItem.hAlign)
                    w.writeAttribute(QStringLiteral("align"), hAlignText(i.hAlign));
                if (i.vAlign != defItem.vAlign)
                    w.writeAttribute(QStringLiteral("valign"), vAlignText(i.vAlign));
                // wrap defaults to true, so only false is written; fromXml treats anything except
                // "false" as true.
                if (!i.wordWrap)
                    w.writeAttribute(QStringLiteral("wrap"), QStringLiteral("false"));
                if (i.grow)
                    w.writeAttribute(QStringLiteral("grow"), QStringLiteral("true"));
                if (i.border)
                    w.writeAttribute(QStringLiteral("border"), borderText(i.border));
            }
            if (i.borderWidth != defItem.borderWidth)
                w.writeAttribute(QStringLiteral("lineWidth"), num(i.borderWidth));
            // Colours use QColor::name(), the #rrggbb form, which QColor's string constructor
            // reads back.
            if (i.color != defItem.color)
                w.writeAttribute(QStringLiteral("color"), i.color.name());
            // An invalid fill means no fill and is left out, so it stays invalid on reading.
            if (i.fill.isValid())
                w.writeAttribute(QStringLiteral("fill"), i.fill.name());
            // Picture bytes go into the element body as base64 text rather than into an attribute.
            if (i.kind == ItemKind::Picture && !i.image.isEmpty())
                w.writeCharacters(QString::fromLatin1(i.image.toBase64()));
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

// Parses into a local Template and copies it to *out only on success, so a failed parse leaves the
// caller's template untouched.
bool Template::fromXml(const QByteArray &xml, Template *out, QString *error)
{
    Template t;
    // Clears any bands a default Template may hold, so the result contains only the bands read
    // from the file.
    t.bands.clear();
    QXmlStreamReader r(xml);
    // Formats the message with the reader's current line, stores it when error is given, and
    // returns false so callers can return its result directly.
    auto fail = [&](const QString &why) {
        if (error)
            *error = QStringLiteral("报表模板格式错误（第%1行）：%2").arg(r.lineNumber()).arg(why);
        return false;
    };
    // The first element must be report; anything else is rejected before any content is read.
    if (!r.readNextStartElement() || r.name() != QLatin1String("report"))
        return fail(QStringLiteral("不是报表模板"));
    t.title = r.attributes().value(QLatin1String("title")).toString();
    // Reads a number attribute and keeps def when it is missing or unparsable: width="abc" leaves
    // the default 210.
    auto d = [](const QXmlStreamAttributes &a, const char *n, double def) {
        const QStringView v = a.value(QLatin1String(n));
        if (v.isEmpty())
            return def;
        bool ok = false;
        const double x = v.toDouble(&ok);
        return ok ? x : def;
    };
    // Reads the children of report; unknown elements are skipped with their content, and a later
    // page element overwrites an earlier one.
    while (r.readNextStartElement()) {
        const QXmlStreamAttributes a = r.attributes();
        if (r.name() == QLatin1String("page")) {
            PageSpec &p = t.page;
            p.width = d(a, "width", p.width);
            p.height = d(a, "height", p.height);
            // Orientation is portrait unless the attribute is exactly landscape.
            p.landscape = a.value(QLatin1String("orientation")) == QLatin1String("landscape");
            p.left = d(a, "left", p.left);
            p.top = d(a, "top", p.top);
            p.right = d(a, "right", p.right);
            p.bottom = d(a, "bottom", p.bottom);
            r.skipCurrentElement();
        } else if (r.name() == QLatin1String("band")) {
            Band b;
            // An unknown or missing band kind aborts the whole parse rather than dropping the
            // band.
            if (!bandKindFromName(a.value(QLatin1String("kind")).toString(), &b.kind))
                return fail(QStringLiteral("未知的带区类型 %1").arg(a.value(QLatin1String("kind"))));
            b.height = d(a, "height", b.height);
            b.dataSet = a.value(QLatin1String("dataset")).toString();
            b.condition = a.value(QLatin1String("condition")).toString();
            b.repeat = boolFrom(a.value(QLatin1String("repeat")).toString());
            b.newPageAfter = boolFrom(a.value(QLatin1String("newPageAfter")).toString());
            // Each child element of a band is one item, and its element name must be one of
            // kItemNames.
            while (r.readNextStartElement()) {
                const QXmlStreamAttributes ia = r.attributes();
                Item i;
                int k = -1;
                // The loop index becomes the ItemKind value, relying on kItemNames following the
                // enum order.
                for (int n = 0; n < 4; ++n)
                    if (r.name() == QLatin1String(kItemNames[n]))
                        k = n;
                if (k < 0)
                    return fail(QStringLiteral("未知的对象类型 %1").arg(r.name()));
                i.kind = ItemKind(k);
                i.name = ia.value(QLatin1String("name")).toString();
                i.x = d(ia, "x", i.x);
                i.y = d(ia, "y", i.y);
                i.w = d(ia, "w", i.w);
                i.h = d(ia, "h", i.h);
                i.text = ia.value(QLatin1String("text")).toString();
                // The family is replaced only when the attribute is present, because toXml omits
                // it when it equals the default.
                if (ia.hasAttribute(QLatin1String("font")))
                    i.font.family = ia.value(QLatin1String("font")).toString();
                i.font.size = d(ia, "size", i.font.size);
                i.font.bold = boolFrom(ia.value(QLatin1String("bold")).toString());
                i.font.italic = boolFrom(ia.value(QLatin1String("italic")).toString());
                i.font.underline = boolFrom(ia.value(QLatin1String("underline")).toString());
                i.hAlign = hAlignFrom(ia.value(QLatin1String("align")).toString());
                i.vAlign = vAlignFrom(ia.value(QLatin1String("valign")).toString());
                i.wordWrap = ia.value(QLatin1String("wrap")) != QLatin1String("false");
                i.grow = boolFrom(ia.value(QLatin1String("grow")).toString());
                i.border = borderFrom(ia.value(QLatin1String("border")).toString());
                i.borderWidth = d(ia, "lineWidth", i.borderWidth);
                if (ia.hasAttribute(QLatin1String("color")))
                    i.color = QColor(ia.value(QLatin1String("color")).toString());
                if (ia.hasAttribute(QLatin1String("fill")))
                    i.fill = QColor(ia.value(QLatin1String("fill")).toString());
                // readElementText also moves the reader past the item's end element, so the inner
                // loop continues with the next sibling.
                const QString body = r.readElementText().trimmed();
                if (i.kind == ItemKind::Picture && !body.isEmpty())
                    i.image = QByteArray::fromBase64(body.toLatin1());
                b.items << i;
            }
            t.bands << b;
        } else {
            r.skipCurrentElement();
        }
    }
    // Syntax errors also end readNextStartElement, so they are reported here with the reader's own
    // message.
    if (r.hasError())
        return fail(r.errorString());
    *out = t;
    return true;
}

// Any failure to open is reported with the file path; parse errors come from fromXml.
bool Template::load(const QString &file, Template *out, QString *error)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("报表模板文件不存在：%1").arg(file);
        return false;
    }
    return fromXml(f.readAll(), out, error);
}

// QSaveFile writes to a temporary file and replaces the target only on commit, so a failed write
// leaves the previous file in place.
bool Template::save(const QString &file, QString *error) const
{
    // The first edit of a delivered template makes the data folder's report/.
    QDir().mkpath(QFileInfo(file).absolutePath());
    QSaveFile f(file);
    // The steps run in order and stop at the first failure: open, write the whole document, then
    // commit.
    if (!f.open(QIODevice::WriteOnly) || f.write(toXml()) < 0 || !f.commit()) {
        if (error)
            *error = QStringLiteral("报表模板不能保存：%1").arg(file);
        return false;
    }
    return true;
}

} // namespace rpt
