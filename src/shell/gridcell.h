// The list grids' cell delegate. Draws a one-line text cell from glyphs looked up once per
// character and font (the style's item drawing lays each cell's text out twice, once to place it
// and once to draw it, with line breaking and shaping: most of a grid's first paint), and sizes a
// column from the same advances. Cells with a check box, an icon or more than one line, and text
// the grid's font cannot draw glyph by glyph, are drawn and measured the style's way.
#pragma once
#include <QFont>
#include <QHash>
#include <QRawFont>
#include <QStyledItemDelegate>

class QStyle;

class GridCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // Numbers in the program's general format (up to 15 significant digits, no separators):
    // the locale's own text keeps 6 digits and groups thousands, 145901.16 showed "145,901".
    QString displayText(const QVariant &value, const QLocale &locale) const override;

protected:
    // A query model's cell has display text only: read once, not once per role.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    // Width of one line of text in font, as the grid draws it.
    qreal textWidth(const QFont &font, const QString &text) const;

    struct Glyph {
        quint32 index = 0; // 0: the character is shaped with the whole text
        qreal advance = 0;
    };
    // The glyphs of text laid side by side; false when a character needs shaping.
    bool glyphs(const QFont &font, const QString &text, QList<quint32> *indexes, QList<QPointF> *positions,
                qreal *width) const;
    int textMargin(const QStyleOptionViewItem &opt) const;
    // Takes font's glyphs and measures when it is not the font of the last cell.
    void useFont(const QFont &font) const;

    mutable QFont m_font;
    mutable QRawFont m_raw;
    mutable qreal m_ascent = 0, m_height = 0;
    mutable QHash<char16_t, Glyph> m_glyphs;
    mutable const QStyle *m_marginStyle = nullptr;
    mutable int m_margin = 0;
};
