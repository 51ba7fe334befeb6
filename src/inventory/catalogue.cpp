/*
 * Keeps the catalogue table jf_spmcb and the stock table jf_kcb in step. Each add, change, remove
 * and sheet import writes the catalogue row and the stock row of the same item key inside one
 * transaction of the Tdbhouse. Prices pass through money::price before they are bound, and a stock
 * value is a quantity times that cost price, rounded by money::round. Statements reuse the house's
 * shared queries (qins, qcx, qup, qdel), while search fills the named slot that the list grid
 * reads. The import reads and checks the whole sheet before its transaction begins.
 */
#include "catalogue.h"

#include "shell/dbvalues.h"
#include "shell/dbware.h"
#include "shell/money.h"
#include "shell/sqldialect.h"
#include "shell/utils.h"
#include "shell/xls.h"

#include <QList>

namespace {

// Inserts one catalogue row. The mnemonic comes from the name's pinyin initials, points are always
// 0, the warehouse name is empty, and both prices are bound after money::price.
void insertCatalogueRow(Tdbhouse *house, const CatalogueItem &item)
{
    Query &q = house->qins();
    q.setSql(QStringLiteral("insert into jf_spmcb(spbh,spmc,pyzjh,dw,jhdj,dj,jf,ckmc,xhgg,lb)"));
    q.add(QStringLiteral(" values(:spbh,:spmc,:pyzjh,:dw,:jhdj,:dj,:jf,:ckmc,:xhgg,:lb)"));
    stock::bindItemKey(q, item.key);
    q.bind(QStringLiteral("pyzjh"), PinyinInitials(item.key.spmc));
    q.bind(QStringLiteral("dw"), item.dw);
    q.bind(QStringLiteral("jhdj"), money::price(item.jhdj));
    q.bind(QStringLiteral("dj"), money::price(item.dj));
    q.bind(QStringLiteral("jf"), 0.0);
    q.bind(QStringLiteral("ckmc"), QString(""));
    q.bind(QStringLiteral("lb"), item.lb);
    q.exec();
}

} // namespace

QString catalogue::sheetColumnLetter(int col)
{
    QString s;
    // Works in base 26 with no zero digit. For col 27, c=28 gives 'B', then c=27/26=1 gives 'A' in
    // front, so the result is "AB". For col 25, c=26 gives 'Z' and the loop stops. A negative col
    // gives an empty string.
    for (int c = col + 1; c > 0; c = (c - 1) / 26)
        s.prepend(QChar(u'A' + (c - 1) % 26));
    return s;
}

// Blank text is 0 only when emptyIsZero; otherwise blank text goes to money::parse like any other
// text. On failure *out is left as it was, and the error text is written only when a pointer is
// given.
bool catalogue::parsePrice(const QString &text, bool emptyIsZero, double *out, QString *error, const QString &field)
{
    if (emptyIsZero && text.trimmed().isEmpty()) {
        *out = 0;
        return true;
    }
    double v = 0;
    const money::Parse p = money::parse(text, &v);
    if (p == money::Parse::Ok) {
        *out = v;
        return true;
    }
    if (error) {
        // A value out of range gets money::refusal's message. That message names the field when
        // one is given, or else the quoted text, cut to 30 characters plus an ellipsis. Every
        // other parse failure says the text is not a valid number.
        if (p != money::Parse::TooLarge)
            *error = QStringLiteral("“%1”不是有效的数字！").arg(text);
        else if (!field.isEmpty())
            *error = money::refusal(field, text, p);
        else
            *error = money::refusal(QStringLiteral("“%1”").arg(text.size() > 30 ? text.left(30) + QStringLiteral("…") : text),
                                    text, p);
    }
    return false;
}

