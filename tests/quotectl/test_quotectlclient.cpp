// CQuoteCtl, the main program's wrapper, hosted in a small window: the whole refresh
// cycle by DISPIDs, failures raised as exceptions, the behaviour without a control,
// and two controls side by side.

#include "quotectlclient.h"
#include "testquoteserver.h"
#include "ticora_i.h"
#include "ticorafixture.h"

#include <QApplication>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <memory>

namespace {

// A view as the portfolio and watch windows are: it owns its control and reacts to
// its events in the way of their shared refresh cycle.
class CHostView : public QWidget {
public:
    CHostView(const QString& server, const QStringList& tickers, int id) : m_tickers(tickers) {
        m_bCreated = m_quotes.CreateControl(this, id, &m_hrCreate);
        if (m_bCreated)
            m_quotes.SetServer(server);
        connect(&m_quotes, &CQuoteCtl::OnTimer, this, [this] { OnTimer(); });
        connect(&m_quotes, &CQuoteCtl::OnQuote, this, [this](long code) { OnQuote(code); });
    }

    void OnTimer() {
        m_quotes.SetInterval(0);
        ++m_nTicks;
        try {
            m_quotes.GetQuote(m_tickers.join(QLatin1Char(',')));
        } catch (const CDispatchException& e) {
            m_errors.append(e.m_scError);
        }
        m_started.append(m_quotes.GetErrorCode());
    }
    void OnQuote(long code) {
        m_codes.append(code);
        if (code == 0) {
            for (const QString& t : m_tickers) {
                if (!m_quotes.SetItem(t)) {
                    m_prices.remove(t);
                    continue;
                }
                m_prices[t] = {m_quotes.GetLastTrade(), m_quotes.GetDate(),  m_quotes.GetTime(),
                               m_quotes.GetChange(),    m_quotes.GetOpen(),  m_quotes.GetHigh(),
                               m_quotes.GetLow(),       m_quotes.GetVolume()};
            }
        }
        if (m_codes.size() < m_nCycles)
            m_quotes.SetInterval(30);
    }

    CQuoteCtl m_quotes;
    QStringList m_tickers;
    bool m_bCreated = false;
    HRESULT m_hrCreate = S_OK;
    int m_nCycles = 1;
    int m_nTicks = 0;
    QList<long> m_codes;
    QList<long> m_started;
    QList<HRESULT> m_errors;
    QHash<QString, QStringList> m_prices;
};

QStringList Tickers(int n, const QString& prefix) {
    QStringList list;
    for (int i = 0; i < n; ++i)
        list.append(prefix + QString::number(i));
    return list;
}

} // namespace

class TestQuoteCtlClient : public QObject {
    Q_OBJECT

    CTicoraFixture m_fx;
    std::unique_ptr<CTestQuoteServer> m_server;

private slots:
    void initTestCase() { QVERIFY(m_fx.Init()); }
    void init() {
        m_server = std::make_unique<CTestQuoteServer>();
        QVERIFY(m_server->Listen());
    }
    void cleanup() { m_server.reset(); }

    void refreshCycle() {
        const QStringList tickers = Tickers(70, u"P"_qs) << u"MISSING"_qs;
        m_server->SetMissing(u"MISSING"_qs);
        CHostView view(m_server->BaseUrl(), tickers, 1011);
        QVERIFY(view.m_bCreated);
        QVERIFY(view.m_quotes.HasControl());
        QCOMPARE(view.m_quotes.GetDlgCtrlID(), 1011);
        QCOMPARE(view.m_quotes.parent(), &view);
        view.m_nCycles = 2;
        view.m_quotes.SetInterval(50);
        QTRY_COMPARE_WITH_TIMEOUT(view.m_codes.size(), 2, 30000);
        QCOMPARE(view.m_codes, (QList<long>{0, 0}));
        QCOMPARE(view.m_started, (QList<long>{0, 0}));
        QCOMPARE(view.m_nTicks, 2);
        QVERIFY(view.m_errors.isEmpty());
        // Two batches a cycle.
        QCOMPARE(m_server->RequestCount(), 4);
        QCOMPARE(view.m_prices.size(), 70);
        QVERIFY(!view.m_prices.contains(u"MISSING"_qs));
        const QList<QByteArray> parts = CTestQuoteServer::DefaultLine(u"P69"_qs).split(',');
        const QStringList p69 = view.m_prices.value(u"P69"_qs);
        QCOMPARE(p69.value(0), QString::fromLatin1(parts[1]));
        QCOMPARE(p69.value(1), u"11/10/1998"_qs);
        QCOMPARE(p69.value(7).remove(QLatin1Char(',')), QString::fromLatin1(parts[8]));
        QCOMPARE(view.m_quotes.GetIsBusy(), 0);
        // One tick per arming: nothing more arrives.
        QTest::qWait(150);
        QCOMPARE(view.m_nTicks, 2);
    }

