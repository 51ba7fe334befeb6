// 新增仓库出库 — TFormxzck: entry of one warehouse issue (scratch lines, then save whole).
#pragma once
#include "docentry.h"

class QComboBox;

class TFormxzck : public TStockDocForm {
    Q_OBJECT
public:
    explicit TFormxzck(QWidget *parent = nullptr);

    QComboBox *ComboBox1; // 领料人 (and Edit7 日期, edjh 单据号)
    // Line fields of the issue besides Edit1 编号, Edit2 名称 (read-only), Edit3 单位,
    // Edit4 数量, Edit5 单价, Edit6 金额
    QLineEdit *Edit9;     // 规格型号 (read-only)
    QLineEdit *Edit8;     // 备注说明
    QLineEdit *Edit10;    // cost price, hidden

    void newDocument() override;
    void saveDocument() override;
    void printPreview() override;

protected:
    void showEvent(QShowEvent *e) override;
    void clearLine() override;
    void typedOwnFields(stockdocs::TypedLine *line) const override;
    void showOwnFields(const std::function<QString(const char *)> &field) override;
    void showItem(const stockdocs::FoundItem &item) override;

private:
    bool m_shown = false;
};
