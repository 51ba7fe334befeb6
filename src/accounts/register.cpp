/*
 * Registers the receivables and payables windows with the main frame under the keys N21 and N24.
 * It also installs the opener that answers a request for owed orders by opening the receivables
 * window beside the others and running its owed search over the requested dates. Finally it
 * registers the three entry and export dialogs with the screenshot tool.
 */
#include "register.h"

#include "dczyxx.h"
#include "xzhk.h"
#include "xzhk2.h"
#include "yfkgl.h"
#include "yskgl.h"
#include "shell/main.h"
#include "shell/roomhooks.h"

#include <QPointer>

void registerAccountsWindows(TFormmain *frame)
{
    // TFormyskgl opens under N21; the owed-orders opener below looks the window up by the same
    // key, so the two must stay equal.
    registerChild<TFormyskgl>(frame, QStringLiteral("N21"), Formyskgl);
    registerChild<TFormyfkgl>(frame, QStringLiteral("N24"), Formyfkgl);
    // The receivables behind an age group's figure.
    hooks::setDetailOpener(hooks::DetailList::OwedOrders, [frame = QPointer<TFormmain>(frame)](const hooks::DetailRequest &r) {
        // The QPointer turns null once the frame is destroyed, and the opener then returns false.
        // It also returns false when openBeside yields nothing or a widget that is not a
        // TFormyskgl.
        auto *w = qobject_cast<TFormyskgl *>(!frame ? nullptr : frame->openBeside(QStringLiteral("N21")));
        if (!w)
            return false;
        // The request's dates are passed as yyyy-MM-dd text, the same format the window's date
        // edits use.
        w->showOwed(r.from.toString(QStringLiteral("yyyy-MM-dd")), r.to.toString(QStringLiteral("yyyy-MM-dd")));
        return true;
    });
    // The dialogs the screenshot tool renders.
    frame->registerDialogShot(QStringLiteral("xzhk"), [](QWidget *p) -> QWidget * { return new TFormxzhk(p); });
    // Each lambda builds a fresh dialog under the given parent, so the tool can render it without
    // the window that normally opens it.
    frame->registerDialogShot(QStringLiteral("xzhk2"), [](QWidget *p) -> QWidget * { return new TFormxzhk2(p); });
    frame->registerDialogShot(QStringLiteral("dczyxx"), [](QWidget *p) -> QWidget * { return new TFormdczyxx(p); });
}
