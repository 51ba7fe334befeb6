// 维修查询 — TFormwxcx: stored repair orders found by customer, dates, plate and visit state,
// with the chosen order's lines, the sums of the found orders, reprints, delete and the visit.
#pragma once
#include "queryops.h"

#include <QWidget>
#include <memory>

class DateField;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSqlQueryModel;
class QStatusBar;
class QTableView;

class TFormwxcx : public QWidget {
    Q_OBJECT
public:
    explicit TFormwxcx(QWidget *parent = nullptr);
    ~TFormwxcx() override;

    QLineEdit *Edit1;        // 客户姓名或电话
    QLineEdit *Edit2;        // 填单日期从
    QLineEdit *Edit3;        // 到
    QLineEdit *Edit4;        // 车牌号码
    QComboBox *ComboBox1;    // 回访状态
    QPushButton *BitBtn1;    // 查询
    QPushButton *BitBtn2;    // 重打印维修单
    QPushButton *BitBtn3;    // 整张维修单删除
    QPushButton *BitBtn4;    // 返回
    QPushButton *BitBtn5;    // 回访管理
    QPushButton *BitBtn6;    // 导出Excel
    QPushButton *BitBtn7;    // 重打印审批单
    QTableView *DBGrid1;     // order headers
    QTableView *DBGrid2;     // parts lines of the current order
    QTableView *DBGrid3;     // labour lines of the current order, its group hidden
    QGroupBox *GroupBox3;    // 维修项目信息 (hidden)
    QStatusBar *StatusBar1;
    QMenu *PopupMenu1;       // the three exports

    // The sums shown: 维修金额合计, 合计优惠金额, 合计金额 (computed just after the found
    // orders are shown, "计算中…" until then).
    QString panelText(int pair) const;
    // The order number of the row last made current.
    QString rememberedOrder() const { return m_djh; }

    void BitBtn1Click(); // query
    // Every order dated from..to (yyyy-MM-dd): the name and plate fields emptied, visits "所有";
    // the query run.
    void showDays(const QString &from, const QString &to);
    void BitBtn2Click(); // reprint order
    void BitBtn3Click(); // delete
    void BitBtn5Click(); // return visit
    void BitBtn7Click(); // reprint approval
    // The three exports of the pop-up menu: 0 orders, 1 labour, 2 parts.
    void exportGrid(int which);

private:
    void followCurrentRow();
    bool query();
    void showSums();
    void showLines(queries::OrderLines lines);
    // The rows the grids show, as the last search handed them over.
    std::unique_ptr<QSqlQueryModel> m_orderRows, m_labourRows, m_partRows;
    QList<QLabel *> m_sums;
    QString m_djh;
    queries::OrderSearch m_sumsSearch; // the search whose sums are still to show
    bool m_sumsPending = false;
};

inline TFormwxcx *Formwxcx = nullptr;
