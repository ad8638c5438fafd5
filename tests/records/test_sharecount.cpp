// Numbers as people type them and share counts with up to six decimals: what
// is read, what is refused, and how a count looks in a dialog field.

#include "sharecount.h"
#include "typednumber.h"

#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(ShareCountError)

class TestShareCount : public QObject {
    Q_OBJECT
private slots:
    void typedNumbers_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("point");
        QTest::addColumn<bool>("money");
        QTest::addColumn<bool>("read");
        QTest::addColumn<double>("value");
        QTest::newRow("plain") << u"1234.5"_s << u"."_s << false << true << 1234.5;
        QTest::newRow("dollars and thousands") << u"$1,234.50"_s << u"."_s << true << true << 1234.5;
        QTest::newRow("dollar, blank") << u" $ 12.50 "_s << u"."_s << true << true << 12.5;
        QTest::newRow("minus before the dollar") << u"-$12.50"_s << u"."_s << true << true << -12.5;
        QTest::newRow("minus after the dollar") << u"$-12.50"_s << u"."_s << true << true << -12.5;
        QTest::newRow("millions") << u"1,234,567"_s << u"."_s << false << true << 1234567.0;
        QTest::newRow("exponent") << u"1.5e3"_s << u"."_s << false << true << 1500.0;
        QTest::newRow("comma point") << u"12,5"_s << u","_s << false << true << 12.5;
        QTest::newRow("dollar where none is taken") << u"$12"_s << u"."_s << false << false << 0.0;
        QTest::newRow("groups of two") << u"12,34"_s << u"."_s << false << false << 0.0;
        QTest::newRow("a group of four") << u"1,2345"_s << u"."_s << false << false << 0.0;
        QTest::newRow("a comma first") << u",123"_s << u"."_s << false << false << 0.0;
        QTest::newRow("a comma last") << u"123,"_s << u"."_s << false << false << 0.0;
        QTest::newRow("a group after the point") << u"1.234,567"_s << u"."_s << false << false << 0.0;
        QTest::newRow("two signs") << u"-$-1"_s << u"."_s << true << false << 0.0;
        QTest::newRow("text after it") << u"12.50abc"_s << u"."_s << true << false << 0.0;
        QTest::newRow("exponent without digits") << u"2e"_s << u"."_s << false << false << 0.0;
        QTest::newRow("a point alone") << u"."_s << u"."_s << false << false << 0.0;
        QTest::newRow("too large for a double") << u"1e999"_s << u"."_s << false << false << 0.0;
        QTest::newRow("nan") << u"nan"_s << u"."_s << false << false << 0.0;
        QTest::newRow("a point where the comma is one") << u"12.5"_s << u","_s << false << false << 0.0;
        QTest::newRow("no thousands where the comma is the point")
            << u"1,234,5"_s << u","_s << false << false << 0.0;
    }
    void typedNumbers() {
        QFETCH(QString, text);
        QFETCH(QString, point);
        QFETCH(bool, money);
        QFETCH(bool, read);
        QFETCH(double, value);
        const std::optional<double> v =
            ParseTypedNumber(text, point.at(0), money ? TypedNumberForm::Money : TypedNumberForm::Plain);
        QCOMPARE(v.has_value(), read);
        if (read)
            QCOMPARE(*v, value);
    }

    void parse_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<ShareCountError>("error");
        QTest::addColumn<double>("value");
        QTest::newRow("whole") << u"100"_s << ShareCountError::None << 100.0;
        QTest::newRow("half") << u"0.5"_s << ShareCountError::None << 0.5;
        QTest::newRow("six decimals") << u"12.345678"_s << ShareCountError::None << 12.345678;
        QTest::newRow("a millionth") << u"0.000001"_s << ShareCountError::None << 0.000001;
        QTest::newRow("thousands") << u"1,250.125"_s << ShareCountError::None << 1250.125;
        QTest::newRow("trailing zeros") << u"2.5000000"_s << ShareCountError::None << 2.5;
        QTest::newRow("blanks around") << u" 7 "_s << ShareCountError::None << 7.0;
        QTest::newRow("sign kept") << u"-3"_s << ShareCountError::None << -3.0;
        QTest::newRow("seven decimals") << u"1.5000001"_s << ShareCountError::TooManyDecimals << 0.0;
        QTest::newRow("below a millionth") << u"0.0000004"_s << ShareCountError::TooManyDecimals << 0.0;
        QTest::newRow("dollars") << u"$5"_s << ShareCountError::NotANumber << 0.0;
        QTest::newRow("words") << u"ten"_s << ShareCountError::NotANumber << 0.0;
        QTest::newRow("empty") << QString() << ShareCountError::NotANumber << 0.0;
    }
    void parse() {
        QFETCH(QString, text);
        QFETCH(ShareCountError, error);
        QFETCH(double, value);
        double v = -1.0;
        QCOMPARE(ParseShareCount(text, u'.', &v), error);
        QCOMPARE(v, error == ShareCountError::None ? value : -1.0);
    }

    void format_data() {
        QTest::addColumn<double>("shares");
        QTest::addColumn<QString>("point");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 100.0 << u"."_s << u"100"_s;
        QTest::newRow("millions in full") << 2500000.0 << u"."_s << u"2500000"_s;
        QTest::newRow("half") << 0.5 << u"."_s << u"0.5"_s;
        QTest::newRow("tenths summed") << 0.1 + 0.2 << u"."_s << u"0.3"_s;
        QTest::newRow("six decimals") << 12.345678 << u"."_s << u"12.345678"_s;
        QTest::newRow("a third") << 10.0 / 3 << u"."_s << u"3.333333"_s;
        QTest::newRow("nearly whole") << 2.9999999999 << u"."_s << u"3"_s;
        QTest::newRow("comma point") << 1250.125 << u","_s << u"1250,125"_s;
    }
    void format() {
        QFETCH(double, shares);
        QFETCH(QString, point);
        QFETCH(QString, text);
        const QString shown = FormatShareCount(shares, point.at(0));
        QCOMPARE(shown, text);
        // What a field shows reads back as the count to six decimals.
        double back = -1.0;
        QCOMPARE(ParseShareCount(shown, point.at(0), &back), ShareCountError::None);
        QCOMPARE(back, RoundShareCount(shares));
    }

    void sameCount_data() {
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("b");
        QTest::addColumn<bool>("same");
        QTest::newRow("summed tenths and their text") << 0.1 + 0.2 << 0.3 << true;
        QTest::newRow("a millionth apart") << 1.000001 << 1.0 << false;
        QTest::newRow("half a millionth below") << 2.9999996 << 3.0 << true;
        QTest::newRow("whole") << 100.0 << 100.0 << true;
    }
    void sameCount() {
        QFETCH(double, a);
        QFETCH(double, b);
        QFETCH(bool, same);
        QCOMPARE(SameShareCount(a, b), same);
    }
};

QTEST_APPLESS_MAIN(TestShareCount)
#include "test_sharecount.moc"
