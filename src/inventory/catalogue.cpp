#include "catalogue.h"

#include "shell/dbvalues.h"
#include "shell/dbware.h"
#include "shell/utils.h"
#include "shell/xls.h"

#include <QList>

namespace {

void insertCatalogueRow(Tdbhouse *house, const CatalogueItem &item)
{
    Query &q = house->qins();
    q.setSql(QStringLiteral("insert into jf_spmcb(spbh,spmc,pyzjh,dw,jhdj,dj,jf,ckmc,xhgg,lb)"));
    q.add(QStringLiteral(" values(:spbh,:spmc,:pyzjh,:dw,:jhdj,:dj,:jf,:ckmc,:xhgg,:lb)"));
    BindItemKey(q, item.key);
    q.bind(QStringLiteral("pyzjh"), PinyinInitials(item.key.spmc));
    q.bind(QStringLiteral("dw"), item.dw);
    q.bind(QStringLiteral("jhdj"), item.jhdj);
    q.bind(QStringLiteral("dj"), item.dj);
    q.bind(QStringLiteral("jf"), 0.0);
    q.bind(QStringLiteral("ckmc"), QString(""));
    q.bind(QStringLiteral("lb"), item.lb);
    q.exec();
}

} // namespace

QString SheetColumnLetter(int col)
{
    QString s;
    for (int c = col + 1; c > 0; c = (c - 1) / 26)
        s.prepend(QChar(u'A' + (c - 1) % 26));
    return s;
}

bool ParsePrice(const QString &text, bool emptyIsZero, double *out, QString *error)
{
    if (emptyIsZero && text.trimmed().isEmpty()) {
        *out = 0;
        return true;
    }
    if (dbv::parseNumber(text, out))
        return true;
    if (error)
        *error = QStringLiteral("“%1”不是有效的数字！").arg(text);
    return false;
}

bool CatalogueHasItem(Tdbhouse *house, const ItemKey &key)
{
    Query &q = house->qcx();
    q.setSql(QStringLiteral("select count(*) as expr1001 from jf_spmcb where spbh= :spbh and spmc= :spmc and xhgg= :xhgg  "));
    BindItemKey(q, key);
    q.open();
    const bool found = q.num(QStringLiteral("expr1001")) > 0;
    q.close();
    return found;
}

CatalogueAddResult AddCatalogueItem(Tdbhouse *house, const CatalogueItem &item, double openingQty)
{
    CatalogueAddResult result = CatalogueAddResult::Added;
    house->transact([&] {
        if (CatalogueHasItem(house, item.key)) {
            result = CatalogueAddResult::Duplicate;
            return;
        }
        insertCatalogueRow(house, item);
        stock::createRow(house, item.key, item.dw, item.lb, openingQty, openingQty * item.jhdj);
    });
    return result;
}

void ChangeCatalogueItem(Tdbhouse *house, const CatalogueItem &item)
{
    house->transact([&] {
        if (item.lb != stock::kProduct) {
            stock::replaceRow(house, item.key, item.dw, item.lb, 0, 0);
        } else if (stock::hasRow(house, item.key)) {
            Query &u = house->qup();
            u.setSql(QStringLiteral("update   jf_kcb set lb= :lb,dw= :dw  where spbh= :spbh and spmc= :spmc and xhgg= :xhgg "));
            u.bind(QStringLiteral("lb"), item.lb);
            u.bind(QStringLiteral("dw"), item.dw);
            BindItemKey(u, item.key);
            u.exec();
        } else {
            stock::createRow(house, item.key, item.dw, item.lb, 0, 0);
        }
        Query &q = house->qup();
        q.setSql(QStringLiteral("update jf_spmcb set jhdj= :jhdj,dj= :dj,dw= :dw,lb= :lb where spbh= :spbh and spmc= :spmc and xhgg= :xhgg "));
        q.bind(QStringLiteral("jhdj"), item.jhdj);
        q.bind(QStringLiteral("dj"), item.dj);
        q.bind(QStringLiteral("dw"), item.dw);
        q.bind(QStringLiteral("lb"), item.lb);
        BindItemKey(q, item.key);
        q.exec();
    });
}

void DeleteCatalogueItem(Tdbhouse *house, const ItemKey &key, const QVariant &iid)
{
    house->transact([&] {
        stock::deleteRow(house, key);
        Query &q = house->qdel();
        q.setSql(QStringLiteral("delete from jf_spmcb where iid= :iid "));
        q.bind(QStringLiteral("iid"), iid);
        q.exec();
    });
}

int SearchCatalogue(Tdbhouse *house, const QString &text, const QString &lb)
{
    Query &q = house->q(QStringLiteral("qspxxcx"));
    q.setSql(QStringLiteral("select spbh,spmc,xhgg,dw,jhdj,dj,lb,iid from jf_spmcb where (spbh like :spbh or spmc like :spmc) "));
    q.bind(QStringLiteral("spbh"), text + QLatin1Char('%'));
    q.bind(QStringLiteral("spmc"), text + QLatin1Char('%'));
    if (!lb.isEmpty() && lb != QStringLiteral("所有")) {
        q.add(QStringLiteral(" and lb= :lb "));
        q.bind(QStringLiteral("lb"), lb);
    }
    q.add(QStringLiteral(" order by spbh,spmc "));
    q.openModel();
    return q.modelRowCount();
}

int ImportGoods(Tdbhouse *house, const XlsSheet &sheet, const std::function<void()> &step)
{
    struct Row {
        CatalogueItem item;
        double kcsl = 0;
    };
    // Read and check every row first: a bad cell stops the import before anything is written.
    static const QList<QPair<int, QString>> numberColumns = {
        {4, QStringLiteral("进货价")}, {5, QStringLiteral("销售价")}, {7, QStringLiteral("库存数量")}};
    QList<Row> rows;
    for (int r = 1; r < sheet.rowCount(); ++r) {
        Row row;
        row.item.key = {sheet.cell(0, r), sheet.cell(1, r), sheet.cell(2, r)};
        if (row.item.key.spmc.isEmpty())
            continue;
        row.item.dw = sheet.cell(3, r);
        row.item.lb = sheet.cell(6, r);
        double values[3] = {0, 0, 0};
        for (int i = 0; i < numberColumns.size(); ++i) {
            const int col = numberColumns[i].first;
            const QString text = sheet.cell(col, r);
            if (!ParsePrice(text, true, &values[i], nullptr))
                throw DbError(QStringLiteral("第%1行%2列（%3）的“%4”不是数字，导入已停止，没有导入任何数据。")
                                  .arg(r + 1)
                                  .arg(SheetColumnLetter(col), numberColumns[i].second, text));
        }
        row.item.jhdj = values[0];
        row.item.dj = values[1];
        row.kcsl = values[2];
        rows << row;
    }
    house->transact([&] {
        for (const Row &row : rows) {
            if (step)
                step();
            Query &d = house->qdel();
            d.setSql(QStringLiteral("delete from jf_spmcb where spmc= :spmc and spbh= :spbh and xhgg= :xhgg "));
            BindItemKey(d, row.item.key);
            d.exec();
            insertCatalogueRow(house, row.item);
            stock::replaceRow(house, row.item.key, row.item.dw, row.item.lb, row.kcsl, row.kcsl * row.item.jhdj);
        }
    });
    return int(rows.size());
}
