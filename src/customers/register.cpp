#include "register.h"

#include "dyzl.h"
#include "khcx.h"
#include "shell/main.h"
#include "shell/prompts.h"

void registerCustomersWindows(TFormmain *frame)
{
    registerChild<TFormkhcx>(frame, QStringLiteral("s_khzlgl"), Formkhcx);
    frame->registerModal(QStringLiteral("N2"), [frame] {
        TFormdyzl dlg(frame);
        prompts().runModal(&dlg);
    });
}
