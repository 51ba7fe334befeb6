// 商品进货查询 — TFormspjhcx: saved goods-in lines; new document, void, delete of a void
// document, single-line delete, print, export (the saved-lines list of doclist.h for goods-in).
#pragma once
#include "doclist.h"
#include "xzjh.h"

class TFormspjhcx : public SavedLinesWindow {
    Q_OBJECT
public:
    explicit TFormspjhcx(QWidget *parent = nullptr) : SavedLinesWindow(SavedLinesKind::goodsIn(), parent) {}

protected:
    std::unique_ptr<TStockDocForm> makeEntry() override { return std::make_unique<TFormxzjh>(this); }
};

inline TFormspjhcx *Formspjhcx = nullptr;
