// Reading the first worksheet of an .xlsx file (Office Open XML: a zip of XML parts) as cell
// texts, streamed: the zip entries are inflated in pieces and their XML read as it comes, so a
// sheet of a million rows never sits whole in memory. Runs inside the reader program
// qinghe-xlsread, under the same limits as the Excel 97-2003 reader.
#pragma once
#include <QByteArray>
#include <QString>
#include <functional>

class QIODevice;

struct XlsxLimits {
    qint64 maxUncompressed = 1024LL * 1024 * 1024; // all entries read, inflated
    qint64 maxRatio = 200;                          // inflated bytes per compressed byte
    qint64 maxSharedStrings = 2'000'000;
    qint64 maxSharedBytes = 256LL * 1024 * 1024;    // UTF-16 bytes of all shared strings
    quint32 maxRows = 1'048'576;                    // the format's own limits
    quint32 maxColumns = 16'384;
};

// True when the bytes start like a zip file ("PK\3\4").
bool LooksLikeZip(const QByteArray &head);

// Receives one non-empty cell (row and column from 0, the text trimmed); returning false stops
// the reading (ReadXlsx then returns false with *why empty).
using XlsxCellSink = std::function<bool(quint32 row, quint32 col, const QString &text)>;

// Reads the first worksheet of the workbook in file (a seekable device, open for reading) and
// hands every non-empty cell to sink in document order. Numbers read as the general number
// format writes them, dates (a number whose cell format is a date format) as yyyy-MM-dd (with
// hh:mm:ss when they carry a time), booleans as TRUE/FALSE, errors as their text (#N/A), shared
// and inline strings as they are. Returns false with the reason in *why when the file is not a
// readable workbook: not a zip, no worksheet, a damaged or truncated entry, an encrypted entry,
// XML with a DOCTYPE or entities, a zip that inflates beyond the limits, too many shared
// strings, a cell beyond the format's limits. Entries named with an absolute or parent path
// are never read.
bool ReadXlsx(QIODevice *file, const XlsxCellSink &sink, QString *why, const XlsxLimits &limits = {});
