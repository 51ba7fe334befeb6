#include "register.h"

#include "login.h"
#include "qtcs.h"
#include "shell/main.h"
#include "user.h"
#include "xtbf.h"
#include "xtcsh.h"
#include "yhsqgl.h"

void registerAdminWindows(TFormmain *frame)
{
    frame->setLoginRunner([frame] { return runLogin(frame); });
    registerChild<Tuserfm>(frame, QStringLiteral("s_xzczy"), Formuser);
    registerChild<Tyhsqglfm>(frame, QStringLiteral("s_czysqgl"), Formyhsqgl);
    registerChild<TFormxtbf>(frame, QStringLiteral("s_sjbf"), Formxtbf);
    registerChild<TFormxtcsh>(frame, QStringLiteral("s_csh"), Formxtcsh);
    registerChild<TFormqtcs>(frame, QStringLiteral("s_qtsz"), Formqtcs);
}
