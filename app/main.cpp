// Program entry: settings, main window, data session, then the event loop.
#include "rooms.h"
#include "startup.h"
#include "store/schema.h"
#include "shell/dbware.h"
#include "shell/main.h"
#include "shell/tglobal.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>
#include <cstdio>

namespace {
// With QINGHE_FIRST_FRAME set in the environment the program writes "first frame" to its
// output once the frame has been painted for the first time, and ends: the start-up
// benchmark times a start from outside with it.
class FirstFrameProbe : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            QTimer::singleShot(0, [] {
                std::fputs("first frame\n", stdout);
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_seen = false;
};
} // namespace


int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    setUpApplication(app);
    global = new TGlobal(TGlobal::iniPathFor(QCoreApplication::applicationFilePath()));

    auto *frame = new TFormmain;
    Formmain = frame;
    Tdbhouse::setUpgrade(schema::upgrade);
    // A new, empty database on a PostgreSQL server becomes the delivered one at the first start.
    Tdbhouse::setInitializer([](QSqlDatabase db) {
        QString error;
        if (!schema::createInEmptyDatabase(db, global->stradminpd, &error))
            throw DbError(error);
    });
    dbhouse = new Tdbhouse;

    // Each room registers the windows its menu entries open.
    registerAllWindows(frame);

    // Without a window manager (a bare X server) maximizing does nothing: take the screen.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        frame->setGeometry(screen->availableGeometry());
    if (qEnvironmentVariableIsSet("QINGHE_FIRST_FRAME"))
        frame->installEventFilter(new FirstFrameProbe(frame));
    frame->showMaximized();
    const int rc = app.exec();

    delete frame;
    delete dbhouse;
    dbhouse = nullptr;
    delete global; // saves the settings on the way out
    global = nullptr;
    return rc;
}
