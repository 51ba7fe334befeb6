#include "register.h"

#include "login.h"
#include "shell/main.h"

void registerAdminWindows(TFormmain *frame)
{
    frame->setLoginRunner([frame] { return runLogin(frame); });
}
