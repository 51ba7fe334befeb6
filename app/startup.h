// What the program sets on its application object before any window exists: the look, Qt's own
// Chinese texts and the application's names. The program and the tests of its windows' titles
// and standard menus call this one function, so they see the same application.
#pragma once

class QApplication;
class QCommandLineParser;

void setUpApplication(QApplication &app);
// The application's name and version (also for a start that only answers --help/--version).
void setUpNames();
// The program's options: --help, --version, --data-dir DIR.
void describeCommandLine(QCommandLineParser *parser);
