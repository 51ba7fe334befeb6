// Repair order windows: the editor and what the main window opens of this subsystem.
#pragma once
class TFormmain;
void registerRepairWindows(TFormmain *frame);
// What this room opens for other rooms and the editor's printing: the customer and
// stocked-product pickers, the picture manager, the print commands. registerRepairWindows
// installs them; a test of another room that goes through them calls this.
void installRepairHooks();
