// 编辑客户供应商 — TFormxzkhgys: adds a supplier or replaces the one with the same name.
#pragma once
#include "suppliers.h"

#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;

class TFormxzkhgys : public QDialog {
    Q_OBJECT
public:
    explicit TFormxzkhgys(QWidget *parent = nullptr);
    // The supplier shown (for changing it) and the one typed.
    void fill(const SupplierRecord &s);
    SupplierRecord record() const;

    QLineEdit *Edit1;     // 名称
    QLineEdit *Edit2;     // 联系电话
    QLineEdit *Edit3;     // 地址
    QLineEdit *Edit4;     // 联系人
    QPushButton *BitBtn1; // 保存
    QPushButton *BitBtn2; // 返回

    std::function<void()> afterSave; // the list reopens its query
    void BitBtn1Click();
};
