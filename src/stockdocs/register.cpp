#include "register.h"

#include "ckgl.h"
#include "dcrxx.h"
#include "spjhcx.h"
#include "xsckcx.h"
#include "xzck.h"
#include "xzjh.h"
#include "shell/main.h"

void registerStockdocsWindows(TFormmain *frame)
{
    registerChild<TFormspjhcx>(frame, QStringLiteral("N13"), Formspjhcx);
    registerChild<TFormckgl>(frame, QStringLiteral("N30"), Formckgl);
    registerChild<TFormxsckcx>(frame, QStringLiteral("N15"), Formxsckcx);
    // The dialogs the screenshot tool renders.
    frame->registerDialogShot(QStringLiteral("xzjh"), [](QWidget *p) -> QWidget * { return new TFormxzjh(p); });
    frame->registerDialogShot(QStringLiteral("xzck"), [](QWidget *p) -> QWidget * { return new TFormxzck(p); });
    frame->registerDialogShot(QStringLiteral("dcrxx"), [](QWidget *p) -> QWidget * { return new TFormdcrxx(p); });
}
