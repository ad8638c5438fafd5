// The quote refresh of a portfolio window against the loopback test server: the
// arming of the control's timer, Refresh and Stop, the one-time failure message,
// and what a reply does to the holdings, the rows and the file.

#include "portfoliofixture.h"
#include "testquoteserver.h"
#include "viewquotecontrol.h"

#include "quotectlclient.h"

using namespace Qt::StringLiterals;

class TestPortfolioQuotes : public QObject {
    Q_OBJECT
    CPortfolioFixture f;
    std::unique_ptr<CTestQuoteServer> m_server;
    QString m_path;
    CTavinelView* m_view = nullptr;

    void OpenWith(const QList<CPortfolioFixture::Holding>& holdings) {
        m_path = f.MakePortfolio(u"Quotes"_s, 1000.0, holdings);
        m_view = f.Open(m_path);
        QVERIFY(m_view);
        QVERIFY(m_view->QuoteControl().HasControl());
        m_view->QuoteControl().Ctl().SetServer(m_server->BaseUrl());
    }
    CQuoteCycle& Cycle() { return m_view->Cycle(); }
    // The reply has been handled (the view is idle again and its posted work done).
    void WaitIdle(int requests) {
        QTRY_COMPARE_WITH_TIMEOUT(m_server->RequestCount(), requests, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!Cycle().IsBusy(), 30000);
        QCoreApplication::processEvents();
    }
    CTickerObj* Holding(int index) const { return m_view->GetUserObj()->m_holdings.GetAt(index); }

private slots:
    void init() {
        f.Init(true);
        m_server = std::make_unique<CTestQuoteServer>();
        QVERIFY(m_server->Listen());
    }
    void cleanup() {
        m_view = nullptr;
        f.Cleanup();
        m_server.reset();
    }

    void autoUpdateOffFetchesOnlyOnRefresh() {
        f.SetAutoUpdate(false);
        OpenWith({{u"IBM"_s, 10, 40}, {u"MSFT"_s, 5, 20}});
        QCOMPARE(Cycle().LastInterval(), 0L);
        QTest::qWait(1300);
        QCOMPARE(m_server->RequestCount(), 0);

        QVERIFY(f.Command(ID_REFRESH));
        QCOMPARE(Cycle().LastInterval(), 50L);
        WaitIdle(1);
        QCOMPARE(m_server->Requests()[0].tickers, (QStringList{u"IBM"_s, u"MSFT"_s}));
        QCOMPARE(Cycle().LastInterval(), 0L);
        QTest::qWait(300);
        QCOMPARE(m_server->RequestCount(), 1);

        QVERIFY(f.Command(ID_REFRESH));
        WaitIdle(2);
    }

    void autoUpdateOnFetchesAfterASecondThenAtTheInterval() {
        f.SetAutoUpdate(true, 60000); // the shortest interval the settings allow
        QElapsedTimer clock;
        clock.start();
        OpenWith({{u"IBM"_s, 10, 40}});
        QCOMPARE(Cycle().LastInterval(), 1000L);
        QTRY_COMPARE_WITH_TIMEOUT(m_server->RequestCount(), 1, 30000);
        QVERIFY2(clock.elapsed() >= 900, qPrintable(QString::number(clock.elapsed())));
        WaitIdle(1);
        QCOMPARE(Cycle().LastInterval(), 60000L);
        // The control's tick at the end of the interval fetches again.
        emit m_view->QuoteControl().Ctl().OnTimer();
        WaitIdle(2);
        QCOMPARE(Cycle().LastInterval(), 60000L);
    }

