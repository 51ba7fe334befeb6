#include "look.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QStyleFactory>

void applyLook(QApplication &app)
{
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QFont f(QStringLiteral("Noto Sans CJK SC"));
    f.setPointSizeF(10);
    f.setStyleHint(QFont::SansSerif);
    app.setFont(f);
    app.setStyleSheet(QStringLiteral(
        "QMainWindow, QDialog { background: #f3f6fa; }"
        "QDockWidget#navPanel QWidget#navButtons { background: #2f5d8a; }"
        "QDockWidget#navPanel QWidget#navTitle { background: #244a70; }"
        "QLabel#navTitleLabel { color: white; font-weight: bold; }"
        "QToolButton#navRoll { color: white; }"
        "QWidget#navButtons QToolButton { background: #3d6fa0; color: white; border: 1px solid #5c8ab8;"
        "  border-radius: 4px; font-size: 11pt; padding: 6px; }"
        "QWidget#navButtons QToolButton:hover { background: #4f84b8; }"
        "QWidget#navButtons QToolButton:pressed { background: #27527c; }"
        "QTableView { alternate-background-color: #eef4fb; gridline-color: #c8d3df; selection-background-color: #3d6fa0; }"
        "QHeaderView::section { background: #dfe8f2; padding: 4px; border: 1px solid #c8d3df; }"
        "QStatusBar QLabel { padding: 0 4px; }"
        "QGroupBox { font-weight: bold; }"));
}
