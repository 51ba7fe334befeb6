// Creates the delivered database dat/kqtdemo.mdb in a program folder when it is missing.
// Never overwrites an existing file. Used by the build and the set-up script. When the folder's
// settings name a PostgreSQL server (db_engine=postgresql), makes the delivered database in the
// database they name instead: an empty one only; one of this program is kept as it is.
#include "shell/dbware.h"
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
    // The delivered admin password is a setting (read-only key stradminpd, default "1"). The
    // settings file is only read: the program writes it at its first start.
    TGlobal settings(dir + QStringLiteral("qinghe.ini"), false);
    if (settings.db_engine.trimmed().compare(QLatin1String("postgresql"), Qt::CaseInsensitive) == 0) {
        global = &settings;
        bool created = false;
        Tdbhouse::setInitializer([&](QSqlDatabase db) {
            QString why;
            if (!schema::createInEmptyDatabase(db, settings.stradminpd, &why))
                throw DbError(why);
            created = true;
        });
        QString error;
        int rc = 0;
        {
            Tdbhouse house;
            if (!house.open(dir, &error)) {
                std::fprintf(stderr, "%s\n", qPrintable(error));
                rc = 1;
            }
        }
        global = nullptr;
        if (rc == 0)
            std::printf("%s: %s\n", created ? "database created" : "database exists, kept", qPrintable(settings.db_name));
        return rc;
    }
    const QString file = dir + QStringLiteral("dat/kqtdemo.mdb");
    if (QFileInfo::exists(file)) {
        std::printf("database exists, kept: %s\n", qPrintable(file));
        return 0;
    }
    QString error;
    if (!schema::createDeliveredDatabase(file, settings.stradminpd, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    std::printf("database created: %s\n", qPrintable(file));
    return 0;
}
