// Printing from the repair order editor: the order, the quotation and the approval form through
// their report templates, printing after a save, and the template designer. Installed as the
// editor's repairPrintHook.
#pragma once
#include "printhook.h"

#include <QString>

class TReport;

// Sets repairPrintHook to printRepairDocument.
void installRepairPrinting();

// Runs one print command of the editor: its checks and messages, the print tables, the
// template, the preview, print dialog or designer, and the blank lines the grid gets back.
void printRepairDocument(TFormwxgl &editor, RepairPrintKind kind);

// Loads an order or approval template from report/ beside the program and puts the shop's
// title, telephone and address into memo1, memo2, memo6 (memo5 = caption when not empty).
// The order templates must have these objects; the approval form fills those it has. A missing
// template or object is told to the operator and gives false.
bool loadRepairTemplate(TReport &report, const QString &name, const QString &caption = {});
