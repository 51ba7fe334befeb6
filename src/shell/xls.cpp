// Spreadsheet files: BIFF2 writer and reader, and the sheet reader of the imports.
#include "shell/xls.h"

#include "shell/dbvalues.h"
#include "shell/xlsx.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QtEndian>


namespace {

// Record numbers of the BIFF2 stream; every record starts with its number and data length as two
// little-endian 16-bit words, and ReadBiff2 compares the first record with RecBof and stops at
// RecEof.
enum : quint16 {
    RecInteger = 0x0002,
    RecNumber = 0x0003,
    RecLabel = 0x0004,
    RecBof = 0x0009,
    RecEof = 0x000A,
    RecFormat = 0x001E,
    RecFormatCount = 0x001F,
};

void putU16(QByteArray &b, quint16 v)
{
    char raw[2];
    qToLittleEndian(v, raw);
    b.append(raw, 2);
}

// Reads a little-endian 16-bit value at byte at; ReadBiff2 checks that the two bytes lie inside
// the data before each call.
quint16 getU16(const QByteArray &b, qsizetype at)
{
    return qFromLittleEndian<quint16>(b.constData() + at);
}

// Length of the GBK character starting at bytes[i].
int gbkCharLength(const QByteArray &bytes, qsizetype i)
{
    // A lead byte of 0x81 or more with a byte after it starts a multi-byte character. A second
    // byte from 0x30 to 0x39 with three bytes available gives the four-byte form, and a second
    // byte of 0x40 or more gives two. Anything else, including a lead byte at the very end, counts
    // as one byte, so the scan always advances.
    const auto b = static_cast<unsigned char>(bytes.at(i));
    if (b >= 0x81 && i + 1 < bytes.size()) {
        const auto t = static_cast<unsigned char>(bytes.at(i + 1));
        if (t >= 0x30 && t <= 0x39 && i + 3 < bytes.size())
            return 4;  // GB18030 four-byte form, should the encoder produce one
        if (t >= 0x40)
            return 2;
    }
    return 1;
}

} // namespace

// A function-local static, built once on the first call and shared by every writer.
const QStringList &XlsWriter::formats()
{
    static const QStringList list = {
        QStringLiteral("General"),
        QStringLiteral("0"),
        QStringLiteral("0.00"),
        QStringLiteral("#,##0"),
        QStringLiteral("#,##0.00"),
        QStringLiteral("/\"$/\"#,##0_);//(/\"$/\"#,##0//)"),
        QStringLiteral("/\"$/\"#,##0_);[Red]//(/\"$/\"#,##0//)"),
        QStringLiteral("/\"$/\"#,##0.00_);//(/\"$/\"#,##0.00//)"),
        QStringLiteral("/\"$/\"#,##0.00_);[Red]//(/\"$/\"#,##0.00//)"),
        QStringLiteral("0%"),
        QStringLiteral("0.00%"),
        QStringLiteral("0.00E+00"),
        QStringLiteral("m/d/yy"),
        QStringLiteral("d//-mmm//-yy"),
        QStringLiteral("d//-mmm"),
        QStringLiteral("mmm//-yy"),
        QStringLiteral("h:mm// AM/PM"),
        QStringLiteral("h:mm:ss// AM/PM"),
        QStringLiteral("h:mm"),
        QStringLiteral("h:mm:ss"),
        QStringLiteral("m/d/yy// h:mm"),
        QStringLiteral("yyyy-mm-dd hh:mm:ss"),
    };
    return list;
}

// Text of up to 255 GBK bytes is returned whole; a longer text is cut after the last whole
// character that still fits, since a LABEL stores its length in one byte. For 200 two-byte
// characters (400 bytes) the scan stops at cut 254, where the next character would end at 256, and
// the label keeps 127 characters.
QByteArray XlsWriter::labelBytes(const QString &text)
{
    QStringEncoder enc("GBK");
    QByteArray bytes = enc.encode(text);
    if (bytes.size() <= 255)
        return bytes;
    qsizetype cut = 0;
    while (cut < bytes.size()) {
        const int len = gbkCharLength(bytes, cut);
        if (cut + len > 255)
            break;
        cut += len;
    }
    bytes.truncate(cut);
    return bytes;
}

