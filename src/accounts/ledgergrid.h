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

namespace accounts {
struct Ledger;
}

// What the receivables and payables windows do alike with their documents grid (orders) and
// entries grid; reopen(iid) lists the documents again with that row current.
using LedgerReopen = std::function<bool(const QVariant &iid)>;
// The tick of the document in row written at once.
void TickLedgerRow(QTableView *orders, const accounts::Ledger &side, int row, bool ticked, const LedgerReopen &reopen);
// After question: every ticked document listed is settled in one go; "批量还款成功！" after.
void SettleTickedRows(QTableView *orders, const accounts::Ledger &side, const QString &question, const LedgerReopen &reopen);
// After the question naming its number, the current entry is deleted (its amount goes back
// onto the document).
void DeleteCurrentEntry(QTableView *entries, QTableView *orders, const accounts::Ledger &side, const LedgerReopen &reopen);
