/*
 * Turns the primitives of prepared pages, whose rectangles are in millimetres, into painter calls
 * at a given resolution, and runs this over a whole report for printers, PDF files and PNG images.
 * paintPage does all the drawing. paintAll opens a painter on a paged device already sized by
 * setupDevice and calls paintPage once per page. exportPdf and exportPng wrap these for files.
 */
#include "report/reportpainter.h"

#include "report/textdraw.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QRawFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace rpt {

void paintPage(QPainter *painter, const Page &page, double dpi)
{
    // Pixels per millimetre: 600 dpi gives about 23.62, so a 0.2 mm line is about 4.7 px; at 72
    // dpi it would be 0.57 px, and the pen below raises it to 1 px.
    const double k = dpi / 25.4;
    auto px = [k](const QRectF &r) { return QRectF(r.x() * k, r.y() * k, r.width() * k, r.height() * k); };
    // Save and restore leave the caller's painter state as it was.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setRenderHint(QPainter::TextAntialiasing, true);
    for (const Prim &p : page.prims) {
        const QRectF r = px(p.rect);
        QPen pen(p.color, std::max(1.0, p.lineWidth * k));
        pen.setCapStyle(Qt::SquareCap);
        switch (p.kind) {
        case Prim::Line:
            painter->setPen(pen);
            // A line runs corner to corner of its rectangle: a zero height gives a horizontal
            // line, a zero width a vertical one.
            painter->drawLine(r.topLeft(), r.bottomRight());
            break;
        case Prim::Rect:
            painter->setPen(pen);
            painter->setBrush(p.fill.isValid() ? QBrush(p.fill) : Qt::NoBrush);
            painter->drawRect(r);
            // Reset so a later primitive does not inherit the fill.
            painter->setBrush(Qt::NoBrush);
            break;
        case Prim::Image:
            if (!p.image.isNull()) {
                // Scaled to fit while keeping its shape, then centred: a 200 × 100 image in a 40 ×
                // 40 box is drawn 40 × 20, starting 10 below the top.
                const QSizeF s = QSizeF(p.image.size()).scaled(r.size(), Qt::KeepAspectRatio);
                painter->drawImage(QRectF(r.x() + (r.width() - s.width()) / 2, r.y() + (r.height() - s.height()) / 2,
                                          s.width(), s.height()),
                                   p.image);
            }
            break;
        case Prim::Text: {
            if (p.fill.isValid())
                painter->fillRect(r, p.fill);
            QFont f = TextMetrics::qfont(p.font);
            // Point sizes follow the device resolution we paint at, whatever the device reports.
            f.setPixelSize(std::max(1, int(std::lround(p.font.size / 72.0 * dpi))));
            painter->setFont(f);
            painter->setPen(p.color);
            const double lh = TextMetrics::lineHeight(p.font) * k;
            const double padX = TextMetrics::padX * k, padY = TextMetrics::padY * k;
            const double block = lh * p.lines.size();
            // Top alignment starts below the top padding; centring ignores the padding and centres
            // the whole block of lines in the cell.
            double y = r.y() + padY;
            if (p.vAlign & Qt::AlignVCenter)
                y = r.y() + (r.height() - block) / 2;
            else if (p.vAlign & Qt::AlignBottom)
                y = r.bottom() - padY - block;
            // A bordered cell keeps its text inside: what still runs past the edge is cut there.
            if (p.border) {
                painter->save();
                painter->setClipRect(r, Qt::IntersectClip);
            }
            // Glyphs go where the layout measured them, so preview, paper and PDF agree, and
            // are taken from the character map so a PDF's text is the printed text.
            const double pixelSize = p.font.size / 72.0 * dpi;
            const QRawFont raw = textFont(f, pixelSize);
            const double ascent = raw.isValid() ? raw.ascent() : QFontMetricsF(f).ascent();
            const double descent = raw.isValid() ? raw.descent() : QFontMetricsF(f).descent();
            for (const QString &line : p.lines) {
                QList<double> advances;
                double width = 0;
                for (QChar ch : line) {
                    // Each character's advance comes from the same TextMetrics measure the layout
                    // used, scaled to pixels, so alignment matches the widths fitText checked.
                    advances << TextMetrics::width(p.font, QString(ch)) * k;
                    width += advances.last();
                }
                const double left = r.x() + padX, right = r.right() - padX;
                double x = left;
                if (p.hAlign & Qt::AlignRight)
                    x = right - width;
                else if (p.hAlign & Qt::AlignHCenter)
                    x = left + (right - left - width) / 2;
                // Centres the font's ascent plus descent within the line height and puts the
                // baseline one ascent below that.
                const double baseline = y + (lh - ascent - descent) / 2 + ascent;
                drawTextLine(painter, f, pixelSize, line, x, baseline, advances);
                y += lh;
            }
            if (p.border)
                painter->restore();
            // Border sides are drawn after the clip is removed, so the pen straddling the cell's
            // edge is not cut in half.
            if (p.border) {
                painter->setPen(pen);
                if (p.border & BorderLeft)
                    painter->drawLine(r.topLeft(), r.bottomLeft());
                if (p.border & BorderTop)
                    painter->drawLine(r.topLeft(), r.topRight());
                if (p.border & BorderRight)
                    painter->drawLine(r.topRight(), r.bottomRight());
                if (p.border & BorderBottom)
                    painter->drawLine(r.bottomLeft(), r.bottomRight());
            }
            break;
        }
        }
    }
    painter->restore();
}

