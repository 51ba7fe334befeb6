// 修改兑换商品信息 — TFormxgsp: changes the price and points of one exchange good.
#pragma once
#include "inventory/exchangegoods.h"

#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;

class TFormxgsp : public QDialog {
    Q_OBJECT
public:
    explicit TFormxgsp(QWidget *parent = nullptr);

    QLineEdit *Edit1;     // 商品名称 (read-only)
    QLineEdit *Edit2;     // 拼音助记符 (read-only)
    QLineEdit *Edit3;     // 单价
    QLineEdit *Edit4;     // 兑换需积分数
    QPushButton *BitBtn1; // 保存
    QPushButton *BitBtn2; // 返回

    // Shows the good to change (name and mnemonic stay as they are).
    void fill(const inventory::ExchangeGood &good);
    // The good as the fields hold it now.
    inventory::ExchangeGood good() const;
    // Runs after the change was written (the list reopens its query).
    std::function<void()> afterSave;
    void BitBtn1Click();
};
