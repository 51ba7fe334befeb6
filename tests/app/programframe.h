// The program's frame as the app tests open it: every room's windows registered, shown at the
// size the windows are laid out for. The fixture has logged the operator in already, so the
// frame's own login (a second after it shows) lets them through instead of asking.
#pragma once
#include "app/rooms.h"
#include "shell/main.h"

inline void showProgramFrame(TFormmain &frame)
{
    registerAllWindows(&frame);
    frame.setLoginRunner([] { return true; });
    frame.resize(1366, 768);
    frame.show();
}
