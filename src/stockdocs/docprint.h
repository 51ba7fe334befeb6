// Printing of goods-in and issue documents: fills the print tables and previews the template;
// the template designer on the same template.
#pragma once
#include "stockdocs.h"

class QWidget;

// Fills the print tables and shows the preview (or, with pdfFile, writes the PDF instead).
// A refusal or database error is shown; false then.
bool printStockDocument(QWidget *parent, stockdocs::Doc doc, bool fromScratch, const stockdocs::PrintHeader &h,
                        const QString &pdfFile = {});
void designStockTemplate(QWidget *parent, stockdocs::Doc doc);
