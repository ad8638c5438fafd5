#include "quoteapply.h"
#include "tickerlist.h"

#include <QMap>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Reply lines by ticker: last trade, change, volume, open, high, low, date, time.
class FakeQuotes : public IQuoteItems {
public:
    QMap<QString, QStringList> lines;
    QStringList asked;

    long SetItem(const QString& ticker) override {
        asked << ticker;
        m_line = lines.value(ticker);
        return m_line.isEmpty() ? 0 : -1;
    }
    QString GetLastTrade() override { return m_line.value(0); }
    QString GetChange() override { return m_line.value(1); }
    QString GetVolume() override { return m_line.value(2); }
    QString GetOpen() override { return m_line.value(3); }
    QString GetHigh() override { return m_line.value(4); }
    QString GetLow() override { return m_line.value(5); }
    QString GetDate() override { return m_line.value(6); }
    QString GetTime() override { return m_line.value(7); }

private:
    QStringList m_line;
};

CTickerObj* Add(CTickerList& list, const QString& ticker) {
    CTickerObj* r = list.AddNew();
    r->m_strTicker = ticker;
    return r;
}

} // namespace

class TestQuoteApply : public QObject {
    Q_OBJECT
private slots:
    void tickerList_data() {
        QTest::addColumn<QStringList>("tickers");
        QTest::addColumn<QString>("list");
        QTest::newRow("none") << QStringList() << QString();
        QTest::newRow("one") << QStringList{u"IBM"_s} << u"IBM"_s;
        QTest::newRow("three") << QStringList{u"IBM"_s, u"MSFT"_s, u"INTC"_s} << u"IBM,MSFT,INTC"_s;
        QTest::newRow("twice") << QStringList{u"IBM"_s, u"IBM"_s} << u"IBM,IBM"_s;
        QTest::newRow("empty keeps its place") << QStringList{u"A"_s, QString(), u"B"_s} << u"A,,B"_s;
    }
    void tickerList() {
        QFETCH(QStringList, tickers);
        QFETCH(QString, list);
        CTickerList records;
        for (const QString& t : tickers)
            Add(records, t);
        QCOMPARE(BuildTickerList(records), list);
    }

    void copiesEveryField() {
        CTickerList holdings;
        CTickerObj* ibm = Add(holdings, u"IBM"_s);
        ibm->m_dShares = 10;
        ibm->m_dPurchasePrice = 40;
        ibm->UpdateValues();
        FakeQuotes q;
        q.lines[u"IBM"_s] = QStringList{u"43.85"_s, u"+0.50"_s, u"1,234,567"_s,  u"43.25"_s,
                                        u"44.00"_s, u"43.00"_s, u"11/10/1998"_s, u"4:01PM"_s};
        ApplyQuotes(holdings, q);
        QCOMPARE(ibm->m_dLastTrade, 43.85);
        QCOMPARE(ibm->m_dChange, 0.5);
        QCOMPARE(ibm->m_dVolume, 1234567.0);
        QCOMPARE(ibm->m_dOpen, 43.25);
        QCOMPARE(ibm->m_dHigh, 44.0);
        QCOMPARE(ibm->m_dLow, 43.0);
        QCOMPARE(ibm->m_dtLastTrade, COleDateTime(1998, 11, 10, 16, 1, 0));
        // Derived values wait for the rows' refresh.
        QCOMPARE(ibm->m_dValue, 0.0);
    }

    // The stock watch reads its volumes the same way: every digit, the point dropped.
    void volumeMadeOfEveryDigit() {
        CTickerList entries;
        CTickerObj* e = Add(entries, u"IBM"_s);
        FakeQuotes q;
        q.lines[u"IBM"_s] =
            QStringList{u"1"_s, u"0"_s, u"12.5"_s, u"0"_s, u"0"_s, u"0"_s, u"11/10/1998"_s, u"4:01PM"_s};
        ApplyQuotes(entries, q);
        QCOMPARE(e->m_dVolume, 125.0);
    }

