// The BIFF2 reader (the lists' export format, read inside the program) on arbitrary bytes.
#include "shell/xls.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    XlsSheet sheet;
    QString why;
    if (sheet.readBiff2(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)), &why)) {
        // Whatever was read stays inside the format's limits.
        if (sheet.rowCount() > kXlsMaxRows || sheet.columnCount() > kXlsMaxColumns)
            __builtin_trap();
        for (int r = 0; r < std::min(sheet.rowCount(), 50); ++r)
            for (int c = 0; c < std::min(sheet.columnCount(), 20); ++c)
                (void)sheet.cell(c, r);
    }
    return 0;
}