    void failuresAreRaised() {
        CHostView view(m_server->BaseUrl(), {u"IBM"_qs}, 1011);
        QVERIFY(view.m_bCreated);
        m_server->QueueAnswer(CTestQuoteServer::Answer::Late(150));
        view.m_quotes.GetQuote(u"IBM"_qs);
        QCOMPARE(view.m_quotes.GetIsBusy(), -1);
        auto expectFail = [](const std::function<void()>& call) {
            try {
                call();
            } catch (const CDispatchException& e) {
                return e.m_scError == E_FAIL;
            }
            return false;
        };
        QVERIFY(expectFail([&] { view.m_quotes.GetQuote(u"MSFT"_qs); }));
        QVERIFY(expectFail([&] { view.m_quotes.SetItem(u"IBM"_qs); }));
        QVERIFY(expectFail([&] { view.m_quotes.GetVolume(); }));
        QTRY_COMPARE_WITH_TIMEOUT(view.m_codes.size(), 1, 30000);
        // Results that are not failures return normally.
        view.m_quotes.GetQuote(QString());
        QCOMPARE(view.m_quotes.GetIsBusy(), 0);
        QCOMPARE(view.m_quotes.SetItem(u"NOPE"_qs), 0);
        QCOMPARE(view.m_quotes.GetLastTrade(), QString());
        QCOMPARE(view.m_quotes.SetItem(u"IBM"_qs), -1);
        QCOMPARE(view.m_quotes.GetTextProperty(DISPID_QUOTE_TICKER), u"IBM"_qs);
    }

    void abortEndsWithOnQuote() {
        CHostView view(m_server->BaseUrl(), {u"IBM"_qs}, 1021);
        m_server->QueueAnswer(CTestQuoteServer::Answer::Silent());
        QSignalSpy requests(m_server.get(), &CTestQuoteServer::RequestReceived);
        view.m_quotes.GetQuote(u"IBM"_qs);
        QVERIFY(requests.wait(30000));
        view.m_quotes.AbortAsyncDownload();
        QTRY_COMPARE_WITH_TIMEOUT(view.m_codes.size(), 1, 30000);
        QVERIFY(view.m_codes[0] != 0);
        QCOMPARE(view.m_quotes.GetIsBusy(), 0);
    }

    // The server of the program's settings when the host sets none; a base that is
    // no http address makes the first start fail, which GetQuote raises.
    void serverFromTheSettings() {
        QSettings settings(u"Kestrune Development"_qs, u"Vavud Azidazo"_qs);
        settings.setValue(u"Tavinel/Settings/Quote Server/URL"_qs, m_server->BaseUrl());
        settings.sync();
        {
            CHostView view(QString(), {u"IBM"_qs}, 1011);
            view.m_quotes.SetServer(QString());
            view.m_quotes.GetQuote(u"IBM"_qs);
            QTRY_COMPARE_WITH_TIMEOUT(view.m_codes, QList<long>{0}, 30000);
            QCOMPARE(m_server->RequestCount(), 1);
        }
        settings.setValue(u"Tavinel/Settings/Quote Server/URL"_qs, u"gopher://127.0.0.1"_qs);
        settings.sync();
        CHostView view(QString(), {u"IBM"_qs}, 1011);
        view.m_quotes.SetServer(QString());
        view.m_quotes.SetInterval(20);
        QTRY_COMPARE_WITH_TIMEOUT(view.m_nTicks, 1, 30000);
        QCOMPARE(view.m_errors, QList<HRESULT>{INET_E_INVALID_URL});
        QCOMPARE(view.m_started, QList<long>{INET_E_INVALID_URL});
        QCOMPARE(view.m_quotes.GetIsBusy(), 0);
        QTest::qWait(50);
        QVERIFY(view.m_codes.isEmpty());
        settings.remove(u"Tavinel"_qs);
    }

    void badServerAddressIsRefused() {
        CHostView view(m_server->BaseUrl(), {u"IBM"_qs}, 1011);
        try {
            view.m_quotes.SetServer(u"file:///etc/passwd"_qs);
            QFAIL("a file address was taken as a quote server");
        } catch (const CDispatchException& e) {
            QCOMPARE(e.m_scError, E_INVALIDARG);
        }
        view.m_quotes.GetQuote(u"IBM"_qs);
        QTRY_COMPARE_WITH_TIMEOUT(view.m_codes, QList<long>{0}, 30000);
    }

