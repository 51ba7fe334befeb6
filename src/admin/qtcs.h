// 其它参数 (other parameters) — TFormqtcs: remark, team, repair category and receiver lists,
// the stock rule and the printed header texts.
#pragma once
#include "adminops.h"

#include <QVariant>
#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableView;

class TFormqtcs : public QWidget {
    Q_OBJECT
public:
    explicit TFormqtcs(QWidget *parent = nullptr);
    ~TFormqtcs() override;

    QLineEdit *Edit1; QTableView *DBGrid1; QPushButton *BitBtn1, *BitBtn2;   // 备注名称: wx_zmb
    QLineEdit *Edit2; QTableView *DBGrid2; QPushButton *BitBtn3, *BitBtn4;   // 班组名称: wx_bzmcb
    QPushButton *BitBtn13;                                                   // 修改提成比例 (hidden)
    QLineEdit *Edit3; QTableView *DBGrid3; QPushButton *BitBtn5, *BitBtn6;   // 维修类别: wx_lbb
    QPushButton *BitBtn7;                                                    // 返回
    QLineEdit *Edit4; QTableView *DBGrid4; QPushButton *BitBtn8, *BitBtn9;   // 领料人: x_llr
    QLineEdit *Edit5, *Edit6, *Edit7; QPushButton *BitBtn10;                 // 打印标题设置
    QCheckBox *CheckBox1;                                                    // 启用仓库出库时减库存
    QGroupBox *GroupBox7; QTableView *DBGrid5; QPushButton *BitBtn14;        // repair items (hidden)

    void BitBtn1Click();  // remark save
    void BitBtn2Click();  // remark delete
    void BitBtn3Click();  // team save
    void BitBtn4Click();  // team delete
    void BitBtn5Click();  // category save
    void BitBtn6Click();  // category delete
    void BitBtn8Click();  // person save
    void BitBtn9Click();  // person delete
    void BitBtn10Click(); // print header save
    void BitBtn13Click(); // team ratio
    void BitBtn14Click(); // repair item
    void CheckBox1Click();

private:
    void loadGrids();
    void loadGrid(QTableView *view, params::List list, const QString &field, const QString &title);
    static QVariant currentValue(QTableView *view, const QString &field);
    static qint64 currentIid(QTableView *view);
};

inline TFormqtcs *Formqtcs = nullptr;
