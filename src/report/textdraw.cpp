/*
 * Builds a private copy of a report font whose character map leaves out the radicals block and
 * whose names give it a family of its own, writes it to a cache file, registers it and draws text
 * glyph by glyph through it. characterMap, buildCmap, nameTable and rebuiltFont assemble the
 * copy's bytes in big-endian font-table layout. textFont builds and caches one copy per family,
 * weight and style. drawTextLine maps each character to a glyph of that copy, places the glyphs at
 * the caller's advances and sends characters the copy lacks to the painter's own font.
 */
#include "report/textdraw.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QHash>
#include <QMutex>
#include <QPainter>
#include <QSaveFile>
#include <QStandardPaths>
#include <QtEndian>

namespace rpt {

namespace {

bool isRadical(uint cp)
{
    return cp >= 0x2E80 && cp <= 0x2FDF;
}

void put16(QByteArray &b, quint16 v)
{
    b.append(char(v >> 8)).append(char(v & 0xFF));
}

void put32(QByteArray &b, quint32 v)
{
    put16(b, quint16(v >> 16));
    put16(b, quint16(v & 0xFFFF));
}

// Sums big-endian 32-bit words after padding a copy of the table with zero bytes to a multiple of
// four, so a 6-byte table is read as two words. The sum wraps modulo 2^32 through quint32
// overflow.
quint32 checksum(const QByteArray &t)
{
    quint32 sum = 0;
    QByteArray p = t;
    while (p.size() % 4)
        p.append('\0');
    for (qsizetype i = 0; i < p.size(); i += 4)
        sum += qFromBigEndian<quint32>(p.constData() + i);
    return sum;
}

// Every character the font maps, radicals left out.
QList<QPair<uint, quint32>> characterMap(const QRawFont &raw)
{
    QList<QPair<uint, quint32>> out;
    // Code points are visited in ascending order, so the list comes out sorted, as the runs in
    // buildCmap need. Surrogate code points are not characters, and glyph 0 means unmapped, so
    // both are left out.
    const auto scan = [&](uint from, uint to) {
        for (uint cp = from; cp <= to; ++cp) {
            if ((cp >= 0xD800 && cp <= 0xDFFF) || isRadical(cp))
                continue;
            const char32_t c = cp;
            const QString s = QString::fromUcs4(&c, 1);
            quint32 glyph = 0;
            int n = 1;
            // n must come back as 1 because a supplementary character is two QChars but maps to
            // one glyph.
            if (raw.glyphIndexesForChars(s.constData(), int(s.size()), &glyph, &n) && n == 1 && glyph != 0)
                out << qMakePair(cp, glyph);
        }
    };
    scan(0x20, 0xFFFF);
    scan(0x10000, 0x3134F);
    return out;
}

// A name table that gives the copy a family of its own, so it never stands in for the original.
QByteArray nameTable(const QString &family)
{
    const QList<QPair<quint16, QString>> names = {
        {1, family}, {2, QStringLiteral("Regular")}, {4, family}, {6, QString(family).remove(QLatin1Char(' '))}};
    QByteArray records, strings;
    for (const auto &n : names) {
        QByteArray utf16;
        for (QChar c : n.second)
            put16(utf16, c.unicode());
        put16(records, 3);      // Windows
        put16(records, 1);      // Unicode BMP
        put16(records, 0x409);  // language
        put16(records, n.first);
        put16(records, quint16(utf16.size()));
        put16(records, quint16(strings.size()));
        strings += utf16;
    }
    QByteArray t;
    put16(t, 0);
    put16(t, quint16(names.size()));
    // The strings start after the 6-byte header and the 12-byte records; with four names that is 6
    // + 48 = 54.
    put16(t, quint16(6 + records.size()));
    return t + records + strings;
}

// A font file of the tables of raw with cmap and name replaced.
QByteArray rebuiltFont(const QRawFont &raw, const QString &family)
{
    // The tags are in ascending byte order, which keeps the table directory sorted. A tag the font
    // lacks yields an empty table and is skipped.
    static const char *const kTags[] = {"CFF ", "OS/2", "VORG", "cmap", "cvt ", "fpgm", "gasp", "glyf", "head",
                                        "hhea", "hmtx", "loca", "maxp", "name", "post", "prep", "vhea", "vmtx"};
    QList<QPair<QByteArray, QByteArray>> tables;
    for (const char *tag : kTags) {
        QByteArray t = raw.fontTable(tag);
        if (qstrcmp(tag, "cmap") == 0)
            t = buildCmap(characterMap(raw));
        else if (qstrcmp(tag, "name") == 0)
            t = nameTable(family);
        if (!t.isEmpty())
            tables << qMakePair(QByteArray(tag), t);
    }
    const bool cff = std::any_of(tables.cbegin(), tables.cend(), [](const auto &t) { return t.first == "CFF "; });
    const bool glyf = std::any_of(tables.cbegin(), tables.cend(), [](const auto &t) { return t.first == "glyf"; });
    // An empty result tells textFont to leave the copy invalid. This happens when there are
    // neither CFF nor glyf outlines, or fewer than eight tables.
    if ((!cff && !glyf) || tables.size() < 8)
        return {};
    QByteArray out;
    const quint16 num = quint16(tables.size());
    // pow2 becomes the largest power of two not above the table count. For 18 tables, pow2 = 16
    // and log2 = 4, which gives a search range of 256 and a range shift of 18*16 - 256 = 32.
    quint16 pow2 = 1, log2 = 0;
    while (pow2 * 2 <= num) {
        pow2 *= 2;
        ++log2;
    }
    put32(out, cff ? 0x4F54544F : 0x00010000);
    put16(out, num);
    put16(out, quint16(pow2 * 16));
    put16(out, log2);
    put16(out, quint16(num * 16 - pow2 * 16));
    // Table data starts after the 12-byte header and one 16-byte entry per table. Each table is
    // padded to four bytes so the next offset stays aligned, while its recorded length stays
    // unpadded.
    quint32 offset = quint32(12 + 16 * num);
    QByteArray body;
    for (const auto &t : tables) {
        out.append(t.first);
        put32(out, checksum(t.second));
        put32(out, offset + quint32(body.size()));
        put32(out, quint32(t.second.size()));
        body.append(t.second);
        while (body.size() % 4)
            body.append('\0');
    }
    return out + body;
}

struct Drawing {
    QRawFont raw; // at some pixel size; invalid when the font could not be rebuilt
};

QHash<QString, Drawing> &drawingFonts()
{
    static QHash<QString, Drawing> fonts;
    return fonts;
}

// Pixel size is left out of the key, so one copy serves every size; textFont sets the size on the
// copy it returns.
QString fontKey(const QFont &font)
{
    return font.family() + QLatin1Char('|') + QString::number(font.weight()) + QLatin1Char('|')
        + QLatin1Char(font.italic() ? 'i' : '-');
}

} // namespace

QByteArray buildCmap(const QList<QPair<uint, quint32>> &map)
{
    // One format 12 subtable (Unicode, full repertoire) of runs of consecutive characters with
    // consecutive glyphs, referred to from both Unicode platform records.
    QList<std::array<quint32, 3>> groups;
    for (const auto &m : map) {
        if (!groups.isEmpty()) {
            auto &g = groups.last();
            // A character extends the last run when it is the next code point and its glyph is the
            // run's start glyph plus the run length. Run {0x41, 0x41, 5} takes (0x42, 6) and
            // becomes {0x41, 0x42, 5}, but (0x43, 9) starts a new run because 5 + 1 + 1 = 7.
            if (m.first == g[1] + 1 && m.second == g[2] + (g[1] - g[0]) + 1) {
                g[1] = m.first;
                continue;
            }
        }
        groups.append({m.first, m.first, m.second});
    }
    QByteArray sub;
    put16(sub, 12);
    put16(sub, 0);
    put32(sub, quint32(16 + 12 * groups.size()));
    put32(sub, 0);
    put32(sub, quint32(groups.size()));
    for (const auto &g : groups) {
        put32(sub, g[0]);
        put32(sub, g[1]);
        put32(sub, g[2]);
    }
    QByteArray t;
    put16(t, 0); // version
    put16(t, 2); // records
    put16(t, 0); // Unicode platform, full repertoire
    put16(t, 4);
    // Both encoding records point to the same subtable, which starts after the 4-byte header and
    // two 8-byte records, at offset 20.
    put32(t, 4 + 2 * 8);
    put16(t, 3); // Windows platform, UCS-4
    put16(t, 10);
    put32(t, 4 + 2 * 8);
    return t + sub;
}

QRawFont textFont(const QFont &font, double pixelSize)
{
    static QMutex mutex;
    QMutexLocker lock(&mutex);
    const QString key = fontKey(font);
    auto it = drawingFonts().find(key);
    // The first call for a key builds the copy at 48 pixels. The entry is stored even when
    // building fails, so the font is not rebuilt again and later calls get an invalid QRawFont.
    if (it == drawingFonts().end()) {
        Drawing d;
        QFont probe = font;
        probe.setPixelSize(48);
        const QRawFont original = QRawFont::fromFont(probe);
        const QString family = QStringLiteral("QH Print ")
            + QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex().left(10));
        const QByteArray data = original.isValid() ? rebuiltFont(original, family) : QByteArray();
        if (!data.isEmpty()) {
            // The copy is registered from a file: a PDF writer embeds (as searchable text)
            // only fonts that come from a file.
            QString dir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
            if (dir.isEmpty())
                dir = QDir::tempPath();
            dir += QStringLiteral("/fonts");
            QDir().mkpath(dir);
            // The file is named by a hash of the font bytes, so the same copy reuses its file; a
            // file of the expected size counts as already written.
            const QString file = dir + QLatin1Char('/')
                + QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha1).toHex().left(16))
                + QStringLiteral(".otf");
            bool ready = QFileInfo::exists(file) && QFileInfo(file).size() == data.size();
            if (!ready) {
                QSaveFile f(file);
                ready = f.open(QIODevice::WriteOnly) && f.write(data) == data.size() && f.commit();
            }
            const int id = ready ? QFontDatabase::addApplicationFont(file) : -1;
            // The family must be the copy's own name, and the raw font must report that family
            // too. Otherwise the drawing copy stays invalid rather than drawing with another font.
            // Hinting and kerning are off so that advances match the layout.
            if (id >= 0 && QFontDatabase::applicationFontFamilies(id).contains(family)) {
                QFont copy(family);
                copy.setPixelSize(48);
                copy.setHintingPreference(QFont::PreferNoHinting);
                copy.setKerning(false);
                d.raw = QRawFont::fromFont(copy);
                if (d.raw.familyName() != family)
                    d.raw = QRawFont();
            }
        }
        it = drawingFonts().insert(key, d);
    }
    QRawFont raw = it->raw;
    if (raw.isValid())
        raw.setPixelSize(pixelSize);
    return raw;
}

