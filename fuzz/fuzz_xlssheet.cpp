// The whole sheet reader as the imports use it: the Excel 97-2003 reader program (FreeXL in a
// child process) and then the BIFF2 reader, on arbitrary files. A crash of FreeXL must end
// the child only; this process must never crash or hang.
#include "shell/xls.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("input.xls"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    XlsSheet sheet;
    QString error;
    if (sheet.open(path, &error)) {
        if (sheet.rowCount() > kSheetMaxRows || sheet.columnCount() > kSheetMaxColumns)
            __builtin_trap();
    } else if (error.isEmpty()) {
        __builtin_trap(); // a refusal always says why
    }
    return 0;
}
