// 维修单查询条件 — stored repair order lookup over qwxcx.
#pragma once
#include "shell/picker.h"

class DateField;

class TFormcxts : public TPickerForm {
    Q_OBJECT
public:
    explicit TFormcxts(QWidget *parent = nullptr);

    // Edit1 (inherited): 维修单号
    QLineEdit *Edit2; // 客户姓名或电话
    QLineEdit *Edit3; // 车牌号
    QLineEdit *Edit4; // 填单日期从
    QLineEdit *Edit5; // 到
    QLabel *Label6;   // 提示：请先点击查询！
    DateField *date4;
    DateField *date5;

protected:
    void search() override;
    void showEvent(QShowEvent *event) override;
};
