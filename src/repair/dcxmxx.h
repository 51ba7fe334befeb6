// 维修项目信息记录查询 — catalogue item lookup (all categories).
#pragma once
#include "shell/picker.h"

class TFormdcxmxx : public TPickerForm {
    Q_OBJECT
public:
    explicit TFormdcxmxx(QWidget *parent = nullptr);

protected:
    void search() override;
};
