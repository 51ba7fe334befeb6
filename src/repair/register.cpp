/*
 * Connects the repair room to the main window. The order editor is registered as a child window
 * under "s_rccl", and the hooks other rooms call are installed: the picture manager, the printing,
 * and the customer and stocked-product pickers. Each picker runs a modal dialog over the rows it
 * is handed and returns the chosen record, or nothing when the dialog is not accepted. The dialogs
 * the screenshot tool can build are also registered here, each by a key.
 */
#include "register.h"

#include "qttp.h"
#include "wxgl.h"
#include "wxprint.h"
#include "shell/main.h"
#include "xzwx.h"
#include "cxts.h"
#include "dcspxx.h"
#include "xzpjls.h"
#include "tpbj.h"
#include "dckh.h"
#include "shell/prompts.h"
#include "shell/roomhooks.h"

#include <QLineEdit>
#include <QSqlQueryModel>

void installRepairHooks()
{
    registerPictureManager();
    installRepairPrinting();
    hooks::setCustomerPicker([](QWidget *parent, std::unique_ptr<QSqlQueryModel> rows) -> std::optional<QSqlRecord> {
        TFormdckh f(parent);
        f.showRows(std::move(rows));
        if (prompts().runModal(&f) != QDialog::Accepted)
            return std::nullopt;
        return f.chosenRecord();
    });
    hooks::setStockedItemPicker([](QWidget *parent, std::unique_ptr<QSqlQueryModel> rows, const QString &typed,
                                   bool startsWith) -> std::optional<QSqlRecord> {
        TFormdcspxx f(parent);
        // The pinyin mode and the typed text are set before showRows, so the dialog starts with
        // them in place.
        f.pinyinStartsWith = startsWith;
        f.Edit1->setText(typed);
        f.showRows(std::move(rows));
        if (prompts().runModal(&f) != QDialog::Accepted)
            return std::nullopt;
        return f.chosenRecord();
    });
}

void registerRepairWindows(TFormmain *frame)
{
    registerChild<TFormwxgl>(frame, QStringLiteral("s_rccl"), Formwxgl);
    installRepairHooks();
    // The dialogs the screenshot tool renders.
    frame->registerDialogShot(QStringLiteral("xzwx"), [](QWidget *p) -> QWidget * { return new TFormxzwx(p); });
    frame->registerDialogShot(QStringLiteral("cxts"), [](QWidget *p) -> QWidget * { return new TFormcxts(p); });
    frame->registerDialogShot(QStringLiteral("dcspxx"), [](QWidget *p) -> QWidget * { return new TFormdcspxx(p); });
    frame->registerDialogShot(QStringLiteral("xzpjls"), [](QWidget *p) -> QWidget * { return new TFormxzpjls(p); });
    frame->registerDialogShot(QStringLiteral("qttp"), [](QWidget *p) -> QWidget * { return new TFormqttp(p); });
    frame->registerDialogShot(QStringLiteral("tpbj"), [](QWidget *p) -> QWidget * { return new TFormtpbj(p); });
}
