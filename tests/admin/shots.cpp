// Renders the administration windows and dialogs offscreen into PNG files for a look.
#include "admin/dialog.h"
#include "admin/mmlr1fm.h"
#include "admin/qdlj.h"
#include "admin/qtcs.h"
#include "admin/user.h"
#include "admin/xgbl.h"
#include "admin/xggsje.h"
#include "admin/xgxm.h"
#include "admin/xtbf.h"
#include "admin/xtcsh.h"
#include "admin/yhsqgl.h"
#include "fixture.h"
#include "shell/look.h"
#include "shell/main.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QListWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    applyLook(app);
    // The output folder is the first argument, or the current folder when none is given; mkpath
    // creates it together with any missing parent folders.
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(out);
    Fixture fx;
    // The windows read their files from the fixture's program folder until it is cleared again to
    // an empty string just before main returns.
    TFormmain::setProgramDir(fx.programDir);
    // A second operator, "wang", is added so that the rights window has a code other than "admin"
    // to show with grants.
    fx.addOperator(QStringLiteral("wang"), QStringLiteral("王五"), QStringLiteral("02"), QStringLiteral("2"));
    // Passing {} as size gives an invalid QSize, so the dialogs keep their own size. processEvents
    // after show lets the layout and painting happen before grab(), and processEvents after close
    // lets the closing finish before the next window is shown.
    const auto shot = [&](QWidget *w, const QString &name, QSize size = QSize(1366, 680)) {
        if (size.isValid())
            w->resize(size);
        w->show();
        QApplication::processEvents();
        w->grab().save(out + QLatin1Char('/') + name + QStringLiteral(".png"));
        w->close();
        QApplication::processEvents();
    };
    shot(new Tuserfm, QStringLiteral("userfm"));
    {
        auto *w = new Tyhsqglfm;
        // Chooses "wang", enters the entry list for the second group, picks its first entry and
        // grants it, so the picture has a filled granted list.
        w->ComboBox1->setCurrentIndex(w->ComboBox1->findText(QStringLiteral("wang")));
        w->ListBox1->setCurrentRow(1);
        w->ListEnter(2);
        w->ListBox2->setCurrentRow(0);
        w->BitBtn1Click();
        shot(w, QStringLiteral("yhsqglfm"));
    }
    shot(new TFormxtbf, QStringLiteral("xtbf"));
    shot(new TFormxtcsh, QStringLiteral("xtcsh"));
    shot(new TFormqtcs, QStringLiteral("qtcs"));
    TPasswordDlg d1;
    shot(&d1, QStringLiteral("dialog"), {});
    Tmmlr1fm d2;
    shot(&d2, QStringLiteral("mmlr1fm"), {});
    TFormxgxm d3(QStringLiteral("admin"), QStringLiteral("管理员"));
    shot(&d3, QStringLiteral("xgxm"), {});
    TFormqdlj d4(TFormqdlj::Kind::Auto, fx.programDir);
    shot(&d4, QStringLiteral("qdlj2"), {});
    TFormxgbl d5(QStringLiteral("15"));
    shot(&d5, QStringLiteral("xgbl"), {});
    TFormxggsje d6(QStringLiteral("换机油"), QStringLiteral("80"));
    shot(&d6, QStringLiteral("xggsje"), {});
    // The program folder is cleared before the fixture goes out of scope at the end of main.
    TFormmain::setProgramDir(QString());
    return 0;
}
