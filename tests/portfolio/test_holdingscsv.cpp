// A portfolio's holdings as comma-separated text: the nine list columns with
// company and comment, quoted where needed, numbers with a point whatever the
// user's locale, the last trade time in ISO 8601.

#include "holdingscsv.h"
#include "numberformat.h"
#include "tickerobj.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Compares exported holdings byte for byte with expected text, including separators, quotes and
// line ends. The tests fill CTickerObj instances on the stack and pass their addresses to
// HoldingsCsv, which works out cost, value and profit from shares and prices for the output. This
// header, with its CR LF, starts every expected export. The locale test also changes settings that
// apply to the whole process and sets them again after its export.
const QByteArray kHeader = "Ticker,Shares,Pur Price,Pur Cost,Curr Price,Change,Curr Value,Profit/Loss,"
                           "Last Trade Time,Company,Comment\r\n";

} // namespace

class TestHoldingsCsv : public QObject {
    Q_OBJECT
private slots:
    void holding_data();
    void holding();
    void emptyPortfolioIsTheHeaderOnly();
    void holdingsInTheOrderGiven();
    void germanLocaleStillGivesPoints();
};

void TestHoldingsCsv::holding_data() {
    QTest::addColumn<QString>("ticker");
    QTest::addColumn<double>("shares");
    QTest::addColumn<double>("price");
    QTest::addColumn<double>("last");
    QTest::addColumn<double>("change");
    QTest::addColumn<double>("lastTradeTime");
    QTest::addColumn<QString>("company");
    QTest::addColumn<QString>("comment");
    QTest::addColumn<QString>("line");

    // The time travels through the table as the plain number inside COleDateTime. A 0.0 in that
    // column stands for no trade yet and gives an empty field.
    const double dec18 = COleDateTime(2026, 12, 18, 15, 30, 0).m_dt;
    // Cost is 100 x 10.00 = 1000.00, value 100 x 12.50 = 1250.00, and profit the difference,
    // 250.00. Shares are written without needless decimals, amounts with two.
    QTest::newRow("plain") << u"IBM"_s << 100.0 << 10.0 << 12.5 << 1.25 << dec18
                           << u"International Business Machines"_s << QString()
                           << u"IBM,100,10.00,1000.00,12.50,1.25,1250.00,250.00,2026-12-18 15:30:00,"
                              u"International Business Machines,"_s;
    QTest::newRow("comma in company")
        << u"AAPL"_s << 1.0 << 2.0 << 2.0 << 0.0 << 0.0 << u"Apple, Inc."_s << u"core"_s
        << u"AAPL,1,2.00,2.00,2.00,0.00,2.00,0.00,,\"Apple, Inc.\",core"_s;
    // A quote inside a field is doubled and the whole field is then quoted, so a reader can find
    // its end.
    QTest::newRow("quote in comment")
        << u"T"_s << 1.0 << 1.0 << 1.0 << 0.0 << 0.0 << QString() << u"the \"safe\" one"_s
        << u"T,1,1.00,1.00,1.00,0.00,1.00,0.00,,,\"the \"\"safe\"\" one\""_s;
    // Line breaks stay as they are inside the quotes, LF and CR LF alike, so a record may cover
    // several lines of the file.
    QTest::newRow("newlines in comment and company")
        << u"T"_s << 1.0 << 1.0 << 1.0 << 0.0 << 0.0 << u"A\nB"_s << u"one\r\ntwo"_s
        << u"T,1,1.00,1.00,1.00,0.00,1.00,0.00,,\"A\nB\",\"one\r\ntwo\""_s;
    QTest::newRow("negative change and a loss")
        << u"DELL"_s << 30.0 << 50.0 << 40.0 << -2.5 << dec18 << QString() << QString()
        << u"DELL,30,50.00,1500.00,40.00,-2.50,1200.00,-300.00,2026-12-18 15:30:00,,"_s;
    // An empty holding still yields all eleven fields, so the columns stay aligned.
    QTest::newRow("zero everywhere") << QString() << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << QString() << QString()
                                     << u",0,0.00,0.00,0.00,0.00,0.00,0.00,,,"_s;
    QTest::newRow("large values, no exponent or grouping")
        << u"BRK"_s << 2000000.0 << 1234.56 << 98765.43 << 0.0 << dec18 << QString() << QString()
        << u"BRK,2000000,1234.56,2469120000.00,98765.43,0.00,197530860000.00,195061740000.00,"
           u"2026-12-18 15:30:00,,"_s;
    // Shares keep the decimals they have, 12.125, while 12.125 x 8.00 is written as 97.00.
    QTest::newRow("fractional shares") << u"MSFT"_s << 12.125 << 8.0 << 8.0 << 0.0 << 0.0 << QString()
                                       << QString() << u"MSFT,12.125,8.00,97.00,8.00,0.00,97.00,0.00,,,"_s;
    // The comment is quoted because of its comma; letters outside ASCII alone do not call for
    // quotes.
    QTest::newRow("non-Latin text") << u"7203"_s << 1.0 << 1.0 << 1.0 << 0.0 << 0.0
                                    << u"トヨタ自動車株式会社"_s << u"Größe €, Ελληνικά"_s
                                    << u"7203,1,1.00,1.00,1.00,0.00,1.00,0.00,,トヨタ自動車株式会社,"
                                       u"\"Größe €, Ελληνικά\""_s;
}

