// Grids of the money-owed windows: amounts with two decimals, and the tick column of batch
// settlement that the operator clicks (written at once by the caller).
#pragma once
#include <QStringList>
#include <functional>

#include "shell/listgrid.h"

class QSqlQueryModel;
class QTableView;

struct LedgerGridColumns {
    QList<GridColumn> columns;
    QStringList moneyFields; // shown with two decimals, right-aligned
    QString tickField;       // clickable tick box, empty for none
};

// Shows the model in the grid with the listed columns; amounts with two decimals; the tick
// field as a box that calls onTick(row, ticked) when clicked (or Space on the current row).
void ShowLedgerGrid(QTableView *grid, QSqlQueryModel *model, const LedgerGridColumns &cols,
                    const std::function<void(int row, bool ticked)> &onTick = {});
// Field of a row of the grid's model (null when there is none).
QVariant RowField(QTableView *grid, int row, const QString &field);
