#include "numberformat.h"
#include "priceparse.h"
#include "splitratio.h"

#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;

class TestPriceParse : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { CNumberFormat::SetDecimalPoint(QLatin1Char('.')); }

    void leadingNumber_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("decimal") << u"43.85"_s << 43.85;
        QTest::newRow("signed change") << u"+0.50"_s << 0.5;
        QTest::newRow("negative") << u"-2.25"_s << -2.25;
        QTest::newRow("blanks first") << u" \t 7"_s << 7.0;
        QTest::newRow("trailing text") << u"12abc"_s << 12.0;
        QTest::newRow("no number") << u"N/A"_s << 0.0;
        QTest::newRow("empty") << QString() << 0.0;
        QTest::newRow("point first") << u".5"_s << 0.5;
        QTest::newRow("point last") << u"5."_s << 5.0;
        QTest::newRow("point alone") << u"."_s << 0.0;
        QTest::newRow("sign alone") << u"-"_s << 0.0;
        QTest::newRow("exponent") << u"1.5e3"_s << 1500.0;
        QTest::newRow("bare e") << u"2e"_s << 2.0;
        QTest::newRow("e with sign only") << u"2e+x"_s << 2.0;
        QTest::newRow("grouped digits stop at comma") << u"1,234"_s << 1.0;
        QTest::newRow("nan is no number") << u"nan"_s << 0.0;
        QTest::newRow("inf is no number") << u"inf"_s << 0.0;
        QTest::newRow("hex stops at x") << u"0x10"_s << 0.0;
    }
    void leadingNumber() {
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(CAtof(text), value);
    }

    void hugeExponentIsInfinite() {
        QVERIFY(std::isinf(CAtof(u"1e999"_s)));
        QVERIFY(CAtof(u"-1e999"_s) < 0);
        QCOMPARE(CAtof(u"1e-999"_s), 0.0);
    }

    void commaLocaleReadsComma() {
        QCOMPARE(CAtof(u"10,5"_s, QLatin1Char(',')), 10.5);
        QCOMPARE(CAtof(u"10.5"_s, QLatin1Char(',')), 10.0);
    }

    void volumeTakesEveryDigit_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("grouped") << u"1,234,567"_s << 1234567.0;
        QTest::newRow("decimal point dropped") << u"12.5"_s << 125.0;
        QTest::newRow("empty") << QString() << 0.0;
        QTest::newRow("no digits") << u"N/A"_s << 0.0;
    }
    void volumeTakesEveryDigit() {
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(VolumeNumber(text), value);
    }

    void price_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("whole and fraction") << u"10 3/8"_s << 10.375;
        QTest::newRow("fraction") << u"3/8"_s << 0.375;
        QTest::newRow("decimal") << u"12.5"_s << 12.5;
        QTest::newRow("whole only") << u"10"_s << 10.0;
        QTest::newRow("space first") << u" 3/8"_s << 0.375;
        QTest::newRow("ends after space") << u"10 "_s << 10.0;
        QTest::newRow("dollar") << u"$12.50"_s << 12.5;
        QTest::newRow("dollar and thousands") << u"$1,234.50"_s << 1234.5;
        QTest::newRow("dollar, a blank") << u"$ 12.50"_s << 12.5;
        QTest::newRow("dollar and a fraction") << u"$10 3/8"_s << 10.375;
        QTest::newRow("thousands, no dollar") << u"1,234,567"_s << 1234567.0;
        QTest::newRow("negative kept for the caller") << u"-2.25"_s << -2.25;
        QTest::newRow("negative fraction") << u"-10 1/4"_s << -10.25;
    }
    void price() {
        QFETCH(QString, text);
        QFETCH(double, value);
        const std::optional<double> price = ParsePrice(text);
        QVERIFY(price);
        QCOMPARE(*price, value);
    }

    void notAPrice_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("text after the number") << u"12.50abc"_s;
        QTest::newRow("words") << u"twelve"_s;
        QTest::newRow("no denominator") << u"10 3/"_s;
        QTest::newRow("slash after the space") << u"10 /8"_s;
        QTest::newRow("no slash after the space") << u"3/8 5"_s;
        QTest::newRow("zero denominator") << u"10 3/0"_s;
        QTest::newRow("decimal numerator") << u"1.5/2"_s;
        QTest::newRow("thousands in groups of two") << u"1,23"_s;
        QTest::newRow("thousands after the point") << u"1.234,5"_s;
        QTest::newRow("two points") << u"1.2.3"_s;
        QTest::newRow("dollar last") << u"12$"_s;
        QTest::newRow("two dollars") << u"$$12"_s;
        QTest::newRow("infinite") << u"1e999"_s;
        QTest::newRow("inf") << u"inf"_s;
    }
    void notAPrice() {
        QFETCH(QString, text);
        QVERIFY(!ParsePrice(text));
    }

    void priceUsesTheUsersDecimalPoint() {
        CNumberFormat::SetDecimalPoint(QLatin1Char(','));
        QCOMPARE(ParsePrice(u"12,5"_s).value_or(-1), 12.5);
        QCOMPARE(ParsePrice(u"10 1/2"_s).value_or(-1), 10.5);
        // The comma is the decimal point there, never a thousands separator.
        QVERIFY(!ParsePrice(u"1,234,5"_s));
        QVERIFY(!ParsePrice(u"12.5"_s));
    }

    void splitRatios() {
        QStringList texts;
        for (int i = 0; i < kSplitRatioCount; ++i)
            texts << SplitRatioText(i);
        QCOMPARE(texts, (QStringList{u"1 for 10"_s, u"1 for 9"_s, u"1 for 8"_s, u"1 for 7"_s, u"1 for 6"_s,
                                     u"1 for 5"_s, u"1 for 4"_s, u"1 for 3"_s, u"1 for 2"_s, u"2 for 1"_s,
                                     u"3 for 1"_s, u"4 for 1"_s, u"5 for 1"_s, u"6 for 1"_s, u"7 for 1"_s,
                                     u"8 for 1"_s, u"9 for 1"_s, u"10 for 1"_s}));
        QCOMPARE(SplitRatioText(kDefaultSplitRatio), u"2 for 1"_s);
        QCOMPARE(SplitComment(10), u"3 for 1 Stock Split"_s);
        QCOMPARE(GetSplitRatio(0).a, 1);
        QCOMPARE(GetSplitRatio(0).b, 10);
    }
};

QTEST_APPLESS_MAIN(TestPriceParse)
#include "test_priceparse.moc"
