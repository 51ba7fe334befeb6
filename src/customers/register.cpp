#include "register.h"

#include "dxts.h"
#include "dyzl.h"
#include "khsrcx.h"
#include "khcx.h"
#include "shell/main.h"
#include "shell/prompts.h"
#include "sms/smsdevice.h"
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
    // The birthday list behind the hidden navigation button "客户生日查询".
    registerChild<TFormkhsrcx>(frame, QStringLiteral("spSkinButton3"), Formkhsrcx);
    // The SMS device opens in the background after the login when the settings ask for it.
    frame->addLoginHook([] { SmsDevice::instance()->openFromSettings(); });
    // The dialogs the screenshot tool renders.
    frame->registerDialogShot(QStringLiteral("xzkh"), [](QWidget *p) -> QWidget * { return new TFormxzkh(p); });
    frame->registerDialogShot(QStringLiteral("xzyg"), [](QWidget *p) -> QWidget * { return new TFormxzyg(p); });
    frame->registerDialogShot(QStringLiteral("dyzl"), [](QWidget *p) -> QWidget * { return new TFormdyzl(p); });
    frame->registerDialogShot(QStringLiteral("dxts"), [](QWidget *p) -> QWidget * { return new TFormdxts(true, p); });
}
