// Spreadsheet files: the Excel 2.x (BIFF2) file the lists export, a reader for that same
// format, and the sheet reader the imports use (Excel 97-2003 through FreeXL, then BIFF2).
#pragma once
#include "shell/dbvalues.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVector>
#include <cmath>
#include <functional>

#include <sys/stat.h>

// How a column's values are written.
enum class XlsKind { Text, Integer, Float, Other };

struct XlsColumn {
    QString title;
    bool visible = true;
    XlsKind kind = XlsKind::Text;
};

// Writes BIFF2 records to a device: BOF, FORMATCOUNT and the 22 FORMAT records on begin(),
// cells, then EOF on end().
class XlsWriter {
public:
    explicit XlsWriter(QIODevice *out) : m_out(out) {}
    void begin();
    void label(int row, int col, const QString &text);
    // Holds the low 16 bits of value (70000 is written as 4464).
    void integer(int row, int col, qint64 value);
    void number(int row, int col, double value);
    void end();
    bool failed() const { return m_failed; }

    // The number format texts written after FORMATCOUNT, in order.
    static const QStringList &formats();
    // The GBK bytes of a LABEL's text, cut at a character boundary to at most 255 bytes.
    static QByteArray labelBytes(const QString &text);

private:
    void record(quint16 number, const QByteArray &data);
    QByteArray cellHead(int row, int col) const;
    QIODevice *m_out;
    bool m_failed = false;
};

// Writes a whole sheet: header row 0 with the visible columns' titles at their own column
// index (hidden columns leave their index empty), then rows[r] at row r + 1. A null value
// of a number column leaves its cell empty. Returns false with *error set when the file
// cannot be written.
bool WriteXlsFile(const QString &path, const QList<XlsColumn> &columns,
                  const QList<QVector<QVariant>> &rows, QString *error = nullptr);

// The text of a number cell: an infinite or not-a-number cell reads "inf", "-inf" or "nan",
// never a number, so an import stops on it instead of taking 0.
inline QString XlsNumberText(double v)
{
    return std::isfinite(v) ? dbv::number(v) : QString::number(v);
}

// Value of one cell in a BIFF2 stream: a QString for LABEL, int for INTEGER, double for NUMBER.
struct XlsCell {
    int row = 0;
    int col = 0;
    QVariant value;
};

// Reads the cells of a BIFF2 stream in file order; false when it does not start with a BIFF2
// BOF record, a record runs past the end or the EOF record is missing.
bool ReadBiff2(const QByteArray &data, QList<XlsCell> *cells, QString *error = nullptr);

// True when path (after following links) is a regular file: a pipe, a device, a socket or a
// folder is never opened by a reader, since a pipe blocks its open and a device never ends.
inline bool IsRegularFile(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

// The message of a reading stopped by the operator.
inline const QString kXlsCancelled = QStringLiteral("已取消读取Excel文件");

// The limits of the Excel 97-2003 format: a cell beyond them marks a damaged file.
inline constexpr int kXlsMaxRows = 65536;
inline constexpr int kXlsMaxColumns = 256;
// The limits of a sheet read here, .xlsx included.
inline constexpr int kSheetMaxRows = 1048576;
inline constexpr int kSheetMaxColumns = 16384;

// The first worksheet of an .xls file as trimmed texts, by column and row (both from 0).
// Cells are kept sparsely (only the non-empty ones), so a file that claims a huge sheet costs
// nothing. Excel 97-2003 files are read by the separate reader program qinghe-xlsread (FreeXL
// in a child process with limits on memory and time: a malformed file that crashes or
// exhausts FreeXL ends that process, not the program); the BIFF2 files the lists export are
// read here by our own bounded reader.
class XlsSheet {
public:
    // keepWaiting, when given, is called about ten times a second while the reader program
    // works (a window repaints and reads its cancel button there); returning false stops the
    // reader and open() returns false with the message kXlsCancelled.
    bool open(const QString &path, QString *error = nullptr, const std::function<bool()> &keepWaiting = {});
    int rowCount() const { return m_rows; }
    int columnCount() const { return m_columns; }
    QString cell(int col, int row) const;

    // Adds one cell's text (empty texts are not stored); false when the position is beyond
    // the format's limits.
    bool setCell(int row, int col, const QString &text);
    void clear();
    // Reads a BIFF2 stream (the lists' export format); false with the reason when it is none
    // or is damaged.
    bool readBiff2(const QByteArray &data, QString *why);
    // Parses the reader program's output; false when it is malformed.
    bool readReaderOutput(const QByteArray &out);
    // Where the reader program is: beside the running program, else in $QH_PROGRAM_DIR.
    static QString readerProgram();

private:
    bool openWithReader(const QString &path, QString *why, const std::function<bool()> &keepWaiting, bool *cancelled);
    bool openBiff2(const QString &path, QString *why);
    QHash<quint64, QString> m_cells; // row << 16 | col
    int m_rows = 0;
    int m_columns = 0;
};

