#include "wxprint.h"

#include "printsets.h"

#include "wxgl.h"
#include "wxprintops.h"
#include "report/treport.h"
#include "shell/guard.h"
#include "shell/dbware.h"
#include "shell/docnumbers.h"
#include "shell/main.h"
#include "shell/prompts.h"
#include "shell/session.h"
#include "shell/tglobal.h"

#include <QLineEdit>

namespace {

void zeroIfEmpty(std::initializer_list<QLineEdit *> fields)
{
    for (QLineEdit *e : fields)
        if (e->text().isEmpty())
            e->setText(QStringLiteral("0"));
}

// The header as printed: an order not saved yet shows that its number is taken at the save.
repair::OrderHeader shownHeader(const TFormwxgl &w)
{
    repair::OrderHeader h = w.header();
    if (w.numberAtSave())
        h.djh = docnumbers::notYetTaken();
    return h;
}

// Fills the order print tables and shows or prints the order; caption goes into memo5.
void printOrder(TFormwxgl &w, const QString &caption, bool viaPrintDialog)
{
    const QString name = repair::fillRepairPrintTables(dbhouse, shownHeader(w), session().loginuser);
    TReport report;
    if (!loadRepairTemplate(report, name, caption))
        return;
    if (viaPrintDialog)
        report.printWithDialog(&w);
    else
        report.showPreview(&w);
}

// The order just saved, with the lines its save wrote (the scratch lines are the next order's).
void printSaved(TFormwxgl &w)
{
    const repair::SaveResult &saved = w.lastSave();
    const QString name = repair::fillRepairPrintTables(dbhouse, shownHeader(w), session().loginuser, saved.labour, saved.parts);
    TReport report;
    if (!loadRepairTemplate(report, name, QString()))
        return;
    report.printWithDialog(&w);
}

// afterSave: the order just saved, with the parts lines its save wrote.
void printApproval(TFormwxgl &w, bool afterSave = false)
{
    const QList<repair::PartsLine> parts = afterSave ? w.lastSave().parts : repair::scratchPartsLines(dbhouse);
    repair::fillApprovalPrintTable(dbhouse, shownHeader(w), parts, QDate::currentDate());
    TReport report;
    if (!loadRepairTemplate(report, repair::kApprovalTemplate))
        return;
    report.showPreview(&w);
}

// Runs body; a database error is shown. The grid gets its blank lines back either way, since
// the blank lines were cleaned up before printing.
void thenBlankLines(TFormwxgl &w, int n, const std::function<void()> &body)
{
    guarded([&] { body(); });
    w.appendBlankLines(n);
}

void design(TFormwxgl &w, const QString &name)
{
    TReport report;
    report.setProgramDir(TFormmain::programDir());
    if (report.load(name))
        report.design(&w);
}

} // namespace

bool loadRepairTemplate(TReport &report, const QString &name, const QString &caption)
{
    return loadShopTemplate(report, name, caption, name == repair::kApprovalTemplate);
}

void printRepairDocument(TFormwxgl &w, RepairPrintKind kind)
{
    switch (kind) {
    case RepairPrintKind::Preview:
        if (!w.checkHeader())
            return;
        zeroIfEmpty({w.m_total, w.ezjez, w.eyhje});
        w.commitCurrentLine();
        w.cleanUpBlankLines();
        if (repair::scratchPartsCount(dbhouse) == 0) {
            prompts().message(QStringLiteral("没有维修项目信息，不能打印"));
            w.appendBlankLines(100);
            return;
        }
        thenBlankLines(w, 50, [&] { printOrder(w, QString(), false); });
        return;

    case RepairPrintKind::Quotation:
        if (!w.checkHeader())
            return;
        zeroIfEmpty({w.m_total, w.ezjez, w.eyhje});
        if (repair::scratchLabourCount(dbhouse) == 0 && repair::scratchPartsCount(dbhouse) == 0) {
            prompts().message(QStringLiteral("没有维修项目和配件信息，不能打印"));
            return;
        }
        // The line being typed is written too, so the quotation shows what the grid shows.
        w.cleanUpBlankLines();
        thenBlankLines(w, 50, [&] { printOrder(w, QStringLiteral("报价单"), false); });
        return;

    case RepairPrintKind::PrintAfterSave:
        // The save has cleaned up the lines; the editor resets afterwards.
        zeroIfEmpty({w.m_total, w.ezjez, w.eyhje});
        printSaved(w);
        return;

    case RepairPrintKind::Approval:
        zeroIfEmpty({w.eyjfy, w.m_total});
        if (repair::scratchPartsCount(dbhouse) == 0) {
            prompts().message(QStringLiteral("至少先输入一条配件记录，才能打印审批单！"));
            return;
        }
        w.cleanUpBlankLines();
        thenBlankLines(w, 50, [&] { printApproval(w); });
        return;

    case RepairPrintKind::ApprovalAfterSave:
        zeroIfEmpty({w.eyjfy, w.m_total});
        printApproval(w, true);
        return;

    case RepairPrintKind::DesignOrder:
        design(w, repair::kOrderTemplate);
        return;
    case RepairPrintKind::DesignOrderNoParts:
        design(w, repair::kOrderTemplateNoParts);
        return;
    case RepairPrintKind::DesignApproval:
        design(w, repair::kApprovalTemplate);
        return;
    }
}

void installRepairPrinting()
{
    repair::registerPrintDataSets();
    repairPrintHook = printRepairDocument;
}
