// The stock watch window's quote cycle against a quote server on the loopback:
// what is asked, what is copied into the entries and the file, how the next
// refresh is armed, and failures without a message.

#include "watchfixture.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A reply line as the quote server writes it.
QByteArray Line(const char* ticker, const char* last, const char* date, const char* time, const char* change,
                const char* open, const char* high, const char* low, const char* volume) {
    return QByteArray("\"") + ticker + "\"," + last + ",\"" + date + "\",\"" + time + "\"," + change + ',' +
           open + ',' + high + ',' + low + ',' + volume;
}

} // namespace

class TestStockWatchQuotes : public QObject {
    Q_OBJECT

    std::unique_ptr<CWatchFixture> m_fx;

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void init() {
        m_fx = std::make_unique<CWatchFixture>();
        QVERIFY(m_fx->StartQuotes());
    }
    void cleanup() { m_fx.reset(); }

    void emptyTickerKeepsItsPlaceInTheRequest();
    void replyCopiedIntoEntriesRowsAndFile();
    void bigVolumesKeepTheirDigits_data();
    void bigVolumesKeepTheirDigits();
    void droppedRecordQuotedAtTheNextRefresh();
    void failureShowsNothingAndRetries();
    void armingWithAutoUpdate();
    void emptyListNeverAsks();
    void twoWindowsTwoControls();
};

void TestStockWatchQuotes::emptyTickerKeepsItsPlaceInTheRequest() {
    CStockWatchView* view =
        m_fx->Open(m_fx->MakeWatch({{u"IBM"_s, 2, 1}, {QString(), 2, 1}, {u"MSFT"_s, 2, 1}}));
    QVERIFY(view);
    QCOMPARE(view->GetTickerList(), u"IBM,,MSFT"_s);
    // Its row has an empty first column.
    QVERIFY(CWatchFixture::Column(view, 0).contains(QString()));
    QVERIFY(m_fx->RefreshAndWait(view));
    QCOMPARE(m_fx->server->RequestCount(), 1);
    const CTestQuoteServer::Request r = m_fx->server->Requests().first();
    QCOMPARE(r.tickers, (QStringList{u"IBM"_s, QString(), u"MSFT"_s}));
    QVERIFY2(r.target.startsWith("/download/quotes.csv?SYMBOLS=IBM,,MSFT&"), r.target.constData());
}

void TestStockWatchQuotes::replyCopiedIntoEntriesRowsAndFile() {
    m_fx->server->SetLine(
        u"IBM"_s, Line("IBM", "101.25", "11/10/1998", "4:01PM", "+1.5", "99.75", "102", "98.5", "1234567"));
    m_fx->server->SetLine(u"BAD"_s, Line("BAD", "N/A", "N/A", "N/A", "N/A", "N/A", "N/A", "N/A", "N/A"));
    m_fx->server->SetMissing(u"GONE"_s);
    const QString path =
        m_fx->MakeWatch({{u"IBM"_s, 200, 1}, {u"BAD"_s, 200, 1, 4.5}, {u"GONE"_s, 200, 1, 7.5}});
    CStockWatchView* view = m_fx->Open(path);
    QVERIFY(view);
    m_fx->app.main->messages.clear();
    QVERIFY(m_fx->RefreshAndWait(view));

    // The busy indicator on for the download, off when the reply is handled.
    QCOMPARE(m_fx->app.main->Sent(WM_QUOTE_BUSY), (QList<qintptr>{1, 0}));
    auto read = CWatchFixture::Read(path); // written at once
    QVERIFY(read);
    const CTickerObj* ibm = read->m_pUserObj->m_holdings.GetAt(0);
    QCOMPARE(ibm->m_dLastTrade, 101.25);
    QCOMPARE(ibm->m_dChange, 1.5);
    QCOMPARE(ibm->m_dOpen, 99.75);
    QCOMPARE(ibm->m_dHigh, 102.0);
    QCOMPARE(ibm->m_dLow, 98.5);
    QCOMPARE(ibm->m_dVolume, 1234567.0);
    QCOMPARE(ibm->m_dtLastTrade, COleDateTime(1998, 11, 10, 16, 1, 0));
    // A line without a last trade is no quote: the entry keeps its price.
    const CTickerObj* bad = read->m_pUserObj->m_holdings.GetAt(1);
    QCOMPARE(bad->m_dLastTrade, 4.5);
    // A ticker the reply lacks keeps what it had.
    QCOMPARE(read->m_pUserObj->m_holdings.GetAt(2)->m_dLastTrade, 7.5);

    // Rows rewritten in place, not re-sorted (BAD, GONE, IBM by ticker).
    QCOMPARE(CWatchFixture::Column(view, 0), (QStringList{u"BAD"_s, u"GONE"_s, u"IBM"_s}));
    const QStringList ibmRow = [&] {
        QStringList out;
        for (int c = 0; c < 10; ++c)
            out << view->GetListCtrl().GetItemText(2, c);
        return out;
    }();
    QCOMPARE(ibmRow,
             (QStringList{u"IBM"_s, u"$ 99.75"_s, u"101.25"_s, u"+1.50"_s, u"$ 102.00"_s, u"$ 98.50"_s,
                          u"1,234,567"_s, u"$ 200.00"_s, u"$ 1.00"_s, u"11/10/1998 4:01:00 PM"_s}));
    QCOMPARE(view->GetListCtrl().GetItemText(0, 2), u"4.50"_s);
    QCOMPARE(view->GetListCtrl().GetItemText(0, 3), u"0.00"_s);
}

