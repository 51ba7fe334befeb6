#include "startup.h"

#include "shell/look.h"

#include <QApplication>

void setUpApplication(QApplication &app)
{
    applyLook(app);
    installQtTranslations(app);
    app.setApplicationName(QStringLiteral("qinghe"));
    // No application display name: the desktop would add it to every window's title, and the
    // main window's title already is the program's name.
}
