// 维修项目信息查询 — stocked product lookup, with "新增商品".
#pragma once
#include "shell/picker.h"

class TFormdcspxx : public TPickerForm {
    Q_OBJECT
public:
    explicit TFormdcspxx(QWidget *parent = nullptr);
    QPushButton *btnAdd; // 新增商品
    // "查询" matches the mnemonic at the start instead of anywhere (the warehouse issue's search).
    bool pinyinStartsWith = false;

protected:
    void search() override;

private:
    void addGoods();
};
