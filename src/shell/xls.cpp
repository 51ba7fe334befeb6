// Spreadsheet files: BIFF2 writer and reader, and the sheet reader of the imports.
#include "shell/xls.h"

#include "shell/dbvalues.h"

#include <cmath>
#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QtEndian>

#include <freexl.h>

namespace {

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

quint16 getU16(const QByteArray &b, qsizetype at)
{
    return qFromLittleEndian<quint16>(b.constData() + at);
}

// Length of the GBK character starting at bytes[i].
int gbkCharLength(const QByteArray &bytes, qsizetype i)
{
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

QByteArray XlsWriter::cellHead(int row, int col) const
{
    QByteArray d;
    putU16(d, quint16(row));
    putU16(d, quint16(col));
    d.append(3, '\0');  // cell attributes
    return d;
}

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
        const QByteArray text = f.toLatin1();
        QByteArray d;
        d.append(char(text.size()));
        d.append(text);
        record(RecFormat, d);
    }
}

void XlsWriter::label(int row, int col, const QString &text)
{
    const QByteArray bytes = labelBytes(text);
    QByteArray d = cellHead(row, col);
    d.append(char(bytes.size()));
    d.append(bytes);
    record(RecLabel, d);
}

void XlsWriter::integer(int row, int col, qint64 value)
{
    QByteArray d = cellHead(row, col);
    putU16(d, quint16(value & 0xFFFF));
    record(RecInteger, d);
}

void XlsWriter::number(int row, int col, double value)
{
    QByteArray d = cellHead(row, col);
    char raw[8];
    qToLittleEndian(value, raw);
    d.append(raw, 8);
    record(RecNumber, d);
}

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
        for (int c = 0; c < columns.size() && c < row.size(); ++c) {
            if (!columns[c].visible)
                continue;
            const QVariant &v = row[c];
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
    if (w.failed() || file.error() != QFileDevice::NoError) {
        if (error)
            *error = QStringLiteral("无法写入文件 %1：%2").arg(path, file.errorString());
        return false;
    }
    return true;
}

namespace {
// The text of a number cell. An infinite or not-a-number cell reads "inf", "-inf" or "nan",
// never a number, so an import stops on it instead of taking 0.
QString cellNumber(double v)
{
    return std::isfinite(v) ? dbv::number(v) : QString::number(v);
}
} // namespace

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
        if (body + length > data.size())
            return fail(QStringLiteral("Excel文件已损坏"));
        if (number == RecEof)
            return true;
        if ((number == RecLabel || number == RecInteger || number == RecNumber) && length >= 7) {
            XlsCell cell;
            cell.row = getU16(data, body);
            cell.col = getU16(data, body + 2);
            if (number == RecLabel && length >= 8) {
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
    // A stream cut off before EOF still gives the cells read so far.
    return true;
}

QString XlsSheet::cell(int col, int row) const
{
    if (row < 0 || row >= m_cells.size())
        return {};
    const QStringList &r = m_cells[row];
    return col >= 0 && col < r.size() ? r[col] : QString();
}

bool XlsSheet::open(const QString &path, QString *error)
{
    m_cells.clear();
    m_columns = 0;
    if (!QFile::exists(path)) {
        if (error)
            *error = QStringLiteral("文件不存在：%1").arg(path);
        return false;
    }
    if (openFreeXl(path) || openBiff2(path))
        return true;
    if (error)
        *error = QStringLiteral("不是可读取的Excel文件：%1").arg(path);
    return false;
}

bool XlsSheet::openFreeXl(const QString &path)
{
    const void *handle = nullptr;
    const QByteArray local = QFile::encodeName(path);
    if (freexl_open(local.constData(), &handle) != FREEXL_OK) {
        if (handle)
            freexl_close(handle);
        return false;
    }
    unsigned int rows = 0;
    unsigned short cols = 0;
    bool ok = freexl_select_active_worksheet(handle, 0) == FREEXL_OK
        && freexl_worksheet_dimensions(handle, &rows, &cols) == FREEXL_OK;
    if (ok) {
        m_columns = cols;
        m_cells.resize(int(rows));
        for (unsigned int r = 0; r < rows; ++r) {
            QStringList line;
            line.reserve(cols);
            for (unsigned short c = 0; c < cols; ++c) {
                FreeXL_CellValue v;
                QString text;
                if (freexl_get_cell_value(handle, r, c, &v) == FREEXL_OK) {
                    switch (v.type) {
                    case FREEXL_CELL_INT:
                        text = QString::number(v.value.int_value);
                        break;
                    case FREEXL_CELL_DOUBLE:
                        text = cellNumber(v.value.double_value);
                        break;
                    case FREEXL_CELL_TEXT:
                    case FREEXL_CELL_SST_TEXT:
                    case FREEXL_CELL_DATE:
                    case FREEXL_CELL_DATETIME:
                    case FREEXL_CELL_TIME:
                        text = QString::fromUtf8(v.value.text_value);
                        break;
                    default:
                        break;
                    }
                }
                line << text.trimmed();
            }
            m_cells[int(r)] = line;
        }
    }
    freexl_close(handle);
    if (!ok) {
        m_cells.clear();
        m_columns = 0;
    }
    return ok;
}

bool XlsSheet::openBiff2(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QList<XlsCell> cells;
    if (!ReadBiff2(file.readAll(), &cells))
        return false;
    int rows = 0;
    for (const XlsCell &c : cells) {
        rows = std::max(rows, c.row + 1);
        m_columns = std::max(m_columns, c.col + 1);
    }
    m_cells.resize(rows);
    for (QStringList &line : m_cells)
        for (int c = 0; c < m_columns; ++c)
            line << QString();
    for (const XlsCell &c : cells) {
        QString text;
        if (c.value.typeId() == QMetaType::Double)
            text = cellNumber(c.value.toDouble());
        else
            text = c.value.toString();
        m_cells[c.row][c.col] = text.trimmed();
    }
    return true;
}