    void twoControlsAreIndependent() {
        CHostView portfolio(m_server->BaseUrl(), Tickers(10, u"A"_qs), 1011);
        CHostView watch(m_server->BaseUrl(), Tickers(10, u"B"_qs), 1021);
        QVERIFY(portfolio.m_bCreated && watch.m_bCreated);
        m_server->QueueAnswer(CTestQuoteServer::Answer::Late(200));
        portfolio.m_quotes.GetQuote(portfolio.m_tickers.join(QLatin1Char(',')));
        QCOMPARE(portfolio.m_quotes.GetIsBusy(), -1);
        QCOMPARE(watch.m_quotes.GetIsBusy(), 0);
        watch.m_quotes.GetQuote(watch.m_tickers.join(QLatin1Char(',')));
        QTRY_COMPARE_WITH_TIMEOUT(watch.m_codes, QList<long>{0}, 30000);
        QCOMPARE(watch.m_prices.size(), 10);
        QTRY_COMPARE_WITH_TIMEOUT(portfolio.m_codes, QList<long>{0}, 30000);
        QCOMPARE(portfolio.m_prices.size(), 10);
        QVERIFY(portfolio.m_prices.keys() != watch.m_prices.keys());
    }

    void viewClosedDuringDownload() {
        m_server->QueueAnswer(CTestQuoteServer::Answer::Late(100));
        QSignalSpy requests(m_server.get(), &CTestQuoteServer::RequestReceived);
        int events = 0;
        {
            auto* view = new CHostView(m_server->BaseUrl(), {u"IBM"_qs}, 1011);
            connect(&view->m_quotes, &CQuoteCtl::OnQuote, this, [&](long) { ++events; });
            view->m_quotes.GetQuote(u"IBM"_qs);
            QVERIFY(requests.wait(30000));
            delete view;
        }
        QTest::qWait(250);
        QCOMPARE(events, 0);
        QCOMPARE(m_fx.CanUnloadNow(), S_OK);
    }

    // A handler may let the control go from inside the event.
    void controlLetGoInsideItsEvents() {
        auto* ticking = new CQuoteCtl;
        QVERIFY(ticking->CreateControl(nullptr, 1));
        connect(ticking, &CQuoteCtl::OnTimer, this, [ticking] { delete ticking; });
        QPointer<CQuoteCtl> watchTicking(ticking);
        ticking->SetInterval(10);
        QTRY_VERIFY_WITH_TIMEOUT(!watchTicking, 30000);

        auto* quoting = new CQuoteCtl;
        QVERIFY(quoting->CreateControl(nullptr, 2));
        quoting->SetServer(m_server->BaseUrl());
        connect(quoting, &CQuoteCtl::OnQuote, this, [quoting](long) { delete quoting; });
        QPointer<CQuoteCtl> watchQuoting(quoting);
        quoting->GetQuote(Tickers(60, u"Z"_qs).join(QLatin1Char(',')));
        QTRY_VERIFY_WITH_TIMEOUT(!watchQuoting, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(m_fx.CanUnloadNow(), S_OK, 30000);
    }

    void withoutAControl() {
        QCOMPARE(m_fx.Unregister(), S_OK);
        CHostView view(m_server->BaseUrl(), {u"IBM"_qs}, 1011);
        QCOMPARE(m_fx.Register(), S_OK);
        QVERIFY(!view.m_bCreated);
        QCOMPARE(view.m_hrCreate, REGDB_E_CLASSNOTREG);
        QVERIFY(!view.m_quotes.HasControl());
        view.m_quotes.GetQuote(u"IBM"_qs);
        view.m_quotes.SetInterval(10);
        view.m_quotes.AbortAsyncDownload();
        QCOMPARE(view.m_quotes.GetErrorCode(), long(E_FAIL));
        QCOMPARE(view.m_quotes.GetIsBusy(), 0);
        QCOMPARE(view.m_quotes.SetItem(u"IBM"_qs), 0);
        QCOMPARE(view.m_quotes.GetVolume(), QString());
        QTest::qWait(50);
        QCOMPARE(view.m_nTicks, 0);
        QCOMPARE(m_server->RequestCount(), 0);
    }
};

// The settings live in a folder of the test's own.
int main(int argc, char** argv) {
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QApplication app(argc, argv);
    TestQuoteCtlClient test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_quotectlclient.moc"
