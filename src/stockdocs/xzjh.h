// 进货信息 — TFormxzjh: entry of one goods-in document (scratch lines, then save whole).
#pragma once
#include "docentry.h"

class DateField;

class TFormxzjh : public TStockDocForm {
    Q_OBJECT
public:
    explicit TFormxzjh(QWidget *parent = nullptr);

    // Header (and Edit7 日期, edjh 单据号)
    QLineEdit *Edit8;     // 供应商名称
    QPushButton *Button2; // >>> supplier lookup
    QLineEdit *Edit9;     // 联系电话
    QLineEdit *Edit57;    // 已付款金额
    // Line fields of goods-in besides Edit1 编号, Edit2 名称, Edit3 单位, Edit4 数量,
    // Edit5 进货单价, Edit6 入库金额
    QLineEdit *Edit10;    // 规格型号
    QLineEdit *Edit11;    // 销售价

    void newDocument() override; // 新增一张单据
    void saveDocument() override;
    void printPreview() override;
    void supplierLookup();

protected:
    void showEvent(QShowEvent *e) override;
    void done(int r) override;
    void clearLine() override;
    void typedOwnFields(stockdocs::TypedLine *line) const override;
    void showOwnFields(const std::function<QString(const char *)> &field) override;
    void showItem(const stockdocs::FoundItem &item) override;

private:
    DateField *m_date = nullptr;
    bool m_shown = false;
};
