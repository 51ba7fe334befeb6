// Amount in capital numerals, rounding and the key rule of signed numeric fields.
#include "shell/utils.h"

#include <algorithm>
#include <cmath>

namespace {

const QString kDigits = QStringLiteral("零壹贰叁肆伍陆柒捌玖");

// Unit written after a non-zero integer digit at position k (0 = ones). Within each group of
// four digits: the group word, 拾, 佰, 仟. Group words: 元, 万, 亿, then 万 again (万亿), 亿 ...
QString integerUnit(int k)
{
    switch (k % 4) {
    case 1: return QStringLiteral("拾");
    case 2: return QStringLiteral("佰");
    case 3: return QStringLiteral("仟");
    default: break;
    }
    const int group = k / 4;
    if (group == 0)
        return QStringLiteral("元");
    return group % 2 == 1 ? QStringLiteral("万") : QStringLiteral("亿");
}

QString decimalUnit(int place)
{
    if (place == 1)
        return QStringLiteral("角");
    if (place == 2)
        return QStringLiteral("分");
    return {};
}

} // namespace

QString AmountInCapitals(const QString &amount)
{
    QString text = amount.trimmed();
    bool negative = false;
    if (text.startsWith(QLatin1Char('-'))) {
        negative = true;
        text.remove(0, 1);
    } else if (text.startsWith(QLatin1Char('+'))) {
        text.remove(0, 1);
    }

    const int dot = text.indexOf(QLatin1Char('.'));
    QString intPart = dot < 0 ? text : text.left(dot);
    QString decPart = dot < 0 ? QString() : text.mid(dot + 1);
    // Only digits count; anything else (a stray separator) is passed over.
    auto digitsOnly = [](const QString &s) {
        QString d;
        for (QChar c : s)
            if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                d += c;
        return d;
    };
    intPart = digitsOnly(intPart);
    decPart = digitsOnly(decPart);

    QString r;
    QString z;
    const int n = intPart.size();
    for (int i = 0; i < n; ++i) {
        const int k = n - 1 - i;
        const int d = intPart.at(i).digitValue();
        if (d == 0) {
            z = QStringLiteral("零");
            if (k > 0 && k % 4 == 0) {
                // A group of four ends here: name it unless the group above already closed
                // the number (壹亿零壹 needs no 万 between).
                const QString word = integerUnit(k);
                if (word == QStringLiteral("万")) {
                    if (!r.endsWith(QStringLiteral("亿")))
                        r += word;
                } else {
                    r += word;
                }
            }
            if (k == 0)
                r += QStringLiteral("元");
        } else {
            const QString p = kDigits.at(d) + integerUnit(k);
            r += z.isEmpty() ? p : z + p;
            z.clear();
        }
    }
    for (int i = 0; i < decPart.size(); ++i) {
        const int place = i + 1;
        const int d = decPart.at(i).digitValue();
        if (d == 0) {
            z = QStringLiteral("零");
        } else {
            const QString unit = decimalUnit(place);
            const QString p = kDigits.at(d) + unit;
            r += (z.isEmpty() || unit == QStringLiteral("角")) ? p : z + p;
            z.clear();
        }
    }
    if (!r.contains(QStringLiteral("分")))
        r += QStringLiteral("整");

    // "-0" and "-0.00" are no debt: no sign in front of nothing.
    const bool anyNonZero = std::any_of(intPart.begin(), intPart.end(), [](QChar c) { return c != QLatin1Char('0'); })
        || std::any_of(decPart.begin(), decPart.end(), [](QChar c) { return c != QLatin1Char('0'); });
    if (negative && anyNonZero)
        r.prepend(QStringLiteral("负"));
    return r;
}

double RoundToDecimals(int places, double value)
{
    const double scale = std::pow(10.0, places);
    return std::nearbyint(value * scale) / scale;
}

bool SignedNumberKeyAllowed(QChar key)
{
    const char16_t c = key.unicode();
    return c == u'-' || c == u'.' || (c >= u'0' && c <= u'9') || c == 0x08 || c == 0x1B;
}
