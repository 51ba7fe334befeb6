/*
 * Handles the database side of goods-in and warehouse issue documents. Lines are typed into a
 * scratch table for each kind and checked by convertLine. saveGoodsIn or saveIssue then copy them
 * as one document into the saved table, move stock and empty the scratch table. Saved documents
 * can be searched with totals, voided (stock goes back, and for goods-in the header and payments
 * are removed), deleted once void, or, for goods-in, cut by one line with the header totals
 * corrected. Writes run inside house->transact, and typed input is converted before the first
 * write, so a refusal leaves no partial document.
 */
#include "stockdocs.h"

#include "inventory/catalogue.h"
#include "inventory/suppliers.h"
#include "shell/dates.h"
#include "shell/dbvalues.h"
#include "shell/docnumbers.h"
#include "shell/money.h"
#include "shell/sqldialect.h"
#include "shell/utils.h"

#include <QSqlQueryModel>

namespace stockdocs {

namespace {

// Table names come from the document kind only, never from typed text.
QString scratchTable(Doc doc)
{
    // Scratch tables hold the lines of a document still being entered. Any kind other than
    // goods-in maps to the issue table.
    return doc == Doc::GoodsIn ? QStringLiteral("jf_jhlsb") : QStringLiteral("jf_cklsb");
}

QString savedTable(Doc doc)
{
    // Saved tables hold the lines of saved documents, each line marked valid or void in sfzf.
    return doc == Doc::GoodsIn ? QStringLiteral("jf_jhb") : QStringLiteral("jf_ckmxb");
}

QString scratchQuery(Doc doc)
{
    // The named query slots behind each kind's scratch grid; gridQuery maps the scratch grids to
    // the same names.
    return doc == Doc::GoodsIn ? QStringLiteral("qjhlsb") : QStringLiteral("qcklsb");
}

QString startsWith(const QString &text)
{
    // Builds a prefix pattern for LIKE: "A1" becomes "A1%".
    return text + QLatin1Char('%');
}

double number(const QString &field, const QString &text)
{
    // Parses a typed number through money::require, always passing true and 0. Its DbError becomes
    // a Refusal, so callers only ever handle one kind of rejection.
    try {
        return money::require(field, text, true, 0);
    } catch (const DbError &e) {
        throw Refusal(e.message());
    }
}

QString requiredDate(const QString &text)
{
    // Empty text is refused with its own message before dates::requiredText checks the date's
    // form.
    if (text.trimmed().isEmpty())
        throw Refusal(QStringLiteral("日期不能为空！"));
    return dates::requiredText(QStringLiteral("日期"), text);
}

// A filter date: empty does not filter.
QVariant filterDate(const QString &field, const QString &text)
{
    // searchSaved tests the result with isNull to decide whether to add the bound at all.
    return dbv::date(dates::optional(field, text));
}

// The same reader serves all four line tables, so xsdj, jhdj and bzsm are read whatever the kind.
Line readLine(const Query &q)
{
    Line l;
    l.iid = q.value(QStringLiteral("iid")).toLongLong();
    l.djh = q.str(QStringLiteral("djh"));
    l.key = {q.str(QStringLiteral("spbh")), q.str(QStringLiteral("spmc")), q.str(QStringLiteral("xhgg"))};
    l.dw = q.str(QStringLiteral("dw"));
    l.sl = q.num(QStringLiteral("sl"));
    l.dj = q.num(QStringLiteral("dj"));
    l.je = q.num(QStringLiteral("je"));
    l.xsdj = q.num(QStringLiteral("xsdj"));
    l.jhdj = q.num(QStringLiteral("jhdj"));
    l.drq = q.str(QStringLiteral("drq"));
    l.czy = q.str(QStringLiteral("czy"));
    l.bzsm = q.str(QStringLiteral("bzsm"));
    l.sfzf = q.str(QStringLiteral("sfzf"));
    return l;
}

QList<Line> readLines(Query &q)
{
    // Opens, walks every row and closes again, so the shared slot is free for the caller's next
    // statement.
    q.open();
    QList<Line> lines;
    for (q.first(); !q.eof(); q.next())
        lines << readLine(q);
    q.close();
    return lines;
}

// Binds the item and value fields that the scratch insert, scratch update and saved insert all
// share. djh, czy and each statement's own fields are bound by the caller. Goods-in binds the sale
// price, and an issue binds the cost and note, to match each kind's column list.
void bindLine(Query &q, Doc doc, const Line &l)
{
    stock::bindItemKey(q, l.key);
    q.bind(QStringLiteral("dw"), l.dw);
    q.bind(QStringLiteral("sl"), l.sl);
    q.bind(QStringLiteral("dj"), l.dj);
    q.bind(QStringLiteral("je"), l.je);
    q.bind(QStringLiteral("drq"), l.drq);
    if (doc == Doc::GoodsIn) {
        q.bind(QStringLiteral("xsdj"), l.xsdj);
    } else {
        q.bind(QStringLiteral("jhdj"), l.jhdj);
        q.bind(QStringLiteral("bzsm"), l.bzsm);
    }
}

// True when at least one saved line with the number is void; voidDocument marks every not-yet-void
// line of a number in one update.
bool isVoid(Tdbhouse *house, Doc doc, const QString &djh)
{
    Query &q = house->qcx();
    q.setSql(QStringLiteral("select count(*) as expr1001 from %1 where djh= :djh and sfzf= :sfzf ").arg(savedTable(doc)));
    q.bind(QStringLiteral("djh"), djh);
    q.bind(QStringLiteral("sfzf"), kVoid);
    q.open();
    const bool v = q.num(QStringLiteral("expr1001")) != 0;
    q.close();
    return v;
}

// Runs a prepared query whose sums are named expr1001 and expr1002. Quantity and amount are
// rounded, and either pointer may be null to skip that sum.
void sums(Query &q, double *sl, double *je)
{
    q.open();
    if (sl)
        *sl = money::quantity(q.num(QStringLiteral("expr1001")));
    if (je)
        *je = money::round(q.num(QStringLiteral("expr1002")));
    q.close();
}

} // namespace

// A goods-in number counts as taken if the saved lines, the receipt header (y_rkhzb) or the
// payments (y_hkb) already use it. A void removes header and payments by number, so sharing a
// number would tie two documents together.
bool goodsInNumberTaken(Tdbhouse *house, const QString &djh)
{
    Query &q = house->qcx();
    q.setSql(QStringLiteral("select (select count(*) from jf_jhb where djh= :d1)+(select count(*) from y_rkhzb where djh= :d2)"
                            "+(select count(*) from y_hkb where djh= :d3) as expr1001 "));
    q.bind(QStringLiteral("d1"), djh);
    q.bind(QStringLiteral("d2"), djh);
    q.bind(QStringLiteral("d3"), djh);
    q.open();
    const bool taken = q.num(QStringLiteral("expr1001")) != 0;
    q.close();
    return taken;
}

// Name, quantity and date are checked for presence before any parsing, in that order, so the first
// empty one is the one refused.
Line convertLine(Doc doc, const TypedLine &t, const QString &djh, const QString &czy)
{
    if (t.spmc.trimmed().isEmpty())
        throw Refusal(QStringLiteral("商品名称不能为空！"));
    if (t.sl.trimmed().isEmpty())
        throw Refusal(QStringLiteral("数量不能为空！"));
    if (t.drq.trimmed().isEmpty())
        throw Refusal(QStringLiteral("日期不能为空！"));
    Line l;
    l.djh = djh;
    l.key = {t.spbh, t.spmc, t.xhgg};
    l.dw = t.dw;
    // Quantity is parsed and then rounded by money::quantity; prices go through money::price.
    l.sl = money::quantity(number(QStringLiteral("数量"), t.sl));
    const bool in = doc == Doc::GoodsIn;
    // Prices and costs keep what was typed (to four decimals); the amount is to the cent.
    l.dj = money::price(number(in ? QStringLiteral("进货单价") : QStringLiteral("单价"), t.dj));
    // An amount left empty is quantity x price, as the amount box proposes it: stored as 0 it
    // would put the stock's value above the document's total and its payable.
    l.je = t.je.trimmed().isEmpty() ? money::round(l.sl * l.dj)
                                    : money::round(number(in ? QStringLiteral("入库金额") : QStringLiteral("金额"), t.je));
    // Goods-in keeps the sale price and an issue keeps the cost. The other field stays at Line's
    // default.
    if (in)
        l.xsdj = money::price(number(QStringLiteral("销售价"), t.xsdj));
    else
        l.jhdj = money::price(number(QStringLiteral("进货单价"), t.jhdj));
    // The date's form is checked after the numbers, so a bad number is refused before a bad date.
    l.drq = requiredDate(t.drq);
    l.czy = czy;
    // Only an issue line keeps a note.
    l.bzsm = in ? QString() : t.bzsm;
    return l;
}

QString proposedAmount(const QString &sl, const QString &price)
{
    double a = 0, b = 0;
    // Returns empty text rather than 0 when either value fails to parse. For example, "3" and
    // "2.5" give 7.5 before dbv::number formats it.
    if (money::parse(sl, &a) != money::Parse::Ok || money::parse(price, &b) != money::Parse::Ok)
        return {};
    // From the quantity and price as they will be stored, so the amount agrees with the stock
    // value the line adds.
    return dbv::number(money::round(money::quantity(a) * money::price(b)));
}

// Inserts one converted line into the kind's scratch table in its own transaction. iid is not in
// the column list, so the table supplies it.
void addScratchLine(Tdbhouse *house, Doc doc, const Line &l)
{
    house->transact([&] {
        Query &q = house->q(QStringLiteral("qinsbd"));
        if (doc == Doc::GoodsIn) {
            q.setSql(QStringLiteral("insert into jf_jhlsb(djh,spbh,spmc,dw,sl,dj,je,drq,czy,xhgg,xsdj) "));
            q.add(QStringLiteral(" values(:djh,:spbh,:spmc,:dw,:sl,:dj,:je,:drq,:czy,:xhgg,:xsdj)"));
        } else {
            q.setSql(QStringLiteral("insert into jf_cklsb(djh,spbh,spmc,dw,sl,dj,je,drq,czy,bzsm,xhgg,jhdj) "));
            q.add(QStringLiteral(" values(:djh,:spbh,:spmc,:dw,:sl,:dj,:je,:drq,:czy,:bzsm,:xhgg,:jhdj)"));
        }
        q.bind(QStringLiteral("djh"), l.djh);
        q.bind(QStringLiteral("czy"), l.czy);
        bindLine(q, doc, l);
        q.exec();
    });
}

// Returns true only when a row with that iid existed and was updated. djh and czy keep the values
// from the first insert.
bool changeScratchLine(Tdbhouse *house, Doc doc, qint64 iid, const Line &l)
{
    bool changed = false;
    house->transact([&] {
        Query &q = house->q(QStringLiteral("qupbd"));
        if (doc == Doc::GoodsIn)
            q.setSql(QStringLiteral("update jf_jhlsb set spbh= :spbh,spmc= :spmc ,dw= :dw,sl= :sl,dj= :dj,je= :je,drq= :drq,xhgg= :xhgg,xsdj= :xsdj where iid= :iid  "));
        else
            q.setSql(QStringLiteral("update jf_cklsb set spbh= :spbh,spmc= :spmc ,dw= :dw,sl= :sl,dj= :dj,je= :je,drq= :drq,xhgg= :xhgg,jhdj= :jhdj,bzsm= :bzsm where iid= :iid  "));
        bindLine(q, doc, l);
        q.bind(QStringLiteral("iid"), iid);
        q.exec();
        changed = q.numRowsAffected() > 0;
    });
    return changed;
}

// An iid that no longer exists deletes nothing, and this is not reported.
void deleteScratchLine(Tdbhouse *house, Doc doc, qint64 iid)
{
    house->transact([&] {
        Query &q = house->q(QStringLiteral("qdelbd"));
        q.setSql(QStringLiteral("delete from %1 where iid= :iid ").arg(scratchTable(doc)));
        q.bind(QStringLiteral("iid"), iid);
        q.exec();
    });
}

// Empties the kind's whole scratch table, not just one document's lines; both saves call it after
// writing.
void clearScratch(Tdbhouse *house, Doc doc)
{
    house->transact([&] {
        Query &q = house->q(QStringLiteral("qdelbd"));
        q.setSql(QStringLiteral("delete from %1 ").arg(scratchTable(doc)));
        q.exec();
    });
}

// Opens the grid model in the kind's slot, then sums the whole scratch table into sl and je.
// Returns the model's row count.
int openScratch(Tdbhouse *house, Doc doc, double *sl, double *je)
{
    Query &q = house->q(scratchQuery(doc));
    q.setSql(QStringLiteral("select * from %1 order by iid ").arg(scratchTable(doc)));
    q.openModel();
    Query &s = house->q(QStringLiteral("qsumbd"));
    s.setSql(QStringLiteral("select sum(sl) as expr1001,sum(je) as expr1002 from %1 ").arg(scratchTable(doc)));
    sums(s, sl, je);
    return q.modelRowCount();
}

namespace {
// Gives each grid the slot its opening function fills, so gridModel and closeGrid reach the same
// query. RepairParts leaves the switch and gets qxsckcx.
QString gridQuery(Grid grid)
{
    switch (grid) {
    case Grid::GoodsInScratch:
        return QStringLiteral("qjhlsb");
    case Grid::IssueScratch:
        return QStringLiteral("qcklsb");
    case Grid::GoodsInSaved:
        return QStringLiteral("qjhcx");
    case Grid::IssueSaved:
        return QStringLiteral("qckcx");
    case Grid::RepairParts:
        break;
    }
    return QStringLiteral("qxsckcx");
}
} // namespace

QSqlQueryModel *gridModel(Tdbhouse *house, Grid grid)
{
    return house->q(gridQuery(grid)).model();
}

void closeGrid(Tdbhouse *house, Grid grid)
{
    house->q(gridQuery(grid)).close();
}

// Reads through its own slot, qcxbd, so the scratch grid's open model in qjhlsb or qcklsb is left
// undisturbed.
QList<Line> scratchLines(Tdbhouse *house, Doc doc)
{
    Query &q = house->q(QStringLiteral("qcxbd"));
    q.setSql(QStringLiteral("select * from %1 order by iid ").arg(scratchTable(doc)));
    return readLines(q);
}

// Reads one saved document's lines in entry order, through the slot qy.
QList<Line> savedLines(Tdbhouse *house, Doc doc, const QString &djh)
{
    Query &q = house->q(QStringLiteral("qy"));
    q.setSql(QStringLiteral("select * from %1 where djh= :djh  order by iid ").arg(savedTable(doc)));
    q.bind(QStringLiteral("djh"), djh);
    return readLines(q);
}

// Builds the same WHERE clause twice: once for the rows in the kind's grid slot and once for the
// sums in qsum. The totals therefore cover exactly the rows listed.
int searchSaved(Tdbhouse *house, Doc doc, const Filter &f, double *sl, double *je)
{
    const QVariant rq0 = filterDate(QStringLiteral("日期从"), f.from);
    const QVariant rq1 = filterDate(QStringLiteral("日期到"), f.to);
    const bool issue = doc == Doc::Issue;
    const auto build = [&](Query &q, const QString &head) {
        // The item text is tried against both spbh and spmc, joined by OR. Their parameters are
        // bound only when text was given.
        q.setSql(head + QStringLiteral(" from %1 where (%2 or %3 ) ").arg(savedTable(doc), house->dialect().likeIfGiven(f.text, QStringLiteral("spbh"), QStringLiteral(":spbh")), house->dialect().likeIfGiven(f.text, QStringLiteral("spmc"), QStringLiteral(":spmc"))));
        if (!f.text.isEmpty()) {
            q.bind(QStringLiteral("spbh"), startsWith(f.text));
            q.bind(QStringLiteral("spmc"), startsWith(f.text));
        }
        // Each further condition is added only when it is given. Null dates, an empty number, an
        // empty or kAll void choice, and (for issues) an empty or kAll picker add nothing.
        if (!rq0.isNull()) {
            q.add(QStringLiteral(" and drq>= :rq0 "));
            q.bind(QStringLiteral("rq0"), rq0);
        }
        if (!rq1.isNull()) {
            q.add(QStringLiteral(" and drq<= :rq1 "));
            q.bind(QStringLiteral("rq1"), rq1);
        }
        if (!f.djh.isEmpty()) {
            q.add(QStringLiteral(" and djh= :djh "));
            q.bind(QStringLiteral("djh"), f.djh);
        }
        if (!f.sfzf.isEmpty() && f.sfzf != kAll) {
            q.add(QStringLiteral(" and sfzf= :sfzf "));
            q.bind(QStringLiteral("sfzf"), f.sfzf);
        }
        if (issue && !f.llr.isEmpty() && f.llr != kAll) {
            q.add(QStringLiteral(" and llr= :llr "));
            q.bind(QStringLiteral("llr"), f.llr);
        }
    };
    Query &q = house->q(issue ? QStringLiteral("qckcx") : QStringLiteral("qjhcx"));
    build(q, QStringLiteral("select *"));
    // Issue lines are grouped by document and then item name; goods-in lines are ordered by item
    // name only.
    q.add(issue ? QStringLiteral(" order by djh,spmc ") : QStringLiteral(" order by spmc "));
    q.openModel();
    Query &s = house->qsum();
    build(s, QStringLiteral("select sum(sl) as expr1001,sum(je) as expr1002"));
    sums(s, sl, je);
    return q.modelRowCount();
}

// Uses the same two-pass pattern as searchSaved, over wx_pjckb, keeping only rows whose lb is
// stock::kProduct. When part is given, only that exact number, name and spec match.
int searchRepairParts(Tdbhouse *house, const QString &text, const QString &from, const QString &to, double *sl, double *je,
                      const ItemKey *part)
{
    // The dates are checked as text here and handed to dates::addDayRange inside both passes.
    const QString rq0 = dates::optionalText(QStringLiteral("日期从"), from);
    const QString rq1 = dates::optionalText(QStringLiteral("日期到"), to);
    const auto build = [&](Query &q, const QString &head) {
        q.setSql(head + QStringLiteral(" from wx_pjckb where (%1 or %2 ) ").arg(house->dialect().likeIfGiven(text, QStringLiteral("spbh"), QStringLiteral(":spbh")), house->dialect().likeIfGiven(text, QStringLiteral("spmc"), QStringLiteral(":spmc"))));
        if (!text.isEmpty()) {
            q.bind(QStringLiteral("spbh"), startsWith(text));
            q.bind(QStringLiteral("spmc"), startsWith(text));
        }
        dates::addDayRange(q, QStringLiteral("drq"), rq0, rq1);
        q.add(QStringLiteral(" and lb= :lb "));
        q.bind(QStringLiteral("lb"), stock::kProduct);
        if (part) {
            q.add(QStringLiteral(" and spbh= :kbh and spmc= :kmc and xhgg= :kgg "));
            q.bind(QStringLiteral("kbh"), part->spbh);
            q.bind(QStringLiteral("kmc"), part->spmc);
            q.bind(QStringLiteral("kgg"), part->xhgg);
        }
    };
    Query &q = house->q(QStringLiteral("qxsckcx"));
    build(q, QStringLiteral("select *"));
    q.add(QStringLiteral(" order by spmc "));
    q.openModel();
    Query &s = house->qsum();
    build(s, QStringLiteral("select sum(sl) as expr1001,sum(je) as expr1002"));
    sums(s, sl, je);
    return q.modelRowCount();
}

// Copies a catalogue match into the found-item fields, with both prices turned into text.
FoundItem foundItem(const inventory::CatalogueMatch &m)
{
    return {m.spbh, m.spmc, m.xhgg, m.dw, dbv::text(m.jhdj), dbv::text(m.dj)};
}

// Picker names from x_llr, in name order.
QStringList pickerNames(Tdbhouse *house)
{
    Query &q = house->q(QStringLiteral("qllr"));
    q.setSql(QStringLiteral("select * from x_llr order by llr "));
    q.open();
    QStringList names;
    for (q.first(); !q.eof(); q.next())
        names << q.str(QStringLiteral("llr"));
    q.close();
    return names;
}

// Unlike the item search, the supplier text matches anywhere in the name or telephone: "abc"
// becomes "%abc%".
int searchSuppliers(Tdbhouse *house, const QString &text)
{
    Query &q = house->q(stockdocs::kPartySlot);
    q.setSql(QStringLiteral("select * from y_khmcb where (%1 or %2)   order by khmc ").arg(house->dialect().likeIfGiven(text, QStringLiteral("khmc"), QStringLiteral(":khmc")), house->dialect().likeIfGiven(text, QStringLiteral("lxdh"), QStringLiteral(":lxdh"))));
    if (!text.isEmpty()) {
        q.bind(QStringLiteral("khmc"), QLatin1Char('%') + text + QLatin1Char('%'));
        q.bind(QStringLiteral("lxdh"), QLatin1Char('%') + text + QLatin1Char('%'));
    }
    q.openModel();
    return q.modelRowCount();
}

// Parses the paid amount typed in the header and rounds it to the cent.
double paidAmount(const GoodsInHeader &h)
{
    return money::round(number(QStringLiteral("已付款金额"), h.yfkje));
}

namespace {
// Only the saved issue lines are checked; issues write no header or payment rows.
bool issueNumberTaken(Tdbhouse *house, const QString &djh)
{
    Query &q = house->qcx();
    q.setSql(QStringLiteral("select count(*) as expr1000 from jf_ckmxb where djh= :djh "));
    q.bind(QStringLiteral("djh"), djh);
    q.open();
    const bool taken = q.num(QStringLiteral("expr1000")) > 0;
    q.close();
    return taken;
}
} // namespace

bool saveGoodsIn(Tdbhouse *house, const GoodsInHeader &given, QString *taken)
{
    // Everything converted before the first write.
    const double paid = paidAmount(given);
    // The paid amount and date are converted before the transaction, so a typing error leaves
    // nothing written.
    const QString drq = requiredDate(given.drq);
    bool saved = false;
    house->transact([&] {
        QList<Line> lines = scratchLines(house, Doc::GoodsIn);
        // With no scratch lines, nothing is written and false is returned without a refusal.
        if (lines.isEmpty())
            return;
        GoodsInHeader h = given;
        // With no number given, a new one is drawn and stamped on every line. With a number given,
        // each line keeps its own djh.
        if (h.djh.isEmpty()) {
            h.djh = docnumbers::goodsIn(house, h.userid);
            for (Line &l : lines)
                l.djh = h.djh;
        }
        // The number is passed back before the checks, so the caller has it even when the save is
        // then refused.
        if (taken)
            *taken = h.djh;
        // A save never writes over a document that exists: its header, lines or payments would
        // be taken for this one's (and a void of either would remove both).
        QStringList numbers{h.djh};
        for (const Line &l : lines)
            if (!numbers.contains(l.djh))
                numbers << l.djh;
        // Every distinct number among the header and lines is checked, and any one already in use
        // refuses the whole save.
        for (const QString &djh : numbers)
            if (goodsInNumberTaken(house, djh))
                throw Refusal(QStringLiteral("单据号%1已经存在，请点“新增一张单据”按钮取新的单据号！").arg(djh));
        // Items received for the first time get their catalogue and stock rows once, however
        // many programs receive them at the same moment.
        QList<ItemKey> keys;
        for (const Line &l : lines)
            keys << l.key;
        // The item keys are locked before the catalogue and stock-row checks below.
        stock::lockItems(house, keys);
        stock::Moves moves;
        double zsl = 0, zje = 0;
        Query &q = house->qins();
        for (const Line &l : lines) {
            q.setSql(QStringLiteral("insert into jf_jhb(djh,spbh,spmc,dw,sl,dj,je,drq,czy,sfzf,ckmc,gysmc,lxdh,xhgg,xsdj)"));
            q.add(QStringLiteral(" values(:djh,:spbh,:spmc,:dw,:sl,:dj,:je,:drq,:czy,:sfzf,:ckmc,:gysmc,:lxdh,:xhgg,:xsdj) "));
            q.bind(QStringLiteral("djh"), l.djh);
            q.bind(QStringLiteral("czy"), l.czy);
            q.bind(QStringLiteral("sfzf"), kValid);
            q.bind(QStringLiteral("ckmc"), QString());
            q.bind(QStringLiteral("gysmc"), h.gysmc);
            q.bind(QStringLiteral("lxdh"), h.lxdh);
            bindLine(q, Doc::GoodsIn, l);
            q.exec();
            // New is what the catalogue lacks; a catalogued item without a stock row gets one.
            if (!catalogue::hasItem(house, l.key))
                catalogue::add(house, {l.key, l.dw, l.dj, l.xsdj, stock::kProduct});
            else if (!stock::hasRow(house, l.key))
                stock::createRow(house, l.key, l.dw, stock::kProduct);
            // Stock value moves by quantity times price, not by the typed amount. For example, 3
            // at 2.5 adds 7.5 even if je was typed as 8.
            moves.add(l.key, l.sl, money::round(l.sl * l.dj));
            zsl += l.sl;
            zje += l.je;
        }
        // All stock moves are applied together once every line is written.
        moves.apply(house);
        // Header totals are the sums of the lines, rounded. The unpaid amount is zje minus paid: a
        // total of 100 with 30 paid leaves 70.
        zsl = money::quantity(zsl);
        zje = money::round(zje);
        q.setSql(QStringLiteral("insert into y_rkhzb(djh,gysmc,lxdh,zsl,zje,drq,czy,yfkje,wfkje)"));
        q.add(QStringLiteral(" values(:djh,:gysmc,:lxdh,:zsl,:zje,:drq,:czy,:yfkje,:wfkje)"));
        q.bind(QStringLiteral("djh"), h.djh);
        q.bind(QStringLiteral("gysmc"), h.gysmc);
        q.bind(QStringLiteral("lxdh"), h.lxdh);
        q.bind(QStringLiteral("zsl"), zsl);
        q.bind(QStringLiteral("zje"), zje);
        q.bind(QStringLiteral("drq"), drq);
        q.bind(QStringLiteral("czy"), h.czy);
        q.bind(QStringLiteral("yfkje"), paid);
        q.bind(QStringLiteral("wfkje"), money::round(zje - paid));
        q.exec();
        // A payment row is written only for a non-zero paid amount, under a freshly drawn payment
        // number.
        if (!money::isZero(paid)) {
            const QString zddh = docnumbers::payment(house, h.userid);
            q.setSql(QStringLiteral("insert into y_hkb(zddh,sgdh,djh,zy,hkje,djrq,khmc,lxdh,bz,czy,bzsm )"));
            q.add(QStringLiteral(" values(:zddh,:sgdh,:djh,:zy,:hkje,:djrq,:khmc,:lxdh,:bz,:czy,:bzsm)"));
            q.bind(QStringLiteral("zddh"), zddh);
            q.bind(QStringLiteral("sgdh"), QString());
            q.bind(QStringLiteral("djh"), h.djh);
            q.bind(QStringLiteral("zy"), QString());
            q.bind(QStringLiteral("hkje"), paid);
            q.bind(QStringLiteral("djrq"), drq);
            q.bind(QStringLiteral("khmc"), h.gysmc);
            q.bind(QStringLiteral("lxdh"), h.lxdh);
            q.bind(QStringLiteral("bz"), QStringLiteral("应付款"));
            q.bind(QStringLiteral("czy"), h.czy);
            q.bind(QStringLiteral("bzsm"), QString());
            q.exec();
        }
        // The supplier is added to the party list if it is not there yet.
        suppliers::addIfAbsent(house, {h.gysmc, h.lxdh, QString(), QString()});
        // The scratch table is emptied inside the same transaction, so a failed save keeps the
        // typed lines.
        clearScratch(house, Doc::GoodsIn);
        saved = true;
    });
    return saved;
}

bool saveIssue(Tdbhouse *house, const IssueHeader &h, const QString &userid, QString *taken)
{
    // Date and picker are checked before the transaction, so a refusal writes nothing.
    const QString drq = requiredDate(h.drq);
    if (h.llr.trimmed().isEmpty())
        throw Refusal(QStringLiteral("领料人不能为空！"));
    bool saved = false;
    house->transact([&] {
        QList<Line> lines = scratchLines(house, Doc::Issue);
        if (lines.isEmpty())
            return;
        QString djh = h.djh;
        // Unlike goods-in, only the header number is checked, and only against jf_ckmxb.
        if (djh.isEmpty()) {
            djh = docnumbers::issue(house, userid);
            for (Line &l : lines)
                l.djh = djh;
        } else if (issueNumberTaken(house, djh)) {
            // Never lines added to a document saved before under the same number.
            throw Refusal(QStringLiteral("单据号%1已经存在，请点“新增一张单据”按钮取新的单据号！").arg(djh));
        }
        if (taken)
            *taken = djh;
        stock::Moves moves;
        Query &q = house->qins();
        for (const Line &l : lines) {
            // The stock value goes down at the cost the catalogue has now; the line keeps the
            // cost it was entered with.
            const double cost = stock::catalogueCost(house, l.key);
            q.setSql(QStringLiteral("insert into jf_ckmxb(djh,spbh,spmc,dw,sl,dj,je,drq,czy,sfzf,llr,bzsm,xhgg,jhdj)"));
            q.add(QStringLiteral(" values(:djh,:spbh,:spmc,:dw,:sl,:dj,:je,:drq,:czy,:sfzf,:llr,:bzsm,:xhgg,:jhdj) "));
            q.bind(QStringLiteral("djh"), l.djh);
            q.bind(QStringLiteral("czy"), l.czy);
            q.bind(QStringLiteral("sfzf"), kValid);
            q.bind(QStringLiteral("llr"), h.llr);
            bindLine(q, Doc::Issue, l);
            q.exec();
            // For example, 4 units at a catalogue cost of 2.5 take 10 off the stock value,
            // whatever jhdj the line holds.
            moves.add(l.key, -l.sl, -money::round(cost * l.sl));
        }
        moves.apply(house);
        clearScratch(house, Doc::Issue);
        saved = true;
    });
    return saved;
}

void voidDocument(Tdbhouse *house, Doc doc, const QString &djh)
{
    house->transact([&] {
        if (doc == Doc::GoodsIn) {
            // Header first, as deleting a line of the document takes it: one order of locks.
            Query &h = house->qcx();
            // The header read locks the row through dialect().forUpdate(); its result is not used.
            h.setSql(QStringLiteral("select djh from y_rkhzb where djh= :djh ") + house->dialect().forUpdate());
            h.bind(QStringLiteral("djh"), djh);
            h.open();
            h.close();
        }
        // This first check gives the usual refusal when the document is already void.
        if (isVoid(house, doc, djh))
            throw Refusal(QStringLiteral("此单据已经作废了，不用再作废了！"));
        // The lines are marked first: on a server that locks them, so a second program voiding
        // the same document at the same moment waits, then finds them void and gives nothing
        // back a second time.
        Query &u = house->qup();
        // Only lines not yet void are marked; a null sfzf counts as not void.
        u.setSql(QStringLiteral("update %1 set sfzf= :sfzf where djh= :djh and (sfzf is null or sfzf<> :wasvoid) ").arg(savedTable(doc)));
        u.bind(QStringLiteral("sfzf"), kVoid);
        u.bind(QStringLiteral("djh"), djh);
        u.bind(QStringLiteral("wasvoid"), kVoid);
        u.exec();
        // No rows changed while void lines exist means another program voided it first. An unknown
        // number changes nothing and goes on with no lines to give back.
        if (u.numRowsAffected() == 0 && isVoid(house, doc, djh))
            throw Refusal(QStringLiteral("此单据已经作废了，不用再作废了！"));
        stock::Moves moves;
        // Goods-in takes back quantity times the entry price. An issue returns quantity at the
        // catalogue's current cost: 2 units at a cost of 3.1 add 6.2.
        for (const Line &l : savedLines(house, doc, djh)) {
            if (doc == Doc::GoodsIn)
                moves.add(l.key, -l.sl, -money::round(l.dj * l.sl));
            else
                moves.add(l.key, l.sl, money::round(l.sl * stock::catalogueCost(house, l.key)));
        }
        moves.apply(house);
        // A void goods-in document loses its header and payment rows; its lines stay, marked void.
        if (doc == Doc::GoodsIn) {
            Query &d = house->qdel();
            for (const char *sql : {"delete from y_rkhzb  where djh= :djh ", "delete from y_hkb  where djh= :djh "}) {
                d.setSql(QString::fromLatin1(sql));
                d.bind(QStringLiteral("djh"), djh);
                d.exec();
            }
        }
    });
}

void requireVoidDeleteRight(const QString &operatorCode)
{
    // Only an operator code equal to ADMIN, ignoring case and surrounding spaces, passes; " admin
    // " is accepted.
    if (operatorCode.trimmed().toUpper() != QLatin1String("ADMIN"))
        throw Refusal(QStringLiteral("您不是admin操作员，没有此功能！"));
}

void deleteVoidDocument(Tdbhouse *house, Doc doc, const QString &djh, const QString &operatorCode)
{
    // The right is checked before the transaction. A document that is not void is refused, and so
    // is an unknown number, since isVoid counts zero. Stock is left untouched, because the void
    // already moved it.
    requireVoidDeleteRight(operatorCode);
    house->transact([&] {
        if (!isVoid(house, doc, djh))
            throw Refusal(QStringLiteral("只能删除已经作废的单据！"));
        Query &d = house->qdel();
        d.setSql(QStringLiteral("delete from %1 where djh= :djh ").arg(savedTable(doc)));
        d.bind(QStringLiteral("djh"), djh);
        d.exec();
    });
}

void deleteGoodsInLine(Tdbhouse *house, qint64 iid)
{
    house->transact([&] {
        Query &q = house->qcx();
        q.setSql(QStringLiteral("select * from jf_jhb where iid= :iid "));
        q.bind(QStringLiteral("iid"), iid);
        q.open();
        // An iid that is not present ends silently.
        if (q.isEmpty()) {
            q.close();
            return;
        }
        // This first read only serves to find the document number, which is needed to lock its
        // header.
        Line l = readLine(q);
        q.close();
        // The document's header is locked first (on a server): a second program deleting a line
        // of the same document, or voiding it, waits and then reads what this one left.
        q.setSql(QStringLiteral("select wfkje from y_rkhzb where djh= :djh ") + house->dialect().forUpdate());
        q.bind(QStringLiteral("djh"), l.djh);
        q.open();
        q.close();
        // The line is read again after the lock, since it may have been deleted or voided while
        // this one waited.
        q.setSql(QStringLiteral("select * from jf_jhb where iid= :iid "));
        q.bind(QStringLiteral("iid"), iid);
        q.open();
        if (q.isEmpty()) {
            q.close();
            return; // deleted meanwhile by another program: its stock went back then
        }
        l = readLine(q);
        q.close();
        // The void gave this line's stock back already.
        if (l.sfzf == kVoid)
            throw Refusal(QStringLiteral("此单据已经作废，不能删除单行记录！"));
        Query &d = house->qdel();
        d.setSql(QStringLiteral("delete from jf_jhb where iid= :iid "));
        d.bind(QStringLiteral("iid"), iid);
        d.exec();
        // Zero rows deleted means the line went in the meantime, and stock is then left alone.
        if (d.numRowsAffected() == 0)
            return;
        // Stock falls by quantity times entry price, the same value the save added.
        stock::change(house, l.key, -l.sl, -money::round(l.dj * l.sl));

        // Header totals are recomputed from the remaining lines. The unpaid amount drops by the
        // line's typed amount: unpaid 70 less a line of 20 leaves 50.
        Query &s = house->qsum();
        s.setSql(QStringLiteral("select sum(sl) as expr1001,sum(je) as expr1002 from jf_jhb where djh= :djh "));
        s.bind(QStringLiteral("djh"), l.djh);
        double zsl = 0, zje = 0;
        sums(s, &zsl, &zje);
        q.setSql(QStringLiteral("select wfkje from y_rkhzb where djh= :djh "));
        q.bind(QStringLiteral("djh"), l.djh);
        q.open();
        const double wfkje = q.num(QStringLiteral("wfkje"));
        q.close();
        Query &u = house->qup();
        u.setSql(QStringLiteral("update y_rkhzb set zsl= :zsl,zje= :zje,wfkje= :wfkje where djh= :djh "));
        u.bind(QStringLiteral("zsl"), zsl);
        u.bind(QStringLiteral("zje"), zje);
        u.bind(QStringLiteral("wfkje"), money::round(wfkje - l.je));
        u.bind(QStringLiteral("djh"), l.djh);
        u.exec();
    });
}

QStringList fillPrintTables(Tdbhouse *house, Doc doc, bool fromScratch, const PrintHeader &h)
{
    // Scratch lines print a document still being entered; saved lines print the document numbered
    // h.djh.
    const QList<Line> lines = fromScratch ? scratchLines(house, doc) : savedLines(house, doc, h.djh);
    if (lines.isEmpty())
        throw Refusal(QStringLiteral("没有可以打印的记录！"));
    // A date is required only when printing from scratch. A saved document may print without one,
    // and its header rows then get a null date.
    if (fromScratch && h.drq.trimmed().isEmpty())
        throw Refusal(QStringLiteral("日期不能为空！"));
    if (h.djh.trimmed().isEmpty())
        throw Refusal(QStringLiteral("单据号不能为空！"));
    QString drq;
    if (!h.drq.trimmed().isEmpty())
        drq = requiredDate(h.drq);
    const QString table = fromScratch ? scratchTable(doc) : savedTable(doc);
    const bool in = doc == Doc::GoodsIn;

    double zsl = 0, zje = 0;
    for (const Line &l : lines) {
        zsl += l.sl;
        zje += l.je;
    }
    zsl = money::quantity(zsl);
    zje = money::round(zje);
    // The total is fixed to two decimals before the amount in capitals is made from it, so the
    // figure and the words agree.
    const QString zjeText = QString::number(zje, 'f', 2);
    const QString jedx = AmountInCapitals(zjeText);

    QStringList codes;
    house->transact([&] {
        Query &u = house->qup();
        // From scratch, every row's page code is cleared; for a saved document, only that
        // document's rows.
        if (fromScratch) {
            u.setSql(QStringLiteral("update %1 set zdjh=NULL ").arg(table));
        } else {
            u.setSql(QStringLiteral("update %1 set zdjh=NULL where djh= :djh ").arg(table));
            u.bind(QStringLiteral("djh"), h.djh);
        }
        u.exec();
        Query &d = house->qdel();
        // Both print tables are emptied completely, so they only ever hold one document's print
        // data.
        for (const char *sql : {"delete from tb_khb ", "delete from tb_mxb "}) {
            d.setSql(QString::fromLatin1(sql));
            d.exec();
        }
        Query &q = house->qins();
        for (int i = 0; i < lines.size(); ++i) {
            const Line &l = lines[i];
            // Seven lines go to each page code: indexes 0–6 get djh_1 and 7–13 get djh_2, so 15
            // lines give three codes.
            const QString code = h.djh + QLatin1Char('_') + QString::number(i / 7 + 1);
            if (codes.isEmpty() || codes.last() != code)
                codes << code;
            // The page code is also written back onto the source line.
            u.setSql(QStringLiteral("update %1 set zdjh= :zdjh where iid= :iid ").arg(table));
            u.bind(QStringLiteral("zdjh"), code);
            u.bind(QStringLiteral("iid"), l.iid);
            u.exec();
            q.setSql(QStringLiteral("insert into tb_mxb(djh,spbh,spmc,xhgg,dw,sl,dj,je,bzsm,zdjh)"));
            q.add(QStringLiteral(" values(:djh,:spbh,:spmc,:xhgg,:dw,:sl,:dj,:je,:bzsm,:zdjh)"));
            q.bind(QStringLiteral("djh"), h.djh);
            stock::bindItemKey(q, l.key);
            q.bind(QStringLiteral("dw"), l.dw);
            q.bind(QStringLiteral("sl"), l.sl);
            q.bind(QStringLiteral("dj"), l.dj);
            q.bind(QStringLiteral("je"), QString::number(money::round(l.je), 'f', 2));
            q.bind(QStringLiteral("bzsm"), in ? QString() : l.bzsm);
            q.bind(QStringLiteral("zdjh"), code);
            q.exec();
        }
        // One header row is written per page, each carrying the whole document's totals; goods-in
        // also gets the telephone.
        for (const QString &code : codes) {
            if (in) {
                q.setSql(QStringLiteral("insert into tb_khb(djh,khmc,zje,drq,jsr,zdjh,zsl,jedx,lxdh )"));
                q.add(QStringLiteral(" values(:djh,:khmc,:zje,:drq,:jsr,:zdjh,:zsl,:jedx,:lxdh )"));
                q.bind(QStringLiteral("lxdh"), h.lxdh);
            } else {
                q.setSql(QStringLiteral("insert into tb_khb(djh,khmc,zje,drq,jsr,zdjh,zsl,jedx )"));
                q.add(QStringLiteral(" values(:djh,:khmc,:zje,:drq,:jsr,:zdjh,:zsl,:jedx )"));
            }
            q.bind(QStringLiteral("djh"), h.djh);
            q.bind(QStringLiteral("khmc"), h.khmc);
            q.bind(QStringLiteral("zje"), zjeText);
            q.bind(QStringLiteral("drq"), drq.isEmpty() ? QVariant() : QVariant(drq));
            q.bind(QStringLiteral("jsr"), h.jsr);
            q.bind(QStringLiteral("zdjh"), code);
            q.bind(QStringLiteral("zsl"), zsl);
            q.bind(QStringLiteral("jedx"), jedx);
            q.exec();
        }
    });
    // The print data sets read their rows again once closed.
    house->q(QStringLiteral("qkh3")).close();
    house->q(QStringLiteral("qdd3")).close();
    // The page codes are returned in page order, one for each seven lines.
    return codes;
}

} // namespace stockdocs
