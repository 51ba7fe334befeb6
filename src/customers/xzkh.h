// 客户信息编辑 — TFormxzkh: enters a customer's vehicles one after another, or changes one.
#pragma once
#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;
class DateField;
struct CustomerRecord;

class TFormxzkh : public QDialog {
    Q_OBJECT
public:
    explicit TFormxzkh(QWidget *parent = nullptr);

    QLineEdit *Edit1;          // 客户姓名
    QLineEdit *Edit2;          // 拼音助记符
    QLineEdit *Edit3;          // 客户电话
    QLineEdit *Edit4;          // 车型
    QLineEdit *Edit5;          // 客户地址
    QLineEdit *Edit6;          // 车牌号
    QLineEdit *Edit7;          // 车架号
    QLineEdit *Edit8;          // 发动机号
    QLineEdit *Edit9;          // 购买日期
    QPushButton *SpeedButton1; // >>>
    QPushButton *BitBtn1;      // 保存
    QPushButton *BitBtn2;      // 取消
    QPushButton *ini;          // hidden: resets the dialog

    // Runs after a new row was inserted (the list reopens its query).
    std::function<void()> afterInsert;

    CustomerRecord record() const;
    // Shows a register row for changing it: the dialog is reset first, name and mnemonic (the
    // row's key) cannot be changed.
    void fill(const CustomerRecord &c);
    void iniClick();
    void BitBtn1Click();

private:
    DateField *m_date = nullptr;
};
