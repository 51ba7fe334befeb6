#include "dates.h"

#include "dbware.h"

namespace dates {

QDate parse(const QString &text)
{
    QString t = text.trimmed();
    // A date-time: the date part decides.
    const qsizetype blank = t.indexOf(QLatin1Char(' '));
    if (blank > 0)
        t = t.left(blank);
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

} // namespace dates
