// 配件销售出库查询 — TFormxsckcx: parts that saved repair orders took out of stock.
#pragma once
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTableView;

class TFormxsckcx : public QWidget {
    Q_OBJECT
public:
    explicit TFormxsckcx(QWidget *parent = nullptr);
    ~TFormxsckcx() override;

    QLineEdit *Edit1;     // 配件编号或名称
    QLineEdit *Edit2;     // 日期从
    QLineEdit *Edit3;     // 到
    QPushButton *BitBtn1; // 查询
    QPushButton *BitBtn2; // 导出Excel
    QPushButton *BitBtn3; // 返回
    QTableView *DBGrid1;  // qxsckcx
    QStatusBar *StatusBar1;

    void query();

private:
    QLabel *m_totalQty = nullptr;
    QLabel *m_totalAmount = nullptr;
};

inline TFormxsckcx *Formxsckcx = nullptr;
