/*
 * Lays a report template out into pages of positioned primitives, filling text from a DataSource
 * and measuring it so every device later draws the same lines. run resets the state, checks that
 * each band's data set is known, seeds top-level data sets with their first row, then walks the
 * master bands through runData. runData recurses into detail bands and places header, group and
 * footer bands around the rows. place evaluates each band and fits it onto the current page,
 * breaking pages through finishPage and newPage, which reprint the page-top bands. Text
 * measurement is shared with the painter through TextMetrics and a process-wide cache of font
 * metrics kept per em.
 */
#include "report/reportprepare.h"

#include "shell/dbware.h"

#include <QDate>
#include <QDateTime>
#include <QFontMetricsF>
#include <QRegularExpression>
#include <cmath>

namespace rpt {

namespace {

constexpr double kMmPerPt = 25.4 / 72.0;
constexpr double kRefPixels = 1000.0; // measuring size: metrics are taken per 1000 px em
const QChar kPagesMark(0x0001);       // stands for [#pages] until the page count is known

// Metrics of one family and style at the reference size, stored per em so that any point size is a
// single multiplication.
struct FontCache {
    QFont font;
    double height = 0; // em
    QHash<QChar, double> adv; // em
};

QHash<QString, FontCache> &caches()
{
    // One cache for the whole process, filled lazily and never emptied.
    static QHash<QString, FontCache> c;
    return c;
}

FontCache &cacheFor(const FontSpec &f)
{
    // Bold and italic are part of the key; size and underline are not, since the stored metrics
    // are per em and the measuring font ignores underline.
    const QString key = f.family + QLatin1Char('|') + QLatin1Char(f.bold ? 'b' : '-') + QLatin1Char(f.italic ? 'i' : '-');
    auto it = caches().find(key);
    if (it != caches().end())
        return *it;
    FontCache c;
    c.font = QFont(f.family);
    c.font.setPixelSize(int(kRefPixels));
    c.font.setBold(f.bold);
    c.font.setItalic(f.italic);
    // No hinting and no kerning, so advances add up character by character in the same way at
    // every size and on every device.
    c.font.setHintingPreference(QFont::PreferNoHinting);
    c.font.setKerning(false);
    const QFontMetricsF fm(c.font);
    c.height = fm.height() / kRefPixels;
    return *caches().insert(key, c);
}

// Returns a character's advance in em, measuring and storing it on first use.
double charEm(FontCache &c, QChar ch)
{
    auto it = c.adv.find(ch);
    if (it != c.adv.end())
        return *it;
    const QFontMetricsF fm(c.font);
    const double w = fm.horizontalAdvance(ch) / kRefPixels;
    c.adv.insert(ch, w);
    return w;
}

// Characters treated as wide for line breaking: the CJK blocks from 0x2E80 to 0x9FFF, CJK symbols
// and punctuation, CJK compatibility ideographs, and the halfwidth and fullwidth forms; a line may
// break before or after any of them.
bool isWide(QChar ch)
{
    const ushort u = ch.unicode();
    return (u >= 0x2E80 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFF00 && u <= 0xFFEF)
        || (u >= 0x3000 && u <= 0x303F);
}

} // namespace

double TextMetrics::lineHeight(const FontSpec &f)
{
    return cacheFor(f).height * f.size * kMmPerPt;
}

// Sums the per-character advances, so a string's width is exactly the sum of its characters'
// widths, which breakLines and the painter rely on.
double TextMetrics::width(const FontSpec &f, const QString &text)
{
    FontCache &c = cacheFor(f);
    double em = 0;
    for (QChar ch : text)
        em += charEm(c, ch);
    return em * f.size * kMmPerPt;
}

// Greedy breaking: characters are added until the next one would pass width, then the line is cut
// at the last break point, after a space or around a wide character. With every character 1 mm
// wide and width 4.5, "ab cd" reaches "ab c"; adding d would make 5, so "ab " is emitted trimmed
// as "ab" and "cd" carries on.
QStringList TextMetrics::breakLines(const FontSpec &f, const QString &text, double width, bool wrap)
{
    QString t = text;
    t.remove(QLatin1Char('\r'));
    const QStringList paras = t.split(QLatin1Char('\n'));
    // Without wrapping, each paragraph is one line however wide it is; an empty paragraph still
    // gives an empty line.
    if (!wrap)
        return paras;
    FontCache &c = cacheFor(f);
    const double scale = f.size * kMmPerPt;
    QStringList out;
    for (const QString &para : paras) {
        QString line;
        double lw = 0;
        int lastBreak = -1; // the line may be cut before this index
        for (QChar ch : para) {
            const double cw = charEm(c, ch) * scale;
            // A space never starts a new line, so spaces hang at the end and are trimmed off; a
            // single character wider than the line goes on a line of its own.
            if (lw + cw > width && !line.isEmpty() && !ch.isSpace()) {
                QString rest;
                // Without a usable break point, the whole line is emitted and the character starts
                // the next one, breaking inside a word.
                if (lastBreak > 0 && lastBreak < line.size()) {
                    rest = line.mid(lastBreak);
                    line.truncate(lastBreak);
                }
                out << line.trimmed();
                line = rest;
                // The carried-over part is measured afresh for the new line.
                lw = TextMetrics::width(f, line);
                lastBreak = -1;
            }
            // Marking a break point before a wide character lets the line break ahead of it.
            if (isWide(ch))
                lastBreak = line.size();
            line += ch;
            lw += cw;
            if (ch.isSpace() || isWide(ch))
                lastBreak = line.size();
        }
        out << line;
    }
    return out;
}

// Same family and style as the measuring fonts, with no hinting or kerning, so the drawn text
// matches the measured widths.
QFont TextMetrics::qfont(const FontSpec &f)
{
    QFont q(f.family);
    q.setPointSizeF(f.size);
    q.setBold(f.bold);
    q.setItalic(f.italic);
    q.setUnderline(f.underline);
    q.setHintingPreference(QFont::PreferNoHinting);
    q.setKerning(false);
    return q;
}

// Invalid or null values print as nothing. A format containing y, M, d or H is a date format; any
// other is numeric, with decimals counted after the dot and a comma asking for thousands
// separators.
QString formatValue(const QVariant &v, const QString &format)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (format.isEmpty()) {
        // Unformatted doubles use 15 significant digits, so 0.1 + 0.2 prints 0.3 instead of its
        // binary tail.
        if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
            return QString::number(v.toDouble(), 'g', 15);
        return v.toString();
    }
    const bool isDate = format.contains(QLatin1Char('y')) || format.contains(QLatin1Char('M'))
        || format.contains(QLatin1Char('d')) || format.contains(QLatin1Char('H'));
    const QString s = v.toString().trimmed();
    if (s.isEmpty())
        return {};
    if (isDate) {
        // Tries a full date-time, then one without seconds, then a date alone at midnight; text
        // that parses as none of these prints as it is.
        QDateTime dt = QDateTime::fromString(s.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!dt.isValid())
            dt = QDateTime::fromString(s.left(16), QStringLiteral("yyyy-MM-dd HH:mm"));
        if (!dt.isValid())
            dt = QDateTime(QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
        if (!dt.isValid())
            return s;
        // The empty date of the old data files is 1899-12-30: it prints as nothing.
        if (dt.date() == QDate(1899, 12, 30))
            return {};
        return dt.toString(format);
    }
    bool ok = false;
    double d = v.toDouble(&ok);
    if (!ok)
        return s;
    const int dot = format.indexOf(QLatin1Char('.'));
    // "#,##0.00" has two characters after the dot, so two decimals; a format without a dot gives
    // whole numbers.
    const int decimals = dot < 0 ? 0 : int(format.size() - dot - 1);
    if (std::abs(d) < 0.5 * std::pow(10.0, -decimals))
        d = 0; // no "-0.00"
    else // halves round away from zero as written (35.555 -> 35.56), not as stored in binary
        d += std::copysign(std::abs(d) * 1e-12, d);
    QString text = QString::number(d, 'f', decimals);
    if (format.contains(QLatin1Char(','))) {
        const bool neg = text.startsWith(QLatin1Char('-'));
        if (neg)
            text.remove(0, 1);
        int end = text.indexOf(QLatin1Char('.'));
        if (end < 0)
            end = text.size();
        // Inserts from the right in steps of three: 1234567.50 becomes 1234,567.50 and then
        // 1,234,567.50.
        for (int i = end - 3; i > 0; i -= 3)
            text.insert(i, QLatin1Char(','));
        if (neg)
            text.prepend(QLatin1Char('-'));
    }
    return text;
}

QStringList Page::texts() const
{
    QStringList out;
    for (const Prim &p : prims)
        if (p.kind == Prim::Text)
            out << p.text;
    return out;
}

const Prim *Page::findNamed(const QString &name) const
{
    for (const Prim &p : prims)
        if (p.kind == Prim::Text && p.name.compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

// Replaces each bracketed expression; brackets cannot nest. [#page], [#pages], [#line] and [#date]
// are counters, [SUM(ds.field):fmt] is a running total, and [ds.field:fmt] is a field of the data
// set's current row. Unknown # names and references without a data set part are kept as written.
QString Preparer::eval(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("\\[([^\\[\\]]+)\\]"));
    if (!text.contains(QLatin1Char('[')))
        return text;
    QString out;
    int last = 0;
    auto it = re.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += text.mid(last, m.capturedStart() - last);
        last = m.capturedEnd();
        const QString inner = m.captured(1).trimmed();
        // Counter names are case-insensitive. [#line] counts rows of m_lineDataSet, and because
        // m_line is cleared only in run, a detail data set keeps counting across master rows.
        if (inner.startsWith(QLatin1Char('#'))) {
            const QString what = inner.mid(1).toLower();
            if (what == QLatin1String("page"))
                out += QString::number(m_page);
            else if (what == QLatin1String("pages"))
                out += kPagesMark;
            else if (what == QLatin1String("line"))
                out += QString::number(m_line.value(m_lineDataSet));
            else if (what == QLatin1String("date"))
                out += QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
            else
                out += m.captured(0);
            continue;
        }
        if (inner.startsWith(QLatin1String("SUM("), Qt::CaseInsensitive)) {
            // [SUM(ds.field):format]: total of the field over the rows printed so far
            const int close = inner.indexOf(QLatin1Char(')'));
            // The key is lower-cased to match the sums runData stores under the lower-cased data
            // set name and the row's field key; a sum never started gives an invalid value and
            // prints nothing.
            const QString key = inner.mid(4, close - 4).trimmed().toLower();
            const int c = inner.indexOf(QLatin1Char(':'), close);
            out += formatValue(m_sums.value(key), c < 0 ? QString() : inner.mid(c + 1));
            continue;
        }
        const int colon = inner.indexOf(QLatin1Char(':'));
        const QString ref = colon < 0 ? inner : inner.left(colon);
        const QString fmt = colon < 0 ? QString() : inner.mid(colon + 1);
        const int dot = ref.indexOf(QLatin1Char('.'));
        // A reference needs text before its dot, so "[total]" or "[.x]" stays in the output
        // unchanged.
        if (dot <= 0) {
            out += m.captured(0);
            continue;
        }
        // "[orders.total:#,##0.00]" gives data set orders, field total and format #,##0.00; the
        // field is lower-cased, while the data set name is looked up as written.
        const QString ds = ref.left(dot).trimmed();
        const QString field = ref.mid(dot + 1).trimmed().toLower();
        auto row = m_current.constFind(ds);
        if (row == m_current.constEnd())
            continue; // data set without a current row prints nothing
        // A field missing from the row prints nothing and is recorded once in m_unknown.
        if (!row->contains(field)) {
            if (!m_unknown.contains(ref))
                m_unknown << ref;
            continue;
        }
        out += formatValue(row->value(field), fmt);
    }
    out += text.mid(last);
    return out;
}

// A null dataSet matches bands of every data set; otherwise names compare case-insensitively.
// Indices come back in template order.
QList<int> Preparer::bandsOf(BandKind k, const QString &dataSet) const
{
    QList<int> out;
    for (int i = 0; i < m_t.bands.size(); ++i)
        if (m_t.bands.at(i).kind == k
            && (dataSet.isNull() || m_t.bands.at(i).dataSet.compare(dataSet, Qt::CaseInsensitive) == 0))
            out << i;
    return out;
}

// The lowest y body bands may reach: an A4 height of 297 mm, a 10 mm bottom margin and one 8 mm
// page footer leave 279 mm.
double Preparer::freeBottom() const
{
    double footer = 0;
    for (int i : bandsOf(BandKind::PageFooter))
        footer += m_t.bands.at(i).height;
    return m_t.page.size().height() - m_t.page.bottom - footer;
}

// m_fresh marks a page holding only its top bands; place never breaks away from such a page.
void Preparer::newPage()
{
    Page p;
    p.size = m_t.page.size();
    m_out.pages << p;
    ++m_page;
    m_y = m_t.page.top;
    m_fresh = true;
    pageTop();
}

void Preparer::pageTop()
{
    m_inPageTop = true;
    // The report title comes only on page 1, before the page header; repeating data headers that
    // are still open come last.
    if (m_page == 1)
        for (int i : bandsOf(BandKind::ReportTitle))
            place(m_t.bands.at(i));
    for (int i : bandsOf(BandKind::PageHeader))
        place(m_t.bands.at(i));
    for (int i : bandsOf(BandKind::ColumnHeader))
        place(m_t.bands.at(i));
    for (int i : m_activeHeaders)
        place(m_t.bands.at(i));
    m_inPageTop = false;
    m_fresh = true;
}

void Preparer::finishPage()
{
    // Page footers are stacked downward from freeBottom, so together they end at the bottom
    // margin; m_inPageTop keeps place from breaking the page while they are placed.
    double y = freeBottom();
    m_inPageTop = true;
    for (int i : bandsOf(BandKind::PageFooter)) {
        m_y = y;
        place(m_t.bands.at(i));
        y += m_t.bands.at(i).height;
    }
    m_inPageTop = false;
}

// Shrinks the font in 0.5 pt steps, rebreaking the lines each time, until they fit the cell or the
// size reaches minShrinkSize (or the starting size, if that is smaller). Widths are checked inside
// the horizontal padding and heights against the full cell; the reduced size is written back
// through font.
QStringList fitText(FontSpec *font, const QString &text, const QSizeF &cell, bool wrap)
{
    const double w = cell.width() - 2 * TextMetrics::padX;
    // Lines are centred in the box; the padding is the first thing a full box gives up.
    const double h = cell.height();
    const auto fits = [&](const FontSpec &f, const QStringList &lines) {
        if (lines.size() * TextMetrics::lineHeight(f) > h + 1e-6)
            return false;
        for (const QString &l : lines)
            if (TextMetrics::width(f, l) > w + 1e-6)
                return false;
        return true;
    };
    FontSpec f = *font;
    QStringList lines = TextMetrics::breakLines(f, text, w, wrap);
    const double smallest = std::min(f.size, TextMetrics::minShrinkSize);
    while (!fits(f, lines) && f.size > smallest) {
        f.size = std::max(smallest, f.size - 0.5);
        lines = TextMetrics::breakLines(f, text, w, wrap);
    }
    *font = f;
    // Still too much at the smallest size: keep the lines that fit; the painter cuts what
    // runs past the cell's edge.
    const int room = std::max(1, int(std::floor((h + 1e-6) / TextMetrics::lineHeight(f))));
    // At least one line is kept, even when the cell is shorter than one line.
    if (lines.size() > room)
        lines = lines.mid(0, room);
    return lines;
}

// Only growing text items can make a band taller; each needs its y plus its evaluated lines and
// both paddings, and the result is never below the designed height.
double Preparer::bandHeight(const Band &b)
{
    double h = b.height;
    for (const Item &it : b.items) {
        if (it.kind != ItemKind::Text || !it.grow)
            continue;
        const QStringList lines = TextMetrics::breakLines(it.font, eval(it.text), it.w - 2 * TextMetrics::padX, it.wordWrap);
        const double need = lines.size() * TextMetrics::lineHeight(it.font) + 2 * TextMetrics::padY;
        h = std::max(h, it.y + need);
    }
    return h;
}

// reserveAfter keeps room for bands that must follow on the same page; keepOnPage lets a growing
// band be cut to the room left instead of moving to the next page.
void Preparer::place(const Band &b, double reserveAfter, bool keepOnPage)
{
    double h = bandHeight(b);
    // Growth is capped at the room left only when the designed height itself fits there.
    if (keepOnPage && !m_inPageTop && h > b.height) {
        const double room = freeBottom() - m_y - reserveAfter;
        if (room >= b.height - 1e-6 && h > room)
            h = room;
    }
    // A band that does not fit starts a new page unless the page holds only its top bands, so a
    // band taller than the page is placed anyway instead of breaking pages forever.
    if (!m_inPageTop && !m_fresh && m_y + h + reserveAfter > freeBottom() + 1e-6) {
        finishPage();
        newPage();
        if (keepOnPage)
            h = std::min(bandHeight(b), std::max(b.height, freeBottom() - m_y - reserveAfter));
    }
    const double delta = h - b.height;
    const double x0 = m_t.page.left;
    Page &page = m_out.pages.last();
    for (const Item &it : b.items) {
        Prim p;
        p.band = b.kind;
        double ih = it.h;
        // Items reaching the band's bottom stretch with it, so table cells stay closed.
        if (delta > 0 && it.y + it.h >= b.height - 0.01)
            ih += delta;
        // Page positions in mm: left margin plus item x, current y plus item y.
        p.rect = QRectF(x0 + it.x, m_y + it.y, it.w, ih);
        p.name = it.name;
        p.lineWidth = it.borderWidth;
        p.color = it.color;
        p.fill = it.fill;
        switch (it.kind) {
        case ItemKind::Text:
            p.kind = Prim::Text;
            p.text = eval(it.text);
            p.font = it.font;
            // A text box never spills over its neighbours: the text shrinks into the box.
            p.lines = fitText(&p.font, p.text, QSizeF(it.w, ih), it.wordWrap);
            p.hAlign = it.hAlign;
            p.vAlign = it.vAlign;
            p.border = it.border;
            break;
        case ItemKind::Line:
            p.kind = Prim::Line;
            // A horizontal line keeps zero height, and a vertical line stretches with the band.
            if (it.h == 0 || it.w == 0)
                p.rect = QRectF(x0 + it.x, m_y + it.y, it.w, it.h == 0 ? 0 : ih);
            break;
        case ItemKind::Rect:
            p.kind = Prim::Rect;
            break;
        case ItemKind::Picture:
            p.kind = Prim::Image;
            // Undecodable picture data gives a null image, which paintPage skips.
            p.image = QImage::fromData(it.image);
            break;
        }
        page.prims << p;
    }
    m_y += h;
    // Top and footer bands do not count as content, so the page stays fresh until a body band is
    // placed.
    if (!m_inPageTop)
        m_fresh = false;
}

// Prints one data band over the rows of its data set that match linkValue, together with its
// headers, groups, detail bands and footers. A data set with no rows prints none of them.
void Preparer::runData(int bandIndex, const QVariant &linkValue)
{
    const Band &b = m_t.bands.at(bandIndex);
    const QString ds = b.dataSet;
    const QList<Row> rows = m_src->rows(ds, linkValue);
    if (rows.isEmpty())
        return;
    QList<int> children;
    // Detail bands whose data set the source names as a detail of this one run under each row.
    for (int i : bandsOf(BandKind::DetailData))
        if (m_src->masterOf(m_t.bands.at(i).dataSet).compare(ds, Qt::CaseInsensitive) == 0)
            children << i;
    const QList<int> groupHeaders = bandsOf(BandKind::GroupHeader, ds);
    const QList<int> groupFooters = bandsOf(BandKind::GroupFooter, ds);

    // The first row is current while the headers are placed, so they can show its fields.
    m_current[ds] = rows.first();
    const QString savedLineSet = m_lineDataSet;
    m_lineDataSet = ds;
    for (int i : bandsOf(BandKind::DataHeader, ds)) {
        place(m_t.bands.at(i), b.height); // kept with the first row
        // Repeating headers are reprinted by pageTop until the rows end.
        if (m_t.bands.at(i).repeat)
            m_activeHeaders << i;
    }
    QString group;
    for (int n = 0; n < rows.size(); ++n) {
        const Row &r = rows.at(n);
        if (!groupHeaders.isEmpty()) {
            m_current[ds] = r;
            // Only the first group header's condition decides where groups break, but every group
            // header and footer of the set prints at each change.
            const QString g = eval(m_t.bands.at(groupHeaders.first()).condition);
            if (n == 0 || g != group) {
                if (n > 0) {
                    // The previous row is current for the footers, so they show the closing
                    // group's values.
                    m_current[ds] = rows.at(n - 1);
                    for (int i : groupFooters)
                        place(m_t.bands.at(i));
                }
                m_current[ds] = r;
                for (int i : groupHeaders)
                    place(m_t.bands.at(i), b.height);
            }
            group = g;
        }
        m_current[ds] = r;
        m_line[ds] += 1;
        // Every field that converts to a number is added before the band is placed, so a SUM in
        // the data band includes its own row.
        for (auto f = r.begin(); f != r.end(); ++f) {
            bool ok = false;
            const double v = f.value().toDouble(&ok);
            if (ok)
                m_sums[ds.toLower() + QLatin1Char('.') + f.key()] += v;
        }
        m_lineDataSet = ds;
        // Each row after the first starts a new page, unless the page holds only its top bands.
        if (b.newPageAfter && n > 0 && !m_fresh) {
            finishPage();
            newPage();
        }
        place(b);
        for (int c : children) {
            const QString cl = m_src->linkOf(m_t.bands.at(c).dataSet).toLower();
            // Child rows are fetched by the value of this row's link field, lower-cased to match
            // the row keys.
            runData(c, r.value(cl));
            // Child bands change m_lineDataSet, so it is set back before the next child or row.
            m_lineDataSet = ds;
        }
    }
    // The last group is closed while the last row is still current.
    for (int i : groupFooters)
        place(m_t.bands.at(i));
    for (int i : bandsOf(BandKind::DataHeader, ds))
        m_activeHeaders.removeAll(i);
    // The footers close the record (totals, remarks, the signature block): each is kept with
    // the footers after it, and a growing text among them grows only as far as the page allows.
    const QList<int> footers = bandsOf(BandKind::DataFooter, ds);
    // Footers 20, 15 and 10 mm high reserve 25, 10 and 0 mm after them.
    for (int k = 0; k < footers.size(); ++k) {
        double after = 0;
        for (int j = k + 1; j < footers.size(); ++j)
            after += m_t.bands.at(footers.at(j)).height;
        place(m_t.bands.at(footers.at(k)), after, true);
    }
    m_lineDataSet = savedLineSet;
}

Prepared Preparer::run()
{
    // Output, current rows, line counters, sums and unknown references start empty; m_page starts
    // at 0, so the first newPage makes page 1.
    m_out = Prepared();
    m_out.page = m_t.page;
    m_out.title = m_t.title;
    m_current.clear();
    m_line.clear();
    m_sums.clear();
    m_unknown.clear();
    m_page = 0;
    // A band over a data set the source does not know would print an empty body as if the
    // document had no rows: refuse it, naming the set.
    const QStringList known = m_src->dataSets();
    // Data set names compare case-insensitively; an unknown one throws Refusal before anything is
    // laid out.
    for (const Band &b : m_t.bands)
        if (!b.dataSet.isEmpty() && !known.contains(b.dataSet, Qt::CaseInsensitive))
            throw Refusal(QStringLiteral("报表用到的数据集“%1”没有登记，不能打印").arg(b.dataSet));
    // Top-level data sets stand on their first row from the start, so titles and page headers
    // can show the document's header fields.
    QList<int> tops;
    for (int i : bandsOf(BandKind::MasterData)) {
        const QString ds = m_t.bands.at(i).dataSet;
        tops << i;
        if (!m_current.contains(ds)) {
            const QList<Row> rows = m_src->rows(ds, {});
            if (!rows.isEmpty())
                m_current.insert(ds, rows.first());
        }
    }
    // The first page opens only after the seeding, so its title and headers see those rows.
    newPage();
    for (int i : tops)
        runData(i, {});
    for (int i : bandsOf(BandKind::Summary))
        place(m_t.bands.at(i));
    finishPage();

    // The page count is known only now; each placeholder is replaced both in the text and in the
    // lines already broken.
    const QString total = QString::number(m_out.pages.size());
    for (Page &p : m_out.pages)
        for (Prim &pr : p.prims)
            if (pr.text.contains(kPagesMark)) {
                pr.text.replace(kPagesMark, total);
                for (QString &l : pr.lines)
                    l.replace(kPagesMark, total);
            }
    return m_out;
}

// Runs a fresh Preparer once and returns its pages.
Prepared prepareReport(const Template &t, DataSource *source)
{
    Preparer p(t, source);
    return p.run();
}

} // namespace rpt
