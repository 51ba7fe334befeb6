// The designer's page canvas.
#include "report/designcanvas.h"

#include "report/reportprepare.h"

#include <QMouseEvent>
#include <QPainter>

using namespace rpt;

// Mouse tracking is switched on so mouseMoveEvent also runs with no button held, which is how the
// resize cursor hints are shown before a drag starts.
TDesignCanvas::TDesignCanvas(TemplateEditing *editor, QWidget *parent) : QWidget(parent), m_d(editor)
{
    setObjectName(QStringLiteral("canvas"));
    setMouseTracking(true);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
}

// Changing the zoom changes sizeHint, so the widget is resized to it; the scroll area holding the
// canvas then updates its scroll range.
void TDesignCanvas::setScale(double s)
{
    m_scale = s;
    updateGeometry();
    resize(sizeHint());
    update();
}

// The height adds, for each band, a fixed caption strip in pixels plus the band height in mm times
// px per mm, plus 10 px on top. Example at scale 3.2 with bands of 20 mm and 10 mm: 10 + (16 + 64)
// + (16 + 32) = 138, returned as 178 with the 40 px bottom allowance. A 210 mm page width gives
// 672 + 20 = 692.
QSize TDesignCanvas::sizeHint() const
{
    const Template &t = m_d->templ();
    double h = 10;
    for (const Band &b : t.bands)
        h += kCaption + b.height * m_scale;
    return QSize(int(t.page.size().width() * m_scale) + 20, int(h) + 40);
}

// y walks down past every earlier band and its caption, so the returned area starts below this
// band's own caption. Example at scale 3.2 with band 0 at 20 mm: y = 10 + 16 + 64 = 90, so band
// 1's area starts at 106.
QRectF TDesignCanvas::bandArea(int band) const
{
    const Template &t = m_d->templ();
    double y = 10;
    for (int i = 0; i < band; ++i)
        y += kCaption + t.bands.at(i).height * m_scale;
    return QRectF(10, y + kCaption, t.page.size().width() * m_scale, t.bands.at(band).height * m_scale);
}

// Item x is stored relative to the page's left margin and y relative to the band top. Example at
// scale 3.2, left margin 10 mm, item x 5 mm: the left edge is at 10 + 15 × 3.2 = 58 px.
QRectF TDesignCanvas::itemRect(int band, int item) const
{
    const QRectF a = bandArea(band);
    const Item &it = m_d->templ().bands.at(band).items.at(item);
    return QRectF(a.x() + (m_d->templ().page.left + it.x) * m_scale, a.y() + it.y * m_scale, it.w * m_scale,
                  it.h * m_scale);
}