bool catalogue::hasItem(Tdbhouse *house, const ItemKey &key)
{
    Query &q = house->qcx();
    // All three key parts must match; the count comes back under the alias expr1001.
    q.setSql(QStringLiteral("select count(*) as expr1001 from jf_spmcb where spbh= :spbh and spmc= :spmc and xhgg= :xhgg  "));
    stock::bindItemKey(q, key);
    q.open();
    const bool found = q.num(QStringLiteral("expr1001")) > 0;
    // Closed after reading, so the shared qcx query is not left open.
    q.close();
    return found;
}

CatalogueAddResult catalogue::add(Tdbhouse *house, const CatalogueItem &item, double openingQty)
{
    // Stays Added unless the duplicate check, made inside the same transaction as the insert,
    // changes it.
    CatalogueAddResult result = CatalogueAddResult::Added;
    house->transact([&] {
        if (catalogue::hasItem(house, item.key)) {
            // Returning from the lambda ends it without an exception. A duplicate therefore writes
            // nothing and shows up only in the result.
            result = CatalogueAddResult::Duplicate;
            return;
        }
        insertCatalogueRow(house, item);
        // With the default opening quantity of 0 the value is 0. For example, 5 units at a cost of
        // 12.5 give 62.5 before rounding.
        stock::createRow(house, item.key, item.dw, item.lb, openingQty, money::round(openingQty * money::price(item.jhdj)));
    });
    return result;
}

void catalogue::change(Tdbhouse *house, const CatalogueItem &item)
{
    house->transact([&] {
        // A non-product gets a stock row with quantity 0 and value 0, and any stock it held is
        // dropped. A product keeps its quantity and value and only takes the new category and
        // unit. A product with no stock row gets an empty one.
        if (item.lb != stock::kProduct) {
            stock::replaceRow(house, item.key, item.dw, item.lb, 0, 0);
        } else if (stock::hasRow(house, item.key)) {
            Query &u = house->qup();
            u.setSql(QStringLiteral("update   jf_kcb set lb= :lb,dw= :dw  where spbh= :spbh and spmc= :spmc and xhgg= :xhgg "));
            u.bind(QStringLiteral("lb"), item.lb);
            u.bind(QStringLiteral("dw"), item.dw);
            stock::bindItemKey(u, item.key);
            u.exec();
        } else {
            stock::createRow(house, item.key, item.dw, item.lb, 0, 0);
        }
        // The catalogue row is found by its key, so the key itself and the mnemonic never change
        // here.
        Query &q = house->qup();
        q.setSql(QStringLiteral("update jf_spmcb set jhdj= :jhdj,dj= :dj,dw= :dw,lb= :lb where spbh= :spbh and spmc= :spmc and xhgg= :xhgg "));
        q.bind(QStringLiteral("jhdj"), money::price(item.jhdj));
        q.bind(QStringLiteral("dj"), money::price(item.dj));
        q.bind(QStringLiteral("dw"), item.dw);
        q.bind(QStringLiteral("lb"), item.lb);
        stock::bindItemKey(q, item.key);
        q.exec();
    });
}

void catalogue::remove(Tdbhouse *house, const ItemKey &key, const QVariant &iid)
{
    house->transact([&] {
        // The stock row is found by key and the catalogue row by iid, so the caller must pass the
        // key and iid of the same item.
        stock::deleteRow(house, key);
        Query &q = house->qdel();
        q.setSql(QStringLiteral("delete from jf_spmcb where iid= :iid "));
        q.bind(QStringLiteral("iid"), iid);
        q.exec();
    });
}

