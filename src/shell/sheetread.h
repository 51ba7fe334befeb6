// Reading a spreadsheet chosen for an import while the window stays alive: the progress bar
// runs busy, a cancel button stops the reader program, the window repaints, and its other
// buttons wait (a second import cannot start inside the first).
#pragma once
#include <QString>

class QProgressBar;
class QPushButton;
class QWidget;
class XlsSheet;

// The file filter of the imports' file choosers: both kinds of Excel file.
inline const QString kSheetFileFilter = QStringLiteral("Excel文件 (*.xls *.xlsx)|*.xls;*.xlsx|所有文件 (*.*)|*.*");

// Opens path into sheet. cancel is shown (and enabled) only while the reader works. False with
// *error set when the file was refused; false with *error empty when the operator cancelled.
bool ReadSheetInWindow(QWidget *window, QProgressBar *bar, QPushButton *cancel, const QString &path, XlsSheet *sheet,
                       QString *error);
