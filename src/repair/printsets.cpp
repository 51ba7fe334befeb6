/*
 * Hands the repair room's print tables to the report engine as four data sets, once per process:
 * the static flag turns every call after the first into an immediate return.
 */
#include "printsets.h"

#include "shell/dbware.h"

namespace repair {

void registerPrintDataSets()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    Tdbhouse::registerPrintDataSets({
        {"qkhdb_s", "qkh", "select * from wx_khwxbdy", "", "", ""},
        {"qdddb_s", "qdd", "select * from wx_gsmxbdy", "qkh", "djh", "djh, ixh"},
        {"qdddb2_s", "qdd2", "select * from wx_pjckbdy", "qkh", "djh", "djh, ixh"},
        {"qkdst_s", "qkdst", "select * from x_spdyb", "", "", ""},
    });
}

} // namespace repair
