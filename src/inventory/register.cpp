#include "register.h"

#include "kccx.h"
#include "khgysgl.h"
#include "spxxcx.h"
#include "shell/main.h"

void registerInventoryWindows(TFormmain *frame)
{
    registerChild<TFormspxxcx>(frame, QStringLiteral("N18"), Formspxxcx);
    registerChild<TFormkccx>(frame, QStringLiteral("N16"), Formkccx);
    registerChild<TFormkhgysgl>(frame, QStringLiteral("N23"), Formkhgysgl);
}
