// 修改兑换商品信息 — TFormxgsp: changes the price and points of one exchange good.
#pragma once
#include "exchangegooddialog.h"

class TFormxgsp : public TExchangeGoodDialog {
    Q_OBJECT
public:
    explicit TFormxgsp(QWidget *parent = nullptr);
    // Writes price and points of the shown good, then closes.
    void BitBtn1Click() override;
};