void TDesignCanvas::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Template &t = m_d->templ();
    const double W = t.page.size().width() * m_scale;
    for (int b = 0; b < t.bands.size(); ++b) {
        const Band &band = t.bands.at(b);
        const QRectF a = bandArea(b);
        const QRectF cap(a.x(), a.y() - kCaption, W, kCaption);
        // The caption is only highlighted when the band itself is selected, not when one of its
        // items is.
        const bool sel = b == m_d->selectedBand() && m_d->selectedItem() < 0;
        p.fillRect(cap, sel ? QColor(0x9c, 0xc3, 0xe6) : QColor(0xe4, 0xe9, 0xf0));
        p.setPen(QColor(0x40, 0x40, 0x40));
        QFont f = font();
        f.setPointSizeF(8.5);
        p.setFont(f);
        QString caption = bandKindCaption(band.kind);
        if (!band.dataSet.isEmpty())
            caption += QStringLiteral("：") + band.dataSet;
        if (!band.condition.isEmpty())
            caption += QStringLiteral("  ") + band.condition;
        p.drawText(cap.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, caption);
        p.fillRect(a, Qt::white);
        // margins
        p.setPen(QPen(QColor(0xc8, 0xd0, 0xdc), 1, Qt::DashLine));
        p.drawLine(QPointF(a.x() + t.page.left * m_scale, a.top()), QPointF(a.x() + t.page.left * m_scale, a.bottom()));
        p.drawLine(QPointF(a.right() - t.page.right * m_scale, a.top()),
                   QPointF(a.right() - t.page.right * m_scale, a.bottom()));
        p.setPen(QColor(0xa0, 0xa8, 0xb4));
        p.drawLine(a.bottomLeft(), a.bottomRight());
        for (int i = 0; i < band.items.size(); ++i) {
            const Item &it = band.items.at(i);
            const QRectF r = itemRect(b, i);
            QPen pen(it.color, std::max(1.0, it.borderWidth * m_scale));
            switch (it.kind) {
            case ItemKind::Line:
                p.setPen(pen);
                p.drawLine(r.topLeft(), r.bottomRight());
                break;
            case ItemKind::Rect:
                p.setPen(pen);
                p.setBrush(it.fill.isValid() ? QBrush(it.fill) : Qt::NoBrush);
                p.drawRect(r);
                p.setBrush(Qt::NoBrush);
                break;
            case ItemKind::Picture: {
                QImage img = QImage::fromData(it.image);
                if (!img.isNull())
                    p.drawImage(r, img);
                p.setPen(QPen(Qt::gray, 1, Qt::DotLine));
                p.drawRect(r);
                break;
            }
            case ItemKind::Text: {
                p.setPen(QPen(QColor(0xd8, 0xd8, 0xd8), 1, Qt::DotLine));
                p.drawRect(r);
                QFont tf = TextMetrics::qfont(it.font);
                // The font size in points becomes mm (× 25.4 / 72) and then pixels. Example: 9 pt
                // → 3.175 mm → 10.16 at scale 3.2 → 10 px. It is never allowed below 1 px.
                tf.setPixelSize(std::max(1, int(it.font.size * 25.4 / 72 * m_scale)));
                p.setFont(tf);
                // Text containing '[' is shown in blue; this is the form insertField produces,
                // e.g. "[ds.field]".
                p.setPen(it.text.contains(QLatin1Char('[')) ? QColor(0x10, 0x50, 0xa0) : it.color);
                // An item with no text shows its name, so it stays visible and identifiable on the
                // canvas.
                QString shown = it.text.isEmpty() ? it.name : it.text;
                p.drawText(r.adjusted(2, 0, -2, 0),
                           int(it.hAlign | it.vAlign) | (it.wordWrap ? Qt::TextWordWrap : 0), shown);
                p.setPen(pen);
                if (it.border & BorderLeft)
                    p.drawLine(r.topLeft(), r.bottomLeft());
                if (it.border & BorderTop)
                    p.drawLine(r.topLeft(), r.topRight());
                if (it.border & BorderRight)
                    p.drawLine(r.topRight(), r.bottomRight());
                if (it.border & BorderBottom)
                    p.drawLine(r.bottomLeft(), r.bottomRight());
                break;
            }
            }
            if (b == m_d->selectedBand() && i == m_d->selectedItem()) {
                p.setPen(QPen(QColor(0x1e, 0x6f, 0xd9), 1.5));
                p.drawRect(r.adjusted(-1, -1, 1, 1));
                // The small square at the bottom-right corner marks the grip that mousePressEvent
                // treats as a resize within 5 px.
                p.fillRect(QRectF(r.right() - 3, r.bottom() - 3, 7, 7), QColor(0x1e, 0x6f, 0xd9));
            }
        }
    }
}

