// Grids of the money-owed windows: amounts with two decimals, and the tick column of batch
// settlement that the operator clicks (written at once by the caller).
#pragma once
#include <QStringList>
#include <functional>

#include "accounts/ledger.h"
#include "shell/listgrid.h"

#include <QPair>

class QGroupBox;
class QPushButton;
class QRadioButton;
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

// The search conditions of both money-owed windows: the search fields (caption, field) in the
// first row of group; below them the state choice 所有 / cleared / open (RadioButton1..3), the
// hint (Label5) and the buttons 查询, 导出汇总到Excel and the batch button (BitBtn1..3).
struct LedgerConditions {
    QRadioButton *all = nullptr, *cleared = nullptr, *open = nullptr;
    QPushButton *query = nullptr, *exportTotals = nullptr, *settle = nullptr;
};
// The state the choice stands on.
accounts::Settled ChosenSettled(const QRadioButton *cleared, const QRadioButton *open);
LedgerConditions MakeLedgerConditions(QGroupBox *group, const QList<QPair<QString, QWidget *>> &fields, const QString &cleared,
                                      const QString &open, const QString &hint, const QString &settle);
