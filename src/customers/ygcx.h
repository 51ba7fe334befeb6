// 员工信息查询 — TFormygcx: the workshop's service employees.
#pragma once
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTableView;

class TFormygcx : public QWidget {
    Q_OBJECT
public:
    explicit TFormygcx(QWidget *parent = nullptr);
    ~TFormygcx() override;

    QLineEdit *Edit1;      // 员工姓名或拼音助记符
    QLineEdit *Edit2;      // 联系方式
    QPushButton *BitBtn1;  // 查询
    QPushButton *BitBtn2;  // 新增
    QPushButton *BitBtn3;  // 删除
    QPushButton *BitBtn4;  // 导出Excel
    QPushButton *BitBtn5;  // 返回
    QTableView *DBGrid1;   // qygcx
    QStatusBar *StatusBar1;

    void query();
    void BitBtn2Click();
    void BitBtn3Click();

protected:
    void showEvent(QShowEvent *e) override;

private:
    QLabel *m_count = nullptr;
    bool m_shown = false;
};

inline TFormygcx *Formygcx = nullptr;
