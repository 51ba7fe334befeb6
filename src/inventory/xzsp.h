// 新增兑换商品 — TFormxzsp: adds exchange goods one after another; a name that exists is replaced.
#pragma once
#include "exchangegooddialog.h"

class TFormxzsp : public TExchangeGoodDialog {
    Q_OBJECT
public:
    explicit TFormxzsp(QWidget *parent = nullptr);
    // Adds the typed good and empties the form for the next one.
    void BitBtn1Click() override;
};
