// 客户信息 — TFormkhcx: the customer and vehicle register.
#pragma once
#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTableView;

class TFormkhcx : public QWidget {
    Q_OBJECT
public:
    explicit TFormkhcx(QWidget *parent = nullptr);
    ~TFormkhcx() override;

    QLineEdit *Edit1;      // name or mnemonic
    QLineEdit *Edit2;      // telephone
    QPushButton *BitBtn1;  // 查询
    QPushButton *BitBtn2;  // 新增
    QPushButton *BitBtn3;  // 修改
    QPushButton *BitBtn4;  // 删除
    QPushButton *BitBtn5;  // 导出Excel
    QPushButton *BitBtn6;  // 返回
    QPushButton *BitBtn7;  // 图片管理
    QTableView *DBGrid1;   // qkhcx
    QStatusBar *StatusBar1;

    // Reruns the search with the current conditions.
    void query();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn4Click();
    void BitBtn7Click();

protected:
    void showEvent(QShowEvent *e) override;

private:
    QLabel *m_count = nullptr;
    bool m_shown = false;
};

inline TFormkhcx *Formkhcx = nullptr;