// Volumes past the 32-bit range keep every digit, on screen and in the file.
void TestStockWatchQuotes::bigVolumesKeepTheirDigits_data() {
    QTest::addColumn<QByteArray>("volume");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<double>("stored");
    QTest::newRow("largest 32-bit") << QByteArray("2147483647") << u"2,147,483,647"_s << 2147483647.0;
    QTest::newRow("2^31") << QByteArray("2147483648") << u"2,147,483,648"_s << 2147483648.0;
    QTest::newRow("three billion") << QByteArray("3000000000") << u"3,000,000,000"_s << 3e9;
    QTest::newRow("twelve digits") << QByteArray("987654321012") << u"987,654,321,012"_s << 987654321012.0;
}
void TestStockWatchQuotes::bigVolumesKeepTheirDigits() {
    QFETCH(QByteArray, volume);
    QFETCH(QString, shown);
    QFETCH(double, stored);
    m_fx->server->SetLine(u"SPY"_s, "\"SPY\",470.5,\"11/10/1998\",\"4:01PM\",+1,469,471,468," + volume);
    const QString path = m_fx->MakeWatch({{u"SPY"_s, 900, 1}});
    CStockWatchView* view = m_fx->Open(path);
    QVERIFY(view);
    QVERIFY(m_fx->RefreshAndWait(view));
    QCOMPARE(view->GetListCtrl().GetItemText(0, 6), shown);
    auto read = CWatchFixture::Read(path);
    QVERIFY(read);
    QCOMPARE(read->m_pUserObj->m_holdings.GetAt(0)->m_dVolume, stored);
}

void TestStockWatchQuotes::droppedRecordQuotedAtTheNextRefresh() {
    CStockWatchView* view = m_fx->Open(m_fx->MakeWatch({{u"IBM"_s, 200, 1}}));
    QVERIFY(view);
    QVERIFY(m_fx->RefreshAndWait(view));
    CTickerObj dropped;
    dropped.m_strTicker = u"CSCO"_s;
    dropped.m_dHighAlarm = 500;
    QCOMPARE(CWatchFixture::DropRecords(view, {&dropped}), Qt::MoveAction);
    CListCtrl& list = view->GetListCtrl();
    QCOMPARE(list.GetItemText(0, 0), u"CSCO"_s);
    QCOMPARE(list.GetItemText(0, 2), u"0.00"_s);

    QVERIFY(m_fx->RefreshAndWait(view));
    QCOMPARE(m_fx->server->Requests().last().tickers, (QStringList{u"IBM"_s, u"CSCO"_s}));
    const QByteArray expected = CTestQuoteServer::DefaultLine(u"CSCO"_s).split(',').at(1);
    QCOMPARE(list.GetItemText(0, 2), QString::fromLatin1(expected));
}

void TestStockWatchQuotes::failureShowsNothingAndRetries() {
    m_fx->SetAutoUpdate(true);
    m_fx->server->QueueAnswer(CTestQuoteServer::Answer::WithStatus(500));
    const QString path = m_fx->MakeWatch({{u"IBM"_s, 200, 1, 3}});
    const QByteArray before = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    CStockWatchView* view = m_fx->Open(path);
    QVERIFY(view);
    m_fx->app.main->messages.clear();
    QVERIFY(m_fx->RefreshAndWait(view));
    QVERIFY(m_fx->app.prompt.asked.isEmpty()); // unlike the portfolio, no message
    QCOMPARE(view->QuoteControl().Cycle().LastInterval(), 15000L);
    QCOMPARE(m_fx->app.main->Sent(WM_QUOTE_BUSY), (QList<qintptr>{1, 0}));
    QCOMPARE(view->GetListCtrl().GetItemText(0, 2), u"3.00"_s);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
    // The next one works: the regular interval again.
    QVERIFY(m_fx->RefreshAndWait(view));
    QCOMPARE(view->QuoteControl().Cycle().LastInterval(), 900000);
}

