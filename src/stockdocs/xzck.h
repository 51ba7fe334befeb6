// 新增仓库出库 — TFormxzck: entry of one warehouse issue (scratch lines, then save whole).
#pragma once
#include <QDialog>

class DateField;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTableView;

class TFormxzck : public QDialog {
    Q_OBJECT
public:
    explicit TFormxzck(QWidget *parent = nullptr);
    ~TFormxzck() override;

    QComboBox *ComboBox1; // 领料人
    QLineEdit *Edit7;     // 日期
    QLineEdit *edjh;      // 单据号
    QLineEdit *Edit1;     // 商品编号
    QPushButton *Button1; // >>> item lookup
    QLineEdit *Edit2;     // 商品名称 (read-only)
    QLineEdit *Edit9;     // 规格型号 (read-only)
    QLineEdit *Edit3;     // 单位
    QLineEdit *Edit4;     // 数量
    QLineEdit *Edit5;     // 单价
    QLineEdit *Edit6;     // 金额
    QLineEdit *Edit8;     // 备注说明
    QLineEdit *Edit10;    // cost price, hidden
    QPushButton *BitBtn1; // 重填一行
    QPushButton *BitBtn2; // 输入完一行确定
    QPushButton *BitBtn3; // 修改一行
    QPushButton *BitBtn4; // 删除一行
    QTableView *DBGrid1;  // qcklsb
    QStatusBar *StatusBar1;
    QPushButton *BitBtn5; // 新增一张单据
    QPushButton *BitBtn6; // 保存整张单据
    QPushButton *BitBtn7; // 打印预览
    QPushButton *BitBtn8; // 报表设计
    QPushButton *BitBtn9; // 返回

    void refillLine();
    void newDocument();
    void itemLookup();
    void addLine();
    void loadLine();
    void changeLine();
    void deleteLine();
    void saveDocument();
    void printPreview();

protected:
    void showEvent(QShowEvent *e) override;

private:
    void proposeAmount();
    bool hasLines() const;
    QLabel *m_totalQty = nullptr;
    QLabel *m_totalAmount = nullptr;
    qint64 m_loadedIid = 0;
    bool m_shown = false;
};
