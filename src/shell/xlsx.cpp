/*
 * Reads the first worksheet of an .xlsx workbook from a device and hands each non-empty cell to a
 * sink, in document order. Zip finds the central directory through the end record and keeps the
 * entries with acceptable names. It inflates one entry at a time in 16 KB input pieces, counting
 * the output against the limits. readXml feeds those pieces to a QXmlStreamReader and gives every
 * token to a visitor. ReadXlsx reads workbook.xml and its relationships, then shared strings and
 * styles into memory, and only then streams the sheet, whose cells refer to both by index.
 */
#include "shell/xlsx.h"

#include "shell/dbvalues.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QIODevice>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QXmlStreamReader>
#include <QtEndian>
#include <algorithm>
#include <cmath>

#include <zlib.h>

namespace {

// ---- The zip container -------------------------------------------------------------------

struct ZipEntry {
    QString name;
    // 0 is stored and 8 is deflate; read() refuses any other method.
    quint16 method = 0;
    // Bit 0 marks an encrypted entry, which read() refuses; bit 0x800 makes open() decode the name
    // as UTF-8 instead of Latin-1.
    quint16 flags = 0;
    // The compressed size bounds how many bytes read() takes from the file; the limits count what
    // is really inflated.
    quint32 compressed = 0;
    quint32 size = 0;
    // Offset of the entry's local header, from which read() works out where the data starts.
    quint32 localOffset = 0;
};

// Little-endian field readers over raw header bytes; each caller checks that the bytes exist
// first.
quint16 u16(const char *p)
{
    return qFromLittleEndian<quint16>(p);
}

quint32 u32(const char *p)
{
    return qFromLittleEndian<quint32>(p);
}

// An entry name the program may read: no absolute path, no drive, no parent step.
bool safeName(const QString &name)
{
    // An empty name, a leading slash or backslash, and any colon are refused.
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')) || name.contains(QLatin1Char(':')))
        return false;
    // Backslashes count as separators, so both a/../b and a\..\b are refused. A name refused here
    // is left out of the entry table and later reads as missing.
    const QStringList parts = QString(name).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'));
    return !parts.contains(QStringLiteral(".."));
}

// Works on a seekable device whose size() is the file size; has() and read() find entries only
// after open() has succeeded.
class Zip {
public:
    Zip(QIODevice *file, const XlsxLimits &limits) : m_file(file), m_limits(limits) {}

