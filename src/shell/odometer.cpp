/*
 * Turns odometer texts into whole kilometres in three ways. parseTyped checks what an operator
 * types and, on refusal, gives a message naming the field. stored reads back a digit string kept
 * in the database. readOld reads older free texts during the upgrade: it takes a unit suffix and a
 * 万/w multiplier but refuses approximations. Every accepted value passes through digitsValue or
 * the kMaxKm check, so the same seven-digit ceiling applies to all three. NFKC folding lets
 * full-width input read as ASCII in parseTyped and readOld, while stored only trims.
 */
#include "odometer.h"

#include <QRegularExpression>
#include <QStringList>
#include <cmath>

namespace odometer {

namespace {

// Full-width digits, letters and signs as their ASCII forms ("１２万" reads as "12万").
QString folded(const QString &text)
{
    return text.normalized(QString::NormalizationForm_KC).trimmed();
}

bool allDigits(const QString &s)
{
    // An empty string is not a number, so stored("") and stored("  ") give -1.
    if (s.isEmpty())
        return false;
    for (const QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Whole kilometres of a digit string, -1 beyond kMaxKm.
qint64 digitsValue(const QString &digits)
{
    QString d = digits;
    // Leading zeros are dropped before the length check, so "00012345" counts as five digits; one
    // character always stays, so "000" reads as 0.
    while (d.size() > 1 && d.startsWith(QLatin1Char('0')))
        d.remove(0, 1);
    // Refusing more than seven digits before toLongLong keeps an arbitrarily long digit string
    // from overflowing qint64.
    if (d.size() > 7)
        return -1;
    const qint64 v = d.toLongLong();
    return v <= kMaxKm ? v : -1;
}

} // namespace

bool parseTyped(const QString &field, const QString &text, qint64 *km, QString *error)
{
    const QString t = folded(text);
    *km = -1;
    if (t.isEmpty())
        return true;
    const auto refuse = [&](const QString &why) {
        *error = QStringLiteral("%1%2：%3").arg(field, why, text.trimmed());
        return false;
    };
    // The minus sign is checked first, so "-5" gets the negative-number message and not the
    // generic one.
    if (t.startsWith(QLatin1Char('-')))
        return refuse(QStringLiteral("不能是负数"));
    for (const QChar c : t)
        if (c.isLetter())
            return refuse(QStringLiteral("只能填写数字（整公里），不能含有字母或汉字"));
    // Letters are refused first, so "12.5万" fails on 万 and only a plain "12.5" reaches this
    // decimal message.
    if (t.contains(QLatin1Char('.')))
        return refuse(QStringLiteral("只能是整数（公里），不能有小数"));
    // What is left here, such as "12,000" or "12 000", gets the generic digits-only message.
    if (!allDigits(t))
        return refuse(QStringLiteral("只能填写数字（整公里）"));
    const qint64 v = digitsValue(t);
    if (v < 0)
        return refuse(QStringLiteral("太大，不是里程表的读数"));
    *km = v;
    return true;
}

qint64 stored(const QString &text)
{
    // Only trimmed, not folded: a stored text in full-width digits reads as -1.
    const QString t = text.trimmed();
    return allDigits(t) ? digitsValue(t) : -1;
}

Old readOld(const QString &text, qint64 *km)
{
    *km = -1;
    // Lowercasing lets "KM" and "W" match, and removing all whitespace makes "12 万" read as "12万".
    QString t = folded(text).toLower();
    t.remove(QRegularExpression(QStringLiteral("\\s")));
    if (t.isEmpty())
        return Old::Empty;
    // An estimate is not a reading: stored as one, a later exact reading below it would look
    // like a replaced odometer and the kilometres per day would be off.
    static const QStringList approximate = {
        QStringLiteral("约"), QStringLiteral("大概"), QStringLiteral("左右"), QStringLiteral("上下"),
        QStringLiteral("多"), QStringLiteral("余"), QStringLiteral("近"), QStringLiteral("超"),
        QStringLiteral("以上"), QStringLiteral("不到"), QStringLiteral("~"), QStringLiteral("+"),
        QStringLiteral("?"),
    };
    // Approximation words are looked for before commas and units are stripped, so "约12,000公里" is
    // refused whole.
    for (const QString &a : approximate)
        if (t.contains(a))
            return Old::Unreadable;
    t.remove(QLatin1Char(','));
    // The break lets at most one unit be chopped; the 万 check then follows, so "12万公里" becomes
    // "12万" and then 12 × 10000.
    for (const QString &unit : {QStringLiteral("公里"), QStringLiteral("千米"), QStringLiteral("kms"), QStringLiteral("km")})
        if (t.endsWith(unit)) {
            t.chop(unit.size());
            break;
        }
    qint64 times = 1;
    if (t.endsWith(QStringLiteral("万")) || t.endsWith(QLatin1Char('w'))) {
        t.chop(1);
        times = 10000;
    }
    static const QRegularExpression number(QStringLiteral("^([0-9]+)(\\.([0-9]+))?$"));
    const QRegularExpressionMatch m = number.match(t);
    if (!m.hasMatch())
        return Old::Unreadable;
    if (times == 1) {
        // A plain decimal is no odometer text: "15.6" may as well mean 15.6万.
        if (m.hasCaptured(2))
            return Old::Unreadable;
        const qint64 v = digitsValue(m.captured(1));
        if (v < 0)
            return Old::Unreadable;
        *km = v;
        return Old::Reading;
    }
    // "12.5万" leaves "12.5", and 12.5 × 10000 rounds to 125000; rounding absorbs binary fractions
    // such as 0.1 × 10000.
    const double v = std::round(t.toDouble() * double(times));
    // "1000万" gives 10000000, one above kMaxKm, so it is refused.
    if (!std::isfinite(v) || v > double(kMaxKm))
        return Old::Unreadable;
    *km = qint64(v);
    return Old::Reading;
}

} // namespace odometer
