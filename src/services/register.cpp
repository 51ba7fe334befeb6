/*
 * Plugs the vehicle-services windows into the main frame. The insurance, inspection, visit and
 * service-reminder lists are registered under their menu keys. The expiry reminders window gets
 * its menu entry, its opener and the counters behind the login notices. It also installs the
 * order-visit hook and registers dialog factories keyed by short names, filling the SMS one with
 * sample text. Every path that shows the reminders window goes through reminders(), so the menu
 * entry and the opener share one instance.
 */
#include "register.h"

#include "bxcx.h"
#include "bydx.h"
#include "bytx.h"
#include "dqts.h"
#include "hfcx.h"
#include "njcx.h"
#include "serviceremind.h"
#include "servicesops.h"
#include "xzhf.h"
#include "shell/dbware.h"
#include "shell/main.h"
#include "shell/roomhooks.h"

#include <QDate>
#include <QLabel>
#include <QPlainTextEdit>

namespace {
// The reminders window, created when it is not open.
TFormdqts *reminders()
{
    // Formdqts is created only when none exists; every later call returns the same window.
    if (!Formdqts) {
        Formdqts = new TFormdqts;
        // Resetting the global on destruction makes the next call build a fresh window instead of
        // returning a pointer to a deleted one.
        QObject::connect(Formdqts, &QObject::destroyed, [] { Formdqts = nullptr; });
    }
    return Formdqts;
}
} // namespace

void registerServicesWindows(TFormmain *frame)
{
    registerChild<TFormbxcx>(frame, QStringLiteral("N25"), Formbxcx);
    registerChild<TFormnjcx>(frame, QStringLiteral("N26"), Formnjcx);
    registerChild<TFormhfcx>(frame, QStringLiteral("N31"), Formhfcx);
    // "到期查询" (menu entry, navigation button, both notices): the reminders on the asked page,
    // that page's query run once.
    frame->registerWindow(QStringLiteral("N28"), [] { return reminders(); });
    // The window is added to the frame before openOnTab, so the asked page and its one query run
    // in a window the frame already holds.
    frame->setExpiryOpener([frame](int tab) {
        TFormdqts *w = reminders();
        frame->addChild(w);
        w->openOnTab(tab);
    });
    // The login announcement counts what the reminders list with the same day count.
    frame->setExpiryCounter([](int tab, int days) {
        // Tab 1 counts inspections; any other number, 0 included, counts insurance, with the same
        // day count the reminders page uses.
        return services::countDue(dbhouse, tab == 1 ? services::Kind::Inspection : services::Kind::Insurance, days,
                                  QDate::currentDate());
    });
    // Service reminders: vehicles with an unhandled reminder due, as the reminders' tab 2 lists them.
    frame->setServiceDueCounter([] { return services::countServiceDue(dbhouse, QDate::currentDate()); });
    registerChild<TFormbytx>(frame, QStringLiteral("s_bytx"), Formbytx);
    hooks::setOrderVisitOpener(&openOrderVisitDialog);

    frame->registerDialogShot(QStringLiteral("xzbx"), [](QWidget *p) -> QWidget * { return new TFormxzbx(p); });
    frame->registerDialogShot(QStringLiteral("xgbx"), [](QWidget *p) -> QWidget * { return new TFormxgbx(p); });
    frame->registerDialogShot(QStringLiteral("xznj"), [](QWidget *p) -> QWidget * { return new TFormxznj(p); });
    frame->registerDialogShot(QStringLiteral("xgnj"), [](QWidget *p) -> QWidget * { return new TFormxgnj(p); });
    frame->registerDialogShot(QStringLiteral("xzhf"), [](QWidget *p) -> QWidget * { return new TFormxzhf(p); });
    frame->registerDialogShot(QStringLiteral("xzhf2"), [](QWidget *p) -> QWidget * { return new TFormxzhf2(p); });
    frame->registerDialogShot(QStringLiteral("xghf"), [](QWidget *p) -> QWidget * { return new TFormxghf(p); });
    // The sample SMS dialog gets a fixed recipient line and a template with the {客户}, {车牌}, {项目}
    // and {到期} placeholders. Its preview ignores its input and always returns the same filled
    // message.
    frame->registerDialogShot(QStringLiteral("bydx"), [](QWidget *p) -> QWidget * {
        auto *d = new TFormbydx(p);
        d->lts->setText(QStringLiteral("要发送给:浙A12345;张三;13800000001"));
        d->Memo1->setPlainText(QStringLiteral("尊敬的{客户}：您的爱车{车牌}的{项目}将到期（{到期}），欢迎预约回店。"));
        d->setPreview([](const QString &) {
            return QStringLiteral("尊敬的张三：您的爱车浙A12345的保养将到期（2025-03-01或20000公里，以先到者为准），欢迎预约回店。【青禾汽修】");
        });
        return d;
    });
}
