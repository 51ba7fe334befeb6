/*
 * Reads dates typed by operators into QDate and normalised "yyyy-MM-dd" text, and builds day-range
 * conditions on stored date columns. parse() underlies everything else: require() reports through
 * an error string, required() and optional() throw Refusal, and the Text variants format the
 * result. addDayRange binds `from` as given and the day after `to` as an exclusive bound, so
 * stored times on the last day still match.
 */
#include "dates.h"

#include "dbware.h"

namespace dates {

QDate parse(const QString &text)
{
    // The text is trimmed first, so a blank can only follow the date, and the date part is all
    // that is parsed.
    QString t = text.trimmed();
    // A date-time: the date part decides.
    const qsizetype blank = t.indexOf(QLatin1Char(' '));
    if (blank > 0)
        t = t.left(blank);
    // Formats are tried in this order; the first valid result wins, and text none of them reads
    // gives an invalid QDate.
    for (const char *fmt : {"yyyy-MM-dd", "yyyy-M-d", "yyyy/M/d", "yyyy.M.d", "yyyyMMdd"}) {
        const QDate d = QDate::fromString(t, QString::fromLatin1(fmt));
        if (d.isValid())
            return d;
    }
    return {};
}

bool require(const QString &field, const QString &text, QDate *out, QString *error)
{
    const QDate d = parse(text);
    if (!d.isValid()) {
        if (error)
            *error = QStringLiteral("%1不是有效的日期：%2").arg(field, text.trimmed());
        return false;
    }
    if (out)
        *out = d;
    return true;
}

QDate required(const QString &field, const QString &text)
{
    QDate d;
    QString error;
    if (!require(field, text, &d, &error))
        throw Refusal(error);
    return d;
}

QDate optional(const QString &field, const QString &text)
{
    // Blank text is no condition and yields an invalid QDate; any other text must parse or is
    // refused.
    return text.trimmed().isEmpty() ? QDate() : required(field, text);
}

QString requiredText(const QString &field, const QString &text)
{
    return required(field, text).toString(QStringLiteral("yyyy-MM-dd"));
}

QString optionalText(const QString &field, const QString &text)
{
    const QDate d = optional(field, text);
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QString normalised(const QString &text)
{
    const QDate d = parse(text);
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

bool wholeDays(const QString &field, const QString &text, int *days, QString *error)
{
    const QString t = text.trimmed();
    bool ok = true;
    // Empty text counts as 0; "1.5" fails toInt, and values outside ±36500 fail the range check.
    const int n = t.isEmpty() ? 0 : t.toInt(&ok);
    QString message;
    if (!ok)
        message = QStringLiteral("%1不是有效的整数：%2").arg(field, t);
    else if (n < -36500 || n > 36500)
        message = QStringLiteral("%1必须在-36500到36500之间：%2").arg(field, t);
    if (!message.isEmpty()) {
        if (error)
            *error = message;
        return false;
    }
    if (days)
        *days = n;
    return true;
}

QString dayAfterText(const QString &day)
{
    const QDate d = QDate::fromString(day, QStringLiteral("yyyy-MM-dd"));
    // Stops at the last four-digit day, whose next day would not sort correctly.
    if (d.isValid() && d < QDate(9999, 12, 31))
        return d.addDays(1).toString(QStringLiteral("yyyy-MM-dd"));
    // The last day (callers pass days already read as dates).
    return QStringLiteral("9999-12-32");
}

void addDayRange(Query &q, const QString &column, const QString &from, const QString &to)
{
    if (!from.isEmpty()) {
        q.add(QStringLiteral(" and %1>= :rq0 ").arg(column));
        q.bind(QStringLiteral("rq0"), from);
    }
    if (!to.isEmpty()) {
        q.add(QStringLiteral(" and %1< :rq1 ").arg(column));
        q.bind(QStringLiteral("rq1"), dayAfterText(to));
    }
}

} // namespace dates
