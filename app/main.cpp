// Program entry: the command line, where the data lives, one program per data folder, settings,
// main window, data session, then the event loop.
#include "instance.h"
#include "rooms.h"
#include "startup.h"
#include "store/schema.h"
#include "shell/dbware.h"
#include "shell/main.h"
#include "shell/paths.h"
#include "shell/prompts.h"
#include "shell/sqldialect.h"
#include "shell/tglobal.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <cstring>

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


namespace {
// --help and --version are answered in the terminal, also where there is no display.
bool asksTheTerminal(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i)
        for (const char *o : {"-h", "--help", "--help-all", "-v", "--version"})
            if (std::strcmp(argv[i], o) == 0)
                return true;
    return false;
}

// The first start of an installed program (or one given --data-dir) makes its data folder and
// the delivered database in it; a portable program folder keeps its dat/ as it is.
bool prepareDataFolder(const paths::Layout &layout, QString *error)
{
    if (layout.mode == paths::Mode::Portable)
        return true;
    QDir().mkpath(QFileInfo(layout.settingsFile).absolutePath());
    if (!QDir().mkpath(layout.dataDir)) {
        *error = QStringLiteral("无法创建数据文件夹：%1").arg(QDir::toNativeSeparators(layout.dataDir));
        return false;
    }
    if (SqlDialect::named(global->db_engine) != &SqlDialect::sqlite())
        return true;
    const QString file = layout.dataDir + Tdbhouse::databaseRelativePath();
    return QFileInfo::exists(file) || schema::createDeliveredDatabase(file, global->stradminpd, error);
}
} // namespace

int main(int argc, char *argv[])
{
    if (asksTheTerminal(argc, argv)) {
        QCoreApplication terminal(argc, argv);
        setUpNames();
        QCommandLineParser parser;
        describeCommandLine(&parser);
        parser.process(terminal); // prints and ends
        return 0;
    }
    QApplication app(argc, argv);
    setUpApplication(app);
    QCommandLineParser parser;
    describeCommandLine(&parser);
    parser.process(app); // an unknown option: says so and ends
    const paths::Layout layout = paths::resolve(QCoreApplication::applicationFilePath(),
                                                parser.value(QStringLiteral("data-dir")));
    paths::install(layout);

    // A program already working on this data folder comes to the front instead.
    SingleInstance instance(paths::instanceKey(layout.dataDir));
    if (instance.handedOver()) {
        std::printf("%s\n", qPrintable(QStringLiteral("青禾汽车维修审批单打印软件已在运行（数据文件夹 %1），已切换到它的窗口。")
                                            .arg(QDir::toNativeSeparators(layout.dataDir))));
        return 0;
    }

    global = new TGlobal(layout.settingsFile);
    QString error;
    if (!prepareDataFolder(layout, &error)) {
        prompts().message(QStringLiteral("bddata error\n\n") + error);
        delete global;
        return 1;
    }

    auto *frame = new TFormmain;
    Formmain = frame;
    instance.setOnRaise([frame] {
        frame->setWindowState((frame->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        frame->show();
        frame->raise();
        frame->activateWindow();
        // The login or another modal dialog stays on top of the frame.
        if (QWidget *modal = QApplication::activeModalWidget()) {
            modal->raise();
            modal->activateWindow();
        }
    });
    Tdbhouse::setUpgrade(schema::upgrade);
    Tdbhouse::setSessionTables(schema::createSessionTables);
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
