// The frame both stock document windows (goods-in and warehouse issue) share: the line fields
// every document has, the line buttons, the grid of the document's scratch lines with its
// totals, the document buttons, and what the line buttons do with the scratch lines. A window
// makes its header, its line fields (in its own order and with its own objectNames) and its
// document rules (new, save, print), and hands its pieces to layOut().
#pragma once
#include "stockdocs.h"
#include "shell/listgrid.h"

#include <QDialog>
#include <QList>
#include <QPair>
#include <functional>

class QGroupBox;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTableView;

class TStockDocForm : public QDialog {
    Q_OBJECT
public:
    ~TStockDocForm() override;

    // Made by the window; every document has them.
    QLineEdit *Edit7 = nullptr;    // 日期
    QLineEdit *edjh = nullptr;     // 单据号
    // The number of the document: empty while edjh shows that the save takes it.
    QString typedNumber() const;
    // edjh shows that a new document's number is taken by its save (greyed).
    void showNumberAtSave();
    QLineEdit *Edit1 = nullptr;    // 商品编号
    QPushButton *Button1 = nullptr; // >>> item lookup
    QLineEdit *Edit2 = nullptr;    // 商品名称
    QLineEdit *Edit3 = nullptr;    // 单位
    QLineEdit *Edit4 = nullptr;    // 数量
    QLineEdit *Edit5 = nullptr;    // price of the line (进货单价 | 单价)
    QLineEdit *Edit6 = nullptr;    // amount of the line
    // Made by layOut().
    QPushButton *BitBtn1 = nullptr; // 重填一行
    QPushButton *BitBtn2 = nullptr; // 输入完一行确定
    QPushButton *BitBtn3 = nullptr; // 修改一行
    QPushButton *BitBtn4 = nullptr; // 删除一行
    QTableView *DBGrid1 = nullptr;  // the scratch lines
    QStatusBar *StatusBar1 = nullptr;
    QPushButton *BitBtn5 = nullptr; // 新增一张单据
    QPushButton *BitBtn6 = nullptr; // 保存整张单据
    QPushButton *BitBtn7 = nullptr; // 打印预览
    QPushButton *BitBtn8 = nullptr; // 报表设计
    QPushButton *BitBtn9 = nullptr; // 返回

    // 重填一行: the line fields emptied, today's date, the scratch lines and totals read again.
    void refillLine();
    // The catalogue lookup of the typed number: one match fills the line, several open the
    // stocked-product picker.
    void itemLookup();
    void addLine();
    void loadLine(); // double-click on a grid row: the row into the line fields
    void changeLine();
    void deleteLine();
    virtual void newDocument() = 0;
    virtual void saveDocument() = 0;
    virtual void printPreview() = 0;

protected:
    TStockDocForm(stockdocs::Doc doc, const QList<GridColumn> &columns, QWidget *parent);

    // Lays the window out: head, hint, the line group (cells in order, Button1 beside Edit1,
    // then the line buttons), the grid hint, the grid, the totals and the document buttons;
    // connects the shared buttons.
    void layOut(QLayout *head, const QString &hint, QGroupBox *group, const QList<QPair<QString, QWidget *>> &cells,
                const QString &gridHint);

    // The line fields of this kind of document emptied (refillLine does the rest).
    virtual void clearLine() = 0;
    // The line as typed: the shared fields (number, name, unit, quantity, price, amount, date)
    // and the window's own, added by typedOwnFields.
    stockdocs::TypedLine typedLine() const;
    virtual void typedOwnFields(stockdocs::TypedLine *line) const = 0;
    // A scratch row into the window's own line fields (the shared ones are filled already);
    // field gives a column of the current row as text.
    virtual void showOwnFields(const std::function<QString(const char *)> &field) = 0;
    // A looked-up catalogue item into the window's price fields (number, name and unit are
    // filled already) and the focus where typing goes on.
    virtual void showItem(const stockdocs::FoundItem &item) = 0;

    bool hasLines() const;
    qint64 m_loadedIid = 0; // the scratch row loadLine() showed; 0 when none

private:
    void proposeAmount();
    stockdocs::Grid scratchGrid() const;
    stockdocs::Doc m_doc;
    QList<GridColumn> m_columns;
    QLabel *m_totalQty = nullptr;
    QLabel *m_totalAmount = nullptr;
};