    // Reads the central directory; false with *why when the file is no zip or a damaged one.
    bool open(QString *why)
    {
        const qint64 size = m_file->size();
        if (size < 22)
            return fail(why, QStringLiteral("不是Excel文件（不是zip格式）"));
        // The end record is in the last 64 KB + 22 bytes (a comment of at most 65535 bytes).
        const qint64 tail = std::min<qint64>(size, 65535 + 22);
        if (!m_file->seek(size - tail))
            return fail(why, QStringLiteral("文件不能读取"));
        const QByteArray end = m_file->read(tail);
        if (end.size() != tail)
            return fail(why, QStringLiteral("文件不能读取"));
        // The scan runs backwards from the last place an end record can start, so the occurrence
        // of the signature nearest the end of the file is taken.
        qsizetype at = end.size() - 22;
        while (at >= 0 && u32(end.constData() + at) != 0x06054b50u)
            --at;
        if (at < 0)
            return fail(why, QStringLiteral("不是Excel文件（不是zip格式，或文件不完整）"));
        const char *e = end.constData() + at;
        // Entry count, directory size and directory offset sit at bytes 10, 12 and 16 of the end
        // record. Their all-ones values mean the real ones are in ZIP64 records, which are not
        // read.
        const quint16 count = u16(e + 10);
        const quint32 cdSize = u32(e + 12);
        const quint32 cdOffset = u32(e + 16);
        if (count == 0xFFFF || cdSize == 0xFFFFFFFFu || cdOffset == 0xFFFFFFFFu)
            return fail(why, QStringLiteral("不支持的zip格式（ZIP64）"));
        // The directory must lie inside the file and stay under 64 MB, because it is read into
        // memory whole.
        if (qint64(cdOffset) + cdSize > size || cdSize > 64u * 1024 * 1024)
            return fail(why, QStringLiteral("Excel文件已损坏（zip目录超出文件）"));
        if (!m_file->seek(cdOffset))
            return fail(why, QStringLiteral("文件不能读取"));
        const QByteArray cd = m_file->read(cdSize);
        if (cd.size() != qsizetype(cdSize))
            return fail(why, QStringLiteral("Excel文件不完整"));
        qsizetype p = 0;
        // Walks count headers of 46 fixed bytes plus name, extra field and comment; directory
        // bytes past the counted entries are ignored.
        for (int i = 0; i < count; ++i) {
            if (p + 46 > cd.size() || u32(cd.constData() + p) != 0x02014b50u)
                return fail(why, QStringLiteral("Excel文件已损坏（zip目录）"));
            const char *h = cd.constData() + p;
            ZipEntry z;
            z.flags = u16(h + 8);
            z.method = u16(h + 10);
            z.compressed = u32(h + 20);
            z.size = u32(h + 24);
            const quint16 nameLen = u16(h + 28), extraLen = u16(h + 30), commentLen = u16(h + 32);
            z.localOffset = u32(h + 42);
            if (p + 46 + nameLen + extraLen + commentLen > cd.size())
                return fail(why, QStringLiteral("Excel文件已损坏（zip目录）"));
            const QByteArray rawName(h + 46, nameLen);
            z.name = (z.flags & 0x800) ? QString::fromUtf8(rawName) : QString::fromLatin1(rawName);
            p += 46 + nameLen + extraLen + commentLen;
            // A second entry with the same name replaces the first in the table; unsafe names are
            // dropped without failing the open.
            if (safeName(z.name))
                m_entries.insert(z.name, z);
        }
        return true;
    }

    bool has(const QString &name) const { return m_entries.contains(name); }

