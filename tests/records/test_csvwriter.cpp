// The comma-separated text of the exports: quoting as RFC 4180 has it, CR LF
// line ends, and number and date fields that never follow the user's locale.

#include "csvwriter.h"
#include "numberformat.h"

#include <QTest>

#include <limits>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(COleDateTime)

class TestCsvWriter : public QObject {
    Q_OBJECT
private slots:
    void field_data();
    void field();
    void lines();
    void amount_data();
    void amount();
    void number_data();
    void number();
    void date_data();
    void date();
    void germanLocale();
};

void TestCsvWriter::field_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field");
    QTest::newRow("plain") << u"IBM"_s << u"IBM"_s;
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("spaces stay unquoted") << u" a b "_s << u" a b "_s;
    QTest::newRow("comma") << u"Apple, Inc."_s << u"\"Apple, Inc.\""_s;
    QTest::newRow("quote doubled") << u"say \"hi\""_s << u"\"say \"\"hi\"\"\""_s;
    QTest::newRow("only a quote") << u"\""_s << u"\"\"\"\""_s;
    QTest::newRow("line feed") << u"one\ntwo"_s << u"\"one\ntwo\""_s;
    QTest::newRow("carriage return") << u"one\rtwo"_s << u"\"one\rtwo\""_s;
    QTest::newRow("CR LF") << u"one\r\ntwo"_s << u"\"one\r\ntwo\""_s;
    QTest::newRow("semicolon and tab unquoted") << u"a;b\tc"_s << u"a;b\tc"_s;
    QTest::newRow("non-Latin") << u"株式会社, Ünïcødé €"_s << u"\"株式会社, Ünïcødé €\""_s;
    // What a spreadsheet would run is shown as text.
    QTest::newRow("formula") << u"=HYPERLINK(\"http://x\")"_s << u"\"'=HYPERLINK(\"\"http://x\"\")\""_s;
    QTest::newRow("at sign") << u"@SUM(1+1)"_s << u"'@SUM(1+1)"_s;
    QTest::newRow("plus") << u"+CMD"_s << u"'+CMD"_s;
    QTest::newRow("minus") << u"-2+3"_s << u"'-2+3"_s;
    QTest::newRow("tab first") << u"\t=1"_s << u"'\t=1"_s;
    QTest::newRow("CR first") << u"\r=1"_s << u"\"'\r=1\""_s;
    QTest::newRow("apostrophe before a formula") << u"'=1"_s << u"''=1"_s;
    QTest::newRow("equals later") << u"a=b"_s << u"a=b"_s;
    QTest::newRow("apostrophe alone stays") << u"'quoted'"_s << u"'quoted'"_s;
    QTest::newRow("negative number") << u"-5"_s << u"-5"_s;
    QTest::newRow("negative amount") << u"-37.63"_s << u"-37.63"_s;
    QTest::newRow("signed number") << u"+12"_s << u"+12"_s;
    QTest::newRow("minus alone") << u"-"_s << u"'-"_s;
}

void TestCsvWriter::field() {
    QFETCH(QString, text);
    QFETCH(QString, field);
    QCOMPARE(CCsvWriter::Field(text), field);
    // The import reads back the text itself.
    QString cell = field;
    if (cell.startsWith(u'"'))
        cell = cell.mid(1, cell.size() - 2).replace(u"\"\""_s, u"\""_s);
    QCOMPARE(CCsvWriter::Unguarded(cell), text);
}

void TestCsvWriter::lines() {
    CCsvWriter csv;
    QCOMPARE(csv.Text(), QString());
    csv.AddRow({u"Ticker"_s, u"Comment"_s});
    csv.AddRow({u"7203"_s, u"トヨタ, \"A\"\nB"_s});
    csv.AddRow({QString(), QString()});
    csv.AddRow({u"last"_s});
    const QString expected = u"Ticker,Comment\r\n7203,\"トヨタ, \"\"A\"\"\nB\"\r\n,\r\nlast\r\n"_s;
    QCOMPARE(csv.Text(), expected);
    // UTF-8 without a byte order mark.
    const QByteArray bytes = csv.ToUtf8();
    QVERIFY(bytes.startsWith("Ticker,"));
    QVERIFY(bytes.contains("\xE3\x83\x88\xE3\x83\xA8\xE3\x82\xBF")); // トヨタ
    QCOMPARE(QString::fromUtf8(bytes), expected);
}

