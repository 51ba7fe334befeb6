// 进货信息 — TFormxzjh: entry of one goods-in document (scratch lines, then save whole).
#pragma once
#include <QDialog>

class DateField;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTableView;

class TFormxzjh : public QDialog {
    Q_OBJECT
public:
    explicit TFormxzjh(QWidget *parent = nullptr);
    ~TFormxzjh() override;

    // Header
    QLineEdit *Edit8;   // 供应商名称
    QPushButton *Button2; // >>> supplier lookup
    QLineEdit *Edit9;   // 联系电话
    QLineEdit *Edit7;   // 日期
    QLineEdit *edjh;    // 单据号
    QLineEdit *Edit57;  // 已付款金额
    // One line
    QLineEdit *Edit1;   // 商品编号
    QPushButton *Button1; // >>> item lookup
    QLineEdit *Edit2;   // 商品名称
    QLineEdit *Edit10;  // 规格型号
    QLineEdit *Edit3;   // 单位
    QLineEdit *Edit4;   // 数量
    QLineEdit *Edit11;  // 销售价
    QLineEdit *Edit5;   // 进货单价
    QLineEdit *Edit6;   // 入库金额
    QPushButton *BitBtn1; // 重填一行
    QPushButton *BitBtn2; // 输入完一行确定
    QPushButton *BitBtn3; // 修改一行
    QPushButton *BitBtn4; // 删除一行
    QTableView *DBGrid1;  // qjhlsb
    QStatusBar *StatusBar1;
    QPushButton *BitBtn5; // 新增一张单据
    QPushButton *BitBtn6; // 保存整张单据
    QPushButton *BitBtn7; // 打印预览
    QPushButton *BitBtn8; // 报表设计
    QPushButton *BitBtn9; // 返回

    void refillLine();    // 重填一行
    void newDocument();   // 新增一张单据
    void itemLookup();
    void supplierLookup();
    void addLine();
    void loadLine();      // double-click on a grid row
    void changeLine();
    void deleteLine();
    void saveDocument();
    void printPreview();

protected:
    void showEvent(QShowEvent *e) override;
    void done(int r) override;

private:
    void proposeAmount();
    bool hasLines() const;
    DateField *m_date = nullptr;
    QLabel *m_totalQty = nullptr;
    QLabel *m_totalAmount = nullptr;
    qint64 m_loadedIid = 0;
    bool m_shown = false;
};
