// Money rounding to the cent, typed number refusals and typed dates.
#include "shell/dates.h"
#include "shell/dbware.h"
#include "shell/money.h"

#include <QTest>
#include <limits>

// Each *_data slot fills a table whose rows Qt Test feeds, one by one, through QFETCH to the slot
// of the same name without _data. The tables pair inputs carrying binary floating-point error with
// the exact value expected after rounding.
class TestMoney : public QObject {
    Q_OBJECT
private slots:
    void rounding_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("cents");
        // 0.1 * 3 is 0.30000000000000004 as a double. 1.10 - 1.00 - 0.10 leaves a tiny residue
        // rather than 0. Both must land on the exact cent.
        QTest::newRow("0.1 x 3") << 0.1 * 3 << 0.3;
        QTest::newRow("1.10 - 1.00 - 0.10") << 1.10 - 1.00 - 0.10 << 0.0;
        QTest::newRow("19.99 x 3") << 19.99 * 3 << 59.97;
        // 1.005 is held in binary just below 1.005, yet the expected result is 1.01, so
        // money::round must treat it as the half and round up.
        QTest::newRow("half up") << 1.005 << 1.01;
        // Negative halves move away from zero: -2.675 gives -2.68, not -2.67.
        QTest::newRow("half away from zero") << -2.675 << -2.68;
        QTest::newRow("below half") << 2.674999 << 2.67;
        // A value of nine integer digits still keeps its cents: .125 rounds up to .13.
        QTest::newRow("large") << 123456789.125 << 123456789.13;
        QTest::newRow("zero") << 0.0 << 0.0;
    }
    void rounding()
    {
        QFETCH(double, value);
        QFETCH(double, cents);
        QCOMPARE(money::round(value), cents);
    }
    // Unit prices keep four decimals and quantities six, rounded the way amounts are.
    void pricesAndQuantities_data()
    {
        QTest::addColumn<bool>("isPrice");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("stored");
        QTest::newRow("price of a screw") << true << 0.035 << 0.035;
        QTest::newRow("price 0.125 stays") << true << 0.125 << 0.125;
        // Prices round at the fourth decimal: 0.12345 becomes 0.1235, by the same half-up rule as
        // amounts.
        QTest::newRow("price fifth decimal rounds") << true << 0.12345 << 0.1235;
        // -0.00005 gives -0.0001, so a negative half moves away from zero at the fourth decimal
        // too.
        QTest::newRow("price negative half") << true << -0.00005 << -0.0001;
        QTest::newRow("price binary noise") << true << 0.1 * 3 << 0.3;
        QTest::newRow("large price") << true << 12345678.12345 << 12345678.1235;
        QTest::newRow("quantity 0.1 x 3") << false << 0.1 + 0.1 + 0.1 << 0.3;
        // Three tenths added and taken away again leave a tiny nonzero residue, which must store
        // as 0.
        QTest::newRow("quantity residue") << false << 0.1 + 0.1 + 0.1 - 0.1 - 0.1 - 0.1 << 0.0;
        // Quantities round at the sixth decimal: the 5 in the seventh place lifts 1.0000005 to
        // 1.000001.
        QTest::newRow("quantity seventh decimal") << false << 1.0000005 << 1.000001;
        QTest::newRow("quantity kept") << false << 2.5 << 2.5;
    }
    void pricesAndQuantities()
    {
        QFETCH(bool, isPrice);
        QFETCH(double, value);
        QFETCH(double, stored);
        // One slot covers both kinds of value: the row's flag picks money::price or
        // money::quantity.
        QCOMPARE(isPrice ? money::price(value) : money::quantity(value), stored);
    }
    void zeroToTheCent()
    {
        // Zero is judged to the cent. -0.004 rounds to 0.00 and counts as zero. 0.005 rounds up to
        // 0.01 and does not.
        QVERIFY(money::isZero(1.10 - 1.00 - 0.10));
        QVERIFY(money::isZero(-0.004));
        QVERIFY(!money::isZero(0.005));
        QVERIFY(money::sameCents(0.1 * 3, 0.3));
    }
    void parsing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("result");
        QTest::addColumn<double>("value");
        // The enum values are cast to int so they fit the table's int column.
        const int ok = int(money::Parse::Ok), bad = int(money::Parse::Invalid), big = int(money::Parse::TooLarge);
        QTest::newRow("plain") << " 12.5 " << ok << 12.5;
        QTest::newRow("negative") << "-3" << ok << -3.0;
        // "-0" must parse to plain zero, not negative zero. parsing() checks the sign with
        // std::signbit.
        QTest::newRow("minus zero") << "-0" << ok << 0.0;
        QTest::newRow("exponent in range") << "1e3" << ok << 1000.0;
        QTest::newRow("1e999") << "1e999" << big << 0.0;
        QTest::newRow("309 nines") << QString(309, QLatin1Char('9')) << big << 0.0;
        // 1e308 is a finite double but still over the limit. Every value from 1000000000000 upward
        // reports TooLarge, while 999999999999.99 just below it is Ok.
        QTest::newRow("1e308") << "1e308" << big << 0.0;
        QTest::newRow("at the limit") << "1000000000000" << big << 0.0;
        QTest::newRow("below the limit") << "999999999999.99" << ok << 999999999999.99;
        // The texts "nan" and "inf" are Invalid, not TooLarge.
        QTest::newRow("nan") << "nan" << bad << 0.0;
        QTest::newRow("inf") << "inf" << bad << 0.0;
        QTest::newRow("comma") << "1,5" << bad << 0.0;
        QTest::newRow("letters") << "abc" << bad << 0.0;
        QTest::newRow("two points") << "1.2.3" << bad << 0.0;
        QTest::newRow("empty") << "  " << int(money::Parse::Empty) << 0.0;
    }
    void parsing()
    {
        QFETCH(QString, text);
        QFETCH(int, result);
        QFETCH(double, value);
        // v starts at -1, so an Ok result that never wrote through the pointer fails the
        // comparison.
        double v = -1;
        QCOMPARE(int(money::parse(text, &v)), result);
        if (result == int(money::Parse::Ok)) {
            QCOMPARE(v, value);
            // 0.0 == -0.0 holds, so the sign of a zero result needs its own check.
            if (value == 0)
                QVERIFY(!std::signbit(v));
        }
    }
    void refusalNamesTheField()
    {
        // The refusal text joins the field name, the reason and the refused text.
        QCOMPARE(money::refusal(QStringLiteral("数量"), QStringLiteral("abc"), money::Parse::Invalid),
                 QStringLiteral("数量不是有效的数字：abc"));
        // require throws DbError on a value out of range; the message begins with the field name
        // and the range wording.
        try {
            money::require(QStringLiteral("单价"), QStringLiteral("1e999"));
            QFAIL("accepted");
        } catch (const DbError &e) {
            QVERIFY(e.message().startsWith(QStringLiteral("单价超出范围")));
        }
        // An empty text is not refused: require gives 0.0.
        QCOMPARE(money::require(QStringLiteral("单价"), QString()), 0.0);
    }
    void typedDates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("normalised");
        // Dashes, slashes, points and eight bare digits all normalise to yyyy-MM-dd, and a
        // trailing time is dropped. An impossible month or day, empty text and words normalise to
        // an empty string.
        QTest::newRow("iso") << "2025-01-05" << "2025-01-05";
        QTest::newRow("short") << "2025-1-5" << "2025-01-05";
        QTest::newRow("slashes") << "2025/1/5" << "2025-01-05";
        QTest::newRow("points") << "2025.1.5" << "2025-01-05";
        QTest::newRow("digits") << "20250105" << "2025-01-05";
        QTest::newRow("with time") << "2025-01-05 18:00:00" << "2025-01-05";
        QTest::newRow("no month 13") << "2024-13-40" << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("text") << "昨天" << "";
    }
    void typedDates()
    {
        QFETCH(QString, text);
        QFETCH(QString, normalised);
        QCOMPARE(dates::normalised(text), normalised);
        QString error;
        // require succeeds exactly when normalised finds a date. On refusal it fills error with
        // the field name and the text as typed.
        QCOMPARE(dates::require(QStringLiteral("进货日期"), text, nullptr, &error), !normalised.isEmpty());
        if (normalised.isEmpty())
            QCOMPARE(error, QStringLiteral("进货日期不是有效的日期：%1").arg(text));
    }
};

QTEST_GUILESS_MAIN(TestMoney)
#include "test_money.moc"
