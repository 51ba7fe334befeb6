// Repair order windows: the editor and what the main window opens of this subsystem.
#pragma once
class TFormmain;
void registerRepairWindows(TFormmain *frame);
