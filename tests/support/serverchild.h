// A child process of a test working as another PC's program on the fixture's server database
// (named by QH_PG_HOST, QH_PG_PORT, QH_PG_USER): its settings, the upgrade and the session's own
// tables as the program's start sets them, and its connection opened.
#pragma once
#include "shell/dbware.h"
#include "shell/tglobal.h"
#include "store/schema.h"

#include <cstdio>

// False (having printed "error <why>") when the connection cannot be opened.
inline bool openServerChild(Tdbhouse &house, const QString &programDir, const QString &database)
{
    global = new TGlobal(programDir + QStringLiteral("qinghe.ini"));
    global->db_engine = QStringLiteral("postgresql");
    global->db_host = qEnvironmentVariable("QH_PG_HOST");
    global->db_port = qEnvironmentVariable("QH_PG_PORT");
    global->db_user = qEnvironmentVariable("QH_PG_USER");
    global->db_name = database;
    Tdbhouse::setUpgrade(schema::upgrade);
    Tdbhouse::setSessionTables(schema::createSessionTables);
    QString error;
    if (!house.open(programDir, &error)) {
        std::printf("error %s\n", qPrintable(error));
        return false;
    }
    return true;
}
