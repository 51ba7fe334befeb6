// 客户信息查询 — customer lookup over the customers it owns.
#pragma once
#include "shell/picker.h"

class TFormdckh : public TPickerForm {
    Q_OBJECT
public:
    explicit TFormdckh(QWidget *parent = nullptr);

protected:
    void search() override;
};
