// 新增兑换商品 — TFormxzsp: adds exchange goods one after another; a name that exists is replaced.
#pragma once
#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;

class TFormxzsp : public QDialog {
    Q_OBJECT
public:
    explicit TFormxzsp(QWidget *parent = nullptr);

    QLineEdit *Edit1;     // 商品名称
    QLineEdit *Edit2;     // 拼音助记符
    QLineEdit *Edit3;     // 单价
    QLineEdit *Edit4;     // 兑换需积分数
    QPushButton *BitBtn1; // 保存
    QPushButton *BitBtn2; // 返回

    // Runs after each saved good (the list reopens and moves to its last row).
    std::function<void()> afterSave;
    void BitBtn1Click();
};
