/*
 * Hooks the administration module into the main frame: it installs the login runner, a
 * closing-time server backup, the child windows with their string keys and global pointers, and
 * dialog factories for the screenshot tool. The closing backup runs in two steps: it first claims
 * the current hour on the server, and only the PC that wins that claim runs pg_dump. PCs that
 * close later in the same hour therefore leave no second file.
 */
#include "register.h"

#include <QDir>
#include <QSysInfo>

#include "login.h"
#include "qtcs.h"
#include "serverbackup.h"
#include "shell/session.h"
#include "shell/tglobal.h"
#include "shell/main.h"
#include "user.h"
#include "xtbf.h"
#include "sjqy.h"
#include "xtcsh.h"
#include "yhsqgl.h"
#include "xgbl.h"
#include "xggsje.h"
#include "xgxm.h"
#include "dialog.h"
#include "qdlj.h"
#include "mmlr1fm.h"

void registerAdminWindows(TFormmain *frame)
{
    frame->setLoginRunner([frame] { return runLogin(frame); });
    // Closing on a server: pg_dump into the automatic backup folder, one file per hour taken by
    // the first PC that closes in that hour (a failure, like the file copy's, does not hold up
    // the closing).
    frame->setServerClosingBackup([](const QString &folder, const QDateTime &now) {
        // Without the global settings no server can be named, so the hook does nothing.
        if (!global)
            return;
        const ServerSettings server = ServerSettings::from(*global);
        // False only when the server already holds a record for this hour from another PC; this PC
        // then skips its dump.
        if (!serverbackup::claimClosingHour(server, now, QSysInfo::machineHostName(), session().loginuser))
            return;
        // The dump's error text is collected here and then dropped, so a failed closing backup
        // ends silently.
        QString ignored;
        // The file name is the yyyyMMddHH stamp followed by "<database>.dump", placed in the
        // folder the frame passes in.
        serverbackup::dump(server, QDir(folder).filePath(serverbackup::hourlyFileName(server, now)), &ignored);
    });
    registerChild<Tuserfm>(frame, QStringLiteral("s_xzczy"), Formuser);
    registerChild<Tyhsqglfm>(frame, QStringLiteral("s_czysqgl"), Formyhsqgl);
    registerChild<TFormxtbf>(frame, QStringLiteral("s_sjbf"), Formxtbf);
    registerChild<TFormxtcsh>(frame, QStringLiteral("s_csh"), Formxtcsh);
    registerChild<TFormsjqy>(frame, QStringLiteral("s_sjqy"), Formsjqy);
    registerChild<TFormqtcs>(frame, QStringLiteral("s_qtsz"), Formqtcs);
    // The dialogs the screenshot tool renders.
    frame->registerDialogShot(QStringLiteral("xgbl"), [](QWidget *p) -> QWidget * { return new TFormxgbl(QStringLiteral("15"), p); });
    frame->registerDialogShot(QStringLiteral("xggsje"), [](QWidget *p) -> QWidget * { return new TFormxggsje(QStringLiteral("更换机油"), QStringLiteral("50"), p); });
    frame->registerDialogShot(QStringLiteral("xgxm"), [](QWidget *p) -> QWidget * { return new TFormxgxm(QStringLiteral("admin"), QStringLiteral("管理员"), p); });
    frame->registerDialogShot(QStringLiteral("password"), [](QWidget *p) -> QWidget * { return new TPasswordDlg(p); });
    frame->registerDialogShot(QStringLiteral("qdlj"), [](QWidget *p) -> QWidget * { return new TFormqdlj(TFormqdlj::Kind::Manual, TFormmain::programDir(), p); });
    frame->registerDialogShot(QStringLiteral("mmlr1fm"), [](QWidget *p) -> QWidget * { return new Tmmlr1fm(p); });
}
