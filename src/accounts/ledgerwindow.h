// The money-owed window of one side of the ledger: the documents still owing (repair orders or
// goods-in documents), their receipts or payments and lines, batch settlement; receivables add
// the owed totals per customer on a second tab, payables the four totals above their list.
// TFormyskgl (应收款管理) and TFormyfkgl (应付款管理) only name the kind.
#pragma once
#include <QWidget>

#include <functional>
#include <memory>

#include "ledger.h"

class DateField;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSqlQueryModel;
class QStatusBar;
class QTabWidget;
class QTableView;

enum class LedgerKind { Receivables, Payables };

class LedgerWindow : public QWidget {
    Q_OBJECT
public:
    LedgerWindow(LedgerKind kind, QWidget *parent = nullptr);
    ~LedgerWindow() override;

    LedgerKind kind() const { return m_kind; }

    // Receivables: the pages 应收款管理 / 应收款统计 (PageControl1); payables: none.
    QTabWidget *m_pages = nullptr;
    QLineEdit *m_party;          // Edit1 客户姓名 / Edit17 供应商名
    QLineEdit *m_number;         // Edit2 单据号 / Edit16 入库单号
    QLineEdit *m_fromText;       // Edit3 / Edit19 日期从
    QLineEdit *m_toText;         // Edit4 / Edit20 到
    QRadioButton *m_all;         // RadioButton1 所有
    QRadioButton *m_cleared;     // RadioButton2 已收清款 / 已付清
    QRadioButton *m_open;        // RadioButton3 未收清款 / 未付清
    QPushButton *m_query;        // BitBtn1 查询
    QPushButton *m_exportTotals; // BitBtn2 导出汇总到Excel
    QPushButton *m_settle;       // BitBtn3 批量收款 / 批量付款
    QTableView *m_documents;     // DBGrid1: the orders or goods-in documents
    QTabWidget *m_detailTabs;    // PageControl2 / PageControl1: entries and lines of the current one
    QPushButton *m_addEntry;     // BitBtn4 新增应收款 / 新增付款
    QPushButton *m_deleteEntry;  // BitBtn5 删除应收款 / 删除付款
    QPushButton *m_exportEntries; // BitBtn6 导出 / 导出付款
    QTableView *m_entries;       // DBGrid2: receipts or payments
    QTableView *m_lines;         // DBGrid3: labour lines / goods-in lines
    QTableView *m_parts = nullptr; // DBGrid4: parts lines (receivables)
    // The statistics page (receivables).
    QLineEdit *m_owedName = nullptr;      // Edit58 客户姓名
    QPushButton *m_countOwed = nullptr;   // BitBtn7 统计
    QPushButton *m_exportOwed = nullptr;  // BitBtn8 导出Excel
    QTableView *m_owed = nullptr;         // DBGrid5
    QStatusBar *m_status;        // StatusBar1: 总欠款金额 / the four payables totals

    // 查询: receivables clear the ticks in the date range first; lists the documents (ticks
    // kept) and shows the first one's details.
    void query();
    // Receivables: the orders dated from..to (yyyy-MM-dd) that still owe something, on the
    // first page, their name and number fields emptied and "未收清款" chosen; the query run.
    void showOwed(const QString &from, const QString &to);
    // After the question, every ticked document listed is settled in one go.
    void settleTicked();
    // The receipt or payment dialog for the current document; the list again after it.
    void addEntry();
    // The current receipt or payment deleted after the question.
    void deleteEntry();
    // Receivables: the customers owing something, with the total owed.
    void countOwed();
    // Payables: the four totals shown, joined by '|'.
    QString totalsText() const;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void buildReceivables();
    void buildPayables();
    const accounts::Ledger &side() const;
    // Lists the documents of the last search again (ticks kept) and makes the document with
    // this iid current, or the first when it is gone; then shows its details.
    bool reopen(const QVariant &iid);
    void showDocuments(std::unique_ptr<QSqlQueryModel> rows);
    void showDetails();
    void selectQuietly(const std::function<void()> &move);
    void tick(int row, bool ticked);

    LedgerKind m_kind;
    // The rows each grid shows, as the last search returned them.
    std::unique_ptr<QSqlQueryModel> m_documentRows, m_entryRows, m_lineRows, m_partRows, m_owedRows;
    accounts::Search m_search;
    QList<QLabel *> m_totals;
    DateField *m_from = nullptr;
    DateField *m_to = nullptr;
    bool m_shown = false;
    bool m_moving = false; // the current row moves under selectQuietly
};
