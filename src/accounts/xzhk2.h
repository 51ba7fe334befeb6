// 应付款管理(进货付款) — TFormxzhk2: the payment dialog of a goods-in document.
#pragma once
#include "entrydialog.h"

class TFormxzhk2 : public TLedgerEntryDialog {
    Q_OBJECT
public:
    explicit TFormxzhk2(QWidget *parent = nullptr);
};