void TDesignCanvas::mousePressEvent(QMouseEvent *e)
{
    const QPointF pos = e->position();
    const Template &t = m_d->templ();
    // The template is snapshotted at the press, so each move is computed from this state rather
    // than from the previous move.
    m_before = t;
    m_start = pos;
    m_drag = None;
    // Bands and items are searched from last to first, so the item painted last (on top) wins a
    // click. A band's bottom edge, within 3 px, is checked before that band's items.
    for (int b = int(t.bands.size()) - 1; b >= 0; --b) {
        const QRectF a = bandArea(b);
        if (std::abs(pos.y() - a.bottom()) <= 3 && pos.x() >= a.left() && pos.x() <= a.right()) {
            m_d->select(b);
            m_drag = SizeBand;
            return;
        }
        for (int i = int(t.bands.at(b).items.size()) - 1; i >= 0; --i) {
            const QRectF r = itemRect(b, i).adjusted(-3, -3, 3, 3);
            if (r.contains(pos)) {
                m_d->select(b, i);
                const QRectF ir = itemRect(b, i);
                // A press within 5 px of the item's bottom-right corner resizes it; anywhere else
                // inside it moves it.
                m_drag = (std::abs(pos.x() - ir.right()) <= 5 && std::abs(pos.y() - ir.bottom()) <= 5) ? SizeItem : MoveItem;
                return;
            }
        }
        if (a.adjusted(0, -kCaption, 0, 0).contains(pos)) {
            m_d->select(b);
            return;
        }
    }
    // A click outside every band selects the page.
    m_d->select(-1);
}

void TDesignCanvas::mouseMoveEvent(QMouseEvent *e)
{
    const QPointF pos = e->position();
    if (m_drag == None) {
        // cursor hints
        const Template &t = m_d->templ();
        Qt::CursorShape shape = Qt::ArrowCursor;
        for (int b = 0; b < t.bands.size(); ++b) {
            // Later bands and items overwrite the shape, so the last match found decides the
            // cursor.
            if (std::abs(pos.y() - bandArea(b).bottom()) <= 3)
                shape = Qt::SizeVerCursor;
            for (int i = 0; i < t.bands.at(b).items.size(); ++i) {
                const QRectF ir = itemRect(b, i);
                if (std::abs(pos.x() - ir.right()) <= 5 && std::abs(pos.y() - ir.bottom()) <= 5)
                    shape = Qt::SizeFDiagCursor;
            }
        }
        setCursor(shape);
        return;
    }
    // The pixel offset becomes mm. Example: a 16 px drag at scale 3.2 is 5 mm.
    const double dx = (pos.x() - m_start.x()) / m_scale, dy = (pos.y() - m_start.y()) / m_scale;
    // Starting again from m_before on each move keeps snapping from adding up: the result is
    // always the snapped original value plus the total offset.
    Template t = m_before;
    const int b = m_d->selectedBand(), i = m_d->selectedItem();
    if (b < 0)
        return;
    if (m_drag == SizeBand) {
        // Band height is kept at 2 mm or more. snap rounds to 0.5 mm, e.g. 2.3 → round(4.6) / 2 =
        // 2.5.
        t.bands[b].height = std::max(2.0, TemplateEditing::snap(m_before.bands.at(b).height + dy));
    } else if (i >= 0) {
        Item &it = t.bands[b].items[i];
        const Item &o = m_before.bands.at(b).items.at(i);
        if (m_drag == MoveItem) {
            it.x = TemplateEditing::snap(o.x + dx);
            it.y = std::max(0.0, TemplateEditing::snap(o.y + dy));
        } else {
            // A line may shrink to zero width, while any other item keeps at least 1 mm. Heights
            // and the top position are never negative; x is not clamped.
            it.w = std::max(it.kind == ItemKind::Line ? 0.0 : 1.0, TemplateEditing::snap(o.w + dx));
            it.h = std::max(0.0, TemplateEditing::snap(o.h + dy));
        }
    }
    // While dragging, the template is replaced without an undo step so the canvas and the panel
    // follow the mouse.
    m_d->setTemplate(t);
}

void TDesignCanvas::mouseReleaseEvent(QMouseEvent *)
{
    // A click with no real change leaves the undo stack alone. Otherwise the pre-drag template is
    // put back first, because change records the editor's current template as the "before" state,
    // so the whole drag becomes one undo step.
    if (m_drag != None && !(m_d->templ() == m_before)) {
        const Template after = m_d->templ();
        m_d->setTemplate(m_before);
        m_d->change(after, m_drag == SizeBand ? QStringLiteral("带区高度") : m_drag == MoveItem ? QStringLiteral("移动") : QStringLiteral("改变大小"));
    }
    m_drag = None;
}
