// 报修项目查询 — reported-item lookup over qzy.
#pragma once
#include "shell/picker.h"

class TFormdcbxxm : public TPickerForm {
    Q_OBJECT
public:
    explicit TFormdcbxxm(QWidget *parent = nullptr);
    QLabel *Label2;          // (支持模糊查询)
    QPushButton *btnDelete;  // 删除

    void deleteCurrent();

protected:
    void search() override;
};
