#include "register.h"

#include "dyzl.h"
#include "khcx.h"
#include "shell/main.h"
#include "shell/prompts.h"
#include "xzkh.h"
#include "xzyg.h"
#include "ygcx.h"

void registerCustomersWindows(TFormmain *frame)
{
    registerChild<TFormkhcx>(frame, QStringLiteral("s_khzlgl"), Formkhcx);
    registerChild<TFormygcx>(frame, QStringLiteral("N5"), Formygcx);
    frame->registerModal(QStringLiteral("N2"), [frame] {
        TFormdyzl dlg(frame);
        prompts().runModal(&dlg);
    });
    // The dialogs the screenshot tool renders.
    frame->registerDialogShot(QStringLiteral("xzkh"), [](QWidget *p) -> QWidget * { return new TFormxzkh(p); });
    frame->registerDialogShot(QStringLiteral("xzyg"), [](QWidget *p) -> QWidget * { return new TFormxzyg(p); });
    frame->registerDialogShot(QStringLiteral("dyzl"), [](QWidget *p) -> QWidget * { return new TFormdyzl(p); });
}
