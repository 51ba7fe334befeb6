// What the saved goods-in and warehouse issue list windows do alike with their grid of saved
// lines: the search with its totals, a new document through the entry window, voiding a whole
// document, and deleting a void one.
#pragma once
#include "stockdocs.h"
#include "shell/listgrid.h"

#include <functional>

class QLabel;
class QTableView;
class TStockDocForm;

// Runs the search and shows its lines and totals; false when it was refused.
bool ShowSavedLines(QTableView *grid, stockdocs::Doc doc, const stockdocs::Filter &filter, const QList<GridColumn> &columns,
                    QLabel *totalQty, QLabel *totalAmount);
// Runs the entry window of a new document modally; requery after it closed.
void EnterNewDocument(TStockDocForm &entry, const std::function<void()> &requery);
// 整张单据作废: the document of the current row voided after the question (kind: 进货 | 出库).
void VoidCurrentDocument(QTableView *grid, stockdocs::Doc doc, const std::function<void()> &requery);
// 删除作废: the void document of the current row deleted after the question; admin only.
void DeleteCurrentVoidDocument(QTableView *grid, stockdocs::Doc doc, const std::function<void()> &requery);
