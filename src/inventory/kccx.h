// 库存查询 — TFormkccx: stock levels of the product items, with the opening-stock correction.
#pragma once
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTableView;

class TFormkccx : public QWidget {
    Q_OBJECT
public:
    explicit TFormkccx(QWidget *parent = nullptr);
    ~TFormkccx() override;

    QLineEdit *Edit1;      // part number or name
    QPushButton *BitBtn1;  // 查询
    QPushButton *BitBtn2;  // 修改期初库存
    QPushButton *BitBtn3;  // 导出Excel
    QPushButton *BitBtn4;  // 返回
    QTableView *DBGrid1;   // qkccx
    QStatusBar *StatusBar1;

    void query();
    void BitBtn2Click();

protected:
    void showEvent(QShowEvent *e) override;

private:
    QLabel *m_qty = nullptr;
    QLabel *m_value = nullptr;
    bool m_shown = false;
};

inline TFormkccx *Formkccx = nullptr;
