/*
 * Registers the inventory windows with the main frame. Five list windows go through registerChild,
 * each under a string key with the global pointer its header declares. Eight dialogs are
 * registered under short names, each with a factory that builds it for a given parent.
 */
#include "register.h"

#include "kccx.h"
#include "khgysgl.h"
#include "spxxcx.h"
#include "shell/main.h"
#include "gxkc.h"
#include "xzspxx.h"
#include "xgspxx.h"
#include "xzkhgys.h"
#include "drgys.h"
#include "ckpd.h"
#include "xzpd.h"
#include "spcx.h"
#include "xzsp.h"
#include "xgsp.h"

void registerInventoryWindows(TFormmain *frame)
{
    registerChild<TFormspxxcx>(frame, QStringLiteral("N18"), Formspxxcx);
    registerChild<TFormkccx>(frame, QStringLiteral("N16"), Formkccx);
    registerChild<TFormkhgysgl>(frame, QStringLiteral("N23"), Formkhgysgl);
    registerChild<TFormckpd>(frame, QStringLiteral("N17"), Formckpd);
    registerChild<TFormspcx>(frame, QStringLiteral("N6"), Formspcx);
    // The dialogs the screenshot tool renders.
    frame->registerDialogShot(QStringLiteral("gxkc"), [](QWidget *p) -> QWidget * { return new TFormgxkc(p); });
    // Each factory only constructs the dialog with p as its parent; nothing is filled or shown
    // here.
    frame->registerDialogShot(QStringLiteral("xzspxx"), [](QWidget *p) -> QWidget * { return new Tformxzspxx(p); });
    frame->registerDialogShot(QStringLiteral("xgspxx"), [](QWidget *p) -> QWidget * { return new TFormxgspxx(p); });
    frame->registerDialogShot(QStringLiteral("xzkhgys"), [](QWidget *p) -> QWidget * { return new TFormxzkhgys(p); });
    frame->registerDialogShot(QStringLiteral("drgys"), [](QWidget *p) -> QWidget * { return new TFormdrgys(p); });
    frame->registerDialogShot(QStringLiteral("xzpd"), [](QWidget *p) -> QWidget * { return new TFormxzpd(p); });
    frame->registerDialogShot(QStringLiteral("xzsp"), [](QWidget *p) -> QWidget * { return new TFormxzsp(p); });
    // TFormxzsp and TFormxgsp are the add and change dialogs of the exchange-goods list.
    frame->registerDialogShot(QStringLiteral("xgsp"), [](QWidget *p) -> QWidget * { return new TFormxgsp(p); });
}
