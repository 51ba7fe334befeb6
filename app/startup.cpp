#include "startup.h"

#include "shell/look.h"

#include <QApplication>
#include <QCommandLineParser>

void setUpNames()
{
    QCoreApplication::setApplicationName(QStringLiteral("qinghe"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QH_VERSION));
}

void setUpApplication(QApplication &app)
{
    applyLook(app);
    installQtTranslations(app);
    setUpNames();
    // The desktop entry the window belongs to (its icon and name in a Wayland session).
    QGuiApplication::setDesktopFileName(QStringLiteral(QH_APP_ID));
    // No application display name: the desktop would add it to every window's title, and the
    // main window's title already is the program's name.
}

void describeCommandLine(QCommandLineParser *parser)
{
    parser->setApplicationDescription(QStringLiteral(
        "青禾汽车维修审批单打印软件：客户与车辆、维修单、配件库存、应收应付、保险年检提醒。\n"
        "Repair orders, parts stock, receivables and reminders for a car repair workshop.\n\n"
        "数据位置 / Where the data lives:\n"
        "  程序文件夹中有 dat/ 时（便携方式），数据库、设置、备份都在程序文件夹中；\n"
        "  否则数据库、备份和修改过的报表模板在 ~/.local/share/qinghe/，设置在 ~/.config/qinghe/qinghe.ini。\n"
        "  A program folder holding dat/ keeps everything there (portable); otherwise the data is in\n"
        "  ~/.local/share/qinghe/ and the settings in ~/.config/qinghe/qinghe.ini."));
    parser->addHelpOption();
    parser->addVersionOption();
    parser->addOption(QCommandLineOption(
        QStringLiteral("data-dir"),
        QStringLiteral("数据库、设置文件、备份和修改过的报表模板都放在这个文件夹中（不存在时创建）。\n"
                       "Keep the database, settings, backups and edited templates in <dir> (made when missing)."),
        QStringLiteral("dir")));
}
