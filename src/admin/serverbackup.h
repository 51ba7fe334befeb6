// Backup and restore of a database on a PostgreSQL server, with the server's own tools:
// pg_dump's custom format into the backup folder, and pg_restore into a fresh database that is
// checked before it takes the live one's name. The live database is never touched by a refused
// or failed restore, and a restore waits until no other program is connected.
#pragma once
#include "shell/dbware.h"

#include <QDateTime>
#include <QString>

namespace serverbackup {
// The file name of a backup: "<database>.dump"; the closing backup's carries the hour first.
QString fileName(const ServerSettings &server);
QString hourlyFileName(const ServerSettings &server, const QDateTime &now);
// The closing backup of the hour `now` falls in is taken by one PC: the first to close in it
// records the hour on the server and gets true; every later one gets false and skips its dump.
// True too when the server cannot say (no connection: the dump then fails on its own).
bool claimClosingHour(const ServerSettings &server, const QDateTime &now, const QString &computer,
                      const QString &operatorName);
// pg_dump of the database into `file` (written beside it first, checked by pg_restore --list,
// then put in its place, so a failure never spoils an older backup of the same name).
bool dump(const ServerSettings &server, const QString &file, QString *error);
// True when pg_restore reads `file` as a dump that holds the program's tables.
bool isProgramDump(const QString &file, QString *why);
// Restores `file` into a new database on the same server, checks it (every table and column of
// the program, no table of anything else), then renames the live database to
// "<name>_before_<yyyyMMddHHmmss>" (named in *kept) and the new one to the live name, and
// reopens the session on it. Refused while another program is connected to the database.
bool restore(Tdbhouse &house, const ServerSettings &server, const QString &file, QString *kept, QString *error);
} // namespace serverbackup
