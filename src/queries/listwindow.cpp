/*
 * Helpers over a list grid: whether its model has rows, the current row (row 0 when HasCurrentRow
 * holds but no index is current), a field of that row as text, and a past day as text.
 */
#include "listwindow.h"

#include "shell/dbvalues.h"
#include "shell/dbware.h"
#include "shell/listgrid.h"
#include "shell/prompts.h"

#include <QAbstractItemModel>
#include <QDate>
#include <QTableView>

namespace queryui {

bool hasRows(QTableView *grid)
{
    return grid->model() && grid->model()->rowCount() > 0;
}

int currentRow(QTableView *grid)
{
    if (!HasCurrentRow(grid))
        return -1;
    return grid->currentIndex().isValid() ? grid->currentIndex().row() : 0;
}

QString currentText(QTableView *grid, const QString &field)
{
    if (currentRow(grid) < 0)
        return {};
    return dbv::text(CurrentField(grid, field));
}

QString daysAgo(int days)
{
    return QDate::currentDate().addDays(-days).toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace queryui
