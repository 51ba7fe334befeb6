// 应付款管理 — TFormyfkgl: goods-in documents with what the workshop still owes, their
// payments and lines, and batch payment (the ledger window of ledgerwindow.h for payables).
#pragma once
#include "ledgerwindow.h"

class TFormyfkgl : public LedgerWindow {
    Q_OBJECT
public:
    explicit TFormyfkgl(QWidget *parent = nullptr) : LedgerWindow(LedgerKind::Payables, parent) {}
};

inline TFormyfkgl *Formyfkgl = nullptr;
