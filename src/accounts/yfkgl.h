// 应付款管理 — TFormyfkgl: goods-in documents with what the workshop still owes, their
// payments and lines, and batch payment.
#pragma once
#include <QWidget>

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

class TFormyfkgl : public QWidget {
    Q_OBJECT
public:
    explicit TFormyfkgl(QWidget *parent = nullptr);
    ~TFormyfkgl() override;

    QLineEdit *Edit16; // goods-in number
    QLineEdit *Edit17; // supplier
    QLineEdit *Edit19; // date from
    QLineEdit *Edit20; // date to
    QRadioButton *RadioButton1; // 所有
    QRadioButton *RadioButton2; // 已付清
    QRadioButton *RadioButton3; // 未付清
    QPushButton *BitBtn1; // 查询
    QPushButton *BitBtn2; // 导出汇总到Excel
    QPushButton *BitBtn3; // 批量付款
    QStatusBar *StatusBar1;
    QTableView *DBGrid1;  // headers, qyfhz
    QTabWidget *PageControl1;
    QPushButton *BitBtn4; // 新增付款
    QPushButton *BitBtn5; // 删除付款
    QPushButton *BitBtn6; // 导出付款
    QTableView *DBGrid2;  // payments, qyfmxcx
    QTableView *DBGrid3;  // goods-in lines, qyfjhmx

    // 查询: lists the documents (ticks kept) and shows the first one's details.
    void query();
    void BitBtn3Click();
    void BitBtn4Click();
    void BitBtn5Click();
    QString totalsText() const;

protected:
    void showEvent(QShowEvent *e) override;

private:
    bool reopen(const QVariant &iid);
    void showHeaders(QSqlQueryModel *model);
    void showDetails();
    void tick(int row, bool ticked);

    accounts::Search m_search;
    QList<QLabel *> m_totals;
    DateField *m_from = nullptr;
    DateField *m_to = nullptr;
    bool m_shown = false;
};

inline TFormyfkgl *Formyfkgl = nullptr;
