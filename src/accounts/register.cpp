#include "register.h"

#include "dczyxx.h"
#include "xzhk.h"
#include "xzhk2.h"
#include "yfkgl.h"
#include "yskgl.h"
#include "shell/main.h"

void registerAccountsWindows(TFormmain *frame)
{
    registerChild<TFormyskgl>(frame, QStringLiteral("N21"), Formyskgl);
    registerChild<TFormyfkgl>(frame, QStringLiteral("N24"), Formyfkgl);
    // The dialogs the screenshot tool renders.
    frame->registerDialogShot(QStringLiteral("xzhk"), [](QWidget *p) -> QWidget * { return new TFormxzhk(p); });
    frame->registerDialogShot(QStringLiteral("xzhk2"), [](QWidget *p) -> QWidget * { return new TFormxzhk2(p); });
    frame->registerDialogShot(QStringLiteral("dczyxx"), [](QWidget *p) -> QWidget * { return new TFormdczyxx(p); });
}
