// 修改库存 — TFormgxkc: sets an item's opening stock, valued at the catalogue's cost price.
#pragma once
#include "stockrule.h"

#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;

class TFormgxkc : public QDialog {
    Q_OBJECT
public:
    explicit TFormgxkc(QWidget *parent = nullptr);
    // The item and its present quantity; the item it sets.
    void fill(const ItemKey &key, double qty);
    ItemKey key() const;

    QLineEdit *Edit1;     // 商品编号 (read-only)
    QLineEdit *Edit4;     // 配件名称 (read-only)
    QLineEdit *Edit2;     // 规格型号 (read-only)
    QLineEdit *Edit6;     // 期初库存
    QPushButton *BitBtn1; // 保存
    QPushButton *BitBtn2; // 返回

    // Runs after the stock was set (the list reopens its query).
    std::function<void()> afterSave;
    void BitBtn1Click();
};