    void sameLineForEveryHoldingOfATicker() {
        CTickerList holdings;
        CTickerObj* first = Add(holdings, u"IBM"_s);
        Add(holdings, u"MSFT"_s);
        CTickerObj* second = Add(holdings, u"IBM"_s);
        FakeQuotes q;
        q.lines[u"IBM"_s] =
            QStringList{u"43.85"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"1/2/2000"_s, u"9:30AM"_s};
        ApplyQuotes(holdings, q);
        QCOMPARE(q.asked, (QStringList{u"IBM"_s, u"MSFT"_s, u"IBM"_s}));
        QCOMPARE(first->m_dLastTrade, 43.85);
        QCOMPARE(second->m_dLastTrade, 43.85);
        QCOMPARE(second->m_dtLastTrade, first->m_dtLastTrade);
    }

    void missingTickerKeepsItsValues() {
        CTickerList holdings;
        CTickerObj* msft = Add(holdings, u"MSFT"_s);
        msft->m_dLastTrade = 99;
        msft->m_dtLastTrade = COleDateTime(2001, 1, 1, 0, 0, 0);
        FakeQuotes q;
        ApplyQuotes(holdings, q);
        QCOMPARE(msft->m_dLastTrade, 99.0);
        QCOMPARE(msft->m_dtLastTrade, COleDateTime(2001, 1, 1, 0, 0, 0));
    }

    // Beside a usable last trade, a field that is not a number becomes 0 and a date that does
    // not parse 30 December 1899.
    void garbageBesideAPriceBecomesZero() {
        CTickerList holdings;
        CTickerObj* r = Add(holdings, u"X"_s);
        r->m_dLastTrade = 5;
        r->m_dChange = 1;
        r->m_dVolume = 7;
        r->m_dLow = 4;
        r->m_dtLastTrade = COleDateTime(2001, 1, 1, 0, 0, 0);
        FakeQuotes q;
        q.lines[u"X"_s] =
            QStringList{u"10.5"_s, u"N/A"_s, u"N/A"_s, u""_s, u"x"_s, u"-"_s, u"N/A"_s, u"N/A"_s};
        ApplyQuotes(holdings, q);
        QCOMPARE(r->m_dLastTrade, 10.5);
        QCOMPARE(r->m_dChange, 0.0);
        QCOMPARE(r->m_dVolume, 0.0);
        QCOMPARE(r->m_dLow, 0.0);
        // 30 December 1899, valid.
        QCOMPARE(r->m_dtLastTrade.GetStatus(), COleDateTime::valid);
        QCOMPARE(r->m_dtLastTrade.m_dt, 0.0);
        QCOMPARE(r->m_dtLastTrade.GetYear(), 1899);
        QCOMPARE(r->m_dtLastTrade.GetMonth(), 12);
        QCOMPARE(r->m_dtLastTrade.GetDay(), 30);
    }

