// Adding a product to the catalogue from a lookup: the catalogue row and its stock row with
// the opening quantity, written together.
#pragma once
#include <QString>

class Tdbhouse;

// The fields as typed.
struct NewGoods {
    QString spbh; // part number
    QString spmc; // part name (required)
    QString dw;   // unit
    QString jhdj; // cost price
    QString dj;   // sale price
    QString xhgg; // model (规格型号)
    QString kcsl; // opening stock quantity
};

enum class QuickAddResult {
    Saved,       // both rows written
    NameMissing, // "商品名称不能为空！"
    Duplicate,   // "存在相同记录,不能再保存！"
    BadValue,    // a price or the quantity is not a number; the message names the field
};

// Checks the values, refuses an item whose number, name and model already exist and
// otherwise writes the catalogue row (category "产品类") and its stock row (quantity x cost)
// in one transaction. *message gets the text to show. A database error throws DbError and
// leaves nothing written.
QuickAddResult addGoodsQuickly(Tdbhouse *house, const NewGoods &goods, QString *message);
