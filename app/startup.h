// What the program sets on its application object before any window exists: the look, Qt's own
// Chinese texts and the application's names. The program and the tests of its windows' titles
// and standard menus call this one function, so they see the same application.
#pragma once

class QApplication;

void setUpApplication(QApplication &app);
