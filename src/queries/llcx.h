// 利润查询 — TFormllcx: gross profit per customer over a range of order dates.
#pragma once
#include <QWidget>
#include <memory>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSqlQueryModel;
class QStatusBar;
class QTableView;

class TFormllcx : public QWidget {
    Q_OBJECT
public:
    explicit TFormllcx(QWidget *parent = nullptr);
    ~TFormllcx() override;

    QLineEdit *Edit1;            // 客户姓名或电话 (starts with)
    QLineEdit *Edit2;            // 填单日期从
    QLineEdit *Edit3;            // 到
    QPushButton *BitBtn1;        // 查询
    QPushButton *BitBtn2;        // 导出Excel
    QPushButton *BitBtn3;        // 返回
    QProgressBar *ProgressBar1;
    QTableView *DBGrid1;         // the profit per customer
    QStatusBar *StatusBar1;
    QLabel *total = nullptr;

    void BitBtn1Click();

private:
    std::unique_ptr<QSqlQueryModel> m_rows; // the rows the last search found
};

inline TFormllcx *Formllcx = nullptr;
