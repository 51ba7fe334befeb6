// Printing from the repair order editor. The editor only says what is to be printed; the
// printing side installs repairPrintHook and does the work (checks, print tables, template,
// preview or print dialog, blank-line supply afterwards). Until a hook is installed the print
// commands do nothing.
#pragma once
#include <functional>

class TFormwxgl;

enum class RepairPrintKind {
    Preview,            // "打印预览"
    Quotation,          // "打印报价单"
    PrintAfterSave,     // the order through the print dialog, right after a save
    Approval,           // "审批单打印" from the menu
    ApprovalAfterSave,  // the approval form after a save (answered Yes)
    DesignOrder,        // "报表设计" (sdg4)
    DesignOrderNoParts, // "无配件报表设计" (sdg4w)
    DesignApproval,     // "审批单设计" (sttz)
};

// Called with the editor showing the order; after a save the order is stored and its lines are
// still in the scratch tables (the editor resets only after the hook returns).
inline std::function<void(TFormwxgl &editor, RepairPrintKind kind)> repairPrintHook;