void TestStockWatchQuotes::armingWithAutoUpdate() {
    // Off: nothing armed at opening, nothing after a reply.
    CStockWatchView* off = m_fx->Open(m_fx->MakeWatch({{u"IBM"_s, 200, 1}}, u"Off.tvpw"_s));
    QVERIFY(off);
    QCOMPARE(off->QuoteControl().Cycle().LastInterval(), 0);
    QVERIFY(m_fx->RefreshAndWait(off));
    QCOMPARE(off->QuoteControl().Cycle().LastInterval(), 0);

    // On: one second after opening, then the stock watch interval of the settings.
    m_fx->SetAutoUpdate(true);
    m_fx->app.profile.WriteProfileInt(u"Settings\\Refresh Interval"_s, u"Stock Watch"_s, 60000);
    m_fx->app.profile.WriteProfileInt(u"Settings\\Refresh Interval"_s, u"Stock View"_s, 120000);
    m_fx->server->ClearRequests();
    CStockWatchView* on = m_fx->Open(m_fx->MakeWatch({{u"MSFT"_s, 200, 1}}, u"On.tvpw"_s));
    QVERIFY(on);
    QCOMPARE(on->QuoteControl().Cycle().LastInterval(), 1000L);
    QTRY_COMPARE_WITH_TIMEOUT(m_fx->server->RequestCount(), 1, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(on->QuoteControl().Cycle().LastInterval(), 60000, 30000);
    QCOMPARE(m_fx->server->Requests().first().tickers, QStringList{u"MSFT"_s});
    // Adding arms the next fetch a second later.
    CWatchFixture::WhenDialogShows([](QDialog* dlg) {
        CWatchFixture::Type(dlg, 1014, u"IBM"_s);
        CWatchFixture::Type(dlg, 1015, u"5"_s);
        CWatchFixture::Click(dlg, IDOK);
    });
    on->OnAddStock();
    QCOMPARE(on->QuoteControl().Cycle().LastInterval(), 1000L);
    QTRY_COMPARE_WITH_TIMEOUT(m_fx->server->RequestCount(), 2, 30000);
    QCOMPARE(m_fx->server->Requests().last().tickers, (QStringList{u"MSFT"_s, u"IBM"_s}));
}

void TestStockWatchQuotes::emptyListNeverAsks() {
    m_fx->SetAutoUpdate(true);
    m_fx->app.profile.WriteProfileInt(u"Settings\\Refresh Interval"_s, u"Stock Watch"_s, 60000);
    CStockWatchView* view = m_fx->Open(m_fx->MakeWatch({}));
    QVERIFY(view);
    QVERIFY(view->QuoteControl().Cycle().CanRefresh()); // always, unlike the portfolio
    QVERIFY(view->OnCommand(ID_REFRESH));
    QTRY_COMPARE_WITH_TIMEOUT(view->QuoteControl().Cycle().LastInterval(), 60000, 30000);
    QTest::qWait(50);
    QCOMPARE(m_fx->server->RequestCount(), 0);
}

void TestStockWatchQuotes::twoWindowsTwoControls() {
    m_fx->server->QueueAnswer(CTestQuoteServer::Answer::Late(300));
    CStockWatchView* one = m_fx->Open(m_fx->MakeWatch({{u"IBM"_s, 200, 1}}, u"One.tvpw"_s));
    CStockWatchView* two = m_fx->Open(m_fx->MakeWatch({{u"MSFT"_s, 200, 1}}, u"Two.tvpw"_s));
    QVERIFY(one && two);
    QVERIFY(one->OnCommand(ID_REFRESH));
    QTRY_VERIFY_WITH_TIMEOUT(one->QuoteControl().GetIsBusy(), 30000);
    QVERIFY(!two->QuoteControl().GetIsBusy());
    QVERIFY(two->QuoteControl().Cycle().CanRefresh());
    QTRY_VERIFY_WITH_TIMEOUT(!one->QuoteControl().GetIsBusy(), 30000);
}

QTEST_MAIN(TestStockWatchQuotes)
#include "test_stockwatchquotes.moc"
