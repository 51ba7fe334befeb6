// The program's look: Fusion style, a CJK font and one application stylesheet.
#pragma once
class QCoreApplication;
class QApplication;
void applyLook(QApplication &app);
// Loads Qt's own Chinese translations (standard dialogs, context menus, buttons) from the
// system's Qt translations folder; false when they are not installed.
bool installQtTranslations(QCoreApplication &app);