// Each record is its number, its data length and the data. The length is written as 16 bits, which
// holds every record built here, since a LABEL is at most 263 bytes. A short write sets m_failed,
// which stays set while later records are still attempted, so WriteXlsFile checks it once after
// end().
void XlsWriter::record(quint16 number, const QByteArray &data)
{
    QByteArray rec;
    rec.reserve(4 + data.size());
    putU16(rec, number);
    putU16(rec, quint16(data.size()));
    rec.append(data);
    if (m_out->write(rec) != rec.size())
        m_failed = true;
}

// Row, column and three zero attribute bytes make the 7-byte head of every cell record, which is
// why ReadBiff2 finds a cell's value at offset 7 of its body.
QByteArray XlsWriter::cellHead(int row, int col) const
{
    QByteArray d;
    putU16(d, quint16(row));
    putU16(d, quint16(col));
    d.append(3, '\0');  // cell attributes
    return d;
}

// Goes before any cell, since ReadBiff2 refuses a stream whose first record is not BOF; the BOF is
// followed by FORMATCOUNT and one FORMAT record per formats() entry.
void XlsWriter::begin()
{
    QByteArray bof;
    putU16(bof, 5);
    putU16(bof, 16);  // worksheet
    record(RecBof, bof);
    QByteArray count;
    putU16(count, 21);
    record(RecFormatCount, count);
    for (const QString &f : formats()) {
        // Each FORMAT body is one length byte and the Latin-1 text; every format text here is
        // ASCII and shorter than 256 bytes, so its length fits that byte.
        const QByteArray text = f.toLatin1();
        QByteArray d;
        d.append(char(text.size()));
        d.append(text);
        record(RecFormat, d);
    }
}

// A LABEL body is the cell head, one length byte and the GBK text; labelBytes keeps the length
// within that byte.
void XlsWriter::label(int row, int col, const QString &text)
{
    const QByteArray bytes = labelBytes(text);
    QByteArray d = cellHead(row, col);
    d.append(char(bytes.size()));
    d.append(bytes);
    record(RecLabel, d);
}

// The 9-byte body (head plus a 16-bit value) is the minimum ReadBiff2 accepts for an INTEGER, and
// it reads the value back unsigned, so -1 is written as 0xFFFF and returns as 65535.
void XlsWriter::integer(int row, int col, qint64 value)
{
    QByteArray d = cellHead(row, col);
    putU16(d, quint16(value & 0xFFFF));
    record(RecInteger, d);
}

// The double follows the head as 8 little-endian bytes, 15 bytes in all, the length ReadBiff2
// requires for a NUMBER.
void XlsWriter::number(int row, int col, double value)
{
    QByteArray d = cellHead(row, col);
    char raw[8];
    qToLittleEndian(value, raw);
    d.append(raw, 8);
    record(RecNumber, d);
}

// EOF carries no data; ReadBiff2 treats a stream without it as incomplete, so a file written
// without end() does not read back.
void XlsWriter::end()
{
    record(RecEof, {});
}

bool WriteXlsFile(const QString &path, const QList<XlsColumn> &columns,
                  const QList<QVector<QVariant>> &rows, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (error)
            *error = QStringLiteral("无法写入文件 %1：%2").arg(path, file.errorString());
        return false;
    }
    XlsWriter w(&file);
    w.begin();
    for (int c = 0; c < columns.size(); ++c)
        if (columns[c].visible)
            w.label(0, c, columns[c].title);
    for (int r = 0; r < rows.size(); ++r) {
        const QVector<QVariant> &row = rows[r];
        // Cells beyond the shorter of the column list and the row are skipped: a short row leaves
        // its trailing cells empty, and values past the last column have nowhere to go.
        for (int c = 0; c < columns.size() && c < row.size(); ++c) {
            if (!columns[c].visible)
                continue;
            const QVariant &v = row[c];
            // Text and Other columns write a LABEL for every cell, null values included, whereas
            // Integer and Float columns skip nulls.
            switch (columns[c].kind) {
            case XlsKind::Integer:
                if (!v.isNull())
                    w.integer(r + 1, c, v.toLongLong());
                break;
            case XlsKind::Float:
                if (!v.isNull())
                    w.number(r + 1, c, v.toDouble());
                break;
            case XlsKind::Text:
            case XlsKind::Other:
                w.label(r + 1, c, dbv::text(v));
                break;
            }
        }
    }
    w.end();
    file.close();
    // Checked after close(), since buffered data may reach the file only then; a short write seen
    // by the writer or an error of the file both make the call fail with the device's message.
    if (w.failed() || file.error() != QFileDevice::NoError) {
        if (error)
            *error = QStringLiteral("无法写入文件 %1：%2").arg(path, file.errorString());
        return false;
    }
    return true;
}

