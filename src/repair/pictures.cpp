// Pictures of a vehicle: storage in wx_tpb and adjustments of the displayed copy.
#include "pictures.h"

#include <QFileInfo>

#include "shell/dbware.h"

#include <QBuffer>
#include <QColor>
#include <QImageReader>
#include <QPainter>
#include <QSqlQueryModel>
#include <algorithm>

namespace {
int clamp255(int v)
{
    return std::clamp(v, 0, 255);
}

QImage rgb(const QImage &image)
{
    // ARGB32 lets mapPixels and sharpen read each scanline as an array of QRgb values, whatever
    // format the source used.
    return image.convertToFormat(QImage::Format_ARGB32);
}

// The image with every pixel replaced by f(pixel); a null image stays null.
template <class F>
QImage mapPixels(const QImage &image, F f)
{
    if (image.isNull())
        return image;
    QImage out = rgb(image);
    for (int y = 0; y < out.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            line[x] = f(line[x]);
    }
    return out;
}
} // namespace

namespace pictures {

int list(Tdbhouse *house, const QString &plate)
{
    Query &q = house->q(pictures::kPictureSlot);
    q.setSql(QStringLiteral("select * from wx_tpb where cphm= :cphm order by iid "));
    q.bind(QStringLiteral("cphm"), plate);
    q.openModel();
    return q.modelRowCount();
}

int openBrowse(Tdbhouse *house, const QString &plate)
{
    Query &q = house->q(QStringLiteral("qdctp"));
    q.setSql(QStringLiteral("select * from wx_tpb where cphm= :cphm "));
    // Sorting by iid puts the pictures in entry order, so first() lands on the earliest picture.
    q.add(QStringLiteral(" order by iid "));
    q.bind(QStringLiteral("cphm"), plate);
    q.open();
    q.first();
    return q.recordCount();
}

bool saveFile(const QImage &image, const QString &path)
{
    if (image.isNull())
        return false;
    const QString suffix = QFileInfo(path).suffix().toLower();
    // Other suffixes let Qt choose a format by name. If Qt has no writer for it, the data is
    // written as JPEG under the chosen name.
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg") || suffix.isEmpty())
        return image.save(path, "JPG", kJpegQuality);
    return image.save(path) || image.save(path, "JPG", kJpegQuality);
}

QImage readFile(const QString &path)
{
    QImageReader reader(path);
    // Auto-transform applies orientation metadata such as EXIF rotation. Deciding the format from
    // the content ignores a misleading extension.
    reader.setAutoTransform(true);
    reader.setDecideFormatFromContent(true);
    return reader.read();
}

QByteArray toJpeg(const QImage &image, int quality)
{
    QByteArray data;
    if (image.isNull())
        return data;
    QBuffer buf(&data);
    buf.open(QIODevice::WriteOnly);
    // JPEG has no alpha: flatten onto white first.
    QImage flat(image.size(), QImage::Format_RGB32);
    // White shows through transparent pixels once drawImage composites the source over this opaque
    // canvas.
    flat.fill(Qt::white);
    {
        QPainter p(&flat);
        p.drawImage(0, 0, image);
    }
    // A failed encode returns empty data rather than a partial buffer.
    if (!flat.save(&buf, "JPG", quality))
        data.clear();
    return data;
}

QImage decode(const QByteArray &data)
{
    QImage img;
    if (!data.isEmpty())
        img.loadFromData(data);
    return img;
}

qint64 store(Tdbhouse *house, const QString &plate, const QString &name, const QByteArray &jpeg)
{
    qint64 iid = 0;
    house->transact([&] {
        Query &q = house->q(QStringLiteral("qsave2"));
        q.setSql(QStringLiteral("insert into wx_tpb (cphm, wjmc, tp) values (:cphm, :wjmc, :tp)"));
        q.bind(QStringLiteral("cphm"), plate);
        q.bind(QStringLiteral("wjmc"), name);
        q.bind(QStringLiteral("tp"), jpeg);
        q.exec();
        // The row number is read from the insert's own query inside the transaction, and it stays
        // 0 if no id comes back.
        iid = q.lastInsertId().toLongLong();
    });
    return iid;
}

void remove(Tdbhouse *house, qint64 iid)
{
    house->transact([&] {
        Query &q = house->qdel();
        q.setSql(QStringLiteral("delete from wx_tpb where iid= :iid "));
        q.bind(QStringLiteral("iid"), iid);
        q.exec();
    });
}

QImage brighten(const QImage &image, int step)
{
    return offsetChannels(image, step, step, step);
}

QImage offsetChannels(const QImage &image, int red, int green, int blue)
{
    return mapPixels(image, [=](QRgb p) {
        // Alpha is kept as it was. Each channel is clamped on its own, so a red of 250 with an
        // offset of +10 becomes 255.
        return qRgba(clamp255(qRed(p) + red), clamp255(qGreen(p) + green), clamp255(qBlue(p) + blue), qAlpha(p));
    });
}

QImage adjustSaturation(const QImage &image, double saturation, double lightness)
{
    return mapPixels(image, [=](QRgb p) {
        float h, s, l, a;
        QColor::fromRgba(p).getHslF(&h, &s, &l, &a);
        // For example, a saturation of 0.2 raises s = 0.5 to 0.6.
        s = std::clamp(float(s * (1.0 + saturation)), 0.0f, 1.0f);
        // A positive lightness moves l toward 1 by that fraction of the headroom left, and a
        // negative one moves it toward 0 by that fraction of l. With l = 0.6, a lightness of 0.5
        // gives 0.8, and -0.5 gives 0.3.
        l = std::clamp(float(l + lightness * (lightness > 0 ? 1.0 - l : l)), 0.0f, 1.0f);
        return QColor::fromHslF(h, s, l, a).rgba();
    });
}

QImage sharpen(const QImage &image, double amount)
{
    if (image.isNull() || amount <= 0)
        return image;
    const QImage src = rgb(image);
    QImage out = src;
    const int w = src.width(), h = src.height();
    for (int y = 0; y < h; ++y) {
        // At the image edges the border row or column stands in for the missing neighbour.
        const auto *up = reinterpret_cast<const QRgb *>(src.constScanLine(std::max(0, y - 1)));
        const auto *mid = reinterpret_cast<const QRgb *>(src.constScanLine(y));
        const auto *down = reinterpret_cast<const QRgb *>(src.constScanLine(std::min(h - 1, y + 1)));
        auto *dst = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int l = std::max(0, x - 1), r = std::min(w - 1, x + 1);
            auto channel = [&](int (*get)(QRgb)) {
                // centre minus the mean of the four neighbours, scaled by amount
                const int c = get(mid[x]);
                const int blur = (get(up[x]) + get(down[x]) + get(mid[l]) + get(mid[r])) / 4;
                // For example, a centre of 100 with a neighbour mean of 80 and an amount of 0.5
                // gives 100 + 0.5 × 2 × 20 = 120.
                return clamp255(int(c + amount * 2.0 * (c - blur)));
            };
            dst[x] = qRgba(channel(qRed), channel(qGreen), channel(qBlue), qAlpha(mid[x]));
        }
    }
    return out;
}

QByteArray browsedPicture(Tdbhouse *house)
{
    // This reads the current row of the qdctp query, so openBrowse must have run first.
    return house->q(QStringLiteral("qdctp")).value(QStringLiteral("tp")).toByteArray();
}

Step stepBrowse(Tdbhouse *house, int delta)
{
    Query &q = house->q(QStringLiteral("qdctp"));
    if (q.isEmpty())
        return Step::None;
    // Positions are zero-based. A step past either end leaves the position unchanged and reports
    // which end was reached.
    const int to = q.pos() + delta;
    if (to < 0)
        return Step::AtFirst;
    if (to >= q.recordCount())
        return Step::AtLast;
    q.seek(to);
    return Step::Moved;
}

} // namespace pictures
