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

    void garbageBecomesZero() {
        CTickerList holdings;
        CTickerObj* r = Add(holdings, u"X"_s);
        r->m_dLastTrade = 5;
        r->m_dtLastTrade = COleDateTime(2001, 1, 1, 0, 0, 0);
        FakeQuotes q;
        q.lines[u"X"_s] =
            QStringList{u"N/A"_s, u"N/A"_s, u"N/A"_s, u""_s, u"x"_s, u"-"_s, u"N/A"_s, u"N/A"_s};
        ApplyQuotes(holdings, q);
        QCOMPARE(r->m_dLastTrade, 0.0);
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
};

QTEST_APPLESS_MAIN(TestQuoteApply)
#include "test_quoteapply.moc"
