// For tests of what only the SQLite file has (the file itself, its typeless columns, Qt's SQLite
// driver): skips such a test on the PostgreSQL run.
#pragma once
#include "fixture.h"

#define QH_SQLITE_FILE_ONLY()                                                                                       \
    do {                                                                                                            \
        if (Fixture::onServer())                                                                                    \
            QSKIP("the SQLite file only");                                                                          \
    } while (false)

// For tests of the backup and restore of the SQLite file: a database on a server is dumped and
// restored with the server's own tools (admin/serverbackup.h, tested apart); the file copy
// refuses a server session (backup::serverRefusal).
#define QH_FILE_BACKUP_ONLY()                                                                                       \
    do {                                                                                                            \
        if (Fixture::onServer())                                                                                    \
            QSKIP("backup and restore copy the SQLite file; a server database is copied with the server's tools");   \
    } while (false)
