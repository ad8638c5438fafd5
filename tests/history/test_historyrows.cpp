#include "historyrows.h"
#include "tickerobj.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestHistoryRows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void columns();
    void sale();
    void purchase();
    void dividendFromOtherEntry();
    void cashEntriesShowTheirAmountAsTotal_data();
    void cashEntriesShowTheirAmountAsTotal();
    void splitShowsNoTotalAndItsRatioInTheComment();
    void unknownType_data();
    void unknownType();
};

void TestHistoryRows::columns() {
    QStringList titles;
    QList<int> widths;
    for (const CListColumn& c : kHistoryColumns) {
        titles << QString::fromUtf16(c.title);
        widths << c.defaultWidth;
    }
    QCOMPARE(titles, (QStringList{u"Type"_s, u"Purchase Date"_s, u"Sell Date"_s, u"Ticker"_s, u"Shares"_s,
                                  u"Price"_s, u"Total"_s, u"Profit/Loss"_s}));
    QCOMPARE(widths, (QList<int>{80, 60, 60, 60, 70, 70, 70, 70}));
    QCOMPARE(QString::fromUtf16(kHistoryColumns[kHistoryTickerColumn].title), u"Ticker"_s);
}

void TestHistoryRows::sale() {
    CTickerObj e;
    e.m_nType = CTickerObj::Sale;
    e.m_strTicker = u"IBM"_s;
    e.m_dtPurchase = COleDateTime(2000, 1, 10, 0, 0, 0);
    e.m_dtSale = COleDateTime(2001, 3, 4, 0, 0, 0);
    e.m_dShares = 50;
    e.m_dPurchasePrice = 10;
    e.m_dSalePrice = 12.5;
    e.m_dProfit = 115.01;
    e.m_dCost = 7; // a sale shows the sale total, not the cost, and leaves the cost alone
    const CHistoryRowTexts t = HistoryRowTexts(e);
    QCOMPARE(t[0], u"Sale"_s);
    QCOMPARE(t[1], e.m_dtPurchase.Format());
    QVERIFY(t[1].contains(u"2000"_s));
    QCOMPARE(t[2], e.m_dtSale.Format());
    QVERIFY(t[2].contains(u"2001"_s));
    QCOMPARE(t[3], u"IBM"_s);
    QCOMPARE(t[4], u"50"_s);
    QCOMPARE(t[5], u"$ 12.50"_s);
    QCOMPARE(t[6], u"$ 625.00"_s);
    QCOMPARE(t[7], u"$ 115.01"_s);
    QCOMPARE(e.m_dCost, 7.0);
}

void TestHistoryRows::purchase() {
    CTickerObj e;
    e.m_nType = CTickerObj::Purchase;
    e.m_strTicker = u"MSFT"_s;
    e.m_dtPurchase = COleDateTime(1999, 12, 31, 0, 0, 0);
    e.m_dtSale = COleDateTime(2001, 3, 4, 0, 0, 0); // not shown for a purchase
    e.m_dShares = 100;
    e.m_dPurchasePrice = 10.375;
    e.m_dSalePrice = 99;
    e.m_dProfit = -12.5;
    const CHistoryRowTexts t = HistoryRowTexts(e);
    QCOMPARE(t[0], u"Purchase"_s);
    QCOMPARE(t[1], e.m_dtPurchase.Format());
    QCOMPARE(t[2], u"0"_s);
    QCOMPARE(t[3], u"MSFT"_s);
    QCOMPARE(t[4], u"100"_s);
    QCOMPARE(t[5], u"$ 10.38"_s);
    QCOMPARE(t[6], u"$ 1037.50"_s);
    QCOMPARE(t[7], u"$ -12.50"_s);
    QCOMPARE(e.m_dCost, 1037.5); // the cost shown is stored
}

void TestHistoryRows::dividendFromOtherEntry() {
    // What Other Entry books: a date, the type and a comment; all else at defaults.
    CTickerObj e;
    e.m_nType = CTickerObj::Dividend;
    e.m_dtPurchase = COleDateTime(2001, 6, 1, 0, 0, 0);
    e.m_strComment = u"quarterly"_s;
    const CHistoryRowTexts t = HistoryRowTexts(e);
    QCOMPARE(t, (CHistoryRowTexts{u"Dividend"_s, e.m_dtPurchase.Format(), u"0"_s, QString(), u"0"_s,
                                  u"$ 0.00"_s, u"$ 0.00"_s, u"$ 0.00"_s}));
    QVERIFY(t[1].contains(u"2001"_s));
}

void TestHistoryRows::cashEntriesShowTheirAmountAsTotal_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("total");
    QTest::newRow("dividend") << int(CTickerObj::Dividend) << 12.5 << u"$ 12.50"_s;
    QTest::newRow("interest") << int(CTickerObj::Interest) << 3.25 << u"$ 3.25"_s;
    QTest::newRow("other, a withdrawal") << int(CTickerObj::Other) << -100.0 << u"$ -100.00"_s;
}

void TestHistoryRows::cashEntriesShowTheirAmountAsTotal() {
    QFETCH(int, type);
    QFETCH(double, amount);
    QFETCH(QString, total);
    CTickerObj e;
    e.m_nType = type;
    e.m_dtPurchase = COleDateTime(2001, 6, 1, 0, 0, 0);
    e.m_dProfit = amount; // what Other Entry books
    const CHistoryRowTexts t = HistoryRowTexts(e);
    QCOMPARE(t[6], total);
    QCOMPARE(t[7], total);
}

void TestHistoryRows::splitShowsNoTotalAndItsRatioInTheComment() {
    // A copy of a lot of 100 at 10 (cost 1000) split 3 for 2 into 150 on 4 March 2001.
    CTickerObj e;
    e.m_nType = CTickerObj::Split;
    e.m_strTicker = u"IBM"_s;
    e.m_dtPurchase = COleDateTime(2000, 1, 10, 0, 0, 0);
    e.m_dtSale = COleDateTime(2001, 3, 4, 0, 0, 0);
    e.m_dShares = 150;
    e.m_dPurchasePrice = 10;
    e.m_dCost = 1000;
    e.m_strComment = u"after the merger"_s;
    const CHistoryRowTexts t = HistoryRowTexts(e);
    QCOMPARE(t[6], QString());
    QCOMPARE(e.m_dCost, 1000.0); // the stored entry as it was
    QCOMPARE(HistoryComment(e), u"3 for 2 stock split on 3/4/2001: after the merger"_s);
    // Its own date, not its lot's purchase, places it in the history.
    QCOMPARE(HistoryEntryDate(e), COleDateTime(2001, 3, 4, 0, 0, 0).m_dt);
    e.m_strComment = u"3 for 2 Stock Split"_s; // what the dialog proposed
    QCOMPARE(HistoryComment(e), u"3 for 2 stock split on 3/4/2001"_s);
}

void TestHistoryRows::unknownType_data() {
    QTest::addColumn<int>("type");
    QTest::newRow("6") << 6;
    QTest::newRow("-1") << -1;
    QTest::newRow("1000") << 1000;
}

void TestHistoryRows::unknownType() {
    QFETCH(int, type);
    CTickerObj e;
    e.m_nType = type;
    e.m_strTicker = u"IBM"_s;
    e.m_dShares = 5;
    QCOMPARE(HistoryRowTexts(e), CHistoryRowTexts{});
}

QTEST_APPLESS_MAIN(TestHistoryRows)
#include "test_historyrows.moc"
