// Common frame of the lookup dialogs (customer, repair item, catalogue item, stored order,
// reported item, stock): a "查询条件" group with the search box Edit1, a "查询" button and the
// choose / cancel buttons, and a read-only grid whose first column "序号" numbers the rows.
//
// How a caller uses a picker
//   1. The picker shows rows it owns: the grid model a search operation of the room returns
//      (showRows(lookups::repairItems(*dbhouse, text))); its own "查询" replaces them. Pickers
//      not moved to owned rows yet still show a named query object of the data session.
//   2. Create the picker and run it modally through the prompts seam:
//        TFormdcxm f(this);
//        f.showRows(std::move(rows));
//        if (prompts().runModal(&f) == QDialog::Accepted) {
//            if (const auto row = f.chosenRecord()) ...   // nothing when no row was current
//        }
//   3. Read the chosen row through chosenRecord()/chosen()/chosenText()/chosenRow(): the row
//      that was current when the picker closed with the choose result. After a cancel, or a
//      choice in an empty result, chosenRow() is -1, chosenRecord() empty, chosen() null.
//
// Controls by objectName: GroupBox1, Label1, Edit1, DBGrid1, btnQuery ("查询"), btnChoose
// ("选择" or "确定"), btnCancel ("取消" or "返回"); pickers add their own (btnDelete, btnAdd,
// Edit2..Edit5).
#pragma once
#include <QAbstractProxyModel>
#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QSqlRecord>
#include <memory>
#include <optional>

class QSqlQueryModel;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

struct PickerColumn {
    QString field;
    QString title;
    bool numeric = false; // right-aligned, general number format
    bool hidden = false;
};

// Shows the listed fields of a query model, in the listed order, behind a first column "序号"
// holding the row position (1, 2, ...). Read-only.
class PickerModel : public QAbstractProxyModel {
    Q_OBJECT
public:
    PickerModel(const QList<PickerColumn> &columns, QObject *parent = nullptr);
    void setSourceModel(QAbstractItemModel *source) override;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    QModelIndex sibling(int row, int column, const QModelIndex &idx) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QModelIndex mapToSource(const QModelIndex &proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex &sourceIndex) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    const QList<PickerColumn> &columns() const { return m_columns; }

private:
    void remap();
    QList<PickerColumn> m_columns;
    QList<int> m_sourceColumn; // source column of each listed field, -1 when absent
};

class TPickerForm : public QDialog {
    Q_OBJECT
public:
    // When Enter in the grid and a double-click on it press the choose button.
    enum class GridChooses { Always, WhenRows, Never };

    // queryName: the data session's query object the grid shows; empty for a picker that shows
    // the rows it owns (showRows).
    TPickerForm(const QString &caption, const QString &queryName, const QList<PickerColumn> &columns,
                const QString &chooseText, const QString &cancelText, QWidget *parent = nullptr);
    ~TPickerForm() override;

    QGroupBox *GroupBox1;
    QLabel *Label1;  // label of Edit1
    QLineEdit *Edit1;
    QPushButton *btnQuery;
    QPushButton *btnChoose;
    QPushButton *btnCancel;
    QTableView *DBGrid1;

    // The rows the grid shows: those handed over by showRows, else the query object's.
    QSqlQueryModel *sourceRows() const;
    // Shows rows a search returned; the picker owns them until the next search or its closing.
    void showRows(std::unique_ptr<QSqlQueryModel> rows);
    const QString &queryName() const { return m_queryName; }
    PickerModel *gridModel() const { return m_model; }

    // The row chosen by the last close with the choose result; -1 for none.
    int chosenRow() const { return m_chosenRow; }
    std::optional<QSqlRecord> chosenRecord() const;
    QVariant chosen(const QString &field) const;
    QString chosenText(const QString &field) const;

    // "查询": runs the picker's search; a database error is shown.
    void runSearch();
    // Makes row the grid's current row (clamped; nothing for an empty grid).
    void setCurrentRow(int row);
    int currentRow() const;

    void done(int r) override;

protected:
    // The picker's own search into its query object.
    virtual void search() = 0;
    void setGridChooses(GridChooses how) { m_gridChooses = how; }
    void setFocusGridOnShow(bool on) { m_focusGrid = on; }
    // Buttons and rows of the conditions group for pickers that need more.
    QGridLayout *conditions() const { return m_conditions; }
    QHBoxLayout *buttons() const { return m_buttons; }
    QPushButton *addButton(const QString &text, const QString &objectName);

    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void gridChoose();
    QString m_queryName;
    std::unique_ptr<QSqlQueryModel> m_rows;
    PickerModel *m_model;
    QGridLayout *m_conditions;
    QHBoxLayout *m_buttons;
    GridChooses m_gridChooses = GridChooses::Always;
    bool m_focusGrid = false;
    int m_chosenRow = -1;
};
