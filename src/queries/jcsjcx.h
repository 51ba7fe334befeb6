// 承诺交车时间查询 — TFormjcsjcx: repair orders promised for delivery up to a date and time.
#pragma once
#include <QWidget>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QSqlQueryModel;
class QStatusBar;
class QTableView;
class QTimeEdit;

class TFormjcsjcx : public QWidget {
    Q_OBJECT
public:
    explicit TFormjcsjcx(QWidget *parent = nullptr);
    ~TFormjcsjcx() override;

    QLineEdit *Edit1;     // 客户姓名或电话 (starts with)
    QLineEdit *Edit4;     // 车牌号码 (exact)
    QLineEdit *Edit3;     // 承诺交车时间<= date
    QTimeEdit *sj1;       // and time of day
    QPushButton *BitBtn1; // 查询
    QPushButton *BitBtn2; // 导出Excel
    QPushButton *BitBtn3; // 返回
    QTableView *DBGrid1;  // the orders found
    QStatusBar *StatusBar1;
    QLabel *count = nullptr;

    void BitBtn1Click();

private:
    std::unique_ptr<QSqlQueryModel> m_rows; // the rows the last search found
};

inline TFormjcsjcx *Formjcsjcx = nullptr;
