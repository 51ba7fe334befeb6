// 消费明细查询 — TFormxhmxcx: the consumption detail of card customers.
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

class TFormxhmxcx : public QWidget {
    Q_OBJECT
public:
    explicit TFormxhmxcx(QWidget *parent = nullptr);
    ~TFormxhmxcx() override;

    QLineEdit *Edit1;       // 姓名或卡号 (starts with)
    QLineEdit *Edit2;       // 消费日期从
    QLineEdit *Edit3;       // 到
    QComboBox *ComboBox1;   // 服务员工 (empty: every employee)
    QComboBox *cbczy;       // 操作员
    QPushButton *BitBtn1;   // 查询
    QPushButton *BitBtn2;   // 导出Excel
    QPushButton *BitBtn3;   // 返回
    QTableView *DBGrid1;    // qxhmx
    QStatusBar *StatusBar1;

    QString panelText(int pair) const;
    void BitBtn1Click();

private:
    std::unique_ptr<QSqlQueryModel> m_rows; // the rows the last search found
    QList<QLabel *> m_sums;
};

inline TFormxhmxcx *Formxhmxcx = nullptr;