    // Inflates the entry in pieces into consume (which returns false to stop). Counts what is
    // really inflated against the limits, whatever the directory says.
    bool read(const QString &name, const std::function<bool(const char *, qsizetype)> &consume, QString *why)
    {
        // An unknown name, encryption or an unsupported method fails before any data is touched.
        const auto it = m_entries.constFind(name);
        if (it == m_entries.constEnd())
            return fail(why, QStringLiteral("Excel文件缺少%1").arg(name));
        const ZipEntry &z = *it;
        if (z.flags & 0x1)
            return fail(why, QStringLiteral("Excel文件已加密，不能读取"));
        if (z.method != 0 && z.method != 8)
            return fail(why, QStringLiteral("Excel文件使用了不支持的压缩方式"));
        char local[30];
        if (!m_file->seek(z.localOffset) || m_file->read(local, 30) != 30 || u32(local) != 0x04034b50u)
            return fail(why, QStringLiteral("Excel文件已损坏（%1）").arg(name));
        // The data starts after the local header's own name and extra lengths, which can differ
        // from the central directory's, so they are taken from the local header.
        const qint64 dataAt = qint64(z.localOffset) + 30 + u16(local + 26) + u16(local + 28);
        // All compressed bytes must lie inside the file, checked before any of them is read.
        if (dataAt + z.compressed > m_file->size())
            return fail(why, QStringLiteral("Excel文件不完整（%1）").arg(name));
        if (!m_file->seek(dataAt))
            return fail(why, QStringLiteral("文件不能读取"));

        // Compressed input goes in small pieces, so the ratio limit bites after a few MB of a
        // zip bomb rather than after a large piece's worth.
        constexpr qsizetype kChunk = 16 * 1024;
        QByteArray in(kChunk, Qt::Uninitialized), out(16 * kChunk, Qt::Uninitialized);
        qint64 left = z.compressed, inflatedHere = 0;
        // A stored entry is passed on as read. Its check divides by the whole compressed size, so
        // the ratio stays at most 1 and only the total limit can stop it.
        if (z.method == 0) {
            while (left > 0) {
                const qint64 n = m_file->read(in.data(), std::min<qint64>(left, kChunk));
                if (n <= 0)
                    return fail(why, QStringLiteral("Excel文件不完整（%1）").arg(name));
                left -= n;
                if (!count(n, &inflatedHere, z.compressed, why))
                    return false;
                if (!consume(in.constData(), n))
                    return false;
            }
            return true;
        }
        z_stream s{};
        // -MAX_WBITS selects raw deflate, the form in which zip entries carry their data, without
        // a zlib header.
        if (inflateInit2(&s, -MAX_WBITS) != Z_OK)
            return fail(why, QStringLiteral("解压失败"));
        // End releases the inflate state on every return below, failures included.
        struct End {
            z_stream *s;
            ~End() { inflateEnd(s); }
        } end{&s};
        qint64 readIn = 0;
        int rc = Z_OK;
        while (rc != Z_STREAM_END) {
            // Input is refilled only when zlib has used up the last piece; running out of
            // compressed bytes before the stream's end means the entry was cut off.
            if (s.avail_in == 0) {
                if (left == 0)
                    return fail(why, QStringLiteral("Excel文件不完整（%1的压缩数据中断）").arg(name));
                const qint64 n = m_file->read(in.data(), std::min<qint64>(left, kChunk));
                if (n <= 0)
                    return fail(why, QStringLiteral("Excel文件不完整（%1）").arg(name));
                left -= n;
                readIn += n;
                s.next_in = reinterpret_cast<Bytef *>(in.data());
                s.avail_in = uInt(n);
            }
            s.next_out = reinterpret_cast<Bytef *>(out.data());
            // Each inflate call fills the same 256 KB buffer, so consume must take its content
            // before the next call overwrites it.
            s.avail_out = uInt(out.size());
            rc = inflate(&s, Z_NO_FLUSH);
            // Z_BUF_ERROR only means no progress was possible; it counts as damage only when input
            // is left and nothing came out, which is handled below.
            if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR)
                return fail(why, QStringLiteral("Excel文件已损坏（%1的压缩数据有误）").arg(name));
            const qsizetype produced = out.size() - qsizetype(s.avail_out);
            if (produced > 0) {
                // The ratio is output per compressed byte read so far, with a floor of 1 so the
                // division never divides by zero: 2 MB out of 16 KB read is a ratio of 128.
                if (!count(produced, &inflatedHere, std::max<qint64>(readIn, 1), why))
                    return false;
                if (!consume(out.constData(), produced))
                    return false;
            } else if (rc == Z_BUF_ERROR && s.avail_in != 0) {
                return fail(why, QStringLiteral("Excel文件已损坏（%1的压缩数据有误）").arg(name));
            }
        }
        return true;
    }

private:
    static bool fail(QString *why, const QString &text)
    {
        if (why)
            *why = text;
        return false;
    }

    // The limits on what is inflated: all entries together, and per compressed byte read (a
    // zip bomb inflates a few bytes into gigabytes; sheets compress about 5 to 20 times).
    bool count(qint64 produced, qint64 *here, qint64 compressedSoFar, QString *why)
    {
        *here += produced;
        m_total += produced;
        // m_total spans every entry this Zip inflates, so workbook, relationships, shared strings,
        // styles and sheet share one maxUncompressed budget.
        if (m_total > m_limits.maxUncompressed)
            return fail(why, QStringLiteral("Excel文件解压后过大（超过%1MB）").arg(m_limits.maxUncompressed / (1024 * 1024)));
        // The ratio is checked only once an entry has inflated more than 1 MB, so small parts that
        // compress very well pass; the division is in whole numbers.
        if (*here > 1024 * 1024 && *here / compressedSoFar > m_limits.maxRatio)
            return fail(why, QStringLiteral("Excel文件的压缩比异常（超过%1倍），拒绝读取").arg(m_limits.maxRatio));
        return true;
    }

