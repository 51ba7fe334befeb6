// Helpers the list windows and dialogs share: named buttons, list grids (whole-row selection, alternating rows,
// titles, right-aligned amounts, the wheel moving the current row), the status bar panels,
// finding a row again by its iid, and the Enter chain of entry dialogs.
#pragma once
#include <QLayout>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSqlQueryModel;
class QStatusBar;
class QTableView;
class QWidget;

struct GridColumn {
    QString field;
    QString title;
    bool amount = false; // right-aligned, general number format (quantities, rates, points)
    // Right-aligned with two decimals ("45.50"). Fields that hold money by their name (see
    // IsMoneyField) are shown so without it; set it for a computed column under another name.
    bool money = false;
};

// Fields that hold money wherever they appear: amounts, prices, costs, values, sums received,
// owed and paid (je, dj, jhdj, zje, kcje, hkje, ...); compared ignoring case. List grids show
// them with two decimals. Quantities (sl, kcsl, zsl), rates and points are not among them.
bool IsMoneyField(const QString &field);
// True when the grid shows its column as money (two decimals): a money field by its name, or
// a column listed with money set (ShowGridColumns).
bool IsMoneyColumn(const QTableView *grid, int column);

// Read-only grid with whole-row selection and alternating rows; while it has the focus a
// wheel notch moves the current row by one (towards the operator: down) instead of scrolling.
void SetupListGrid(QTableView *grid);
// Shows `model` in `grid` with the listed fields titled, in the model's order; every other
// field is hidden. Money columns show two decimals, amount columns the general format, both
// right-aligned. Call after each reopen (titles are kept on the model).
void ShowGridColumns(QTableView *grid, QSqlQueryModel *model, const QList<GridColumn> &columns);
// Rows whose `field` equals `value` are drawn in red (void documents, handled reminders); the
// rest keep the normal text colour. Call once; holds over reopens of the model.
void SetRedRows(QTableView *grid, const QString &field, const QVariant &value);
// True when SetRedRows makes row of the grid red.
bool IsRedRow(const QTableView *grid, int row);
// As ShowGridColumns, and the shown columns placed in the order of `columns` (the model's
// field order is left as it is; only the header's visual order changes).
void ShowGridColumnsInOrder(QTableView *grid, QSqlQueryModel *model, const QList<GridColumn> &columns);
// Field of the grid's current row (null when there is none).
QVariant CurrentField(QTableView *grid, const QString &field);
// The grid has rows; when none is current the first becomes current (the row an action on
// "the chosen record" works on when the operator chose none).
bool HasCurrentRow(QTableView *grid);
// Makes the row whose `field` equals value current; false when there is none.
bool MoveToRow(QTableView *grid, const QString &field, const QVariant &value);
// Fetches the rows of the grid's model still pending (grids fetch as they scroll): before
// going through every row or to the last one.
void FetchAllRows(QTableView *grid);
// Fetches every row and makes the last one current (a list after its add dialog saved a row).
void MoveToLastRow(QTableView *grid);

// A status bar of two panels; returns the second one's label, the first shows `caption`.
QLabel *AddStatusPanels(QStatusBar *bar, const QString &caption, QLabel **second = nullptr);

// A status bar of caption/value pairs, panels numbered StatusPanel0, 1, … from the left;
// returns the value labels in order.
QList<QLabel *> AddStatusPairs(QStatusBar *bar, const QStringList &captions);

// Enter in each widget of `chain` moves the focus to the next; in the last it clicks `last`
// (a button), when given.
void EnterChain(const QList<QWidget *> &chain, QWidget *last = nullptr);

// A button with its object name that never acts as the default button; minWidth 0 keeps the
// style's width.
QPushButton *MakeButton(QWidget *parent, const QString &name, const QString &caption, int minWidth = 80);
// The button beside a lookup field is shown only while the field or the button has the focus;
// its place is kept while it is hidden, so the fields beside it never shift.
void ShowWhileFocused(QPushButton *button, QWidget *field);
// A ">>>" lookup button beside field, shown as ShowWhileFocused says.
QPushButton *MakeLookupButton(QWidget *parent, const QString &name, QWidget *field);
// A line edit with its object name; minWidth 0 keeps the style's width.
QLineEdit *MakeEdit(QWidget *parent, const QString &name, int minWidth = 0);
// A read-only edit shown greyed: a field the dialog shows but does not change.
QLineEdit *MakeReadOnlyEdit(QWidget *parent, const QString &name, int minWidth = 0);
// A dialog's row of buttons, aligned right.
QHBoxLayout *ButtonRow(const QList<QPushButton *> &buttons);
// The conditions box "GroupBox1" ("查询条件") of a list window.
QGroupBox *MakeConditionsBox(QWidget *window);
// Lays out a list window: in the conditions box the search fields (each label after the first
// set off by a gap) and under them the buttons (in the same row when oneRow), then the grid
// taking the height, then the status bar. Fields and buttons wrap onto further lines where the
// window is narrower than they are (FlowRow), a label staying with the fields after it.
void LayOutListWindow(QWidget *window, QGroupBox *conditions, const QList<QWidget *> &fields,
                      const QList<QPushButton *> &buttons, QTableView *grid, QStatusBar *bar, bool oneRow = false);
// A row of pieces (widgets or small layouts) laid left to right at their preferred widths that
// goes on in a further line where the next piece would pass the right edge: a row of search
// fields or buttons that fits a narrow window. `spacing` between pieces of a line; lines are
// apart by the layout's spacing().
class FlowRow : public QLayout {
public:
    explicit FlowRow(int spacing = 6);
    ~FlowRow() override;
    void addItem(QLayoutItem *item) override;
    // A piece made of several widgets side by side (a label and its field), kept on one line.
    void addLayout(QLayout *layout);
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    // Lays the pieces out in rect (only measures unless place); returns the height used.
    int arrange(const QRect &rect, bool place) const;
    QList<QLayoutItem *> m_items;
    int m_spacing;
};

// The list grid "DBGrid1" of a list window, set up as SetupListGrid does.
QTableView *MakeListGrid(QWidget *parent);
// The status bar "StatusBar1" under a list grid.
QStatusBar *MakeStatusBar(QWidget *parent);