int catalogue::search(Tdbhouse *house, const QString &text, const QString &lb)
{
    Query &q = house->q(kSearchSlot);
    // likeIfGiven builds each condition depending on whether text is given. Values are bound only
    // for non-empty text, as a prefix match (the text followed by %).
    q.setSql(QStringLiteral("select spbh,spmc,xhgg,dw,jhdj,dj,lb,iid from jf_spmcb where (%1 or %2) ").arg(house->dialect().likeIfGiven(text, QStringLiteral("spbh"), QStringLiteral(":spbh")), house->dialect().likeIfGiven(text, QStringLiteral("spmc"), QStringLiteral(":spmc"))));
    if (!text.isEmpty()) {
        q.bind(QStringLiteral("spbh"), text + QLatin1Char('%'));
        q.bind(QStringLiteral("spmc"), text + QLatin1Char('%'));
    }
    // "所有" or an empty category adds no category filter.
    if (!lb.isEmpty() && lb != QStringLiteral("所有")) {
        q.add(QStringLiteral(" and lb= :lb "));
        q.bind(QStringLiteral("lb"), lb);
    }
    q.add(QStringLiteral(" order by spbh,spmc "));
    // Opens into the model of the kSearchSlot query that the list grid shows; the count returned
    // is that model's row count.
    q.openModel();
    return q.modelRowCount();
}

int catalogue::importSheet(Tdbhouse *house, const XlsSheet &sheet, const std::function<void()> &step)
{
    struct Row {
        CatalogueItem item;
        double kcsl = 0;
    };
    // Read and check every row first: a bad cell stops the import before anything is written.
    static const QList<QPair<int, QString>> numberColumns = {
        {4, QStringLiteral("进货价")}, {5, QStringLiteral("销售价")}, {7, QStringLiteral("库存数量")}};
    QList<Row> rows;
    // Row 0 is the heading, so reading starts at row 1. Cells are addressed as (column, row).
    for (int r = 1; r < sheet.rowCount(); ++r) {
        Row row;
        row.item.key = {sheet.cell(0, r), sheet.cell(1, r), sheet.cell(2, r)};
        // Rows without a name are skipped and do not count toward the result.
        if (row.item.key.spmc.isEmpty())
            continue;
        row.item.dw = sheet.cell(3, r);
        row.item.lb = sheet.cell(6, r);
        double values[3] = {0, 0, 0};
        for (int i = 0; i < numberColumns.size(); ++i) {
            const int col = numberColumns[i].first;
            const QString text = sheet.cell(col, r);
            // Infinite and not-a-number cells read as "inf" and "nan"; like any other text that
            // is no amount they stop the import.
            const money::Parse p = money::parse(text, &values[i]);
            // An empty cell counts as 0. Anything else that is not Ok throws before the
            // transaction starts, so nothing is written. For example, a bad cost price at row
            // index 4 is reported as row 5, column E.
            if (p == money::Parse::Empty)
                values[i] = 0;
            else if (p != money::Parse::Ok)
                throw DbError(QStringLiteral("第%1行%2列（%3）的“%4”%5，导入已停止，没有导入任何数据。")
                                  .arg(r + 1)
                                  .arg(catalogue::sheetColumnLetter(col), numberColumns[i].second,
                                       text.size() > 30 ? text.left(30) + QStringLiteral("…") : text,
                                       p == money::Parse::TooLarge ? QStringLiteral("超出范围：绝对值必须小于1000000000000")
                                                                   : QStringLiteral("不是数字")));
        }
        // Prices are normalised once here, so the stock value below uses the same cost price the
        // catalogue stores.
        row.item.jhdj = money::price(values[0]);
        row.item.dj = money::price(values[1]);
        row.kcsl = values[2];
        rows << row;
    }
    house->transact([&] {
        for (const Row &row : rows) {
            if (step)
                step();
            // Any catalogue row of this key is deleted before the insert, and the stock row is
            // replaced. Importing the same sheet twice therefore adds no duplicates, and within
            // one sheet the later row of a key wins.
            Query &d = house->qdel();
            d.setSql(QStringLiteral("delete from jf_spmcb where spmc= :spmc and spbh= :spbh and xhgg= :xhgg "));
            stock::bindItemKey(d, row.item.key);
            d.exec();
            insertCatalogueRow(house, row.item);
            stock::replaceRow(house, row.item.key, row.item.dw, row.item.lb, row.kcsl, money::round(row.kcsl * row.item.jhdj));
        }
    });
    // This counts the rows that had a name, not the sheet's row count.
    return int(rows.size());
}
