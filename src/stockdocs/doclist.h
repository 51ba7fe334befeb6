// The saved goods-in lines (商品进货查询) and the saved warehouse issue lines (仓库出库管理): one
// list window, told apart by a description of its kind. Conditions (item, dates, number, void
// or not, and the issue's picker), the grid of saved lines with void rows in red and the totals;
// a new document through the entry window, voiding a whole document, deleting a void one,
// printing the document of the current row, export; the goods-in list also deletes one line.
#pragma once
#include "stockdocs.h"
#include "shell/listgrid.h"

#include <QWidget>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTableView;
class TStockDocForm;

// What one kind of saved-lines list is.
struct SavedLinesKind {
    stockdocs::Doc doc;
    QString objectName;       // the window's published name (Formspjhcx, Formckgl)
    QString caption;
    QList<GridColumn> columns;
    QList<int> editWidths;    // item, date from, date to, number
    QString hintName;         // objectName of the "先点击查询" hint
    QString partyField;       // the column of the supplier or picker, printed as the party
    QString phoneField;       // the column printed as the telephone; empty for none
    bool pickerFilter = false; // 领料人 condition (issue)
    bool lineDelete = false;   // 单行记录删除 (goods-in)
    bool totalsSayVoid = false; // with 所有 the captions say the totals take in void documents
    static const SavedLinesKind &goodsIn();
    static const SavedLinesKind &issue();
};

class SavedLinesWindow : public QWidget {
    Q_OBJECT
public:
    SavedLinesWindow(const SavedLinesKind &kind, QWidget *parent = nullptr);
    ~SavedLinesWindow() override;

    // Controls by objectName: Edit1..Edit4, cbzf, ComboBox1 (issue), BitBtn1.. in the order
    // below (the goods-in list's line delete is BitBtn6, so its export and close come after),
    // DBGrid1, StatusBar1.
    QLineEdit *m_item;           // 商品编号或名称
    QLineEdit *m_from;           // 日期从
    QLineEdit *m_to;             // 到
    QLineEdit *m_number;         // 流水编号
    QComboBox *m_voidChoice;     // 是否作废
    QComboBox *m_picker = nullptr; // 领料人 (issue only)
    QPushButton *m_query;        // 查询
    QPushButton *m_add;          // 新增
    QPushButton *m_voidDocument; // 整张单据作废
    QPushButton *m_deleteVoid;   // 删除作废
    QPushButton *m_print;        // 打印预览
    QPushButton *m_deleteLine = nullptr; // 单行记录删除 (goods-in only)
    QPushButton *m_export;       // 导出Excel
    QPushButton *m_close;        // 返回
    QTableView *m_lines;
    QStatusBar *m_statusBar;

    void query();
    void addDocument();
    void voidDocument();
    void deleteVoid();
    void printPreview();
    void deleteLine();

protected:
    void showEvent(QShowEvent *e) override;
    // The entry window of a new document of this kind.
    virtual std::unique_ptr<TStockDocForm> makeEntry() = 0;

private:
    const SavedLinesKind &m_kind;
    std::unique_ptr<QSqlQueryModel> m_lineRows; // the lines the last search found
    QLabel *m_totalQty = nullptr;
    QLabel *m_totalAmount = nullptr;
    QLabel *m_totalQtyCaption = nullptr;
    QLabel *m_totalAmountCaption = nullptr;
    bool m_shown = false;
};
