// The form both exchange-good dialogs show (新增兑换商品 and 修改兑换商品信息): name, mnemonic,
// price and points with 保存 and 返回. The add dialog lets the name be typed; the change dialog
// shows name and mnemonic read-only.
#pragma once
#include "inventory/exchangegoods.h"

#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;

class TExchangeGoodDialog : public QDialog {
    Q_OBJECT
public:
    QLineEdit *Edit1;     // 商品名称
    QLineEdit *Edit2;     // 拼音助记符
    QLineEdit *Edit3;     // 单价
    QLineEdit *Edit4;     // 兑换需积分数
    QPushButton *BitBtn1; // 保存
    QPushButton *BitBtn2; // 返回

    // Runs after a good was written (the list reopens its query).
    std::function<void()> afterSave;

    void fill(const inventory::ExchangeGood &good);
    // The good as the fields hold it now.
    inventory::ExchangeGood good() const;
    virtual void BitBtn1Click() = 0;

protected:
    TExchangeGoodDialog(const QString &objectName, const QString &title, bool nameTyped, QWidget *parent);
};
