/*
 * Helpers for the birthday list and its messages. queryBirthdays opens the named query qsrcx of
 * the house, and birthdayModel, birthdayRow and closeBirthdays all reach that same slot, so they
 * read rows only after queryBirthdays has run. The remaining functions are pure text helpers: the
 * typed-date check, the batch size, message clipping and the failure report lines.
 */
#include "birthdays.h"

#include "shell/dbvalues.h"
#include "shell/dbware.h"

#include <QSqlQueryModel>
#include <QTextBoundaryFinder>
#include <algorithm>

namespace customers {

QString birthdayRefusal(const QString &typed)
{
    if (typed.isEmpty())
        return QStringLiteral("请输入生日日期格式如：08-10");
    // Only the length is checked here, so "08-10" passes and "8-10" is refused.
    if (typed.size() != 5)
        return QStringLiteral("请输入生日格式不对");
    return {};
}

int queryBirthdays(Tdbhouse *house, const QString &mmdd)
{
    Query &q = house->q(QStringLiteral("qsrcx"));
    q.setSql(QStringLiteral("select khkh,khxm,khxb,khdh,khsj,addr,bz,csrq,iid from jf_khzlb where csrq= :csrq "));
    q.add(QStringLiteral(" order by iid "));
    q.bind(QStringLiteral("csrq"), mmdd);
    q.openModel();
    return q.modelRowCount();
}

QSqlQueryModel *birthdayModel(Tdbhouse *house)
{
    return house->q(QStringLiteral("qsrcx")).model();
}

void closeBirthdays(Tdbhouse *house)
{
    house->q(QStringLiteral("qsrcx")).close();
}

CardCustomer birthdayRow(Tdbhouse *house, int row)
{
    const Query &q = house->q(QStringLiteral("qsrcx"));
    // Each field is looked up by column name in the open model and turned to text through
    // dbv::text.
    auto field = [&](const char *f) { return dbv::text(q.modelValue(row, QLatin1String(f))); };
    return {field("khkh"), field("khxm"), field("khsj").trimmed()};
}

int batchCount(const QString &typed, bool all, int listSize)
{
    if (listSize <= 0)
        return 0;
    if (all)
        return listSize;
    QString digits = typed.trimmed();
    // Leading zeros go first, so "007" counts as 7. A "0" becomes empty, which the check below
    // turns into 1.
    while (digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    for (const QChar c : std::as_const(digits))
        if (!c.isDigit() || c.unicode() > '9')
            return 1;
    if (digits.isEmpty())
        return 1;
    // More digits than the list size has cannot be smaller than it.
    if (digits.size() > QString::number(listSize).size())
        return listSize;
    // "30" against 250 gives 30, and "300" against 250 gives 250.
    return std::min(digits.toInt(), listSize);
}

QString clipMessage(const QString &text, int maxLength)
{
    if (text.size() <= maxLength)
        return text;
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    characters.setPosition(maxLength);
    // When maxLength falls inside a grapheme, such as between a letter and its combining mark, the
    // cut moves back to that grapheme's start and the whole character is dropped.
    const qsizetype cut = characters.isAtBoundary() ? maxLength : characters.toPreviousBoundary();
    // toPreviousBoundary gives -1 when there is no earlier boundary, and the max turns that into
    // an empty text.
    return text.left(std::max<qsizetype>(0, cut));
}

QString failureHeader()
{
    return QStringLiteral("以下客户短息没有发送成功：");
}

QString failureLine(const QString &khkh, const QString &khxm, const QString &khsj)
{
    return khkh + QLatin1Char(';') + khxm + QLatin1Char(';') + khsj;
}

} // namespace customers
