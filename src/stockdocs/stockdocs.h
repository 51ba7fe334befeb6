// Goods-in (进货) and warehouse issue (出库) documents: scratch lines being entered, saving a
// whole document, voiding, deleting a void document, deleting one goods-in line, the searches
// of their list windows and the print tables of both. Every write of several statements runs
// in one transaction with all values converted first, and all stock moves through the stock
// rule.
#pragma once
#include "inventory/cataloguelookup.h"
#include "inventory/stockrule.h"
#include "shell/dbware.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class QSqlQueryModel;
class Tdbhouse;

namespace stockdocs {

// A refused action: the operator's message, shown as a plain message box; nothing was written.

enum class Doc { GoodsIn, Issue };

inline const QString kVoid = QStringLiteral("是");
inline const QString kValid = QStringLiteral("否");
inline const QString kAll = QStringLiteral("所有");

// A line as the entry window's boxes hold it. Goods-in uses xsdj (sale price) and dj as the
// cost price; the issue uses dj as the issue price, jhdj (hidden cost) and bzsm.
struct TypedLine {
    QString spbh, spmc, xhgg, dw, sl, dj, je, xsdj, jhdj, drq, bzsm;
};

struct Line {
    qint64 iid = 0;
    QString djh;
    ItemKey key;
    QString dw;
    double sl = 0;
    double dj = 0;
    double je = 0;
    double xsdj = 0; // goods-in: sale price
    double jhdj = 0; // issue: cost price when the line was entered
    QString drq;     // yyyy-MM-dd
    QString czy;
    QString bzsm;
    QString sfzf;    // saved lines
};

// Checks a typed line ("商品名称不能为空！", "数量不能为空！", "日期不能为空！", then every number
// and the date) and converts it; empty prices and amounts count as 0. Throws Refusal.
Line convertLine(Doc doc, const TypedLine &typed, const QString &djh, const QString &czy);
// quantity x price as the amount box shows it ("" when either is not a number).
QString proposedAmount(const QString &sl, const QString &price);

// Scratch lines (jf_jhlsb, jf_cklsb).
void addScratchLine(Tdbhouse *house, Doc doc, const Line &line);
// Changes the scratch line iid with every field of the line; false when there is no such line.
bool changeScratchLine(Tdbhouse *house, Doc doc, qint64 iid, const Line &line);
void deleteScratchLine(Tdbhouse *house, Doc doc, qint64 iid);
void clearScratch(Tdbhouse *house, Doc doc);
// Reopens the grid's query object (qjhlsb, qcklsb) in iid order; totals of quantity and amount.
int openScratch(Tdbhouse *house, Doc doc, double *sl = nullptr, double *je = nullptr);
QList<Line> scratchLines(Tdbhouse *house, Doc doc);
QList<Line> savedLines(Tdbhouse *house, Doc doc, const QString &djh);

// The scratch lines the entry windows' grids show, and closing them when a window goes.
enum class Grid { GoodsInScratch, IssueScratch };
QSqlQueryModel *gridModel(Tdbhouse *house, Grid grid);
void closeGrid(Tdbhouse *house, Grid grid);

// Conditions of the list windows; empty texts do not filter, sfzf and llr "所有" neither.
struct Filter {
    QString text; // number or name starts with
    QString from; // typed dates
    QString to;
    QString djh;  // exact number
    QString sfzf;
    QString llr;  // issue only
};
// Lines a search found: the rows for a grid the caller owns, how many there are, and the totals
// of quantity and amount of the same rows.
struct FoundLines {
    std::unique_ptr<QSqlQueryModel> rows;
    int count = 0;
    double sl = 0;
    double je = 0;
};
// The saved goods-in or issue lines the conditions find. Throws Refusal for a date that is not
// one.
FoundLines searchSaved(Tdbhouse &house, Doc doc, const Filter &f);
// Product lines of saved repair orders, number or name starting with text, dated in the range
// (the day of a stored date, which may carry a time), and of exactly that part when part is
// given (the lines behind a part's figure).
FoundLines searchRepairParts(Tdbhouse &house, const QString &text, const QString &from, const QString &to,
                             const ItemKey *part = nullptr);
// An item the catalogue lookup found (inventory::catalogueItems), as the line boxes show it.
struct FoundItem {
    QString spbh, spmc, xhgg, dw;
    QString jhdj, dj; // cost and sale price, as the boxes show them
};
FoundItem foundItem(const inventory::CatalogueMatch &match);
// The picker names of x_llr, in order.
QStringList pickerNames(Tdbhouse *house);
// Suppliers whose name or telephone contains text, by name, for the caller.
std::unique_ptr<QSqlQueryModel> searchSuppliers(Tdbhouse &house, const QString &text);

struct GoodsInHeader {
    QString djh;
    QString gysmc; // supplier
    QString lxdh;  // telephone
    QString drq;   // typed date
    QString yfkje; // typed amount paid now, empty is 0
    QString czy;   // operator name
    QString userid; // operator number, for the payment number
};
// Amount paid of the header as typed (empty is 0); throws Refusal when it is not a number.
double paidAmount(const GoodsInHeader &h);
// True when a goods-in line, header or payment carries the number: such a number is never
// handed out or saved again.
bool goodsInNumberTaken(Tdbhouse *house, const QString &djh);
// Saves the scratch lines as one goods-in document: saved lines, catalogue rows of new items
// (with stock rows; items in the catalogue without a stock row get one), stock raised by
// quantity x cost, header with totals and payable, first payment, supplier added when absent;
// then empties the scratch lines. One transaction; false when there are no scratch lines.
// Refusal when the document number is taken already (goodsInNumberTaken).
// An empty h.djh is a new document: the save takes its number (docnumbers::goodsIn) and every
// scratch line is saved under it; *taken gets the number saved under.
bool saveGoodsIn(Tdbhouse *house, const GoodsInHeader &h, QString *taken = nullptr);

struct IssueHeader {
    QString djh;    // empty: a new document, numbered by its save
    QString drq; // typed date
    QString llr; // picker
    QString czy;
};
// Saves the scratch lines as one issue: saved lines (keeping the cost entered), stock lowered
// at the catalogue cost at saving; empties the scratch lines. One transaction; false when there
// are no scratch lines.
// An empty h.djh is a new document: the save takes its number (docnumbers::issue) and every
// scratch line is saved under it (userid: the operator number in it); *taken gets the number
// saved under.
bool saveIssue(Tdbhouse *house, const IssueHeader &h, const QString &userid = {}, QString *taken = nullptr);

// Voids the document: its stock given back (goods-in at each line's cost, issue at the
// catalogue cost now), its lines marked void; a goods-in document loses its payable and its
// payments. Refusal when it is already void.
void voidDocument(Tdbhouse *house, Doc doc, const QString &djh);
// Refuses (Refusal) an operator other than "admin": only admin deletes void documents.
void requireVoidDeleteRight(const QString &operatorCode);
// Deletes a void document's lines; only for the operator "admin". Refusal otherwise.
void deleteVoidDocument(Tdbhouse *house, Doc doc, const QString &djh, const QString &operatorCode);
// Deletes one saved goods-in line: its stock taken back, the header's totals and unpaid amount
// follow. Refusal for a line of a void document.
void deleteGoodsInLine(Tdbhouse *house, qint64 iid);

// Printing: header values of the printed document. Totals come from the printed lines.
struct PrintHeader {
    QString djh;
    QString khmc; // supplier or picker
    QString lxdh{}; // goods-in only
    QString drq;  // typed date
    QString jsr;  // operator
};
inline const QString kGoodsInTemplate = QStringLiteral("sdgr3z");
inline const QString kIssueTemplate = QStringLiteral("sdgr3");
// Gives the lines page codes (number + "_" + page, seven lines a page, in line order) and
// fills tb_mxb with the lines and tb_khb with one row per page code. Scratch lines when
// fromScratch, else the saved lines of h.djh. One transaction. Returns the page codes.
// Refusal without lines, date or number.
QStringList fillPrintTables(Tdbhouse *house, Doc doc, bool fromScratch, const PrintHeader &h);

} // namespace stockdocs
