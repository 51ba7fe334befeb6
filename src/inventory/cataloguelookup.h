// The catalogue lookups: catalogue items that have a stock row, for the item pickers of the
// repair order editor and the stock documents. Typed text is bound, never pasted into the
// statement.
#pragma once
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <memory>

class QSqlQueryModel;
class Tdbhouse;

namespace inventory {

// One item a catalogue lookup found, with its stock.
struct CatalogueMatch {
    QString spbh, spmc, xhgg, lb, dw; // number, name, model, category, unit
    QVariant jhdj, dj, kcsl;          // cost, sale price, stock quantity, as stored
    static CatalogueMatch from(const QSqlRecord &row);
};

// Items whose number starts with text (contains it when numberAnywhere, as the editor's number
// cell searches) or whose name or pinyin initials contain it (start with it when
// pinyinStartsWith, as the warehouse issue searches); productsOnly leaves out every category but
// "产品类". Products only (the goods-in and issue item lookups) are listed by name, all
// categories (the editor's) by number, then name. A grid model the caller owns.
std::unique_ptr<QSqlQueryModel> catalogueItems(Tdbhouse &house, const QString &text, bool productsOnly,
                                               bool numberAnywhere = false, bool pinyinStartsWith = false);
// The stocked-product picker's own search: products as catalogueItems finds them, by number,
// then name.
std::unique_ptr<QSqlQueryModel> stockedProducts(Tdbhouse &house, const QString &text, bool pinyinStartsWith = false);

} // namespace inventory
