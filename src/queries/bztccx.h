// 班组提成管理 — TFormbztccx: crew commission lines and statistics, the crew's wage detail.
#pragma once
#include <QWidget>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSqlQueryModel;
class QStatusBar;
class QTabWidget;
class QTableView;

class TFormbztccx : public QWidget {
    Q_OBJECT
public:
    explicit TFormbztccx(QWidget *parent = nullptr);
    ~TFormbztccx() override;

    QTabWidget *PageControl1;
    // 班组提成明细查询
    QComboBox *ComboBox1;
    QLineEdit *Edit2, *Edit3;
    QPushButton *BitBtn1; // 查询
    QPushButton *BitBtn2; // 导出Excel
    QPushButton *BitBtn3; // 返回
    QTableView *DBGrid1;  // the labour lines found
    QStatusBar *StatusBar1;
    // 班组提成统计
    QComboBox *ComboBox2;
    QLineEdit *Edit1, *Edit4;
    QPushButton *BitBtn4; // 统计
    QPushButton *BitBtn5; // 导出Excel
    QPushButton *BitBtn6; // 返回
    QPushButton *BitBtn7; // 班组工资明细
    QPushButton *BitBtn8; // 报表设计
    QTableView *DBGrid2;  // the commission per crew
    QStatusBar *StatusBar2;

    QString detailPanel(int pair) const;
    QString statisticsPanel() const;

    void BitBtn1Click(); // detail query
    // The detail page on one crew's lines dated from..to (yyyy-MM-dd), the query run. A crew no
    // longer in the crew list is added to the drop-down.
    void showCrew(const QString &crew, const QString &from, const QString &to);
    void BitBtn4Click(); // statistics
    void BitBtn7Click(); // wage detail
    void BitBtn8Click(); // design

private:
    std::unique_ptr<QSqlQueryModel> m_lineRows;       // the lines the last search found
    std::unique_ptr<QSqlQueryModel> m_statisticsRows; // the crews the last statistics found
    QList<QLabel *> m_detail;
    QLabel *m_total = nullptr;
};

inline TFormbztccx *Formbztccx = nullptr;
