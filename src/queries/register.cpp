/*
 * Binds each repair query window class to the name of a menu entry or navigation button on the
 * main frame, then installs two openers through which the overview shows the rows behind its
 * figures. Each opener opens, beside the frame, the window registered under the same name, fills
 * its conditions from the request's days and runs it, returning whether a window came. The frame
 * is held through a QPointer, so an opener called after the frame is gone returns false.
 */
#include "register.h"

#include "bztccx.h"
#include "jcsjcx.h"
#include "jygk.h"
#include "llcx.h"
#include "shell/main.h"
#include "shell/roomhooks.h"

#include <QPointer>
#include "wxcx.h"
#include "xhmxcx.h"
#include "zhcx.h"

void registerQueriesWindows(TFormmain *frame)
{
    // The second argument is the frame's menu or button name; the openers below rely on these
    // names.
    registerChild<TFormwxcx>(frame, QStringLiteral("s_xhmxcx"), Formwxcx);
    registerChild<TFormjcsjcx>(frame, QStringLiteral("s_sjtj"), Formjcsjcx);
    registerChild<TFormzhcx>(frame, QStringLiteral("N111"), Formzhcx);
    registerChild<TFormllcx>(frame, QStringLiteral("N14"), Formllcx);
    registerChild<TFormbztccx>(frame, QStringLiteral("N34"), Formbztccx);
    registerChild<TFormxhmxcx>(frame, QStringLiteral("spSkinButton6"), Formxhmxcx);
    registerChild<TFormjygk>(frame, QStringLiteral("s_jygk"), Formjygk);

    // The lists behind the overview's figures that this room shows: the orders of some days,
    // a crew's labour lines.
    const auto day = [](const QDate &d) { return d.toString(QStringLiteral("yyyy-MM-dd")); };
    // Dates go over as yyyy-MM-dd text, the form the window's date fields take.
    hooks::setDetailOpener(hooks::DetailList::Orders, [frame = QPointer<TFormmain>(frame), day](const hooks::DetailRequest &r) {
        auto *w = qobject_cast<TFormwxcx *>(!frame ? nullptr : frame->openBeside(QStringLiteral("s_xhmxcx")));
        if (w)
            w->showDays(day(r.from), day(r.to));
        return w != nullptr;
    });
    hooks::setDetailOpener(hooks::DetailList::CrewLines, [frame = QPointer<TFormmain>(frame), day](const hooks::DetailRequest &r) {
        auto *w = qobject_cast<TFormbztccx *>(!frame ? nullptr : frame->openBeside(QStringLiteral("N34")));
        if (w)
            w->showCrew(r.crew, day(r.from), day(r.to));
        return w != nullptr;
    });
}
