// qinghe-xlsread <file>: the reader program of spreadsheet files. Reads the first worksheet of
// an Excel 97-2003 file through FreeXL, or of an .xlsx workbook through our streamed zip and XML
// reader (the file's first bytes decide, not its name), and writes every non-empty cell to
// standard output as
//   row (u32) column (u32) length (u32) UTF-8 text
// little-endian, ended by a row of 0xFFFFFFFF. Exit code 0 when read, 2 when the file is not
// readable. It runs as a child of the program with limits on memory and processor time, so a
// malformed file that crashes FreeXL or makes it allocate without end ends this process only.
#include "shell/dbvalues.h"
#include "shell/xls.h"
#include "shell/xlsx.h"

#include <QCoreApplication>
#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <cstdio>

#include <freexl.h>
#include <sys/resource.h>

namespace {

// Processor seconds the reader may use: an Excel 97-2003 file is read whole by FreeXL in a
// second or two, so 20 s means a file that makes it loop; an .xlsx is streamed and its work is
// bounded by the inflated size the reader allows (1 GB), about two minutes at the most.
void limitResources(rlim_t cpuSeconds)
{
    rlimit memory{};
    memory.rlim_cur = memory.rlim_max = rlim_t(1024) * 1024 * 1024;
    setrlimit(RLIMIT_AS, &memory);
    rlimit cpu{};
    cpu.rlim_cur = cpu.rlim_max = cpuSeconds;
    setrlimit(RLIMIT_CPU, &cpu);
    rlimit core{};
    setrlimit(RLIMIT_CORE, &core);
}

// Why FreeXL refused the file, in the operator's words (the program shows it as the details).
const char *reason(int code)
{
    switch (code) {
    case FREEXL_FILE_NOT_FOUND:
        return "文件不存在或不能打开";
    case FREEXL_INSUFFICIENT_MEMORY:
        return "文件太大：读取程序的内存不够（上限1GB），请把表格拆成几个文件再导入";
    case FREEXL_INVALID_CFBF_HEADER:
    case FREEXL_CFBF_INVALID_SIGNATURE:
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
        return "不是Excel 97-2003格式的文件";
    case FREEXL_INVALID_CHARACTER:
        return "文件中有无法转换的文字";
    default:
        return nullptr;
    }
}

int refuse(int code, const char *what)
{
    const char *why = reason(code);
    std::fprintf(stderr, "%s（FreeXL %s，错误码%d）\n", why ? why : "Excel文件已损坏或格式不受支持", what, code);
    return 2;
}

// The cells written out in the reader's format, a megabyte at a time.
class CellOut {
public:
    explicit CellOut(QIODevice *out) : m_out(out) {}
    void cell(quint32 row, quint32 col, const QString &text)
    {
        const QByteArray bytes = text.toUtf8();
        put(row);
        put(col);
        put(quint32(bytes.size()));
        m_buf += bytes;
        if (m_buf.size() > 1 << 20) {
            m_out->write(m_buf);
            m_buf.clear();
        }
    }
    void end()
    {
        put(0xFFFFFFFFu);
        m_out->write(m_buf);
        m_buf.clear();
    }

private:
    void put(quint32 v)
    {
        char raw[4];
        qToLittleEndian(v, raw);
        m_buf.append(raw, 4);
    }
    QIODevice *m_out;
    QByteArray m_buf;
};

int readSheet(const QString &path, QIODevice *out)
{
    const void *handle = nullptr;
    const QByteArray local = QFile::encodeName(path);
    if (const int rc = freexl_open(local.constData(), &handle); rc != FREEXL_OK) {
        if (handle)
            freexl_close(handle);
        return refuse(rc, "open");
    }
    unsigned int rows = 0;
    unsigned short cols = 0;
    int rc = freexl_select_active_worksheet(handle, 0);
    if (rc == FREEXL_OK)
        rc = freexl_worksheet_dimensions(handle, &rows, &cols);
    if (rc != FREEXL_OK) {
        freexl_close(handle);
        return refuse(rc, "worksheet");
    }
    if (rows > unsigned(kXlsMaxRows) || cols > unsigned(kXlsMaxColumns)) {
        freexl_close(handle);
        std::fputs("工作表的行数或列数超出Excel 97-2003格式的范围\n", stderr);
        return 2;
    }
    CellOut cells(out);
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < cols; ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(handle, r, c, &v) != FREEXL_OK)
                continue;
            QString text;
            switch (v.type) {
            case FREEXL_CELL_INT:
                text = QString::number(v.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                text = XlsNumberText(v.value.double_value);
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
            text = text.trimmed();
            if (!text.isEmpty())
                cells.cell(r, c, text);
        }
    }
    freexl_close(handle);
    cells.end();
    return 0;
}

// An .xlsx workbook: cells written as they are read, in pieces.
int readWorkbook(const QString &path, QIODevice *out)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fputs("文件不能打开\n", stderr);
        return 2;
    }
    CellOut cells(out);
    QString why;
    const bool read = ReadXlsx(&file, [&](quint32 row, quint32 col, const QString &text) {
        cells.cell(row, col, text);
        return true;
    }, &why);
    if (!read) {
        std::fprintf(stderr, "%s\n", qPrintable(why.isEmpty() ? QStringLiteral("Excel文件不能读取") : why));
        return 2;
    }
    cells.end();
    return 0;
}

bool isWorkbook(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && LooksLikeZip(file.read(4));
}

} // namespace

int main(int argc, char *argv[])
{
    // Only a regular file is read: a pipe or a device would block the open or never end.
    const bool regular = argc == 2 && IsRegularFile(QString::fromLocal8Bit(argv[1]));
    const bool workbook = regular && isWorkbook(QString::fromLocal8Bit(argv[1]));
    limitResources(workbook ? 150 : 20);
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        std::fputs("usage: qinghe-xlsread <file>\n", stderr);
        return 2;
    }
    if (!regular) {
        std::fputs("不是普通文件\n", stderr);
        return 2;
    }
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly))
        return 2;
    return workbook ? readWorkbook(args.at(1), &out) : readSheet(args.at(1), &out);
}