namespace {
} // namespace

// A stream needs at least 8 bytes and must open with a BOF record of 4 or more data bytes. Records
// are then walked by their length fields, so records of other kinds, FORMAT and FORMATCOUNT among
// them, are skipped unread.
bool ReadBiff2(const QByteArray &data, QList<XlsCell> *cells, QString *error)
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (data.size() < 8 || getU16(data, 0) != RecBof || getU16(data, 2) < 4)
        return fail(QStringLiteral("不是可读取的Excel文件"));
    QStringDecoder dec("GBK");
    qsizetype at = 0;
    while (at + 4 <= data.size()) {
        const quint16 number = getU16(data, at);
        const quint16 length = getU16(data, at + 2);
        const qsizetype body = at + 4;
        // A record that claims more bytes than remain marks the stream damaged instead of being
        // read short.
        if (body + length > data.size())
            return fail(QStringLiteral("Excel文件已损坏"));
        // EOF ends the read at once: the cells found so far are kept, and anything after it is
        // ignored.
        if (number == RecEof)
            return true;
        // A cell record shorter than its 7-byte head is passed over like an unknown record; one
        // with a head but too short for its value fails below.
        if ((number == RecLabel || number == RecInteger || number == RecNumber) && length >= 7) {
            XlsCell cell;
            cell.row = getU16(data, body);
            cell.col = getU16(data, body + 2);
            if (number == RecLabel && length >= 8) {
                // The label's length byte at offset 7 must leave the text inside the record: for a
                // record length of 20, n may be at most 12.
                const int n = static_cast<unsigned char>(data.at(body + 7));
                if (8 + n > length)
                    return fail(QStringLiteral("Excel文件已损坏"));
                cell.value = QString(dec.decode(data.mid(body + 8, n)));
            } else if (number == RecInteger && length >= 9) {
                cell.value = int(getU16(data, body + 7));
            } else if (number == RecNumber && length >= 15) {
                cell.value = qFromLittleEndian<double>(data.constData() + body + 7);
            } else {
                return fail(QStringLiteral("Excel文件已损坏"));
            }
            cells->append(cell);
        }
        at = body + length;
    }
    // A stream cut off before its EOF record is damaged: what it lost is unknown.
    return fail(QStringLiteral("Excel文件不完整（没有结束标记）"));
}

// Takes the column first, unlike setCell. Positions outside the sheet limits and cells never
// stored both return an empty string. The key puts the row above bit 16 and the column below it,
// which stays unique because columns stay under 16384: row 2, column 3 is key 0x20003.
QString XlsSheet::cell(int col, int row) const
{
    if (row < 0 || row >= kSheetMaxRows || col < 0 || col >= kSheetMaxColumns)
        return {};
    return m_cells.value(quint64(row) << 16 | quint64(col));
}

// Text is trimmed before it is stored. An empty result returns true without storing anything or
// growing rowCount and columnCount, and it does not remove an earlier text at that position. A
// second non-empty text at a stored position replaces the first.
bool XlsSheet::setCell(int row, int col, const QString &text)
{
    if (row < 0 || row >= kSheetMaxRows || col < 0 || col >= kSheetMaxColumns)
        return false;
    const QString t = text.trimmed();
    if (t.isEmpty())
        return true;
    m_cells.insert(quint64(row) << 16 | quint64(col), t);
    m_rows = std::max(m_rows, row + 1);
    m_columns = std::max(m_columns, col + 1);
    return true;
}

void XlsSheet::clear()
{
    m_cells.clear();
    m_rows = 0;
    m_columns = 0;
}

