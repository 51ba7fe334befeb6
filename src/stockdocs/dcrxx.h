// 信息查询 — TFormdcrxx: the supplier picker of goods-in (name or telephone contains the text).
#pragma once
#include "shell/picker.h"

class TFormdcrxx : public TPickerForm {
    Q_OBJECT
public:
    explicit TFormdcrxx(QWidget *parent = nullptr);

protected:
    void search() override;
};
