// Renders the program's windows offscreen into PNG files for looking at them:
//   qinghe-shots <output folder> [<width>x<height>] [--postgresql=<database> [--move=<file>]]
// The frame has the given size (1366x768 when none is given): 1024x768 shows how the windows
// fit a small screen.
// Uses a temporary program folder with a fresh delivered database; with --postgresql, the
// database of that name on the PostgreSQL server libpq's environment names (PGHOST, PGPORT,
// PGUSER), which the first start fills when it is empty, as the program does; --move first
// moves a shop's SQLite database file into that (empty) database with the migration.
#include "app/rooms.h"
#include "admin/login.h"
#include "shell/pickdate.h"
#include "shell/dbware.h"
#include "shell/look.h"
#include "shell/main.h"
#include "shell/tglobal.h"
#include "store/migrate.h"
#include "store/schema.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

namespace {
void save(QWidget *w, const QString &file)
{
    w->grab().save(file);
    std::printf("%s\n", qPrintable(file));
}

// A dialog as it first appears, shown without running it.
void saveDialog(QDialog *d, const QString &out, const QString &name)
{
    d->show();
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    save(d, out + QStringLiteral("/dialog_%1.png").arg(name));
    d->hide();
    delete d;
}
} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    applyLook(app);
    installQtTranslations(app);
    QStringList args = app.arguments().mid(1);
    QString serverDb, moved;
    for (const QString &a : QStringList(args)) {
        if (a.startsWith(QStringLiteral("--postgresql=")))
            serverDb = a.mid(13);
        else if (a.startsWith(QStringLiteral("--move=")))
            moved = a.mid(7);
        else
            continue;
        args.removeOne(a);
    }
    if (!moved.isEmpty() && serverDb.isEmpty()) {
        std::fprintf(stderr, "--move needs --postgresql=<database>\n");
        return 2;
    }
    const QString out = !args.isEmpty() ? args.at(0) : QStringLiteral("shots");
    QSize frameSize(1366, 768);
    if (args.size() > 1) {
        const QStringList wh = args.at(1).split(QLatin1Char('x'));
        bool okW = false, okH = false;
        const QSize asked(wh.value(0).toInt(&okW), wh.value(1).toInt(&okH));
        if (wh.size() != 2 || !okW || !okH || asked.width() < 640 || asked.height() < 480) {
            std::fprintf(stderr, "size: <width>x<height>, at least 640x480\n");
            return 2;
        }
        frameSize = asked;
    }
    QDir().mkpath(out);
    QTemporaryDir tmp;
    const QString dir = tmp.path() + QStringLiteral("/程序/");
    QString error;
    if (serverDb.isEmpty() && !schema::createDeliveredDatabase(dir + QStringLiteral("dat/kqtdemo.mdb"), QStringLiteral("1"), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    QDir().mkpath(dir);
    TFormmain::setProgramDir(dir);
    global = new TGlobal(dir + QStringLiteral("qinghe.ini"));
    if (!serverDb.isEmpty()) {
        global->db_engine = QStringLiteral("postgresql");
        global->db_host = QString::fromLocal8Bit(qgetenv("PGHOST"));
        global->db_port = QString::fromLocal8Bit(qgetenv("PGPORT"));
        global->db_user = QString::fromLocal8Bit(qgetenv("PGUSER"));
        global->db_name = serverDb;
        Tdbhouse::setInitializer([](QSqlDatabase db) {
            QString why;
            if (!schema::createInEmptyDatabase(db, QStringLiteral("1"), &why))
                throw DbError(why);
        });
    }
    if (!moved.isEmpty()) {
        QSqlDatabase target = Tdbhouse::connectToServer(QStringLiteral("shots-move"), ServerSettings::from(*global), &error);
        const migrate::Result r = target.isOpen() ? migrate::copyFile(moved, target) : migrate::Result{false, error, {}, 0};
        target.close();
        target = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("shots-move"));
        if (!r.copied) {
            std::fprintf(stderr, "%s\n", qPrintable(r.error));
            return 1;
        }
        std::printf("moved %lld rows of %s\n", r.rows, qPrintable(moved));
    }
    Tdbhouse::setUpgrade(schema::upgrade);
    Tdbhouse::setSessionTables(schema::createSessionTables);
    dbhouse = new Tdbhouse;
    auto *frame = new TFormmain;
    Formmain = frame;
    registerAllWindows(frame);
    frame->resize(frameSize);
    // The tool logs in by itself below; the frame's login timer would open a second, modal
    // login in the middle of the shots.
    frame->setLoginAtStart(false);
    frame->show(); // opens the database
    if (!dbhouse->isOpen()) {
        std::fprintf(stderr, "the database did not open\n");
        return 1;
    }

    Tloginfm login(frame);
    login.show();
    save(&login, out + QStringLiteral("/login.png"));
    // The delivered password of admin (a moved shop's file keeps its own: QH_SHOTS_PASSWORD gives it).
    login.Edit2->setText(qEnvironmentVariableIsSet("QH_SHOTS_PASSWORD") ? QString::fromLocal8Bit(qgetenv("QH_SHOTS_PASSWORD"))
                                                                        : QStringLiteral("1"));
    login.BitBtn1Click();
    QApplication::processEvents();
    save(frame, out + QStringLiteral("/main.png"));
    for (const char *g : {"m_jcsjgl", "m_rccl", "m_sjtj"}) {
        QMenu *m = frame->group(QString::fromLatin1(g));
        m->popup(QPoint(0, 0));
        QApplication::processEvents();
        save(m, out + QStringLiteral("/menu_%1.png").arg(QString::fromLatin1(g)));
        m->hide();
    }
    // Every window a menu entry opens, inside the frame as the operator sees it.
    for (const QString &entry : frame->windowEntries()) {
        frame->openEntry(entry);
        for (int i = 0; i < 10; ++i)
            QApplication::processEvents();
        save(frame, out + QStringLiteral("/entry_%1.png").arg(entry));
    }
    frame->closeChildren();

    // The dialogs those windows open.
    for (const auto &[name, make] : frame->dialogShots()) {
        QWidget *w = make(frame);
        if (auto *d = qobject_cast<QDialog *>(w))
            saveDialog(d, out, name);
        else
            delete w;
    }
    saveDialog(new TBrDateForm(frame), out, QStringLiteral("date"));
    delete frame;
    delete dbhouse;
    global->strautopath.clear();
    return 0;
}