// clear() runs first and again after each failed reader, so a failed open leaves an empty sheet
// even when the reader program or the BIFF2 read stored cells before failing. The reader program
// is tried first, and the file is read as BIFF2 only when the reader fails without a cancel. The
// message gives the reader's reason ahead of the BIFF2 one.
bool XlsSheet::open(const QString &path, QString *error, const std::function<bool()> &keepWaiting)
{
    clear();
    if (!QFile::exists(path)) {
        if (error)
            *error = QStringLiteral("文件不存在：%1").arg(path);
        return false;
    }
    if (!IsRegularFile(path)) {
        if (error)
            *error = QStringLiteral("不是可读取的Excel文件：%1\n详细信息：不是普通文件（文件夹、管道或设备）").arg(path);
        return false;
    }
    QString why;
    bool cancelled = false;
    if (openWithReader(path, &why, keepWaiting, &cancelled))
        return true;
    clear();
    if (cancelled) {
        if (error)
            *error = kXlsCancelled;
        return false;
    }
    QString biffWhy;
    if (openBiff2(path, &biffWhy))
        return true;
    clear();
    if (error) {
        *error = QStringLiteral("不是可读取的Excel文件：%1").arg(path);
        const QString detail = why.isEmpty() ? biffWhy : why;
        if (!detail.isEmpty())
            *error += QStringLiteral("\n详细信息：") + detail;
    }
    return false;
}

// When neither place holds an executable, the path beside the program is still returned, so
// openWithReader's message names the first place looked in.
QString XlsSheet::readerProgram()
{
    const QString name = QStringLiteral("qinghe-xlsread");
    const QString beside = QCoreApplication::applicationDirPath() + QLatin1Char('/') + name;
    if (QFileInfo(beside).isExecutable())
        return beside;
    const QString dir = qEnvironmentVariable("QH_PROGRAM_DIR");
    if (!dir.isEmpty() && QFileInfo(dir + QLatin1Char('/') + name).isExecutable())
        return dir + QLatin1Char('/') + name;
    return beside;
}

// Runs the reader program on path, collects its standard output and parses it into this sheet.
// *cancelled is set only when keepWaiting returns false, and open() uses it to skip the BIFF2
// fallback.
bool XlsSheet::openWithReader(const QString &path, QString *why, const std::function<bool()> &keepWaiting, bool *cancelled)
{
    const QString program = readerProgram();
    if (!QFileInfo(program).isExecutable()) {
        *why = QStringLiteral("找不到读取程序 %1").arg(program);
        return false;
    }
    QProcess reader;
    reader.setProgram(program);
    reader.setArguments({path});
    reader.setProcessChannelMode(QProcess::SeparateChannels);
    reader.start(QIODevice::ReadOnly);
    if (!reader.waitForStarted(5000)) {
        *why = reader.errorString();
        return false;
    }
    // Collect the output as it comes, within a time and size limit: an .xlsx is streamed and
    // may take its time (a million rows, about half a minute; the operator can cancel), an
    // Excel 97-2003 file still running after 30 s has made FreeXL loop.
    QFile head(path);
    // The wall-time limit follows the file's first bytes, as the reader program's own processor
    // limit does: a zip-looking file gets 180 s, anything else 30 s.
    const bool workbook = head.open(QIODevice::ReadOnly) && LooksLikeZip(head.read(4));
    head.close();
    const qint64 timeLimitMs = workbook ? 180000 : 30000;
    QByteArray out, errors;
    constexpr qint64 kMaxOutput = 256LL * 1024 * 1024;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        // The window is asked first: a cancel pressed at once stops even the shortest read.
        if (keepWaiting && !keepWaiting()) {
            reader.kill();
            reader.waitForFinished(5000);
            *cancelled = true;
            return false;
        }
        // A finished process ends the loop before the next wait; waitForReadyRead's 100 ms wait
        // sets the pace of about ten keepWaiting calls a second.
        if (reader.state() == QProcess::NotRunning)
            break;
        reader.waitForReadyRead(100);
        out += reader.readAllStandardOutput();
        // The reason of a refusal is kept (a few lines at most); more is noise.
        errors += reader.readAllStandardError().left(4096 - errors.size());
        // Output beyond 256 MB or a run past the time limit kills the reader, and its partial
        // output is dropped unparsed.
        if (out.size() > kMaxOutput || clock.elapsed() > timeLimitMs) {
            reader.kill();
            reader.waitForFinished(5000);
            *why = QStringLiteral("读取程序超出时间或大小限制");
            return false;
        }
    }
    // Output written between the last read in the loop and the process's end is collected here,
    // before it is parsed.
    out += reader.readAllStandardOutput();
    if (reader.exitStatus() != QProcess::NormalExit) {
        // Killed by its memory or processor limit, or a crash of FreeXL on a damaged file.
        *why = QStringLiteral("读取程序异常结束（文件已损坏，或超出读取程序的内存或时间限制）");
        return false;
    }
    // A non-zero exit carries the reader's own reason on standard error, read as UTF-8; when
    // nothing was said, the exit code is shown instead.
    if (reader.exitCode() != 0) {
        *why = QString::fromUtf8(errors + reader.readAllStandardError()).trimmed();
        if (why->isEmpty())
            *why = QStringLiteral("读取程序没有说明原因（退出码%1）").arg(reader.exitCode());
        return false;
    }
    if (!readReaderOutput(out)) {
        *why = QStringLiteral("读取程序的输出不完整");
        return false;
    }
    return true;
}