    void intervalOutsideTheSettingsRangeIsHeldToIt_data() {
        QTest::addColumn<int>("stored");
        QTest::addColumn<long>("armed");
        QTest::newRow("negative") << -5 << 60000L;
        QTest::newRow("none") << 0 << 60000L;
        QTest::newRow("under a minute") << 400 << 60000L;
        QTest::newRow("over 240 minutes") << 15000000 << 14400000L;
    }
    void intervalOutsideTheSettingsRangeIsHeldToIt() {
        QFETCH(int, stored);
        QFETCH(long, armed);
        f.SetAutoUpdate(true, stored);
        OpenWith({{u"IBM"_s, 10, 40}});
        emit m_view->QuoteControl().Ctl().OnTimer();
        WaitIdle(1);
        QCOMPARE(Cycle().LastInterval(), armed);
    }

    void replyFillsEveryHoldingOfATicker() {
        f.SetAutoUpdate(false);
        m_server->SetLine(u"IBM"_s,
                          "\"IBM\",43.85,\"11/10/1998\",\"4:01PM\",+0.50,43.25,44.00,43.00,1234567");
        m_server->SetMissing(u"GONE"_s);
        OpenWith({{u"IBM"_s, 10, 40}, {u"GONE"_s, 1, 1}, {u"IBM"_s, 20, 41}});
        QVERIFY(f.Command(ID_REFRESH));
        WaitIdle(1);
        for (int i : {0, 2}) {
            const CTickerObj* h = Holding(i);
            QCOMPARE(h->m_dLastTrade, 43.85);
            QCOMPARE(h->m_dChange, 0.5);
            QCOMPARE(h->m_dVolume, 1234567.0);
            QCOMPARE(h->m_dtLastTrade, COleDateTime(1998, 11, 10, 16, 1, 0));
        }
        QCOMPARE(Holding(1)->m_dLastTrade, 0.0);
        CListCtrl& list = m_view->GetListCtrl();
        for (int row = 0; row < list.GetItemCount(); ++row) {
            if (list.ItemText(row, 0) != u"IBM"_s)
                continue;
            QCOMPARE(list.ItemText(row, 4), u"43.85"_s);
            QCOMPARE(list.ItemText(row, 5), u"+0.50"_s);
            QCOMPARE(list.ItemText(row, 8), COleDateTime(1998, 11, 10, 16, 1, 0).Format());
        }
        auto disk = CPortfolioFixture::ReadBack(m_path);
        QCOMPARE(disk->m_holdings.GetAt(0)->m_dLastTrade, 43.85);
        QCOMPARE(disk->m_holdings.GetAt(2)->m_dLastTrade, 43.85);
    }

    void unparsableDateIsTheZeroDate() {
        f.SetAutoUpdate(false);
        m_server->SetLine(u"BAD"_s, "\"BAD\",1.25,\"N/A\",\"N/A\",-0.25,N/A,1,1,0");
        OpenWith({{u"BAD"_s, 1, 1}});
        Holding(0)->m_dtLastTrade = COleDateTime(2001, 1, 1, 0, 0, 0);
        QVERIFY(f.Command(ID_REFRESH));
        WaitIdle(1);
        const CTickerObj* h = Holding(0);
        QCOMPARE(h->m_dtLastTrade.GetStatus(), COleDateTime::valid);
        QCOMPARE(h->m_dtLastTrade.m_dt, 0.0);
        QCOMPARE(h->m_dOpen, 0.0);
        QCOMPARE(m_view->GetListCtrl().ItemText(0, 8), COleDateTime(0.0).Format());
        QCOMPARE(m_view->GetListCtrl().ItemText(0, 5), u"-0.25"_s);
    }

