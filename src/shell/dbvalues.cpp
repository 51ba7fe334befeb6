#include "dbvalues.h"

#include <cmath>

namespace dbv {

QVariant date(const QDate &d)
{
    return d.isValid() ? QVariant(d.toString(QStringLiteral("yyyy-MM-dd"))) : QVariant();
}

QVariant dateTime(const QDateTime &dt)
{
    return dt.isValid() ? QVariant(dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                        : QVariant();
}

QDate toDate(const QVariant &v)
{
    const QString s = v.toString().trimmed();
    if (s.isEmpty())
        return {};
    return QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd"));
}

QDateTime toDateTime(const QVariant &v)
{
    const QString s = v.toString().trimmed();
    if (s.isEmpty())
        return {};
    QDateTime dt = QDateTime::fromString(s.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid())
        dt = QDateTime::fromString(s.left(16), QStringLiteral("yyyy-MM-dd HH:mm"));
    if (!dt.isValid()) {
        const QDate d = toDate(s);
        if (d.isValid())
            dt = QDateTime(d, QTime(0, 0));
    }
    return dt;
}

QString number(double v)
{
    if (v == 0 || !std::isfinite(v))
        return QStringLiteral("0");
    // At most 15 significant digits: below 1e15 the plain decimals, beyond that the
    // mantissa with its power of ten ("1.5E20"), never every digit of a huge value.
    if (std::fabs(v) < 1e15) {
        QString s = QString::number(v, 'g', 15);
        if (!s.contains(QLatin1Char('e')))
            return s;
        // Tiny values: plain decimals, never an exponent.
        s = QString::number(v, 'f', 15);
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
        return s == QLatin1String("-0") ? QStringLiteral("0") : s;
    }
    const QString g = QString::number(v, 'e', 14);
    const qsizetype e = g.indexOf(QLatin1Char('e'));
    QString mantissa = g.left(e);
    while (mantissa.endsWith(QLatin1Char('0')))
        mantissa.chop(1);
    if (mantissa.endsWith(QLatin1Char('.')))
        mantissa.chop(1);
    return mantissa + QLatin1Char('E') + QString::number(g.mid(e + 1).toInt());
}

bool parseNumber(const QString &text, double *out)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    if (out)
        *out = v;
    return true;
}

QString text(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

double toDouble(const QVariant &v)
{
    return v.isNull() ? 0.0 : v.toDouble();
}

QString money(double v)
{
    // Cents mean nothing beyond 15 significant digits: such a value (only ever a sum gone
    // wild) is shown in the general format instead of hundreds of digits.
    if (!std::isfinite(v) || std::fabs(v) >= 1e13)
        return number(v);
    return QString::number(v, 'f', 2);
}

} // namespace dbv