void TestHoldingsCsv::holding() {
    QFETCH(QString, ticker);
    QFETCH(double, shares);
    QFETCH(double, price);
    QFETCH(double, last);
    QFETCH(double, change);
    QFETCH(double, lastTradeTime);
    QFETCH(QString, company);
    QFETCH(QString, comment);
    QFETCH(QString, line);
    CTickerObj h;
    h.m_strTicker = ticker;
    h.m_dShares = shares;
    h.m_dPurchasePrice = price;
    h.m_dLastTrade = last;
    h.m_dChange = change;
    h.m_dtLastTrade = COleDateTime(lastTradeTime);
    h.m_strCompany = company;
    h.m_strComment = comment;
    // Stale derived values: the export shows what the list would after UpdateValues.
    h.m_dCost = h.m_dValue = h.m_dProfit = -1;
    const QByteArray csv = HoldingsCsv({&h});
    QCOMPARE(csv, kHeader + line.toUtf8() + "\r\n");
    // The holding's stored cost is still the stale -1, so the values were worked out without
    // writing them back.
    QCOMPARE(h.m_dCost, -1.0); // and leaves the holding alone
}

void TestHoldingsCsv::emptyPortfolioIsTheHeaderOnly() {
    QCOMPARE(HoldingsCsv({}), kHeader);
    QCOMPARE(HoldingsCsvHeader().size(), 11);
}

void TestHoldingsCsv::holdingsInTheOrderGiven() {
    CTickerObj a, b;
    a.m_strTicker = u"ZZZ"_s;
    b.m_strTicker = u"AAA"_s;
    // The first object is passed twice and must appear twice, and ZZZ must stay ahead of AAA: no
    // sorting, no removal of duplicates. The size is checked before the lines are indexed.
    const QList<QByteArray> lines = HoldingsCsv({&a, &b, &a}).split('\n');
    QCOMPARE(lines.size(), 5); // four lines and the empty rest after the last CR LF
    QVERIFY(lines[1].startsWith("ZZZ,"));
    QVERIFY(lines[2].startsWith("AAA,"));
    QVERIFY(lines[3].startsWith("ZZZ,"));
    QVERIFY(lines[4].isEmpty());
}

void TestHoldingsCsv::germanLocaleStillGivesPoints() {
    const QLocale german(QLocale::German, QLocale::Germany);
    QLocale::setDefault(german);
    CNumberFormat::SetFromLocale(german);
    CTickerObj h;
    h.m_strTicker = u"SAP"_s;
    h.m_dShares = 1.5;
    h.m_dPurchasePrice = 1234.5;
    h.m_dLastTrade = 1300.25;
    h.m_dChange = -0.75;
    h.m_dtLastTrade = COleDateTime(2026, 12, 18, 17, 35, 0);
    // What the list shows here: commas.
    QCOMPARE(h.FormatPurchasePrice(), u"$ 1234,50"_s);
    QCOMPARE(h.FormatShares(), u"1,5"_s);
    const QByteArray csv = HoldingsCsv({&h});
    // The settings go back before the last comparison, because a failing QCOMPARE leaves the
    // function at once and would skip anything after it.
    CNumberFormat::SetDecimalPoint(u'.');
    QLocale::setDefault(QLocale::c());
    // Profit comes from the unrounded values: 1950.375 - 1851.75 = 98.625, written as 98.62.
    // Subtracting the rounded figures would give 98.63. Both 1950.375 and 98.625 lie exactly
    // halfway, and the expected text has the even last digit for each.
    QCOMPARE(csv, kHeader + "SAP,1.5,1234.50,1851.75,1300.25,-0.75,1950.38,98.62,2026-12-18 17:35:00,,\r\n");
}

QTEST_APPLESS_MAIN(TestHoldingsCsv)
#include "test_holdingscsv.moc"