    // A reply line without a usable price is no quote: the holding keeps its stored prices and
    // date, in the window and in the file. The other holding is priced.
    void lineWithoutAPriceKeepsTheFile_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("N/A") << QByteArray("\"X\",N/A,\"N/A\",\"N/A\",N/A,N/A,N/A,N/A,N/A");
        QTest::newRow("empty price") << QByteArray("\"X\",,\"1/2/2020\",\"9:30AM\",0,1,1,1,100");
        QTest::newRow("overflow") << QByteArray("\"X\",1e400,\"1/2/2020\",\"9:30AM\",0,1,1,1,100");
        QTest::newRow("nan") << QByteArray("\"X\",nan,\"1/2/2020\",\"9:30AM\",0,1,1,1,100");
        QTest::newRow("beyond 1e12") << QByteArray("\"X\",2e12,\"1/2/2020\",\"9:30AM\",0,1,1,1,100");
        QTest::newRow("two fields") << QByteArray("\"X\",43.85");
        QTest::newRow("change not finite") << QByteArray("\"X\",12,\"1/2/2020\",\"9:30AM\",1e999,1,1,1,100");
    }
    void lineWithoutAPriceKeepsTheFile() {
        QFETCH(QByteArray, line);
        f.SetAutoUpdate(false);
        m_server->SetLine(u"X"_s, line);
        m_server->SetLine(u"IBM"_s,
                          "\"IBM\",43.85,\"11/10/1998\",\"4:01PM\",+0.50,43.25,44.00,43.00,1234567");
        OpenWith({{u"X"_s, 10, 40}, {u"IBM"_s, 5, 40}});
        Holding(0)->m_dLastTrade = 41.5;
        Holding(0)->m_dChange = -0.75;
        Holding(0)->m_dVolume = 5000;
        Holding(0)->m_dtLastTrade = COleDateTime(2026, 12, 17, 16, 0, 0);
        QVERIFY(f.Command(ID_REFRESH));
        WaitIdle(1);
        QCOMPARE(Holding(1)->m_dLastTrade, 43.85);
        auto disk = CPortfolioFixture::ReadBack(m_path);
        QVERIFY(disk);
        QCOMPARE(disk->m_holdings.GetAt(1)->m_dLastTrade, 43.85);
        for (const CTickerObj* h : {Holding(0), disk->m_holdings.GetAt(0)}) {
            QCOMPARE(h->m_dLastTrade, 41.5);
            QCOMPARE(h->m_dChange, -0.75);
            QCOMPARE(h->m_dVolume, 5000.0);
            QCOMPARE(h->m_dOpen, 0.0);
            QCOMPARE(h->m_dtLastTrade, COleDateTime(2026, 12, 17, 16, 0, 0));
        }
        QCOMPARE(m_view->GetListCtrl().ItemText(1, 4), u"41.50"_s);
    }

    void everyGoodRefreshRewritesTheFile() {
        f.SetAutoUpdate(false);
        m_server->SetLine(u"IBM"_s, "\"IBM\",10.00,\"1/2/2020\",\"9:30AM\",0,0,0,0,0");
        OpenWith({{u"IBM"_s, 10, 40}});
        QVERIFY(f.Command(ID_REFRESH));
        WaitIdle(1);
        QCOMPARE(CPortfolioFixture::ReadBack(m_path)->m_holdings.GetHead()->m_dLastTrade, 10.0);
        m_server->SetLine(u"IBM"_s, "\"IBM\",11.00,\"1/2/2020\",\"9:31AM\",0,0,0,0,0");
        QVERIFY(f.Command(ID_REFRESH));
        WaitIdle(2);
        QCOMPARE(CPortfolioFixture::ReadBack(m_path)->m_holdings.GetHead()->m_dLastTrade, 11.0);
        // The main window heard of both downloads, and got the new summary while active.
        QCOMPARE(f.main->Values(WM_QUOTE_BUSY).mid(1), (QList<qintptr>{1, 0, 1, 0}));
        QVERIFY(f.main->Values(WM_PORTFOLIO_SUMMARY).size() >= 3);
    }

    void failureIsShownOnceAndRetriedEvery15Seconds() {
        f.SetAutoUpdate(true, 400);
        m_server->SetDefaultAnswer(CTestQuoteServer::Answer::WithStatus(500));
        OpenWith({{u"IBM"_s, 10, 40}});
        QTRY_COMPARE_WITH_TIMEOUT(f.prompt->asked.size(), 1, 30000);
        const CScriptedPrompt::Asked& box = f.prompt->asked[0];
        QCOMPARE(box.text, u"A connection with the stock quote server could not be established"_s);
        QCOMPARE(box.caption, u"Kestrune Stock - Asynchronous Download Failed."_s);
        QCOMPARE(box.type, MB_OK | MB_ICONSTOP);
        QCOMPARE(Cycle().LastInterval(), 15000L);

        // The retry 15 seconds later, without the wait: the control's timer ticks.
        emit m_view->QuoteControl().Ctl().OnTimer();
        WaitIdle(2);
        QCOMPARE(Cycle().LastInterval(), 15000L);
        QCOMPARE(f.prompt->asked.size(), 1);

        // Refresh shows the next failure again.
        QVERIFY(f.Command(ID_REFRESH));
        WaitIdle(3);
        QTRY_COMPARE_WITH_TIMEOUT(f.prompt->asked.size(), 2, 30000);
    }

    void refreshAndStopEnabling() {
        f.SetAutoUpdate(false);
        m_server->SetDefaultAnswer(CTestQuoteServer::Answer::Late(800));
        OpenWith({{u"IBM"_s, 10, 40}});
        QVERIFY(f.Enabled(ID_REFRESH));
        QVERIFY(!f.Enabled(ID_STOP));
        QVERIFY(f.Command(ID_REFRESH));
        QTRY_VERIFY_WITH_TIMEOUT(Cycle().IsBusy(), 30000);
        QVERIFY(!f.Enabled(ID_REFRESH));
        QVERIFY(f.Enabled(ID_STOP));
        QVERIFY(f.Command(ID_STOP));
        QTRY_VERIFY_WITH_TIMEOUT(!Cycle().IsBusy(), 30000);
        QVERIFY(f.Enabled(ID_REFRESH));
        QVERIFY(!f.Enabled(ID_STOP));
        // A stopped download ends as a failed one.
        QTRY_COMPARE_WITH_TIMEOUT(f.prompt->asked.size(), 1, 30000);
    }

    void emptyPortfolioCannotRefresh() {
        f.SetAutoUpdate(true, 120000);
        OpenWith({});
        QVERIFY(!f.Enabled(ID_REFRESH));
        QCOMPARE(m_view->GetTickerList(), QString());
        // The timer keeps its rhythm without asking for anything.
        emit m_view->QuoteControl().Ctl().OnTimer();
        QCOMPARE(Cycle().LastInterval(), 120000L);
        QCOMPARE(m_server->RequestCount(), 0);
    }

    void activationTellsTheBusyState() {
        f.SetAutoUpdate(false);
        m_server->SetDefaultAnswer(CTestQuoteServer::Answer::Late(600));
        OpenWith({{u"IBM"_s, 10, 40}});
        CTavinelView* first = m_view;
        const QString other = f.MakePortfolio(u"Other"_s, 1.0);
        CTavinelView* second = f.Open(other);
        QVERIFY(second && second->IsActive() && !first->IsActive());
        first->Cycle().Refresh();
        QTRY_VERIFY_WITH_TIMEOUT(first->Cycle().IsBusy(), 30000);
        f.main->notes.clear();
        f.main->MDIActivate(first->GetParentFrame());
        QVERIFY(first->IsActive());
        QCOMPARE(f.main->Values(WM_QUOTE_BUSY), QList<qintptr>{1});
        QCOMPARE(f.main->Values(WM_PORTFOLIO_SUMMARY),
                 QList<qintptr>{reinterpret_cast<qintptr>(first->GetUserObj())});
        f.main->notes.clear();
        f.main->MDIActivate(second->GetParentFrame());
        QCOMPARE(f.main->Values(WM_QUOTE_BUSY), QList<qintptr>{0});
        QTRY_VERIFY_WITH_TIMEOUT(!first->Cycle().IsBusy(), 30000);
    }
};

QTEST_MAIN(TestPortfolioQuotes)
#include "test_portfolioquotes.moc"
