// 库存信息查询 — stock lookup over qdckc.
#pragma once
#include "shell/picker.h"

class TFormdckcxx : public TPickerForm {
    Q_OBJECT
public:
    explicit TFormdckcxx(QWidget *parent = nullptr);
    QLabel *Label2;   // warehouse
    QLineEdit *Edit2; // warehouse name

protected:
    void search() override;
};
