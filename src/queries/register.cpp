#include "register.h"

#include "bztccx.h"
#include "jcsjcx.h"
#include "llcx.h"
#include "shell/main.h"
#include "wxcx.h"
#include "xhmxcx.h"
#include "zhcx.h"

void registerQueriesWindows(TFormmain *frame)
{
    registerChild<TFormwxcx>(frame, QStringLiteral("s_xhmxcx"), Formwxcx);
    registerChild<TFormjcsjcx>(frame, QStringLiteral("s_sjtj"), Formjcsjcx);
    registerChild<TFormzhcx>(frame, QStringLiteral("N111"), Formzhcx);
    registerChild<TFormllcx>(frame, QStringLiteral("N14"), Formllcx);
    registerChild<TFormbztccx>(frame, QStringLiteral("N34"), Formbztccx);
    registerChild<TFormxhmxcx>(frame, QStringLiteral("spSkinButton6"), Formxhmxcx);
}
