// qinghe-migrate: moves a shop's data from its database file to the PostgreSQL database the
// program folder's settings name (db_host, db_port, db_name, db_user, db_sslmode; the password
// from ~/.pgpass or PGPASSWORD). The server's database must be empty; the copy is one
// transaction, compared table by table (rows and the sum of every money column) and kept only
// when everything agrees. Prints the comparison. Exit status 0 when copied, 1 when not, 2 on
// wrong use.
//   qinghe-migrate <program folder> [database file]   (default file: <folder>/dat/kqtdemo.mdb)
#include "shell/dbware.h"
#include "shell/tglobal.h"
#include "store/migrate.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: qinghe-migrate <program folder> [database file]\n");
        return 2;
    }
    const QString dir = QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + QLatin1Char('/');
    const QString file = argc == 3 ? QDir().absoluteFilePath(QString::fromLocal8Bit(argv[2]))
                                   : dir + Tdbhouse::databaseRelativePath();
    // Only read: the settings file is the operator's.
    const TGlobal settings(dir + QStringLiteral("qinghe.ini"), false);
    int rc = 1;
    {
        QString error;
        QSqlDatabase target = Tdbhouse::connectToServer(QStringLiteral("migrate-target"), ServerSettings::from(settings), &error);
        if (!target.isOpen()) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
        } else {
            std::printf("%s → %s:%s/%s\n", qPrintable(file), qPrintable(settings.db_host.isEmpty() ? QStringLiteral("本机") : settings.db_host),
                        qPrintable(settings.db_port.isEmpty() ? QStringLiteral("5432") : settings.db_port), qPrintable(settings.db_name));
            const migrate::Result r = migrate::copyFile(file, target, [](int done, int total, const QString &table) {
                if (!table.isEmpty())
                    std::printf("[%d/%d] %s\n", done + 1, total, qPrintable(table));
                std::fflush(stdout);
            });
            for (const QString &line : r.report())
                std::printf("%s\n", qPrintable(line));
            if (r.copied) {
                std::printf("迁移完成：%lld 行已复制并核对一致。\n", static_cast<long long>(r.rows));
                rc = 0;
            } else {
                std::fprintf(stderr, "迁移失败：%s\n", qPrintable(r.error));
            }
            target.close();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("migrate-target"));
    return rc;
}
