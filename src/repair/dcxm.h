// 维修项目信息 — repair item lookup over qdcxm.
#pragma once
#include "shell/picker.h"

class TFormdcxm : public TPickerForm {
    Q_OBJECT
public:
    explicit TFormdcxm(QWidget *parent = nullptr);

protected:
    void search() override;
};
