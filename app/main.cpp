// Program entry: settings, main window, data session, then the event loop.
#include "rooms.h"
#include "startup.h"
#include "store/schema.h"
#include "shell/dbware.h"
#include "shell/main.h"
#include "shell/tglobal.h"

#include <QApplication>
#include <QScreen>


int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    setUpApplication(app);
    global = new TGlobal(TGlobal::iniPathFor(QCoreApplication::applicationFilePath()));

    auto *frame = new TFormmain;
    Formmain = frame;
    Tdbhouse::setUpgrade(schema::upgrade);
    dbhouse = new Tdbhouse;

    // Each room registers the windows its menu entries open.
    registerAllWindows(frame);

    // Without a window manager (a bare X server) maximizing does nothing: take the screen.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        frame->setGeometry(screen->availableGeometry());
    frame->showMaximized();
    const int rc = app.exec();

    delete frame;
    delete dbhouse;
    dbhouse = nullptr;
    delete global; // saves the settings on the way out
    global = nullptr;
    return rc;
}