void drawTextLine(QPainter *painter, const QFont &font, double pixelSize, const QString &text, double x,
                  double baseline, const QList<double> &advances)
{
    const QRawFont raw = textFont(font, pixelSize);
    // A surrogate pair gives a single glyph, so n can be less than the QChar count. That is why gi
    // walks the glyphs while i walks the QChars.
    QList<quint32> glyphs(text.size(), 0);
    if (raw.isValid()) {
        int n = int(glyphs.size());
        raw.glyphIndexesForChars(text.constData(), int(text.size()), glyphs.data(), &n);
        glyphs.resize(n);
    }
    // Characters (and surrogate pairs) the drawing font has are drawn as its glyphs at the
    // layout's own positions; the rest through the painter's font with its fallback.
    QList<quint32> runGlyphs;
    QList<QPointF> runPos;
    double pen = x;
    qsizetype gi = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        const quint32 g = gi < glyphs.size() ? glyphs.at(gi) : 0;
        // Advances are per QChar, so a pair adds both of its halves, and the pen moves the same
        // whichever way the character is drawn.
        const double adv = advances.value(i) + (pair ? advances.value(i + 1) : 0);
        if (g != 0) {
            runGlyphs << g;
            runPos << QPointF(pen, baseline);
        } else if (!text.at(i).isSpace()) {
            painter->setFont(font);
            painter->drawText(QPointF(pen, baseline), text.mid(i, pair ? 2 : 1));
        }
        pen += adv;
        ++gi;
        if (pair)
            ++i;
    }
    if (!runGlyphs.isEmpty()) {
        QGlyphRun run;
        run.setRawFont(raw);
        run.setGlyphIndexes(runGlyphs);
        run.setPositions(runPos);
        run.setUnderline(font.underline());
        painter->drawGlyphRun(QPointF(0, 0), run);
    }
}

} // namespace rpt
