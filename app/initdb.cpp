// Creates the delivered database dat/kqtdemo.mdb in a program folder when it is missing.
// Never overwrites an existing file. Used by the build and the set-up script.
#include "shell/tglobal.h"
#include "store/schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: qinghe-initdb <program folder>\n");
        return 2;
    }
    const QString dir = QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + QLatin1Char('/');
    const QString file = dir + QStringLiteral("dat/kqtdemo.mdb");
    if (QFileInfo::exists(file)) {
        std::printf("database exists, kept: %s\n", qPrintable(file));
        return 0;
    }
    // The delivered admin password is a setting (read-only key stradminpd, default "1"). The
    // settings file is only read: the program writes it at its first start.
    const TGlobal settings(dir + QStringLiteral("qinghe.ini"), false);
    QString error;
    if (!schema::createDeliveredDatabase(file, settings.stradminpd, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    std::printf("database created: %s\n", qPrintable(file));
    return 0;
}
