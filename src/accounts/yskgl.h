// 应收款管理 — TFormyskgl: repair orders with what their customers still owe, their receipts
// and lines, batch receipt, and the owed totals per customer (the ledger window of
// ledgerwindow.h for receivables).
#pragma once
#include "ledgerwindow.h"

class TFormyskgl : public LedgerWindow {
    Q_OBJECT
public:
    explicit TFormyskgl(QWidget *parent = nullptr) : LedgerWindow(LedgerKind::Receivables, parent) {}
};

inline TFormyskgl *Formyskgl = nullptr;