    QIODevice *m_file;
    XlsxLimits m_limits;
    QHash<QString, ZipEntry> m_entries;
    qint64 m_total = 0;
};

// ---- XML read in pieces --------------------------------------------------------------------

// Feeds the pieces of one entry to a stream reader and hands each token to visit. A DOCTYPE
// (and with it any entity of the document's own) is refused.
bool readXml(Zip &zip, const QString &name, const std::function<bool(QXmlStreamReader &)> &visit, QString *why)
{
    QXmlStreamReader xml;
    QString error;
    bool stopped = false;
    // Reads every token available so far. A premature end only means the next piece has not
    // arrived, so drain returns true, and the reader resumes where it stopped once addData gives
    // it more.
    const auto drain = [&] {
        while (!xml.atEnd()) {
            const QXmlStreamReader::TokenType t = xml.readNext();
            if (t == QXmlStreamReader::Invalid) {
                if (xml.error() == QXmlStreamReader::PrematureEndOfDocumentError)
                    return true; // wait for the next piece
                error = QStringLiteral("Excel文件已损坏（%1：%2）").arg(name, xml.errorString());
                return false;
            }
            // The reader reports a DOCTYPE and an entity it does not expand as tokens of their
            // own, and either one ends the read, so a document that declares entities stops before
            // it can use them.
            if (t == QXmlStreamReader::DTD || t == QXmlStreamReader::EntityReference) {
                error = QStringLiteral("Excel文件含有DOCTYPE或实体定义（%1），拒绝读取").arg(name);
                return false;
            }
            // A visitor returning false stops the read, and stopped records it so that the
            // visitor's own reason can stand.
            if (!visit(xml)) {
                stopped = true;
                return false;
            }
        }
        return true;
    };
    const bool read = zip.read(name, [&](const char *data, qsizetype n) {
        xml.addData(QByteArray(data, n));
        return drain();
    }, why);
    // An XML error found by drain replaces the reason Zip::read left; otherwise why keeps what the
    // zip or the visitor's caller set.
    if (!read) {
        if (!error.isEmpty() && why)
            *why = error;
        else if (stopped && why && why->isEmpty())
            *why = error;
        return false;
    }
    if (!error.isEmpty()) {
        if (why)
            *why = error;
        return false;
    }
    // After the last piece the document must be complete; an end that drain was still waiting for
    // shows up here as an incomplete entry.
    if (!xml.atEnd() || xml.hasError()) {
        if (why)
            *why = QStringLiteral("Excel文件不完整（%1）").arg(name);
        return false;
    }
    return true;
}

// ---- Cell formats --------------------------------------------------------------------------

// A number format that shows a date or a time: the built-in ones, and custom codes with a
// y, m, d, h or s outside quotes, brackets and escapes (a colour or condition in brackets is
// no date; [h] elapsed hours is a time).
bool isDateFormat(int id, const QString &code)
{
    // Built-in ids in these ranges count as dates or times whatever code comes with them; any
    // other id depends on its custom code.
    if ((id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58))
        return true;
    if (code.isEmpty() || code.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0)
        return false;
    bool quoted = false;
    // For example, "yyyy-mm-dd" is a date at its first y, while "0.00" and "[Red]0" are not.
    // "[h]:mm" is a time by its brackets. "\"d\"0" is no date because its d is quoted, and
    // "0;yyyy" is none either, since only the first section counts.
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (quoted) {
            quoted = c != QLatin1Char('"');
            continue;
        }
        if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            ++i; // the next character is shown as it is
        } else if (c == QLatin1Char('[')) {
            // A bracket without a closing ] ends the scan as no date, unless the rest of the code
            // is an elapsed-time code.
            const qsizetype close = code.indexOf(QLatin1Char(']'), i);
            const QString inside = code.mid(i + 1, close < 0 ? -1 : close - i - 1).toLower();
            if (inside == QLatin1String("h") || inside == QLatin1String("hh") || inside == QLatin1String("m")
                || inside == QLatin1String("mm") || inside == QLatin1String("s") || inside == QLatin1String("ss"))
                return true;
            if (close < 0)
                return false;
            i = close;
        } else if (QStringLiteral("ymdhsYMDHS").contains(c)) {
            return true;
        } else if (c == QLatin1Char(';')) {
            break; // the first section decides
        }
    }
    return false;
}

