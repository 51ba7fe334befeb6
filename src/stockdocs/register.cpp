/*
 * Registers three list windows with the main frame under their menu keys: the goods-in lines, the
 * issue lines and the repair-parts query. It sends the part-lines detail request to the
 * repair-parts query, narrowed to one part and a date range. It also registers three entry dialogs
 * that the screenshot tool can build on a given parent.
 */
#include "register.h"

#include "ckgl.h"
#include "dcrxx.h"
#include "spjhcx.h"
#include "xsckcx.h"
#include "xzck.h"
#include "xzjh.h"
#include "shell/main.h"
#include "shell/roomhooks.h"

#include <QPointer>

void registerStockdocsWindows(TFormmain *frame)
{
    registerChild<TFormspjhcx>(frame, QStringLiteral("N13"), Formspjhcx);
    registerChild<TFormckgl>(frame, QStringLiteral("N30"), Formckgl);
    registerChild<TFormxsckcx>(frame, QStringLiteral("N15"), Formxsckcx);
    // The lines behind a part's figure: the repair-parts query narrowed to the part.
    hooks::setDetailOpener(hooks::DetailList::PartLines, [frame = QPointer<TFormmain>(frame)](const hooks::DetailRequest &r) {
        // The frame is held through a QPointer, so a request that arrives after the frame is gone
        // gets null and returns false instead of using a deleted object.
        auto *w = qobject_cast<TFormxsckcx *>(!frame ? nullptr : frame->openBeside(QStringLiteral("N15")));
        if (!w)
            return false;
        // The request's dates are passed as yyyy-MM-dd text, the same form the list's date boxes
        // use.
        w->showPart({r.spbh, r.spmc, r.xhgg}, r.from.toString(QStringLiteral("yyyy-MM-dd")),
                    r.to.toString(QStringLiteral("yyyy-MM-dd")));
        return true;
    });
    // The dialogs the screenshot tool renders.
    frame->registerDialogShot(QStringLiteral("xzjh"), [](QWidget *p) -> QWidget * { return new TFormxzjh(p); });
    frame->registerDialogShot(QStringLiteral("xzck"), [](QWidget *p) -> QWidget * { return new TFormxzck(p); });
    frame->registerDialogShot(QStringLiteral("dcrxx"), [](QWidget *p) -> QWidget * { return new TFormdcrxx(p); });
}
