// One SQLite file, one program: a program that opens the database file claims it with a lock
// file beside it, and a second program (on this computer or on another that reaches the file
// through a shared folder) is refused instead of writing to the same file. SQLite's own locks
// cannot be trusted on a network share, which is how shops that shared one file lost data.
#pragma once
#include <QString>
#include <memory>

class QLockFile;

class DatabaseFileClaim {
public:
    DatabaseFileClaim();
    ~DatabaseFileClaim();
    DatabaseFileClaim(const DatabaseFileClaim &) = delete;
    DatabaseFileClaim &operator=(const DatabaseFileClaim &) = delete;

    // Claims `databaseFile` for this program. False, with the operator's message in *error
    // (who holds it, and that several PCs share a PostgreSQL server instead), when another
    // running program holds it. A claim left by a program that ended without releasing it on
    // this computer is taken over; one left on another computer stays until that program
    // runs again and ends, or its lock file is removed.
    bool claim(const QString &databaseFile, const QString &settingsFile, QString *error);
    void release();
    bool held() const;
    static QString lockFileOf(const QString &databaseFile) { return databaseFile + QStringLiteral(".inuse"); }

private:
    std::unique_ptr<QLockFile> m_lock;
};
