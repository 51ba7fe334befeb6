// Renders the program's windows offscreen into PNG files for looking at them:
//   qinghe-shots <output folder>
// Uses a temporary program folder with a fresh delivered database.
#include "admin/dialog.h"
#include "admin/login.h"
#include "admin/mmlr1fm.h"
#include "admin/qdlj.h"
#include "admin/register.h"
#include "admin/xgbl.h"
#include "admin/xggsje.h"
#include "admin/xgxm.h"
#include "customers/dyzl.h"
#include "customers/register.h"
#include "customers/xzkh.h"
#include "inventory/drgys.h"
#include "inventory/gxkc.h"
#include "inventory/register.h"
#include "inventory/xgspxx.h"
#include "inventory/xzkhgys.h"
#include "inventory/xzspxx.h"
#include "repair/cxts.h"
#include "repair/dcspxx.h"
#include "repair/qttp.h"
#include "repair/register.h"
#include "repair/tpbj.h"
#include "repair/xzpjls.h"
#include "repair/xzwx.h"
#include "shell/pickdate.h"
#include "shell/dbware.h"
#include "shell/look.h"
#include "shell/main.h"
#include "shell/tglobal.h"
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
void saveDialog(QDialog *d, const QString &out, const char *name)
{
    d->show();
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    save(d, out + QStringLiteral("/dialog_%1.png").arg(QString::fromLatin1(name)));
    d->hide();
    delete d;
}
} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    applyLook(app);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("shots");
    QDir().mkpath(out);
    QTemporaryDir tmp;
    const QString dir = tmp.path() + QStringLiteral("/程序/");
    QString error;
    if (!schema::createDeliveredDatabase(dir + QStringLiteral("dat/kqtdemo.mdb"), QStringLiteral("1"), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    TFormmain::setProgramDir(dir);
    global = new TGlobal(dir + QStringLiteral("qinghe.ini"));
    dbhouse = new Tdbhouse;
    auto *frame = new TFormmain;
    Formmain = frame;
    registerAdminWindows(frame);
    registerCustomersWindows(frame);
    registerInventoryWindows(frame);
    registerRepairWindows(frame);
    frame->resize(1366, 768);
    frame->firstShow();
    frame->timer1()->stop();

    Tloginfm login(frame);
    login.show();
    save(&login, out + QStringLiteral("/login.png"));
    login.Edit2->setText(QStringLiteral("1"));
    login.BitBtn1Click();

    frame->show();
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
    for (const char *entry : {"s_rccl", "s_khzlgl", "N23", "s_qtsz", "N18", "N16", "s_xzczy", "s_czysqgl", "s_sjbf", "s_csh"}) {
        frame->openEntry(QString::fromLatin1(entry));
        for (int i = 0; i < 10; ++i)
            QApplication::processEvents();
        save(frame, out + QStringLiteral("/entry_%1.png").arg(QString::fromLatin1(entry)));
    }
    frame->closeChildren();

    // The dialogs those windows open.
    saveDialog(new TFormgxkc(frame), out, "gxkc");
    saveDialog(new Tformxzspxx(frame), out, "xzspxx");
    saveDialog(new TFormxgspxx(frame), out, "xgspxx");
    saveDialog(new TFormxzkhgys(frame), out, "xzkhgys");
    saveDialog(new TFormdrgys(frame), out, "drgys");
    saveDialog(new TFormxzkh(frame), out, "xzkh");
    saveDialog(new TFormdyzl(frame), out, "dyzl");
    saveDialog(new TFormxzwx(frame), out, "xzwx");
    saveDialog(new TFormxgbl(QStringLiteral("15"), frame), out, "xgbl");
    saveDialog(new TFormxggsje(QStringLiteral("更换机油"), QStringLiteral("50"), frame), out, "xggsje");
    saveDialog(new TFormxgxm(QStringLiteral("admin"), QStringLiteral("管理员"), frame), out, "xgxm");
    saveDialog(new TPasswordDlg(frame), out, "password");
    saveDialog(new TFormqdlj(TFormqdlj::Kind::Manual, dir, frame), out, "qdlj");
    saveDialog(new Tmmlr1fm(frame), out, "mmlr1fm");
    saveDialog(new TBrDateForm(frame), out, "date");
    saveDialog(new TFormcxts(frame), out, "cxts");
    saveDialog(new TFormdcspxx(frame), out, "dcspxx");
    saveDialog(new TFormxzpjls(frame), out, "xzpjls");
    saveDialog(new TFormqttp(frame), out, "qttp");
    saveDialog(new TFormtpbj(frame), out, "tpbj");
    delete frame;
    delete dbhouse;
    global->strautopath.clear();
    return 0;
}
