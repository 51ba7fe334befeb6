// 按车牌号查询维修项目记录 — TFormzhcx: parts used on repair orders by plate number.
#pragma once
#include <QWidget>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSqlQueryModel;
class QStatusBar;
class QTableView;

class TFormzhcx : public QWidget {
    Q_OBJECT
public:
    explicit TFormzhcx(QWidget *parent = nullptr);
    ~TFormzhcx() override;

    QLineEdit *Edit4;     // 车牌号码 (contains)
    QLineEdit *Edit2;     // 日期从
    QLineEdit *Edit3;     // 到
    QComboBox *cblb;      // 类别
    QPushButton *BitBtn1; // 查询
    QPushButton *BitBtn2; // 导出Excel
    QPushButton *BitBtn3; // 返回
    QTableView *DBGrid1;  // the lines found
    QStatusBar *StatusBar1;
    QLabel *total = nullptr;

    void BitBtn1Click();

private:
    std::unique_ptr<QSqlQueryModel> m_rows; // the rows the last search found
};

inline TFormzhcx *Formzhcx = nullptr;
