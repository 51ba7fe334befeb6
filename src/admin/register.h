// Administration windows: login, operators, rights, backup and restore, initialization,
// other parameters.
#pragma once
class TFormmain;
void registerAdminWindows(TFormmain *frame);
