#include "register.h"

#include "wxgl.h"
#include "wxprint.h"
#include "shell/main.h"

void registerRepairWindows(TFormmain *frame)
{
    registerChild<TFormwxgl>(frame, QStringLiteral("s_rccl"), Formwxgl);
    installRepairPrinting();
}
