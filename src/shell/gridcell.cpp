/*
 * Draws and measures list-grid cells by placing cached glyphs side by side instead of having the
 * style lay the text out. initStyleOption fills only the display text for plain query models;
 * paint and sizeHint then check plainText and, through glyphs(), either get positioned glyphs from
 * the per-font cache (refilled by useFont when the font changes) or fall back to QFontMetricsF and
 * drawText. The margin, font measures and glyph cache live in mutable members, so the const
 * delegate methods reuse them from cell to cell.
 */
#include "gridcell.h"
#include "dbvalues.h"

#include <QApplication>
#include <QGlyphRun>
#include <QPainter>
#include <QSqlQueryModel>
#include <QStyle>
#include <cmath>

namespace {

// Only a cell with neither a check box nor an icon and a single line of text is drawn here; any
// other returns false and goes to the base class.
bool plainText(const QStyleOptionViewItem &opt)
{
    if (opt.features & (QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration))
        return false;
    for (const QChar c : opt.text)
        if (c == QLatin1Char('\n') || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return false;
    return true;
}

QStyle *styleOf(const QStyleOptionViewItem &opt)
{
    return opt.widget ? opt.widget->style() : QApplication::style();
}

QPalette::ColorGroup colorGroup(const QStyleOptionViewItem &opt)
{
    if (!(opt.state & QStyle::State_Enabled))
        return QPalette::Disabled;
    return (opt.state & QStyle::State_Active) ? QPalette::Normal : QPalette::Inactive;
}

// Characters whose glyph and advance do not depend on their neighbours: Latin letters, digits and
// signs, general punctuation, CJK ideographs, kana, CJK punctuation and full-width forms.
// Anything else (combining marks, scripts that join, surrogate pairs) is shaped.
bool standsAlone(char16_t c)
{
    // Example: 'A' (0x41) and '中' (0x4E2D) stand alone, while U+0301, a combining accent, falls
    // between 0x300 and 0x2000 and sends the text down the shaped path.
    return (c >= 0x20 && c < 0x300) || (c >= 0x2000 && c < 0x2070) || (c >= 0x2e80 && c < 0xa000) ||
           (c >= 0xf900 && c < 0xfb00) || (c >= 0xff00 && c < 0xfff0);
}

} // namespace

QString GridCellDelegate::displayText(const QVariant &value, const QLocale &locale) const
{
    // Integers are written in full with no group separators, since QString::number ignores the
    // locale; types not listed keep the base class's text.
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: return dbv::number(value.toDouble());
    case QMetaType::Int:
    case QMetaType::LongLong: return QString::number(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULongLong: return QString::number(value.toULongLong());
    default: return QStyledItemDelegate::displayText(value, locale);
    }
}

void GridCellDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    // Only models with the query model's own meta object: the plain one, and the session's,
    // which changes how far it fetches, not what a cell holds. A model declared as a class of
    // its own may give fonts, colours or checks.
    if (!index.model() || index.model()->metaObject() != &QSqlQueryModel::staticMetaObject) {
        QStyledItemDelegate::initStyleOption(option, index);
        return;
    }
    option->index = index;
    const QVariant value = index.data(Qt::DisplayRole);
    // A null or invalid value leaves the cell without HasDisplay and with empty text, so paint
    // draws only its panel and focus frame.
    if (value.isValid() && !value.isNull()) {
        option->features |= QStyleOptionViewItem::HasDisplay;
        option->text = displayText(value, option->locale);
    }
    // With the brush cleared, paint asks the style for a panel only on selected cells.
    option->backgroundBrush = QBrush();
    option->styleObject = nullptr;
}

int GridCellDelegate::textMargin(const QStyleOptionViewItem &opt) const
{
    // The space the style keeps between a cell's edge and its text.
    QStyle *style = styleOf(opt);
    // Recomputed only when the style changes; otherwise the cached margin, one pixel more than the
    // focus frame margin, is reused.
    if (style != m_marginStyle) {
        m_marginStyle = style;
        m_margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, opt.widget) + 1;
    }
    return m_margin;
}

void GridCellDelegate::useFont(const QFont &font) const
{
    // m_height stays 0 until a font has been loaded, so the first call loads even when the font
    // equals the default-constructed m_font.
    if (m_height > 0 && font == m_font)
        return;
    m_font = font;
    m_raw = QRawFont::fromFont(font);
    // Cache entries belong to one font, so a new font empties the cache.
    m_glyphs.clear();
    const QFontMetricsF fm(font);
    m_ascent = fm.ascent();
    m_height = fm.height();
}

