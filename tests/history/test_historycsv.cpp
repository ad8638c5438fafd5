// A portfolio's history as comma-separated text: the eight list columns with the
// comment, sale entries with their sale figures, ISO 8601 dates and numbers with
// a point whatever the user's locale.

#include "historycsv.h"
#include "numberformat.h"
#include "tickerobj.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QByteArray kHeader =
    "Type,Purchase Date,Sell Date,Ticker,Shares,Price,Total,Profit/Loss,Comment,Commission\r\n";

} // namespace

class TestHistoryCsv : public QObject {
    Q_OBJECT
private slots:
    void entry_data();
    void entry();
    void emptyHistoryIsTheHeaderOnly();
    void germanLocaleStillGivesPoints();
};

void TestHistoryCsv::entry_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("ticker");
    QTest::addColumn<double>("shares");
    QTest::addColumn<double>("purchasePrice");
    QTest::addColumn<double>("salePrice");
    QTest::addColumn<double>("profit");
    QTest::addColumn<QString>("comment");
    QTest::addColumn<QString>("line");

    // Every entry is dated 2 January 2001, with a commission of 4.95 and a sale commission
    // of 1.25; a sale was sold on 4 March 2001 at 10:15.
    QTest::newRow("purchase") << int(CTickerObj::Purchase) << u"IBM"_s << 100.0 << 10.0 << 0.0 << 0.0
                              << QString() << u"Purchase,2001-01-02,,IBM,100,10.00,1000.00,0.00,,4.95"_s;
    QTest::newRow("sale with a profit")
        << int(CTickerObj::Sale) << u"MSFT"_s << 40.0 << 20.0 << 25.0 << 200.0 << QString()
        << u"Sale,2001-01-02,2001-03-04 10:15:00,MSFT,40,25.00,1000.00,200.00,,1.25"_s;
    QTest::newRow("sale at a loss")
        << int(CTickerObj::Sale) << u"DELL"_s << 10.0 << 40.0 << 30.5 << -95.0 << QString()
        << u"Sale,2001-01-02,2001-03-04 10:15:00,DELL,10,30.50,305.00,-95.00,,1.25"_s;
    QTest::newRow("split with comment")
        << int(CTickerObj::Split) << u"INTC"_s << 200.0 << 15.0 << 0.0 << 0.0 << u"2 for 1"_s
        << u"Split,2001-01-02,,INTC,200,15.00,,0.00,Stock split on 2001-03-04: 2 for 1,"_s;
    QTest::newRow("dividend, comma in comment")
        << int(CTickerObj::Dividend) << QString() << 0.0 << 0.0 << 0.0 << 12.34 << u"Q2, paid"_s
        << u"Dividend,2001-01-02,,,0,0.00,12.34,12.34,\"Q2, paid\","_s;
    QTest::newRow("interest, quote and newline in comment")
        << int(CTickerObj::Interest) << QString() << 0.0 << 0.0 << 0.0 << 1.5 << u"from \"bank\"\nMarch"_s
        << u"Interest,2001-01-02,,,0,0.00,1.50,1.50,\"from \"\"bank\"\"\nMarch\","_s;
    QTest::newRow("other, negative amount")
        << int(CTickerObj::Other) << QString() << 0.0 << 0.0 << 0.0 << -49.99 << u"fee"_s
        << u"Other,2001-01-02,,,0,0.00,-49.99,-49.99,fee,"_s;
    QTest::newRow("large values") << int(CTickerObj::Purchase) << u"BRK"_s << 3000000.0 << 4321.09 << 0.0
                                  << 0.0 << QString()
                                  << u"Purchase,2001-01-02,,BRK,3000000,4321.09,12963270000.00,0.00,,4.95"_s;
    QTest::newRow("unknown type keeps only the comment")
        << 6 << u"IBM"_s << 1.0 << 1.0 << 1.0 << 1.0 << u"kept"_s << u",,,,,,,,kept,"_s;
    QTest::newRow("non-Latin text") << int(CTickerObj::Purchase) << u"ΑΘΗ"_s << 1.0 << 1.0 << 0.0 << 0.0
                                    << u"株主優待"_s
                                    << u"Purchase,2001-01-02,,ΑΘΗ,1,1.00,1.00,0.00,株主優待,4.95"_s;
}

void TestHistoryCsv::entry() {
    QFETCH(int, type);
    QFETCH(QString, ticker);
    QFETCH(double, shares);
    QFETCH(double, purchasePrice);
    QFETCH(double, salePrice);
    QFETCH(double, profit);
    QFETCH(QString, comment);
    QFETCH(QString, line);
    CTickerObj e;
    e.m_nType = type;
    e.m_strTicker = ticker;
    e.m_dShares = shares;
    e.m_dPurchasePrice = purchasePrice;
    e.m_dtPurchase = COleDateTime(2001, 1, 2, 0, 0, 0);
    e.m_dSalePrice = salePrice;
    e.m_dtSale = COleDateTime(2001, 3, 4, 10, 15, 0);
    e.m_dProfit = profit;
    e.m_strComment = comment;
    // The Commission column gives a purchase's commission and a sale's sale commission.
    e.m_dCommission = 4.95;
    e.m_dSaleCommission = 1.25;
    e.m_dCost = -1; // the list's FormatCost would set it; the export leaves it
    QCOMPARE(HistoryCsv({&e}), kHeader + line.toUtf8() + "\r\n");
    QCOMPARE(e.m_dCost, -1.0);
}

void TestHistoryCsv::emptyHistoryIsTheHeaderOnly() {
    QCOMPARE(HistoryCsv({}), kHeader);
}

void TestHistoryCsv::germanLocaleStillGivesPoints() {
    const QLocale german(QLocale::German, QLocale::Germany);
    QLocale::setDefault(german);
    CNumberFormat::SetFromLocale(german);
    CTickerObj e;
    e.m_nType = CTickerObj::Sale;
    e.m_strTicker = u"SAP"_s;
    e.m_dShares = 2.5;
    e.m_dSalePrice = 101.1;
    e.m_dProfit = -3.25;
    e.m_dtPurchase = COleDateTime(2026, 1, 31, 0, 0, 0);
    e.m_dtSale = COleDateTime(2026, 12, 18, 9, 0, 0);
    QCOMPARE(e.FormatSaleTotal(), u"$ 252,75"_s); // the list's text here
    const QByteArray csv = HistoryCsv({&e});
    CNumberFormat::SetDecimalPoint(u'.');
    QLocale::setDefault(QLocale::c());
    QCOMPARE(csv, kHeader + "Sale,2026-01-31,2026-12-18 09:00:00,SAP,2.5,101.10,252.75,-3.25,,0.00\r\n");
}

QTEST_APPLESS_MAIN(TestHistoryCsv)
#include "test_historycsv.moc"
