/*
 * Gives the application its look and Qt's own Chinese strings. applyLook sets a window icon
 * painted at run time, the Fusion style, a CJK application font and one stylesheet. The
 * stylesheet's navigation selectors match the object names the main window gives its dock, its
 * title bar, its roll button and its column of buttons. installQtTranslations tries Qt's Chinese
 * catalogues in turn and installs the first one it finds.
 */
#include "look.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QPainter>
#include <QPixmap>
#include <QStyleFactory>

namespace {
// The program's icon: the character 禾 on a blue tile.
QIcon programIcon()
{
    QIcon icon;
    // Each size gets its own drawn pixmap, so small icons are painted at their size rather than
    // scaled down from one large picture.
    for (int size : {16, 24, 32, 48, 64}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(0x2f, 0x5d, 0x8a));
        p.setPen(Qt::NoPen);
        // Corner radius is a sixth of the side: 8 px on the 48 px tile, 4 px on the 24 px one.
        p.drawRoundedRect(QRectF(0, 0, size, size), size / 6.0, size / 6.0);
        QFont f(QStringLiteral("Noto Sans CJK SC"));
        // The glyph is 72% of the tile: on the 48 px tile int(34.56) gives a 34 px character.
        f.setPixelSize(int(size * 0.72));
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QStringLiteral("禾"));
        icon.addPixmap(pm);
    }
    return icon;
}
} // namespace

void applyLook(QApplication &app)
{
    app.setWindowIcon(programIcon());
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QFont f(QStringLiteral("Noto Sans CJK SC"));
    f.setPointSizeF(10);
    f.setStyleHint(QFont::SansSerif);
    app.setFont(f);
    // The navPanel, navButtons, navTitle, navTitleLabel and navRoll selectors only take effect
    // because TFormmain gives those object names to its dock and widgets; renaming one there drops
    // its colours here.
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

bool installQtTranslations(QCoreApplication &app)
{
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    const QLocale zh(QLocale::Chinese, QLocale::China);
    bool any = false;
    // qtbase carries the file, print and colour dialogs, message box buttons and the line
    // edit's context menu; "qt" is the umbrella catalogue that older packages ship instead.
    for (const char *name : {"qtbase", "qt"}) {
        // Parented to the application, so an installed translator lives as long as the app; one
        // that fails to load is deleted at once.
        auto *t = new QTranslator(&app);
        if (t->load(zh, QString::fromLatin1(name), QStringLiteral("_"), dir)) {
            app.installTranslator(t);
            any = true;
            // Only the first catalogue found is installed; qtbase is tried before the umbrella
            // catalogue.
            break;
        } else {
            delete t;
        }
    }
    return any;
}
