#include "money.h"

#include "dbware.h"

#include <QRegularExpression>
#include <cmath>

namespace money {

namespace {
// v rounded to `places` decimals, half away from zero, as the decimal text of v reads.
double roundTo(double v, int places)
{
    if (!std::isfinite(v))
        return v;
    const double a = std::fabs(v);
    // Beyond 15 significant digits a double holds no further decimals: nothing to round.
    if (a >= std::pow(10.0, 15 - places))
        return v;
    const double scale = std::pow(10.0, places);
    // Most values already have no more decimals: v is then the double nearest to c/scale and the
    // text below would give back exactly v (-0 becomes +0 either way).
    if (const double c = std::nearbyint(v * scale); c / scale == v)
        return v + 0.0;
    // The decimal text of v at 15 significant digits drops the binary noise (0.30000000000000004
    // reads 0.3, 1.0049999999999999 reads 1.005); the last kept decimal is rounded from that text.
    const int intDigits = a < 1 ? 1 : int(std::floor(std::log10(a))) + 1;
    const int decimals = std::max(places + 1, 15 - intDigits);
    const QString s = QString::number(a, 'f', decimals);
    const qsizetype dot = s.indexOf(QLatin1Char('.'));
    const qint64 whole = s.left(dot).toLongLong();
    const QString frac = s.mid(dot + 1);
    qint64 units = qint64(std::llround(scale)) * whole + frac.left(places).toLongLong();
    if (frac.at(places) >= QLatin1Char('5'))
        ++units;
    const double r = double(units) / scale;
    return v < 0 ? -r : r;
}
} // namespace

double round(double v)
{
    return roundTo(v, 2);
}

double price(double v)
{
    return roundTo(v, kPriceDecimals);
}

double quantity(double v)
{
    return roundTo(v, kQuantityDecimals);
}

bool isZero(double v)
{
    return round(v) == 0.0;
}

bool sameCents(double a, double b)
{
    return round(a) == round(b);
}

Parse parse(const QString &text, double *out)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return Parse::Empty;
    // Plain decimal numbers only: an optional sign, digits with at most one point; an exponent
    // is accepted when the result is in range ("1e3").
    static const QRegularExpression plain(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d{1,4})?$"));
    if (!plain.match(t).hasMatch())
        return Parse::Invalid;
    // Hundreds of digits: out of range whatever they say.
    if (t.size() > 40)
        return Parse::TooLarge;
    bool ok = false;
    double v = t.toDouble(&ok);
    if (!std::isfinite(v))
        return Parse::TooLarge;
    if (!ok)
        return Parse::Invalid;
    if (std::fabs(v) >= kLimit)
        return Parse::TooLarge;
    if (v == 0)
        v = 0; // "-0" is 0
    if (out)
        *out = v;
    return Parse::Ok;
}

QString refusal(const QString &field, const QString &text, Parse result)
{
    switch (result) {
    case Parse::Ok:
        return {};
    case Parse::Empty:
        return QStringLiteral("%1不能为空！").arg(field);
    case Parse::TooLarge:
        return QStringLiteral("%1超出范围：绝对值必须小于1000000000000").arg(field);
    case Parse::Invalid:
        break;
    }
    QString shown = text.trimmed();
    if (shown.size() > 30)
        shown = shown.left(30) + QStringLiteral("…");
    return QStringLiteral("%1不是有效的数字：%2").arg(field, shown);
}

double require(const QString &field, const QString &text, bool allowEmpty, double emptyValue)
{
    double v = 0;
    const Parse p = parse(text, &v);
    if (p == Parse::Ok)
        return v;
    if (p == Parse::Empty && allowEmpty)
        return emptyValue;
    throw Refusal(refusal(field, text, p));
}

} // namespace money
