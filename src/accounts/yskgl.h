// 应收款管理 — TFormyskgl: repair orders with what their customers still owe, their receipts
// and lines, batch receipt, and the owed totals per customer.
#pragma once
#include <QWidget>

#include <functional>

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

class TFormyskgl : public QWidget {
    Q_OBJECT
public:
    explicit TFormyskgl(QWidget *parent = nullptr);
    ~TFormyskgl() override;

    QTabWidget *PageControl1;
    QLineEdit *Edit1; // customer name
    QLineEdit *Edit2; // order number
    QLineEdit *Edit3; // date from
    QLineEdit *Edit4; // date to
    QRadioButton *RadioButton1; // 所有
    QRadioButton *RadioButton2; // 已收清款
    QRadioButton *RadioButton3; // 未收清款
    QPushButton *BitBtn1; // 查询
    QPushButton *BitBtn2; // 导出汇总到Excel
    QPushButton *BitBtn3; // 批量收款
    QTableView *DBGrid1;  // orders, qwxhz
    QTabWidget *PageControl2;
    QPushButton *BitBtn4; // 新增应收款
    QPushButton *BitBtn5; // 删除应收款
    QPushButton *BitBtn6; // 导出
    QTableView *DBGrid2;  // receipts, qhkmxcx
    QTableView *DBGrid3;  // labour lines, qyskxm
    QTableView *DBGrid4;  // parts lines, qyskpj
    QLineEdit *Edit58;    // statistics: customer name
    QPushButton *BitBtn7; // 统计
    QPushButton *BitBtn8; // 导出Excel
    QTableView *DBGrid5;  // qzqk
    QStatusBar *StatusBar1;

    // 查询: clears the ticks in the date range, lists the orders, shows the first one's details.
    void query();
    // The orders dated from..to (yyyy-MM-dd) that still owe something, on the first page, their
    // name and number fields emptied and "未收清款" chosen; the query run.
    void showOwed(const QString &from, const QString &to);
    void BitBtn3Click();
    void BitBtn4Click();
    void BitBtn5Click();
    void BitBtn7Click();

protected:
    void showEvent(QShowEvent *e) override;

private:
    // Lists the orders of the last search again (ticks kept) and makes the order with this
    // iid current, or the first when it is gone; then shows its details.
    bool reopen(const QVariant &iid);
    void showOrders(QSqlQueryModel *model);
    void showDetails();
    void selectQuietly(const std::function<void()> &move);
    void tick(int row, bool ticked);

    accounts::Search m_search;
    QLabel *m_total = nullptr;
    DateField *m_from = nullptr;
    DateField *m_to = nullptr;
    bool m_shown = false;
    bool m_moving = false; // the current row moves under selectQuietly
};

inline TFormyskgl *Formyskgl = nullptr;
