// 维修项目/配件信息管理 — TFormspxxcx: the catalogue list of parts, goods and repair items.
#pragma once
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTableView;

class TFormspxxcx : public QWidget {
    Q_OBJECT
public:
    explicit TFormspxxcx(QWidget *parent = nullptr);
    ~TFormspxxcx() override;

    QLineEdit *Edit1;      // number or name
    QComboBox *cblb;       // 所有 / 产品类 / 服务类
    QPushButton *BitBtn1;  // 查询
    QPushButton *BitBtn2;  // 新增
    QPushButton *BitBtn3;  // 修改
    QPushButton *BitBtn4;  // 删除
    QPushButton *BitBtn5;  // 导出Excel
    QPushButton *BitBtn6;  // 返回
    QTableView *DBGrid1;   // qspxxcx
    QStatusBar *StatusBar1;

    // Reruns the search with the current conditions.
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

inline TFormspxxcx *Formspxxcx = nullptr;