// Each cell is row, column and length as little-endian 32-bit words, followed by that many bytes
// of UTF-8. The row 0xFFFFFFFF ends the stream and must be its last four bytes, so trailing bytes
// or a missing end make the output malformed. Cells parsed before a failure stay in the sheet
// until open() clears it.
bool XlsSheet::readReaderOutput(const QByteArray &out)
{
    qsizetype at = 0;
    const auto u32 = [&](quint32 *v) {
        if (at + 4 > out.size())
            return false;
        *v = qFromLittleEndian<quint32>(out.constData() + at);
        at += 4;
        return true;
    };
    for (;;) {
        quint32 row = 0, col = 0, len = 0;
        if (!u32(&row))
            return false;
        if (row == 0xFFFFFFFFu)
            return at == out.size();
        // The length is compared with the bytes left before any text is taken, so a length larger
        // than the rest of the output fails instead of reading past it.
        if (!u32(&col) || !u32(&len) || len > quint32(out.size() - at))
            return false;
        // Row and column are clamped to the sheet limits before the int cast, so a huge value
        // cannot turn negative. The clamped value equals the limit, which setCell rejects: row
        // 3000000 becomes 1048576 and fails the parse.
        if (!setCell(int(std::min<quint32>(row, kSheetMaxRows)), int(std::min<quint32>(col, kSheetMaxColumns)),
                     QString::fromUtf8(out.constData() + at, qsizetype(len))))
            return false;
        at += len;
    }
}

bool XlsSheet::openBiff2(const QString &path, QString *why)
{
    QFile file(path);
    if (!IsRegularFile(path) || !file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        *why = file.errorString();
        return false;
    }
    // A BIFF2 sheet holds at most 16384 x 256 cells of 255 bytes: a larger file is not one. The
    // read is bounded by what is read, not by what size() says (0 for many special files).
    constexpr qint64 kMaxBiff2 = 64LL * 1024 * 1024;
    // Reading one byte past the limit tells a file of exactly 64 MB from a larger one.
    const QByteArray data = file.read(kMaxBiff2 + 1);
    if (data.size() > kMaxBiff2) {
        *why = QStringLiteral("文件过大");
        return false;
    }
    return readBiff2(data, why);
}

// Cells are collected in full first, so a stream that fails ReadBiff2 stores nothing here. A
// stream that reads stores its cells in file order, and a later cell at the same position replaces
// an earlier one.
bool XlsSheet::readBiff2(const QByteArray &data, QString *why)
{
    QList<XlsCell> cells;
    if (!ReadBiff2(data, &cells, why))
        return false;
    for (const XlsCell &c : cells) {
        // Numbers go through XlsNumberText, so a non-finite NUMBER shows as inf or nan text; label
        // strings and INTEGER values go through toString, so 65535 becomes "65535".
        const QString text = c.value.typeId() == QMetaType::Double ? XlsNumberText(c.value.toDouble()) : c.value.toString();
        // BIFF2 rows stay below kSheetMaxRows, so only a column of 16384 or more fails here, for
        // example column index 20000 in a damaged file.
        if (!setCell(c.row, c.col, text)) {
            if (why)
                *why = QStringLiteral("Excel文件已损坏：单元格位置超出范围（第%1行第%2列）").arg(c.row + 1).arg(c.col + 1);
            return false;
        }
    }
    return true;
}
