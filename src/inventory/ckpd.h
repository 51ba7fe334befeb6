// 仓库盘点记录 — TFormckpd: the stocktake records, with new entries and deletion.
#pragma once
#include <QWidget>

class DateField;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTableView;

class TFormckpd : public QWidget {
    Q_OBJECT
public:
    explicit TFormckpd(QWidget *parent = nullptr);
    ~TFormckpd() override;

    QLineEdit *Edit1;      // 商品名称或规格 (name or number starts with)
    QLineEdit *Edit2;      // 盘点日期从
    QLineEdit *Edit3;      // 到
    QPushButton *BitBtn1;  // 查询
    QPushButton *BitBtn2;  // 盘点数据新增
    QPushButton *BitBtn3;  // 删除盘点记录
    QPushButton *BitBtn4;  // 导出Excel
    QPushButton *BitBtn5;  // 返回
    QTableView *DBGrid1;   // qpdcx
    QStatusBar *StatusBar1;

    void query();
    void BitBtn2Click();
    void BitBtn3Click();

protected:
    void showEvent(QShowEvent *e) override;

private:
    QLabel *m_count = nullptr;
    DateField *m_from = nullptr;
    DateField *m_to = nullptr;
    bool m_shown = false;
};

inline TFormckpd *Formckpd = nullptr;
