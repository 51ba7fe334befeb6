// 仓库出库管理 — TFormckgl: saved issue lines; new issue, void, delete of a void issue, print,
// export (the saved-lines list of doclist.h for issues).
#pragma once
#include "doclist.h"
#include "xzck.h"

class TFormckgl : public SavedLinesWindow {
    Q_OBJECT
public:
    explicit TFormckgl(QWidget *parent = nullptr) : SavedLinesWindow(SavedLinesKind::issue(), parent) {}

protected:
    std::unique_ptr<TStockDocForm> makeEntry() override { return std::make_unique<TFormxzck>(this); }
};

inline TFormckgl *Formckgl = nullptr;
