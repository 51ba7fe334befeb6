#include "register.h"

#include "qttp.h"
#include "wxgl.h"
#include "wxprint.h"
#include "shell/main.h"

void registerRepairWindows(TFormmain *frame)
{
    registerChild<TFormwxgl>(frame, QStringLiteral("s_rccl"), Formwxgl);
    // The customer list's "图片管理" opens the picture manager.
    registerPictureManager();
    installRepairPrinting();
}
