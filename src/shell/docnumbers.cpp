#include "docnumbers.h"

#include "dbware.h"
#include "sqldialect.h"

#include <QStringList>

#include <algorithm>

namespace {
// The highest stored sequence of the prefix (0 for none). The statement's %1, %2, ... are the
// matches of the columns against the prefix's pattern (the engine's match, ignoring case on
// both), each bound as its own parameter.
qlonglong highestStored(Tdbhouse *house, const QString &sql, const QStringList &columns, const QString &prefix, int digits)
{
    QString text = sql;
    for (qsizetype i = 0; i < columns.size(); ++i)
        text = text.arg(house->dialect().like(columns.at(i), QStringLiteral(":p%1").arg(i)));
    Query &q = house->q(QStringLiteral("qlsh"));
    q.setSql(text);
    for (qsizetype i = 0; i < columns.size(); ++i)
        q.bind(QStringLiteral("p%1").arg(i), prefix + QLatin1Char('%'));
    q.open();
    const QString highest = q.str(QStringLiteral("expr1000"));
    q.close();
    if (highest.isEmpty())
        return 0;
    bool ok = false;
    const qlonglong seq = highest.mid(prefix.size(), digits).toLongLong(&ok);
    if (!ok)
        throw DbError(QStringLiteral("单据号 %1 的流水号不是数字，无法生成新单据号").arg(highest));
    return seq;
}

// prefix + the next sequence of `digits` digits, taken from the kind's counter row inside the
// caller's transaction (one of its own when there is none).
QString nextNumber(Tdbhouse *house, const QString &kind, const QString &sql, const QStringList &columns,
                   const QString &prefix, int digits)
{
    QString number;
    house->transact([&] {
        Query &q = house->q(QStringLiteral("qlsh"));
        // The counter row is made when missing. On the SQLite file this first statement writes,
        // so the transaction holds the file's write lock before anything is read: a second
        // connection waits here instead of reading the same counter.
        q.setSql(QStringLiteral("insert into xt_djhb(lx,qz,lsh) values(:lx,:qz,0) on conflict (lx, qz) do nothing"));
        q.bind(QStringLiteral("lx"), kind);
        q.bind(QStringLiteral("qz"), prefix);
        q.exec();
        // On a server the row is locked until the transaction ends.
        q.setSql(QStringLiteral("select lsh from xt_djhb where lx= :lx and qz= :qz") + house->dialect().forUpdate());
        q.bind(QStringLiteral("lx"), kind);
        q.bind(QStringLiteral("qz"), prefix);
        q.open();
        const qlonglong counted = q.value(QStringLiteral("lsh")).toLongLong();
        q.close();
        // Numbers stored past the counter (an older database, a number typed in by hand) are
        // skipped, never given again.
        const qlonglong last = std::max(counted, highestStored(house, sql, columns, prefix, digits));
        qlonglong max = 1;
        for (int i = 0; i < digits; ++i)
            max *= 10;
        if (last + 1 >= max)
            throw DbError(QStringLiteral("单据号流水已用完（%1 已是最大号），无法生成新单据号")
                              .arg(prefix + QStringLiteral("%1").arg(last, digits, 10, QLatin1Char('0'))));
        q.setSql(QStringLiteral("update xt_djhb set lsh= :lsh where lx= :lx and qz= :qz "));
        q.bind(QStringLiteral("lsh"), last + 1);
        q.bind(QStringLiteral("lx"), kind);
        q.bind(QStringLiteral("qz"), prefix);
        q.exec();
        number = prefix + QStringLiteral("%1").arg(last + 1, digits, 10, QLatin1Char('0'));
    });
    return number;
}

QString ymd(const QDate &d)
{
    const QString t = d.toString(QStringLiteral("yyyy-MM-dd"));
    return t.mid(2, 2) + t.mid(5, 2) + t.mid(8, 2);
}
} // namespace

namespace docnumbers {

QString repairOrderPrefix(const QString &userid, const QDate &today)
{
    return QStringLiteral("WX") + today.toString(QStringLiteral("yyMM")) + userid;
}

QString notYetTaken()
{
    return QStringLiteral("（保存时生成）");
}

QString repairOrder(Tdbhouse *house, const QString &userid, const QDate &today)
{
    return nextNumber(house, QStringLiteral("WX"),
                      QStringLiteral("select max(djh) as expr1000 from wx_khwxb where %1  "),
                      {QStringLiteral("djh")}, repairOrderPrefix(userid, today), 6);
}

QString goodsIn(Tdbhouse *house, const QString &userid, const QDate &today)
{
    // A document whose lines were all deleted keeps its header and payments: their numbers
    // count as taken too, or the next document would be given the same number.
    return nextNumber(house, QStringLiteral("JH"),
                      QStringLiteral("select max(m) as expr1000 from (select max(djh) as m from jf_jhb where %1"
                                     " union all select max(djh) as m from y_rkhzb where %2"
                                     " union all select max(djh) as m from y_hkb where %3) as taken"),
                      {QStringLiteral("djh"), QStringLiteral("djh"), QStringLiteral("djh")}, QStringLiteral("JH") + ymd(today) + userid, 4);
}

QString issue(Tdbhouse *house, const QString &userid, const QDate &today)
{
    return nextNumber(house, QStringLiteral("CK"), QStringLiteral("select max(djh) as expr1000 from jf_ckmxb where %1"),
                      {QStringLiteral("djh")}, QStringLiteral("CK") + ymd(today) + userid, 4);
}

QString receipt(Tdbhouse *house, const QString &userid, const QDate &today)
{
    return nextNumber(house, QStringLiteral("YS"),
                      QStringLiteral("select max(zddh) as expr1000 from x_hkb where %1"),
                      {QStringLiteral("zddh")}, QStringLiteral("YS") + ymd(today) + userid, 5);
}

QString payment(Tdbhouse *house, const QString &userid, const QDate &today)
{
    return nextNumber(house, QStringLiteral("YF"),
                      QStringLiteral("select max(zddh) as expr1000 from y_hkb where %1"),
                      {QStringLiteral("zddh")}, QStringLiteral("YF") + ymd(today) + userid, 5);
}

} // namespace docnumbers
