/*
 * Claims a database file for one program through a QLockFile beside it, kept in m_lock while the
 * claim lasts: claim() tries it without waiting, release() drops it, and held() reports whether
 * one is kept.
 */
#include "fileclaim.h"

#include <QDir>
#include <QLockFile>

DatabaseFileClaim::DatabaseFileClaim() = default;
DatabaseFileClaim::~DatabaseFileClaim() = default;

bool DatabaseFileClaim::claim(const QString &databaseFile, const QString &settingsFile, QString *error)
{
    // A repeated claim first gives up the one already held, so at most one lock file is ever kept.
    release();
    auto lock = std::make_unique<QLockFile>(lockFileOf(databaseFile));
    // Never stale by age: a program that works all day keeps its claim. A claim whose program
    // is no longer running on this computer is stale and taken over by QLockFile itself.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        m_lock = std::move(lock);
        return true;
    }
    if (error) {
        qint64 pid = 0;
        QString host;
        QString app;
        // Only a lock refused because another program holds it, with readable holder details,
        // names that holder; any other failure is reported as the folder not being writable.
        if (lock->error() == QLockFile::LockFailedError && lock->getLockInfo(&pid, &host, &app)) {
            *error = QStringLiteral("数据库文件正在被另一个程序使用：\n%1\n（计算机 %2，进程 %3）\n\n"
                                    "同一个数据库文件只能由一个程序打开，几台电脑同时写一个文件会丢失数据。"
                                    "几台电脑要同时工作，请在设置文件 %4 中把 db_engine 设为 postgresql，"
                                    "都连接同一个 PostgreSQL 服务器。\n\n"
                                    "如果那个程序确实已经不在运行（例如那台电脑断电了），请删除文件 %5 后再启动。")
                         .arg(QDir::toNativeSeparators(databaseFile), host, QString::number(pid),
                              QDir::toNativeSeparators(settingsFile),
                              QDir::toNativeSeparators(lockFileOf(databaseFile)));
        } else {
            *error = QStringLiteral("无法在数据库文件所在的文件夹中建立使用标记：\n%1\n请检查该文件夹是否可以写入。")
                         .arg(QDir::toNativeSeparators(lockFileOf(databaseFile)));
        }
    }
    return false;
}

void DatabaseFileClaim::release()
{
    m_lock.reset();
}

bool DatabaseFileClaim::held() const
{
    return m_lock != nullptr;
}