    // A line without a usable last trade, or with any number no market has, is no quote: the
    // holding keeps every quote field and its date.
    void noUsableQuoteKeepsEverything_data() {
        QTest::addColumn<QStringList>("line"); // last, change, volume, open, high, low, date, time
        const QString d = u"11/10/1998"_s, t = u"4:01PM"_s;
        QTest::newRow("N/A") << QStringList{u"N/A"_s, u"N/A"_s, u"N/A"_s, u"N/A"_s,
                                            u"N/A"_s, u"N/A"_s, u"N/A"_s, u"N/A"_s};
        QTest::newRow("empty") << QStringList{u""_s, u"+1"_s, u"100"_s, u"1"_s, u"2"_s, u"1"_s, d, t};
        QTest::newRow("zero") << QStringList{u"0.00"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, d, t};
        QTest::newRow("overflow") << QStringList{u"1e400"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, d, t};
        QTest::newRow("nan") << QStringList{u"nan"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, d, t};
        QTest::newRow("inf") << QStringList{u"inf"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, d, t};
        QTest::newRow("beyond 1e12") << QStringList{u"1.5e12"_s, u"0"_s, u"0"_s, u"0"_s,
                                                    u"0"_s,      u"0"_s, d,      t};
        // What the control gives for the line "IBM,43.85": the fields it never reached.
        QTest::newRow("two-field line")
            << QStringList{u"0"_s, u"0"_s, u"43"_s, u"0"_s, u"0"_s, u"0"_s, u"1/1/1970"_s, u"00:00:00"_s};
        QTest::newRow("change beyond 1e12")
            << QStringList{u"10"_s, u"2e12"_s, u"100"_s, u"1"_s, u"2"_s, u"1"_s, d, t};
        QTest::newRow("open overflows")
            << QStringList{u"10"_s, u"0"_s, u"100"_s, u"1e400"_s, u"2"_s, u"1"_s, d, t};
        QTest::newRow("low beyond -1e12")
            << QStringList{u"10"_s, u"0"_s, u"100"_s, u"1"_s, u"2"_s, u"-1e13"_s, d, t};
        QTest::newRow("volume of 13 digits")
            << QStringList{u"10"_s, u"0"_s, u"1,000,000,000,001"_s, u"1"_s, u"2"_s, u"1"_s, d, t};
    }
    void noUsableQuoteKeepsEverything() {
        QFETCH(QStringList, line);
        CTickerList holdings;
        CTickerObj* r = Add(holdings, u"X"_s);
        r->m_dLastTrade = 5;
        r->m_dChange = 0.25;
        r->m_dVolume = 77;
        r->m_dOpen = 4.5;
        r->m_dHigh = 6;
        r->m_dLow = 3;
        r->m_dtLastTrade = COleDateTime(2001, 1, 2, 15, 30, 0);
        FakeQuotes q;
        q.lines[u"X"_s] = line;
        ApplyQuotes(holdings, q);
        QCOMPARE(r->m_dLastTrade, 5.0);
        QCOMPARE(r->m_dChange, 0.25);
        QCOMPARE(r->m_dVolume, 77.0);
        QCOMPARE(r->m_dOpen, 4.5);
        QCOMPARE(r->m_dHigh, 6.0);
        QCOMPARE(r->m_dLow, 3.0);
        QCOMPARE(r->m_dtLastTrade, COleDateTime(2001, 1, 2, 15, 30, 0));
    }

    // A future traded below zero (oil in April 2020): its last trade is a price, not "no price".
    void negativeLastTradeIsAPrice() {
        CTickerList holdings;
        CTickerObj* r = Add(holdings, u"CL=F"_s);
        r->m_dLastTrade = 18.27;
        FakeQuotes q;
        q.lines[u"CL=F"_s] = QStringList{u"-37.63"_s, u"-55.90"_s, u"247,947"_s,   u"17.73"_s,
                                         u"17.85"_s,  u"-40.32"_s, u"4/20/2020"_s, u"2:30PM"_s};
        ApplyQuotes(holdings, q);
        QCOMPARE(r->m_dLastTrade, -37.63);
        QCOMPARE(r->m_dChange, -55.9);
        QCOMPARE(r->m_dLow, -40.32);
        QCOMPARE(r->m_dtLastTrade, COleDateTime(2020, 4, 20, 14, 30, 0));
    }

    // The limits themselves are quote values.
    void valuesAtTheLimits() {
        CTickerList holdings;
        CTickerObj* r = Add(holdings, u"X"_s);
        FakeQuotes q;
        q.lines[u"X"_s] = QStringList{u"1e12"_s, u"-1e12"_s, u"1,000,000,000,000"_s, u"0.0001"_s,
                                      u"1e12"_s, u"0"_s,     u"11/10/1998"_s,        u"4:01PM"_s};
        ApplyQuotes(holdings, q);
        QCOMPARE(r->m_dLastTrade, 1e12);
        QCOMPARE(r->m_dChange, -1e12);
        QCOMPARE(r->m_dVolume, 1e12);
        QCOMPARE(r->m_dOpen, 0.0001);
        QCOMPARE(r->m_dtLastTrade, COleDateTime(1998, 11, 10, 16, 1, 0));
    }
};

QTEST_APPLESS_MAIN(TestQuoteApply)
#include "test_quoteapply.moc"
