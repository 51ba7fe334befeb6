// The program's look: Fusion style, a CJK font and one application stylesheet.
#pragma once
class QApplication;
void applyLook(QApplication &app);
