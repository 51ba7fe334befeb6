// For tests of what only the SQLite file has (the file itself, its typeless columns, Qt's SQLite
// driver): skips such a test on the PostgreSQL run.
#pragma once
#include "fixture.h"

#define QH_SQLITE_FILE_ONLY()                                                                                       \
    do {                                                                                                            \
        if (Fixture::onServer())                                                                                    \
            QSKIP("the SQLite file only");                                                                          \
    } while (false)

// For tests of the backup and restore of the SQLite file: a database on a server is copied with
// the server's own tools, which the program does not drive; on the server the program refuses
// both (backup::serverRefusal), tested apart.
#define QH_FILE_BACKUP_ONLY()                                                                                       \
    do {                                                                                                            \
        if (Fixture::onServer())                                                                                    \
            QSKIP("backup and restore copy the SQLite file; a server database is copied with the server's tools");   \
    } while (false)
