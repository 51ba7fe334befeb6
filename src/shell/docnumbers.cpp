#include "docnumbers.h"

#include "dbware.h"

#include <QStringList>

namespace {
// prefix + the next sequence of `digits` digits after the highest stored number of the prefix.
// Every parameter of the statement is bound to the prefix's pattern.
QString nextNumber(Tdbhouse *house, const QString &queryName, const QString &sql, const QStringList &params,
                   const QString &prefix, int digits)
{
    Query &q = house->q(queryName);
    q.setSql(sql);
    for (const QString &param : params)
        q.bind(param, prefix + QLatin1Char('%'));
    q.open();
    const QString highest = q.str(QStringLiteral("expr1000"));
    q.close();
    if (highest.isEmpty())
        return prefix + QString(digits - 1, QLatin1Char('0')) + QLatin1Char('1');
    bool ok = false;
    const qlonglong seq = highest.mid(prefix.size(), digits).toLongLong(&ok);
    if (!ok)
        throw DbError(QStringLiteral("单据号 %1 的流水号不是数字，无法生成新单据号").arg(highest));
    qlonglong max = 1;
    for (int i = 0; i < digits; ++i)
        max *= 10;
    if (seq + 1 >= max)
        throw DbError(QStringLiteral("单据号流水已用完（%1 已是最大号），无法生成新单据号").arg(highest));
    return prefix + QStringLiteral("%1").arg(seq + 1, digits, 10, QLatin1Char('0'));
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

QString repairOrder(Tdbhouse *house, const QString &userid, const QDate &today)
{
    return nextNumber(house, QStringLiteral("qlsh"),
                      QStringLiteral("select max(djh) as expr1000 from wx_khwxb where djh like :djh  "),
                      {QStringLiteral("djh")}, repairOrderPrefix(userid, today), 6);
}

QString goodsIn(Tdbhouse *house, const QString &userid, const QDate &today)
{
    // A document whose lines were all deleted keeps its header and payments: their numbers
    // count as taken too, or the next document would be given the same number.
    return nextNumber(house, QStringLiteral("cx"),
                      QStringLiteral("select max(m) as expr1000 from (select max(djh) as m from jf_jhb where djh like :d1"
                                     " union all select max(djh) as m from y_rkhzb where djh like :d2"
                                     " union all select max(djh) as m from y_hkb where djh like :d3) as taken"),
                      {QStringLiteral("d1"), QStringLiteral("d2"), QStringLiteral("d3")}, QStringLiteral("JH") + ymd(today) + userid, 4);
}

QString issue(Tdbhouse *house, const QString &userid, const QDate &today)
{
    return nextNumber(house, QStringLiteral("cx"), QStringLiteral("select max(djh) as expr1000 from jf_ckmxb where djh like :djh"),
                      {QStringLiteral("djh")}, QStringLiteral("CK") + ymd(today) + userid, 4);
}

QString receipt(Tdbhouse *house, const QString &userid, const QDate &today)
{
    return nextNumber(house, QStringLiteral("qlsh"),
                      QStringLiteral("select max(zddh) as expr1000 from x_hkb where zddh like :zddh"),
                      {QStringLiteral("zddh")}, QStringLiteral("YS") + ymd(today) + userid, 5);
}

QString payment(Tdbhouse *house, const QString &userid, const QDate &today)
{
    return nextNumber(house, QStringLiteral("qlsh"),
                      QStringLiteral("select max(zddh) as expr1000 from y_hkb where zddh like :zddh"),
                      {QStringLiteral("zddh")}, QStringLiteral("YF") + ymd(today) + userid, 5);
}

} // namespace docnumbers
