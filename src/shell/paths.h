// Where the program keeps what it writes and finds what it delivers.
//
// Three layouts:
// - Portable: the program's own folder holds dat/ (the build's program folder, every install
//   made by copying a folder). Everything lives there as it always has: dat/kqtdemo.mdb, the
//   settings file named after the program, backup/, report/, 操作说明/, 导入模板/.
// - Installed (a package: the binary in a folder the operator cannot write): the database,
//   backups, edited templates and pictures in the operator's application data folder
//   (~/.local/share/qinghe), the settings file in the configuration folder
//   (~/.config/qinghe/qinghe.ini); the delivered templates, help pages and import samples are
//   read from the installed share folder (<prefix>/share/qinghe).
// - Chosen (--data-dir DIR): everything the program writes, the settings file included, in DIR;
//   what it delivers is read as in the installed layout (or from the program's folder when it
//   holds the delivered folders).
#pragma once
#include <QString>

namespace paths {

enum class Mode { Portable, Installed, Chosen };

struct Layout {
    Mode mode = Mode::Portable;
    QString dataDir;      // ends with '/': dat/, backup/, edited report/ templates, pictures
    QString shareDir;     // ends with '/': delivered report/, 操作说明/, 导入模板/
    QString settingsFile; // the INI file
};

// The layout for a program at executablePath, with the --data-dir option's folder (empty when
// not given). Reads the standard locations of the running application (its name must be set).
Layout resolve(const QString &executablePath, const QString &dataDirOption = {});

// The process-wide layout; until one is installed, the data and share folders are the folder
// of the running program (the portable layout).
void install(const Layout &layout);
const Layout &current();

// The data folder (ends with '/').
QString dataDir();
// Sets only the data folder (tests and tools that lay out a program folder of their own); the
// share folder follows it unless one was installed.
void setDataDir(const QString &dir);
// The folder of the delivered files (ends with '/').
QString shareDir();

// Where the operator's file choices (a spreadsheet to import) start: the program's folder in
// the portable layout, as always; the home folder otherwise.
QString startFolder();

// The name of the local socket the running program listens on, one per data folder: a second
// start with the same data asks the first to come to the front.
QString instanceKey(const QString &dataDir);

} // namespace paths
