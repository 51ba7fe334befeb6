// Every room's windows registered in the frame: the program, the smoke test and the screenshot
// tool all call this one function, so they see the same windows.
#pragma once

class TFormmain;

void registerAllWindows(TFormmain *frame);
