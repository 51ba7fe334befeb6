// For tests of what only the SQLite file has (the file itself, its typeless columns, Qt's SQLite
// driver): skips such a test on the PostgreSQL run.
#pragma once
#include "fixture.h"

#define QH_SQLITE_FILE_ONLY()                                                                                       \
    do {                                                                                                            \
        if (Fixture::onServer())                                                                                    \
            QSKIP("the SQLite file only");                                                                          \
    } while (false)
