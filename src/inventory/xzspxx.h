// 新增配件/维修项目 — Tformxzspxx: adds catalogue items one after another.
#pragma once
#include <QDialog>
#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;

class Tformxzspxx : public QDialog {
    Q_OBJECT
public:
    explicit Tformxzspxx(QWidget *parent = nullptr);

    QLineEdit *Edit1;     // 编号
    QLineEdit *Edit2;     // 名称
    QLineEdit *Edit3;     // 单位
    QLineEdit *Edit4;     // 进货价
    QLineEdit *Edit5;     // 销售价
    QLineEdit *Edit6;     // 规格型号
    QComboBox *cblb;      // 产品类 / 服务类
    QPushButton *BitBtn1; // 保存
    QPushButton *BitBtn2; // 重填
    QPushButton *BitBtn3; // 返回

    // Runs after each saved item (the list reopens its query).
    std::function<void()> afterSave;

    // 重填: empties the six boxes, no category chosen.
    void clearFields();
    void BitBtn1Click();
};
