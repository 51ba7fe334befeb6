// The .xlsx reader (zip container and sheet XML) on arbitrary bytes: it never crashes, never
// hands out a cell beyond the format's limits, and a refusal always says why.
#include "shell/xlsx.h"

#include <QBuffer>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    XlsxLimits limits;
    limits.maxUncompressed = 64LL * 1024 * 1024; // keeps each run short
    QString why;
    const bool read = ReadXlsx(&buffer, [&](quint32 row, quint32 col, const QString &text) {
        if (row >= limits.maxRows || col >= limits.maxColumns || text.isEmpty())
            __builtin_trap();
        return true;
    }, &why, limits);
    if (!read && why.isEmpty())
        __builtin_trap();
    return 0;
}
