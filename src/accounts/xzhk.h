// 还款管理(应收款) — TFormxzhk: the receipt dialog of a repair order.
#pragma once
#include "entrydialog.h"

class TFormxzhk : public TLedgerEntryDialog {
    Q_OBJECT
public:
    explicit TFormxzhk(QWidget *parent = nullptr);
};
