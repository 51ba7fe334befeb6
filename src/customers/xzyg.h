// 编辑员工 — TFormxzyg: enters employees one after another; saving a name that exists
// replaces that employee.
#pragma once
#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;

class TFormxzyg : public QDialog {
    Q_OBJECT
public:
    explicit TFormxzyg(QWidget *parent = nullptr);

    QLineEdit *Edit1;     // 员工姓名
    QLineEdit *Edit2;     // 拼音助记符
    QLineEdit *Edit3;     // 联系方式
    QLineEdit *Edit4;     // 备注说明
    QPushButton *BitBtn1; // 保存
    QPushButton *BitBtn2; // 返回

    // Runs after each saved employee (the list reopens and moves to its last row).
    std::function<void()> afterSave;
    void BitBtn1Click();
};
