#include "register.h"

#include "qttp.h"
#include "wxgl.h"
#include "wxprint.h"
#include "shell/main.h"
#include "xzwx.h"
#include "cxts.h"
#include "dcspxx.h"
#include "xzpjls.h"
#include "tpbj.h"

void registerRepairWindows(TFormmain *frame)
{
    registerChild<TFormwxgl>(frame, QStringLiteral("s_rccl"), Formwxgl);
    // The customer list's "图片管理" opens the picture manager.
    registerPictureManager();
    installRepairPrinting();
    // The dialogs the screenshot tool renders.
    frame->registerDialogShot(QStringLiteral("xzwx"), [](QWidget *p) -> QWidget * { return new TFormxzwx(p); });
    frame->registerDialogShot(QStringLiteral("cxts"), [](QWidget *p) -> QWidget * { return new TFormcxts(p); });
    frame->registerDialogShot(QStringLiteral("dcspxx"), [](QWidget *p) -> QWidget * { return new TFormdcspxx(p); });
    frame->registerDialogShot(QStringLiteral("xzpjls"), [](QWidget *p) -> QWidget * { return new TFormxzpjls(p); });
    frame->registerDialogShot(QStringLiteral("qttp"), [](QWidget *p) -> QWidget * { return new TFormqttp(p); });
    frame->registerDialogShot(QStringLiteral("tpbj"), [](QWidget *p) -> QWidget * { return new TFormtpbj(p); });
}