// dateXf holds one flag per xf inside cellXfs, in document order, so a cell's s attribute indexes
// it directly.
struct Styles {
    QList<bool> dateXf; // per cell format index (the s attribute of a cell)
};

// A custom code is known only from a numFmt element read before the xf that names it. xf elements
// outside cellXfs, such as those of cellStyleXfs, are not counted, which keeps the index in step
// with s.
bool readStyles(Zip &zip, const QString &name, Styles *styles, QString *why)
{
    QHash<int, QString> custom;
    bool inCellXfs = false;
    return readXml(zip, name, [&](QXmlStreamReader &x) {
        if (x.isStartElement()) {
            const auto n = x.name();
            if (n == QLatin1String("numFmt")) {
                custom.insert(x.attributes().value(QLatin1String("numFmtId")).toInt(),
                              x.attributes().value(QLatin1String("formatCode")).toString());
            } else if (n == QLatin1String("cellXfs")) {
                inCellXfs = true;
            } else if (n == QLatin1String("xf") && inCellXfs) {
                // A missing numFmtId reads as 0, which is no date unless a custom code with id 0
                // says otherwise.
                const int id = x.attributes().value(QLatin1String("numFmtId")).toInt();
                styles->dateXf << isDateFormat(id, custom.value(id));
            }
        } else if (x.isEndElement() && x.name() == QLatin1String("cellXfs")) {
            inCellXfs = false;
        }
        return true;
    }, why);
}

// The text of a date serial number: days since 1899-12-30 (or 1904-01-01), Excel's invented
// 1900-02-29 (serial 60) kept as the 28th.
QString dateText(double serial, bool from1904)
{
    // Serials that are not finite, or that lie outside 0 to 2958465, are shown as plain numbers.
    if (!std::isfinite(serial) || serial < 0 || serial > 2958465) // up to 9999-12-31
        return dbv::number(serial);
    const qint64 days = qint64(std::floor(serial));
    const double fraction = serial - double(days);
    QDate date;
    // In the 1904 system day 0 is the base itself. From day 61 on, the 1899-12-30 base absorbs the
    // invented leap day. Below day 61 the base moves one day later and days are clamped to 1..59,
    // so serial 60 reads as serial 59's day and a pure time under 1 lands on serial 1's day.
    if (from1904)
        date = QDate(1904, 1, 1).addDays(days);
    else if (days >= 61)
        date = QDate(1899, 12, 30).addDays(days);
    else // serial 1 is 1900-01-01; 60, the invented 1900-02-29, reads as the 28th
        date = QDate(1899, 12, 31).addDays(std::clamp<qint64>(days, 1, 59));
    // The fraction is rounded to whole seconds: 0.75 gives 64800 seconds, shown as 18:00:00. A
    // time of zero shows the date alone, and a time that rounds to 86400 shows the next day
    // without a time.
    const qint64 seconds = std::llround(fraction * 86400.0);
    if (seconds == 0)
        return date.toString(QStringLiteral("yyyy-MM-dd"));
    if (seconds >= 86400)
        return date.addDays(1).toString(QStringLiteral("yyyy-MM-dd"));
    return QDateTime(date, QTime(0, 0).addSecs(int(seconds))).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// "BC12" -> column 54 (from 0); -1 when the reference has no letters or too many.
qint64 columnOf(QStringView ref)
{
    // Letters accumulate in base 26 with A as 1: "AA" is 1 × 26 + 1 = 27, and 26 once made
    // zero-based. A fifth letter or a non-ASCII letter returns -1.
    qint64 col = 0;
    qsizetype i = 0;
    for (; i < ref.size() && ref.at(i).isLetter(); ++i) {
        const char16_t c = ref.at(i).toUpper().unicode();
        if (c < u'A' || c > u'Z' || i >= 4)
            return -1;
        col = col * 26 + (c - u'A' + 1);
    }
    return i == 0 ? -1 : col - 1;
}

// Skips the letters and parses the rest as a 1-based number: "C7" gives 6. No digits, or a row of
// 0, gives -1, which the caller treats as having no row.
qint64 rowOf(QStringView ref)
{
    qsizetype i = 0;
    while (i < ref.size() && ref.at(i).isLetter())
        ++i;
    bool ok = false;
    const qint64 r = ref.mid(i).toLongLong(&ok);
    return ok ? r - 1 : -1;
}

// Relationship targets are relative to xl/ unless they start with a slash: "worksheets/sheet2.xml"
// becomes "xl/worksheets/sheet2.xml", and "/xl/x.xml" becomes "xl/x.xml". A ".." is not resolved,
// so such a target matches no kept entry, and the caller falls back to sheet1.xml.
QString resolveTarget(const QString &target)
{
    QString t = target;
    if (t.startsWith(QLatin1Char('/')))
        return t.mid(1);
    if (t.startsWith(QLatin1String("./")))
        t = t.mid(2);
    return QStringLiteral("xl/") + t;
}

} // namespace

