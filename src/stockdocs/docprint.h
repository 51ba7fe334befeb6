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
// Runs an action of a window: a refusal is shown as a message, a database error as an error;
// false when the action did not complete.
bool runShown(const std::function<void()> &action);
// ShowGridColumns, then the listed fields put in the listed order (the model keeps the table's).
struct GridColumn;
class QSqlQueryModel;
class QTableView;
void ShowColumnsInOrder(QTableView *grid, QSqlQueryModel *model, const QList<GridColumn> &columns);
// A ">>>" button beside a lookup field, shown only while the field or the button has the focus.
class QLineEdit;
class QPushButton;
QPushButton *MakeLookupButton(QWidget *parent, const QString &name, QLineEdit *field);
