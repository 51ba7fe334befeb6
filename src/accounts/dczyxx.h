// 摘要信息查询 — TFormdczyxx: the summary picker: the summaries starting with the typed text.
#pragma once
#include "shell/picker.h"

class TFormdczyxx : public TPickerForm {
    Q_OBJECT
public:
    explicit TFormdczyxx(QWidget *parent = nullptr);

    QLabel *Label2;        // (支持模糊查询)
    QPushButton *btnDelete; // 删除
    void deleteClick();

protected:
    void search() override;
};
