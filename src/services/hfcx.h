// 回访管理 — TFormhfcx: the return visits after repairs.
#pragma once
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTableView;

class TFormhfcx : public QWidget {
    Q_OBJECT
public:
    explicit TFormhfcx(QWidget *parent = nullptr);
    ~TFormhfcx() override;

    QLineEdit *Edit1;      // customer name or telephone
    QLineEdit *Edit2;      // visit date from
    QLineEdit *Edit3;      // visit date to
    QPushButton *BitBtn1;  // 查询
    QPushButton *BitBtn2;  // 导出Excel
    QPushButton *BitBtn3;  // 新增其它回访
    QPushButton *BitBtn4;  // 返回
    QPushButton *BitBtn5;  // 删除
    QPushButton *BitBtn6;  // 修改
    QTableView *DBGrid1;   // qhfcx
    QStatusBar *StatusBar1;

    void query();
    void BitBtn3Click();
    void BitBtn5Click();
    void BitBtn6Click();

protected:
    void showEvent(QShowEvent *e) override;

private:
    QLabel *m_count = nullptr;
    bool m_shown = false;
};

inline TFormhfcx *Formhfcx = nullptr;
