// Small pieces the query windows share: running an action with its database error shown,
// whether a grid has rows, the current row made sure of, a labelled date field.
#pragma once
#include <QString>
#include <functional>

class QLineEdit;
class QTableView;
class QWidget;

namespace queryui {

// Runs body; a DbError is shown to the operator. False when it failed.
bool guarded(const std::function<void()> &body);
// The grid shows at least one row.
bool hasRows(QTableView *grid);
// The grid's current row, the first one when none is current; -1 when empty.
int currentRow(QTableView *grid);
// Field of the current (or first) row as text.
QString currentText(QTableView *grid, const QString &field);
// Today minus days as yyyy-MM-dd.
QString daysAgo(int days);

} // namespace queryui
