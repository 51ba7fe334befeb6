// Small pieces the query windows share (database work runs through the shell's guarded()):
// whether a grid has rows, the current row made sure of, a labelled date field.
#pragma once
#include "shell/guard.h"

#include <QString>
#include <functional>

class QLineEdit;
class QTableView;
class QWidget;

namespace queryui {

// The grid shows at least one row.
bool hasRows(QTableView *grid);
// The grid's current row, the first one when none is current; -1 when empty.
int currentRow(QTableView *grid);
// Field of the current (or first) row as text.
QString currentText(QTableView *grid, const QString &field);
// Today minus days as yyyy-MM-dd.
QString daysAgo(int days);

} // namespace queryui
