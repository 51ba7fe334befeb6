// Where the program keeps what it writes and finds what it delivers.
#include "shell/paths.h"

#include "shell/tglobal.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

namespace paths {
namespace {

QString withSlash(QString dir)
{
    if (!dir.isEmpty() && !dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

Layout &layout()
{
    static Layout l;
    return l;
}

bool g_shareSet = false;

QString programFolder()
{
    return withSlash(QCoreApplication::applicationDirPath());
}

// The delivered files: beside the program when it holds them (the build's program folder, a
// portable install), else <prefix>/share/qinghe for a program in <prefix>/bin, else wherever
// the system's data folders have them.
QString deliveredDir(const QString &programDir)
{
    const QDir program(programDir);
    if (program.exists(QStringLiteral("report")))
        return withSlash(program.absolutePath());
    const QString beside = program.absoluteFilePath(QStringLiteral("../share/qinghe"));
    if (QFileInfo(beside).isDir())
        return withSlash(QDir::cleanPath(beside));
    // The system's data folders only: the operator's own (the first) is where the data goes.
    const QStringList system = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation).mid(1);
    for (const QString &dir : system)
        if (QFileInfo(dir + QStringLiteral("/qinghe/report")).isDir())
            return withSlash(dir + QStringLiteral("/qinghe"));
    return withSlash(program.absolutePath());
}

} // namespace

Layout resolve(const QString &executablePath, const QString &dataDirOption)
{
    const QFileInfo exe(executablePath);
    const QString programDir = withSlash(exe.absolutePath());
    Layout l;
    if (!dataDirOption.isEmpty()) {
        l.mode = Mode::Chosen;
        l.dataDir = withSlash(QDir(dataDirOption).absolutePath());
        l.settingsFile = TGlobal::iniPathFor(l.dataDir + exe.fileName());
        l.shareDir = deliveredDir(programDir);
    } else if (QFileInfo(programDir + QStringLiteral("dat")).isDir()) {
        l.mode = Mode::Portable;
        l.dataDir = programDir;
        l.settingsFile = TGlobal::iniPathFor(exe.absoluteFilePath());
        l.shareDir = programDir;
    } else {
        l.mode = Mode::Installed;
        l.dataDir = withSlash(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
        l.settingsFile = withSlash(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
                         + QFileInfo(TGlobal::iniPathFor(exe.absoluteFilePath())).fileName();
        l.shareDir = deliveredDir(programDir);
    }
    return l;
}

void install(const Layout &l)
{
    layout() = l;
    layout().dataDir = withSlash(l.dataDir);
    layout().shareDir = withSlash(l.shareDir);
    g_shareSet = !l.shareDir.isEmpty();
}

const Layout &current()
{
    Layout &l = layout();
    if (l.dataDir.isEmpty())
        l.dataDir = programFolder();
    if (l.shareDir.isEmpty())
        l.shareDir = l.dataDir;
    return l;
}

QString dataDir()
{
    return current().dataDir;
}

void setDataDir(const QString &dir)
{
    layout().dataDir = withSlash(dir);
    if (!g_shareSet)
        layout().shareDir.clear();
}

QString shareDir()
{
    return current().shareDir;
}

QString startFolder()
{
    return current().mode == Mode::Portable ? current().dataDir : QDir::homePath();
}

QString instanceKey(const QString &dataDir)
{
    const QString canonical = QFileInfo(dataDir).canonicalFilePath();
    const QByteArray id = (canonical.isEmpty() ? QDir::cleanPath(dataDir) : canonical).toUtf8();
    // The operator's number keeps two operators' programs apart on one computer.
    return QStringLiteral("qinghe-%1-%2")
        .arg(::getuid())
        .arg(QString::fromLatin1(QCryptographicHash::hash(id, QCryptographicHash::Sha1).toHex().left(16)));
}

} // namespace paths