bool GridCellDelegate::glyphs(const QFont &font, const QString &text, QList<quint32> *indexes,
                              QList<QPointF> *positions, qreal *width) const
{
    useFont(font);
    // A font QRawFont cannot represent sends every text to the fallback measuring and drawing.
    if (!m_raw.isValid())
        return false;
    if (indexes) {
        indexes->clear();
        indexes->reserve(text.size());
        positions->clear();
        positions->reserve(text.size());
    }
    qreal x = 0;
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (!standsAlone(c))
            return false;
        auto it = m_glyphs.constFind(c);
        if (it == m_glyphs.constEnd()) {
            Glyph g;
            const QList<quint32> found = m_raw.glyphIndexesForString(QString(ch));
            // A character that maps to several glyphs or to glyph 0 is cached with index 0, so
            // later lookups fail at once without asking the font again.
            if (found.size() == 1 && found.first() != 0) {
                g.index = found.first();
                g.advance = m_raw.advancesForGlyphIndexes(found).value(0).x();
            }
            it = m_glyphs.insert(c, g);
        }
        if (it->index == 0)
            return false;
        if (indexes) {
            indexes->append(it->index);
            positions->append(QPointF(x, 0));
        }
        x += it->advance;
    }
    *width = x;
    return true;
}

qreal GridCellDelegate::textWidth(const QFont &font, const QString &text) const
{
    qreal width = 0;
    if (glyphs(font, text, nullptr, nullptr, &width))
        return width;
    return QFontMetricsF(font).horizontalAdvance(text);
}

void GridCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    if (!plainText(opt)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyle *style = styleOf(opt);
    painter->save();
    // The item's panel is the selection or the cell's own background; a cell with neither has
    // none (the row's alternate colour is the grid's), so the style is not asked for it.
    if ((opt.state & QStyle::State_Selected) || opt.backgroundBrush.style() != Qt::NoBrush)
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, opt.widget);

    const QPalette::ColorGroup cg = colorGroup(opt);
    if (!opt.text.isEmpty()) {
        const int margin = textMargin(opt);
        const QRect box = opt.rect.adjusted(margin, 0, -margin, 0);
        QList<quint32> indexes;
        QList<QPointF> positions;
        qreal width = 0;
        const bool byGlyph = glyphs(opt.font, opt.text, &indexes, &positions, &width);
        QString text = opt.text;
        if (!byGlyph)
            width = QFontMetricsF(opt.font).horizontalAdvance(text);
        // Elided text is measured and drawn through QFontMetricsF and drawText, because the glyph
        // run holds the whole string.
        const bool elided = width > box.width();
        if (elided) {
            const QFontMetricsF fm(opt.font);
            text = fm.elidedText(text, opt.textElideMode, box.width());
            width = fm.horizontalAdvance(text);
        }
        const Qt::Alignment align = QStyle::visualAlignment(opt.direction, opt.displayAlignment);
        qreal x = box.left();
        // Example: box left 4, width 100, text width 30: right-aligned text starts at 74, centred
        // text at 39.
        if (align & Qt::AlignRight)
            x = box.left() + box.width() - width;
        else if (align & Qt::AlignHCenter)
            x = box.left() + (box.width() - width) / 2;
        // m_height and m_ascent belong to opt.font here, because the glyphs() call above loaded
        // that font through useFont.
        qreal top = box.top() + (box.height() - m_height) / 2;
        if (align & Qt::AlignTop)
            top = box.top();
        else if (align & Qt::AlignBottom)
            top = box.top() + box.height() - m_height;
        const QPointF baseline(std::round(x), std::round(top + m_ascent));
        painter->setPen(opt.palette.color(cg, (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
        if (byGlyph && !elided) {
            QGlyphRun run;
            run.setRawFont(m_raw);
            run.setGlyphIndexes(indexes);
            run.setPositions(positions);
            painter->drawGlyphRun(baseline, run);
        } else {
            painter->setFont(opt.font);
            painter->drawText(baseline, text);
        }
    }
    // The focus frame is drawn after the text, over it, with the background colour matching the
    // cell's selection state.
    if (opt.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(opt);
        focus.rect = style->subElementRect(QStyle::SE_ItemViewItemFocusRect, &opt, opt.widget);
        focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
        focus.backgroundColor = opt.palette.color(cg, (opt.state & QStyle::State_Selected) ? QPalette::Highlight : QPalette::Window);
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, opt.widget);
    }
    painter->restore();
}

QSize GridCellDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    if (!plainText(opt))
        return QStyledItemDelegate::sizeHint(option, index);
    // Width uses the same advances paint uses, plus a margin on each side; the height is the line
    // height, rounded up, of the font textWidth has just loaded.
    const int width = int(std::ceil(textWidth(opt.font, opt.text)));
    return {width + 2 * textMargin(opt), int(std::ceil(m_height))};
}
