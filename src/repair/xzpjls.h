// 新增商品配件信息 — quick-add of a product from the stocked-product lookup.
#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;

class TFormxzpjls : public QDialog {
    Q_OBJECT
public:
    explicit TFormxzpjls(QWidget *parent = nullptr);

    QLineEdit *Edit1; // 配件编号
    QLineEdit *Edit2; // 配件名称
    QLineEdit *Edit3; // 单位
    QLineEdit *Edit4; // 进货价
    QLineEdit *Edit5; // 销售价
    QLineEdit *Edit6; // 规格型号
    QLineEdit *Edit7; // 期初库存数量
    QPushButton *btnSave;   // 保存
    QPushButton *btnClear;  // 重填
    QPushButton *btnBack;   // 返回

    void clearFields();
    void save();
};
