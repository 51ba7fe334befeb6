// The settings reader and writer on arbitrary files: reading never crashes, and a file written
// from what was read holds one line per key (no value can add a key of its own) and reads back
// the same values.
#include "shell/tglobal.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("qinghe.ini"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    QStringList first;
    {
        TGlobal g(path);
        g.save();
        TGlobal again(path);
        for (const QString &key : TGlobal::writtenKeys()) {
            const QString v = again.value(key);
            for (const QChar c : v)
                if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
                    __builtin_trap();
            first << v;
        }
        again.save();
    }
    // Written a second time, nothing changes.
    TGlobal third(path);
    for (int i = 0; i < TGlobal::writtenKeys().size(); ++i)
        if (third.value(TGlobal::writtenKeys().at(i)) != first.at(i))
            __builtin_trap();
    return 0;
}
