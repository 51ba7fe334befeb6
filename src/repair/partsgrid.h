// The parts grid of the repair order editor: a spreadsheet over the scratch lines, its cell
// delegate (row numbers, number cells, the category pick list, the ellipsis of the number cell)
// and the mouse-wheel rule of the editor's grids.
#pragma once
#include <QModelIndex>
#include <QString>
#include <QTableView>

class QWheelEvent;

// What the grid asks of the window that holds it.
class PartsGridOwner {
public:
    virtual ~PartsGridOwner() = default;
    // Enter or the ellipsis on the number cell: the catalogue lookup of the current line.
    virtual void catalogueLookup() = 0;
    // Appends n blank lines and reopens the grid.
    virtual void appendBlankLines(int n) = 0;
};

// A line is written whenever the current cell moves (row or column) or the grid loses the
// focus; Enter acts by column.
class PartsGrid : public QTableView {
    Q_OBJECT
public:
    explicit PartsGrid(PartsGridOwner *owner, QWidget *parent = nullptr);
    // Writes the line being edited (open editor included); errors are ignored.
    void commitLine();
    // Writes lines whose edits reached the model; an open cell editor keeps its text.
    void submitPending();
    // Enter or the ellipsis button on the current cell.
    void enterPressed();
    // Current cell by field name.
    void selectField(const QString &field, int row = -1);
    QString currentField() const;
    // Titles, order, widths and hidden columns of the scratch lines' columns; the first time
    // (or after setModel) the widths are set, later the operator's widths are kept.
    void layOutColumns();

    // The grid's number columns and their titles (quantity, price, amount).
    static bool isNumberField(const QString &field);
    static QString titleOf(const QString &field);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void wheelEvent(QWheelEvent *event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;

private:
    PartsGridOwner *m_owner;
    bool m_inEnter = false;
};

// A mouse-wheel turn over a grid moves its current row by one instead of scrolling.
bool wheelMovesRow(QTableView *view, QWheelEvent *e);
