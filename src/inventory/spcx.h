// 兑换商品信息查询 — TFormspcx: the goods customers can take for points.
#pragma once
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTableView;

class TFormspcx : public QWidget {
    Q_OBJECT
public:
    explicit TFormspcx(QWidget *parent = nullptr);
    ~TFormspcx() override;

    QLineEdit *Edit1;      // 商品名称或助记符
    QPushButton *BitBtn1;  // 查询
    QPushButton *BitBtn2;  // 新增
    QPushButton *BitBtn3;  // 修改
    QPushButton *BitBtn4;  // 删除
    QPushButton *BitBtn5;  // 导出Excel
    QPushButton *BitBtn6;  // 返回
    QTableView *DBGrid1;   // qspcx
    QStatusBar *StatusBar1;

    void query();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn4Click();

protected:
    void showEvent(QShowEvent *e) override;

private:
    QLabel *m_count = nullptr;
    bool m_shown = false;
};

inline TFormspcx *Formspcx = nullptr;