void TestCsvWriter::amount_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0.0 << u"0.00"_s;
    QTest::newRow("negative zero") << -0.0 << u"0.00"_s;
    QTest::newRow("rounds to zero from below") << -0.001 << u"0.00"_s;
    QTest::newRow("negative") << -12.5 << u"-12.50"_s;
    QTest::newRow("rounded") << 1234567.891 << u"1234567.89"_s;
    QTest::newRow("no grouping when large") << 2469120000.0 << u"2469120000.00"_s;
    QTest::newRow("very large, no exponent") << 1e17 << u"100000000000000000.00"_s;
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << QString();
    QTest::newRow("infinite") << -std::numeric_limits<double>::infinity() << QString();
}

void TestCsvWriter::amount() {
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(CCsvWriter::Amount(value), text);
}

void TestCsvWriter::number_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0.0 << u"0"_s;
    QTest::newRow("negative zero") << -0.0 << u"0"_s;
    QTest::newRow("whole") << 100.0 << u"100"_s;
    QTest::newRow("fraction") << 12.5 << u"12.5"_s;
    QTest::newRow("one million, no exponent") << 1e6 << u"1000000"_s;
    QTest::newRow("more digits than %g keeps") << 1234567.125 << u"1234567.125"_s;
    QTest::newRow("negative") << -3.25 << u"-3.25"_s;
    QTest::newRow("small") << 1e-7 << u"0.0000001"_s;
    QTest::newRow("tenth reads back") << 0.1 << u"0.1"_s;
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << QString();
}

void TestCsvWriter::number() {
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(CCsvWriter::Number(value), text);
    if (!text.isEmpty())
        QCOMPARE(text.toDouble(), value); // nothing lost
}

void TestCsvWriter::date_data() {
    QTest::addColumn<COleDateTime>("when");
    QTest::addColumn<QString>("text");
    QTest::newRow("date at midnight") << COleDateTime(2001, 3, 4, 0, 0, 0) << u"2001-03-04"_s;
    QTest::newRow("date and time") << COleDateTime(2026, 12, 18, 15, 30, 5) << u"2026-12-18 15:30:05"_s;
    QTest::newRow("a minute after midnight") << COleDateTime(1999, 1, 1, 0, 1, 0) << u"1999-01-01 00:01:00"_s;
    QTest::newRow("no date (0.0)") << COleDateTime() << QString();
    QTest::newRow("noon of day 0") << COleDateTime(0.5) << u"1899-12-30 12:00:00"_s;
    QTest::newRow("before day 0") << COleDateTime(1800, 7, 1, 0, 0, 0) << u"1800-07-01"_s;
    QTest::newRow("null") << COleDateTime(40000.0, COleDateTime::null) << QString();
    QTest::newRow("invalid") << COleDateTime(40000.0, COleDateTime::invalid) << QString();
}

void TestCsvWriter::date() {
    QFETCH(COleDateTime, when);
    QFETCH(QString, text);
    QCOMPARE(CCsvWriter::Date(when), text);
}

void TestCsvWriter::germanLocale() {
    const QLocale german(QLocale::German, QLocale::Germany);
    QLocale::setDefault(german);
    CNumberFormat::SetFromLocale(german);
    // The lists now show commas and German dates; the export does not.
    QCOMPARE(CNumberFormat::Fixed2(1234.5), u"1234,50"_s);
    QCOMPARE(CCsvWriter::Amount(1234.5), u"1234.50"_s);
    QCOMPARE(CCsvWriter::Number(-0.25), u"-0.25"_s);
    const COleDateTime when(2026, 12, 18, 9, 5, 0);
    QVERIFY(when.Format().contains(u"18.12."_s));
    QCOMPARE(CCsvWriter::Date(when), u"2026-12-18 09:05:00"_s);
    CNumberFormat::SetDecimalPoint(u'.');
    QLocale::setDefault(QLocale::c());
}

QTEST_APPLESS_MAIN(TestCsvWriter)
#include "test_csvwriter.moc"