// True when the bytes start with the zip local header signature; fewer than four bytes are never
// taken for a zip.
bool LooksLikeZip(const QByteArray &head)
{
    return head.startsWith(QByteArrayLiteral("PK\x03\x04"));
}

bool ReadXlsx(QIODevice *file, const XlsxCellSink &sink, QString *why, const XlsxLimits &limits)
{
    // why is cleared first, so a false return with an empty why means the sink stopped the read,
    // not that the file is bad.
    if (why)
        why->clear();
    Zip zip(file, limits);
    if (!zip.open(why))
        return false;
    if (!zip.has(QStringLiteral("xl/workbook.xml"))) {
        if (why)
            *why = QStringLiteral("不是Excel工作簿（zip中没有xl/workbook.xml）");
        return false;
    }

    // The first sheet of the workbook and the date system.
    QString firstSheetId;
    bool from1904 = false;
    if (!readXml(zip, QStringLiteral("xl/workbook.xml"), [&](QXmlStreamReader &x) {
            if (!x.isStartElement())
                return true;
            // A date1904 of 1 or true switches dateText to the 1904 base for every date cell of
            // the sheet.
            if (x.name() == QLatin1String("workbookPr")) {
                const auto v = x.attributes().value(QLatin1String("date1904"));
                from1904 = v == QLatin1String("1") || v == QLatin1String("true");
            } else if (x.name() == QLatin1String("sheet") && firstSheetId.isEmpty()) {
                for (const QXmlStreamAttribute &a : x.attributes())
                    if (a.name() == QLatin1String("id") && !a.namespaceUri().isEmpty())
                        firstSheetId = a.value().toString();
                if (firstSheetId.isEmpty())
                    firstSheetId = x.attributes().value(QLatin1String("r:id")).toString();
            }
            return true;
        }, why))
        return false;

    QString sheetPath;
    if (!firstSheetId.isEmpty() && zip.has(QStringLiteral("xl/_rels/workbook.xml.rels"))) {
        if (!readXml(zip, QStringLiteral("xl/_rels/workbook.xml.rels"), [&](QXmlStreamReader &x) {
                // When several relationships share the id, the last one read wins.
                if (x.isStartElement() && x.name() == QLatin1String("Relationship")
                    && x.attributes().value(QLatin1String("Id")) == firstSheetId)
                    sheetPath = resolveTarget(x.attributes().value(QLatin1String("Target")).toString());
                return true;
            }, why))
            return false;
    }
    // Without relationships, or when the target is not a kept entry, the sheet falls back to
    // xl/worksheets/sheet1.xml.
    if (sheetPath.isEmpty() || !zip.has(sheetPath))
        sheetPath = QStringLiteral("xl/worksheets/sheet1.xml");
    if (!zip.has(sheetPath)) {
        if (why)
            *why = QStringLiteral("Excel文件中没有工作表");
        return false;
    }

    // Shared strings: the text of each <si>, its runs joined, phonetic runs left out.
    QStringList shared;
    if (zip.has(QStringLiteral("xl/sharedStrings.xml"))) {
        QString current;
        bool inSi = false, inT = false;
        // phonetic counts the open rPh elements, so text in t elements inside them adds nothing,
        // even when they are nested.
        int phonetic = 0;
        qint64 bytes = 0;
        QString limitWhy;
        const bool ok = readXml(zip, QStringLiteral("xl/sharedStrings.xml"), [&](QXmlStreamReader &x) {
            if (x.isStartElement()) {
                if (x.name() == QLatin1String("si")) {
                    inSi = true;
                    current.clear();
                } else if (x.name() == QLatin1String("rPh")) {
                    ++phonetic;
                } else if (x.name() == QLatin1String("t")) {
                    inT = true;
                }
            } else if (x.isEndElement()) {
                if (x.name() == QLatin1String("si")) {
                    inSi = false;
                    // bytes estimates memory at two bytes per UTF-16 unit. Both limits are checked
                    // after the string is added, so the read stops on the first string past either
                    // of them.
                    bytes += current.size() * 2;
                    shared << current;
                    if (shared.size() > limits.maxSharedStrings || bytes > limits.maxSharedBytes) {
                        limitWhy = QStringLiteral("Excel文件的共享字符串过多（超过%1个或%2MB）")
                                       .arg(limits.maxSharedStrings)
                                       .arg(limits.maxSharedBytes / (1024 * 1024));
                        return false;
                    }
                } else if (x.name() == QLatin1String("rPh")) {
                    --phonetic;
                } else if (x.name() == QLatin1String("t")) {
                    inT = false;
                }
            } else if (x.isCharacters() && inSi && inT && phonetic == 0) {
                current += x.text();
            }
            return true;
        }, why);
        // A limit hit reports its own message in place of readXml's.
        if (!ok) {
            if (!limitWhy.isEmpty() && why)
                *why = limitWhy;
            return false;
        }
    }

    Styles styles;
    // Without a styles part dateXf stays empty, and every number cell shows as a number.
    if (zip.has(QStringLiteral("xl/styles.xml")) && !readStyles(zip, QStringLiteral("xl/styles.xml"), &styles, why))
        return false;

    // The sheet: cells in document order.
    qint64 row = -1, nextCol = 0, col = 0;
    QString type, value, inlineText;
    int style = 0;
    bool inV = false, inIs = false, inT = false;
    int phonetic = 0;
    QString cellWhy;
    bool sinkStopped = false;
    const bool ok = readXml(zip, sheetPath, [&](QXmlStreamReader &x) {
        if (x.isStartElement()) {
            const auto n = x.name();
            if (n == QLatin1String("c")) {
                const QXmlStreamAttributes attributes = x.attributes();
                const auto ref = attributes.value(QLatin1String("r"));
                // A c with an r takes its column from the letters and its row from the digits,
                // when they parse. For example, <row r="3"> followed by two c elements without r
                // gives row 2, columns 0 and 1.
                col = ref.isEmpty() ? nextCol : columnOf(ref);
                if (!ref.isEmpty()) {
                    const qint64 r = rowOf(ref);
                    if (r >= 0)
                        row = r;
                }
                // A cell before any row element goes to row 0.
                if (row < 0)
                    row = 0;
                // Limits are checked for each cell, and a reference without usable letters (col
                // -1) fails the read.
                if (col < 0 || col >= qint64(limits.maxColumns) || row >= qint64(limits.maxRows)) {
                    cellWhy = QStringLiteral("Excel文件已损坏：单元格位置超出范围（%1）").arg(ref.toString());
                    return false;
                }
                nextCol = col + 1;
                type = attributes.value(QLatin1String("t")).toString();
                // A missing s reads as 0, the first xf.
                style = attributes.value(QLatin1String("s")).toInt();
                // value and inlineText start empty for each cell, so no text carries over from one
                // cell into the next.
                value.clear();
                inlineText.clear();
            } else if (n == QLatin1String("v")) {
                inV = true;
            } else if (n == QLatin1String("row")) {
                const auto r = x.attributes().value(QLatin1String("r"));
                bool okRow = false;
                const qint64 given = r.toLongLong(&okRow);
                // A row r of 0 or a row past maxRows fails the read; a row without r follows the
                // last row, including a row set by a cell reference.
                row = okRow ? given - 1 : row + 1;
                nextCol = 0;
                if (row < 0 || row >= qint64(limits.maxRows)) {
                    cellWhy = QStringLiteral("Excel文件已损坏：行号超出范围（%1）").arg(r.toString());
                    return false;
                }
            } else if (n == QLatin1String("is")) {
                inIs = true;
            } else if (n == QLatin1String("t")) {
                inT = true;
            } else if (n == QLatin1String("rPh")) {
                ++phonetic;
            }
        } else if (x.isCharacters()) {
            if (inV)
                value += x.text();
            else if (inIs && inT && phonetic == 0)
                inlineText += x.text();
        } else if (x.isEndElement()) {
            const auto n = x.name();
            if (n == QLatin1String("v")) {
                inV = false;
            } else if (n == QLatin1String("is")) {
                inIs = false;
            } else if (n == QLatin1String("t")) {
                inT = false;
            } else if (n == QLatin1String("rPh")) {
                --phonetic;
            } else if (n == QLatin1String("c")) {
                QString text;
                const QString number = value.trimmed();
                // A shared-string cell looks its index up in the list read earlier: an empty v
                // gives no text, and an index that does not parse or is out of range fails the
                // read.
                if (type == QLatin1String("s")) {
                    bool okIndex = false;
                    const qint64 i = number.toLongLong(&okIndex);
                    if (!number.isEmpty()) {
                        if (!okIndex || i < 0 || i >= shared.size()) {
                            cellWhy = QStringLiteral("Excel文件已损坏：共享字符串编号%1不存在").arg(number);
                            return false;
                        }
                        text = shared.at(i);
                    }
                } else if (type == QLatin1String("inlineStr")) {
                    text = inlineText;
                } else if (type == QLatin1String("b")) {
                    // Booleans read 1 as TRUE and any other value as FALSE.
                    text = number.isEmpty() ? QString() : number == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
                } else if (type == QLatin1String("str") || type == QLatin1String("e") || type == QLatin1String("d")) {
                    text = value;
                } else if (!number.isEmpty()) {
                    bool okNumber = false;
                    const double d = number.toDouble(&okNumber);
                    if (!okNumber)
                        text = value;
                    else if (style >= 0 && style < styles.dateXf.size() && styles.dateXf.at(style))
                        text = dateText(d, from1904);
                    else
                        text = std::isfinite(d) ? dbv::number(d) : QString::number(d);
                }
                text = text.trimmed();
                // Only non-empty trimmed texts reach the sink; row and col are never negative
                // here, so the unsigned casts keep their values.
                if (!text.isEmpty() && !sink(quint32(row), quint32(col), text)) {
                    sinkStopped = true;
                    return false;
                }
            }
        }
        return true;
    }, why);
    // A cell error replaces readXml's message, and a sink stop clears why, so the caller can tell
    // a stop from a damaged file.
    if (!ok) {
        if (!cellWhy.isEmpty() && why)
            *why = cellWhy;
        else if (sinkStopped && why)
            why->clear();
        return false;
    }
    return true;
}
