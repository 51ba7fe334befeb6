// A tour through the busiest windows on a busy database, as the operator would make it: the
// customer list, the catalogue, the stock, the order query searched with every condition
// emptied, the order picker with its dates emptied, the repair editor. Prints how long each
// step took (window opened, searched and painted) and the process's peak memory (VmHWM)
// after the tour.
//   bench_tour --db=FILE [--no-header] [--shots=DIR] [--every-window]
// With --shots each step's screen (and each window's) is saved in DIR as a picture. With --every-window the tour
// then opens every window of the frame's menus in turn (each with its own first search) and
// closes it again, printing how long each took to open and paint.
// The database is used in place (through a link in a temporary program folder); the login is
// the delivered operator's.
#include "app/rooms.h"
#include "quietprompts.h"
#include "admin/login.h"
#include "queries/wxcx.h"
#include "repair/cxts.h"
#include "shell/dbware.h"
#include "shell/look.h"
#include "shell/main.h"
#include "shell/prompts.h"
#include "shell/tglobal.h"
#include "store/schema.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <cstdio>

namespace {

void settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

double peakMB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    applyLook(app);
    installQtTranslations(app);
    QString dbFile;
    bool header = true;
    bool everyWindow = false;
    QString shots;
    for (const QString &a : app.arguments().mid(1)) {
        if (a == QStringLiteral("--every-window"))
            everyWindow = true;
        if (a.startsWith(QStringLiteral("--shots=")))
            shots = a.mid(8);
        if (a.startsWith(QStringLiteral("--db=")))
            dbFile = a.mid(5);
        else if (a == QStringLiteral("--no-header"))
            header = false;
    }
    if (!QFileInfo::exists(dbFile)) {
        std::fprintf(stderr, "bench_tour --db=FILE: a busy database (bench_grids generates one)\n");
        return 2;
    }
    QuietPrompts quiet;
    setPrompts(&quiet);
    QTemporaryDir tmp;
    const QString dir = tmp.path() + QStringLiteral("/程序/");
    QDir().mkpath(dir + QStringLiteral("dat"));
    if (!QFile::link(QFileInfo(dbFile).absoluteFilePath(), dir + QStringLiteral("dat/kqtdemo.mdb"))) {
        std::fprintf(stderr, "cannot link the database into %s\n", qPrintable(dir));
        return 1;
    }
    TFormmain::setProgramDir(dir);
    global = new TGlobal(dir + QStringLiteral("qinghe.ini"));
    Tdbhouse::setUpgrade(schema::upgrade);
    Tdbhouse::setSessionTables(schema::createSessionTables);
    dbhouse = new Tdbhouse;
    auto *frame = new TFormmain;
    Formmain = frame;
    registerAllWindows(frame);
    frame->setLoginAtStart(false); // the tour logs in by itself
    frame->resize(1366, 768);
    frame->show(); // opens the database
    if (!dbhouse->isOpen())
        return 1;
    {
        Tloginfm login(frame);
        login.Edit2->setText(QStringLiteral("1"));
        login.BitBtn1Click();
    }
    settle();

    if (header)
        std::printf("%-28s %12s %12s %8s\n", "case", "program ms", "raw ms", "ratio");
    int shot = 0;
    auto step = [&](const char *name, const std::function<void()> &run) {
        QElapsedTimer t;
        t.start();
        run();
        settle();
        std::printf("%-28s %12.2f %12s %8s\n", name, double(t.nsecsElapsed()) / 1e6, "-", "-");
        std::fflush(stdout);
        if (!shots.isEmpty()) {
            QWidget *top = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : frame;
            top->grab().save(QDir(shots).filePath(QStringLiteral("tour%1.png").arg(++shot)));
        }
    };
    step("tour: customer list", [&] { frame->openEntry(QStringLiteral("s_khzlgl")); });
    step("tour: catalogue", [&] { frame->openEntry(QStringLiteral("N18")); });
    step("tour: stock", [&] { frame->openEntry(QStringLiteral("N16")); });
    step("tour: order query, all", [&] {
        frame->openEntry(QStringLiteral("s_xhmxcx"));
        if (!Formwxcx)
            return;
        for (QLineEdit *e : {Formwxcx->Edit1, Formwxcx->Edit2, Formwxcx->Edit3, Formwxcx->Edit4})
            e->clear();
        Formwxcx->ComboBox1->setCurrentIndex(0);
        Formwxcx->BitBtn1Click();
    });
    step("tour: order picker, all", [&] {
        auto *picker = new TFormcxts(frame);
        picker->show();
        settle();
        picker->Edit4->clear();
        picker->Edit5->clear();
        picker->btnQuery->click();
        settle();
        if (!shots.isEmpty())
            picker->grab().save(QDir(shots).filePath(QStringLiteral("picker.png")));
        delete picker;
    });
    step("tour: repair editor", [&] { frame->openEntry(QStringLiteral("s_rccl")); });
    std::printf("%-28s %12.1f MB\n", "peak memory, window tour", peakMB());
    if (everyWindow) {
        frame->closeChildren();
        settle();
        for (const QString &entry : frame->windowEntries()) {
            QElapsedTimer t;
            t.start();
            frame->openEntry(entry);
            settle();
            const double ms = double(t.nsecsElapsed()) / 1e6;
            const QAction *action = frame->entry(entry);
            const QToolButton *button = action ? nullptr : frame->navButton(entry);
            const QString caption = (action ? action->text() : button ? button->text() : QString()).remove(QLatin1Char('&'));
            std::printf("%-28s %12.2f %12s %8s  %s\n", qPrintable(QStringLiteral("window ") + entry), ms, "-", "-",
                        qPrintable(caption));
            std::fflush(stdout);
            if (!shots.isEmpty())
                frame->grab().save(QDir(shots).filePath(QStringLiteral("window_%1.png").arg(entry)));
            frame->closeChildren();
            settle();
        }
    }
    frame->closeChildren();
    delete frame;
    delete dbhouse;
    dbhouse = nullptr;
    global->strautopath.clear();
    delete global;
    global = nullptr;
    setPrompts(nullptr);
    return 0;
}