void setupDevice(QPagedPaintDevice *device, const PageSpec &spec)
{
    // ExactMatch keeps the template's paper size as given instead of snapping it to a nearby
    // standard size; the size is the portrait one, and orientation is set separately.
    const QPageSize size(QSizeF(spec.width, spec.height), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    device->setPageLayout(QPageLayout(size, spec.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
}

bool paintAll(QPagedPaintDevice *device, const Prepared &prep, int from, int to)
{
    // Out-of-range bounds widen to the full report: from below 1 becomes 1, and to of 0 or past
    // the end becomes the last page; an empty report paints nothing but still returns true.
    if (from <= 0)
        from = 1;
    if (to <= 0 || to > prep.pages.size())
        to = int(prep.pages.size());
    QPainter painter;
    if (!painter.begin(device))
        return false;
    const double dpi = device->logicalDpiX();
    for (int i = from; i <= to; ++i) {
        // A new page is started only between pages, so the first page is painted without calling
        // newPage.
        if (i > from)
            device->newPage();
        paintPage(&painter, prep.pages.at(i - 1), dpi);
    }
    painter.end();
    return true;
}

bool exportPdf(const Prepared &prep, const QString &file, QString *error)
{
    QPdfWriter pdf(file);
    // Every PDF page is painted at 600 dpi, so positions are rounded to 1/600 inch.
    pdf.setResolution(600);
    pdf.setTitle(prep.title);
    pdf.setCreator(QStringLiteral("qinghe"));
    setupDevice(&pdf, prep.page);
    if (!paintAll(&pdf, prep)) {
        if (error)
            *error = QStringLiteral("不能写入文件：%1").arg(file);
        return false;
    }
    return true;
}

QImage renderPage(const Page &page, double dpi, bool whiteBackground)
{
    // A4 at 150 dpi: 210 / 25.4 × 150 = 1240.2, so the image is 1240 px wide.
    const QSize size(int(std::lround(page.size.width() / 25.4 * dpi)), int(std::lround(page.size.height() / 25.4 * dpi)));
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    // Stores the resolution in the image so a saved PNG carries it: 150 dpi is about 5906 dots per
    // metre.
    img.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    img.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    img.fill(whiteBackground ? Qt::white : Qt::transparent);
    QPainter painter(&img);
    paintPage(&painter, page, dpi);
    return img;
}

bool exportPng(const Prepared &prep, const QString &file, double dpi, QString *error)
{
    const QFileInfo fi(file);
    for (int i = 0; i < prep.pages.size(); ++i) {
        QString name = file;
        // With several pages, report.png becomes report_1.png, report_2.png and so on in the same
        // folder; a name without a suffix gets png.
        if (prep.pages.size() > 1)
            name = fi.path() + QLatin1Char('/') + fi.completeBaseName() + QStringLiteral("_%1.").arg(i + 1)
                + (fi.suffix().isEmpty() ? QStringLiteral("png") : fi.suffix());
        // Stops at the first page that cannot be saved; pages already written stay on disk.
        if (!renderPage(prep.pages.at(i), dpi).save(name, "PNG")) {
            if (error)
                *error = QStringLiteral("不能写入文件：%1").arg(name);
            return false;
        }
    }
    return true;
}

} // namespace rpt
