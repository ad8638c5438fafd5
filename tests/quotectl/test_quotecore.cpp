// The request, download, item access and timer logic of the quote control, driven
// without its component shell against the test quote server.

#include "quotecore.h"
#include "testquoteserver.h"

#include <QElapsedTimer>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

namespace {

class CFakeHost : public IQuoteCoreHost {
public:
    bool m_bUserMode = true;
    bool m_bInPlace = true;
    QList<LONG> m_quotes;
    int m_nTimers = 0;
    std::function<void(LONG)> m_onQuote;
    std::function<void()> m_onTimer;

    bool AmbientUserMode() override { return m_bUserMode; }
    bool IsInPlaceActive() override { return m_bInPlace; }
    void FireOnQuote(LONG code) override {
        m_quotes.append(code);
        if (m_onQuote)
            m_onQuote(code);
    }
    void FireOnTimer() override {
        ++m_nTimers;
        if (m_onTimer)
            m_onTimer();
    }
    IUnknown* ControllingUnknown() override { return nullptr; }
};

QStringList Tickers(int n, const QString& prefix = u"T"_qs) {
    QStringList list;
    for (int i = 0; i < n; ++i)
        list.append(prefix + QString::number(i));
    return list;
}

} // namespace

class TestQuoteCore : public QObject {
    Q_OBJECT

    std::unique_ptr<CTestQuoteServer> m_server;
    std::unique_ptr<CFakeHost> m_host;
    std::unique_ptr<QObject> m_parent;
    std::unique_ptr<CQuoteCore> m_core;

    void WaitForQuote(int count = 1) { QTRY_COMPARE_WITH_TIMEOUT(m_host->m_quotes.size(), count, 30000); }
    QString Field(QuoteField f) {
        QString out = u"unset"_qs;
        m_core->GetField(f, &out);
        return out;
    }

    QTemporaryDir m_config;

private slots:
    void initTestCase() {
        // The program's settings store, in a folder of the test's own.
        QVERIFY(m_config.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    }
    void init() {
        m_server = std::make_unique<CTestQuoteServer>();
        QVERIFY(m_server->Listen());
        m_host = std::make_unique<CFakeHost>();
        m_parent = std::make_unique<QObject>();
        m_core = std::make_unique<CQuoteCore>(m_host.get());
        m_core->SetServerBase(m_server->BaseUrl());
        m_core->OnInPlaceActivated(m_parent.get());
    }
    void cleanup() {
        m_core.reset();
        m_parent.reset();
        m_host.reset();
        m_server.reset();
    }

    void batchesMakeRequests_data() {
        QTest::addColumn<int>("tickers");
        QTest::addColumn<QList<int>>("sizes");
        QTest::newRow("1") << 1 << QList<int>{1};
        QTest::newRow("50") << 50 << QList<int>{50};
        QTest::newRow("51") << 51 << QList<int>{50, 1};
        QTest::newRow("100") << 100 << QList<int>{50, 50};
        QTest::newRow("150") << 150 << QList<int>{50, 50, 50};
    }
    void batchesMakeRequests() {
        QFETCH(int, tickers);
        QFETCH(QList<int>, sizes);
        const QStringList list = Tickers(tickers);
        // IsBusy holds -1 at every moment a batch is asked for, and 0 inside OnQuote.
        QList<LONG> busyAtRequest;
        connect(m_server.get(), &CTestQuoteServer::RequestReceived, this,
                [&](int) { busyAtRequest.append(m_core->IsBusy()); });
        LONG busyInHandler = 1;
        m_host->m_onQuote = [&](LONG) { busyInHandler = m_core->IsBusy(); };

        QCOMPARE(m_core->GetQuote(list.join(QLatin1Char(','))), S_OK);
        QCOMPARE(m_core->IsBusy(), -1);
        QCOMPARE(m_core->ErrorCode(), S_OK);
        WaitForQuote();
        QCOMPARE(m_host->m_quotes, QList<LONG>{0});
        QCOMPARE(busyInHandler, 0);
        QCOMPARE(busyAtRequest, QList<LONG>(sizes.size(), -1));

        const auto requests = m_server->Requests();
        QList<int> seen;
        QStringList asked;
        for (const auto& r : requests) {
            seen.append(int(r.tickers.size()));
            asked += r.tickers;
            QVERIFY(r.target.startsWith("/download/quotes.csv?SYMBOLS="));
            QVERIFY(r.target.endsWith("&format=sl&ext=.csv"));
        }
        QCOMPARE(seen, sizes);
        QCOMPARE(asked, list);
        QCOMPARE(m_core->Items().Count(), tickers);
        for (int i = 0; i < tickers; ++i)
            QCOMPARE(m_core->Items().Field(i, QuoteField::Ticker), list[i]);
        QTest::qWait(50);
        QCOMPARE(m_host->m_quotes.size(), 1);
    }

    void sixThousandTickersAndMore() {
        m_core->GetQuote(Tickers(6001).join(QLatin1Char(',')));
        WaitForQuote();
        QCOMPARE(m_host->m_quotes, QList<LONG>{0});
        QCOMPARE(m_server->RequestCount(), 121);
        QCOMPARE(m_core->Items().Count(), 6001);
    }

    void requestIsFresh() {
        m_core->GetQuote(u"IBM"_qs);
        WaitForQuote();
        const auto request = m_server->Requests().value(0);
        QCOMPARE(request.method, QByteArray("GET"));
        bool noCache = false;
        for (const auto& [name, value] : request.headers)
            if (name.compare("Cache-Control", Qt::CaseInsensitive) == 0 && value == "no-cache")
                noCache = true;
        QVERIFY(noCache);
    }

    // Whatever a ticker holds, the request keeps its shape.
    void tickerTextCannotChangeTheRequest() {
        m_core->GetQuote(u"A&B,C D,E#F,G/H,SYMBOLS=X"_qs);
        WaitForQuote();
        const auto request = m_server->Requests().value(0);
        QCOMPARE(request.symbols, QByteArray("A%26B,C%20D,E%23F,G%2FH,SYMBOLS%3DX"));
        QCOMPARE(request.tickers, (QStringList{u"A&B"_qs, u"C D"_qs, u"E#F"_qs, u"G/H"_qs, u"SYMBOLS=X"_qs}));
        QCOMPARE(request.target.count("SYMBOLS="), 1);
        QCOMPARE(m_core->Items().Count(), 5);
    }

    void replyInPiecesIsParsedOnce() {
        // The pieces cut lines in the middle: parsed piece by piece they would break.
        m_server->QueueAnswer(CTestQuoteServer::Answer::InPieces(7, 20));
        const QStringList list = Tickers(20, u"LONGTICKER"_qs);
        m_core->GetQuote(list.join(QLatin1Char(',')));
        WaitForQuote();
        QCOMPARE(m_host->m_quotes, QList<LONG>{0});
        QCOMPARE(m_core->Items().Count(), 20);
        LONG found = 0;
        for (const QString& t : list) {
            QCOMPARE(m_core->SetItem(t, &found), S_OK);
            QCOMPARE(found, -1);
            const QList<QByteArray> parts = CTestQuoteServer::DefaultLine(t).split(',');
            QCOMPARE(Field(QuoteField::LastTrade), QString::fromLatin1(parts[1]));
            QCOMPARE(Field(QuoteField::Volume).remove(QLatin1Char(',')), QString::fromLatin1(parts[8]));
        }
    }

    void failureInTheSecondOfThreeBatches() {
        m_server->QueueAnswer(CTestQuoteServer::Answer());
        m_server->QueueAnswer(CTestQuoteServer::Answer::WithStatus(500));
        const QStringList list = Tickers(150);
        m_core->GetQuote(list.join(QLatin1Char(',')));
        WaitForQuote();
        QCOMPARE(m_host->m_quotes, QList<LONG>{INET_E_DOWNLOAD_FAILURE});
        QCOMPARE(m_core->IsBusy(), 0);
        QCOMPARE(m_core->ErrorCode(), S_OK);
        QTest::qWait(100);
        QCOMPARE(m_server->RequestCount(), 2);
        QCOMPARE(m_host->m_quotes.size(), 1);
        LONG found = 0;
        QCOMPARE(m_core->SetItem(list[0], &found), S_OK);
        QCOMPARE(found, -1);
        QCOMPARE(m_core->SetItem(list[49], &found), S_OK);
        QCOMPARE(found, -1);
        QCOMPARE(m_core->SetItem(list[50], &found), S_OK);
        QCOMPARE(found, 0);
        QCOMPARE(m_core->Items().Count(), 50);
    }

    void failedDownloads_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("bodySize");
        QTest::addColumn<HRESULT>("code");
        using M = CTestQuoteServer::Mode;
        QTest::newRow("not found") << int(M::Status) << 404 << qint64(-1) << INET_E_RESOURCE_NOT_FOUND;
        QTest::newRow("server error") << int(M::Status) << 500 << qint64(-1) << INET_E_DOWNLOAD_FAILURE;
        QTest::newRow("too many requests") << int(M::Status) << 429 << qint64(-1) << INET_E_DOWNLOAD_FAILURE;
        QTest::newRow("no answer: timeout") << int(M::Silent) << 0 << qint64(-1) << INET_E_CONNECTION_TIMEOUT;
        QTest::newRow("too late: timeout") << int(M::Late) << 0 << qint64(-1) << INET_E_CONNECTION_TIMEOUT;
        QTest::newRow("closed") << int(M::Close) << 0 << qint64(-1) << INET_E_DOWNLOAD_FAILURE;
        QTest::newRow("over 1 MiB") << int(M::Normal) << 200 << qint64((1 << 20) + 1)
                                    << INET_E_DOWNLOAD_FAILURE;
    }
    void failedDownloads() {
        QFETCH(int, mode);
        QFETCH(int, status);
        QFETCH(qint64, bodySize);
        QFETCH(HRESULT, code);
        CTestQuoteServer::Answer answer;
        answer.mode = CTestQuoteServer::Mode(mode);
        answer.status = status;
        answer.delayMs = 2000;
        if (bodySize >= 0) {
            answer.body = QByteArray(bodySize, 'x');
            answer.hasBody = true;
        }
        // Every request, since the network layer asks again once on a closed connection.
        m_server->SetDefaultAnswer(answer);
        m_core->SetTimeout(300);
        QCOMPARE(m_core->GetQuote(u"IBM,MSFT"_qs), S_OK);
        WaitForQuote();
        QCOMPARE(m_host->m_quotes, QList<LONG>{code});
        QCOMPARE(m_core->IsBusy(), 0);
        QCOMPARE(m_core->ErrorCode(), S_OK);
        // The control is ready for the next request.
        m_server->SetDefaultAnswer(CTestQuoteServer::Answer());
        QCOMPARE(m_core->GetQuote(u"IBM"_qs), S_OK);
        WaitForQuote(2);
        QCOMPARE(m_host->m_quotes.last(), 0);
    }

    // A redirect to another server is not followed: the download fails and the prices of
    // that server are never read. One on the same server is harmless and followed.
    void redirects_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("elsewhere");
        QTest::addColumn<HRESULT>("code");
        QTest::newRow("302 to another port") << 302 << true << INET_E_DOWNLOAD_FAILURE;
        QTest::newRow("301 to another port") << 301 << true << INET_E_DOWNLOAD_FAILURE;
        QTest::newRow("307 to another port") << 307 << true << INET_E_DOWNLOAD_FAILURE;
        QTest::newRow("302 on the same server") << 302 << false << S_OK;
    }
    void redirects() {
        QFETCH(int, status);
        QFETCH(bool, elsewhere);
        QFETCH(HRESULT, code);
        const QByteArray path = "/download/quotes.csv?SYMBOLS=IBM&format=sl&ext=.csv";
        CTestQuoteServer other;
        QVERIFY(other.Listen());
        other.SetLine(u"IBM"_qs, "\"IBM\",666.00,\"11/10/1998\",\"4:01PM\",0,0,0,0,0");
        m_server->SetLine(u"IBM"_qs, "\"IBM\",43.85,\"11/10/1998\",\"4:01PM\",0,0,0,0,0");
        m_server->QueueAnswer(CTestQuoteServer::Answer::Redirected(
            status, elsewhere ? other.BaseUrl().toLatin1() + path : path));
        QCOMPARE(m_core->GetQuote(u"IBM"_qs), S_OK);
        WaitForQuote();
        QCOMPARE(m_host->m_quotes, QList<LONG>{code});
        QCOMPARE(other.RequestCount(), 0);
        LONG found = 0;
        QCOMPARE(m_core->SetItem(u"IBM"_qs, &found), S_OK);
        QCOMPARE(found, code == S_OK ? -1 : 0);
        if (found)
            QCOMPARE(Field(QuoteField::LastTrade), u"43.85"_qs);
    }

    void replyOfExactlyOneMiB() {
        QByteArray body;
        const QByteArray line = "\"IBM\",1,2,3,4,5,6,7,8\r\n";
        while (body.size() + line.size() <= (1 << 20))
            body += line;
        body += QByteArray((1 << 20) - body.size(), '\n');
        QCOMPARE(body.size(), 1 << 20);
        m_server->QueueAnswer(CTestQuoteServer::Answer::WithBody(body));
        m_core->GetQuote(u"IBM"_qs);
        WaitForQuote();
        QCOMPARE(m_host->m_quotes, QList<LONG>{0});
        QVERIFY(m_core->Items().Count() > 40000);
    }

    void unreachableServer() {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        m_core->SetServerBase(QStringLiteral("http://127.0.0.1:%1").arg(port));
        QCOMPARE(m_core->GetQuote(u"IBM"_qs), S_OK);
        WaitForQuote();
        QCOMPARE(m_host->m_quotes, QList<LONG>{INET_E_CANNOT_CONNECT});
    }

    // An error page with status 200 is not refused: its lines become items.
    void garbageReply() {
        m_server->QueueAnswer(CTestQuoteServer::Answer::Garbage());
        m_core->GetQuote(u"IBM"_qs);
        WaitForQuote();
        QCOMPARE(m_host->m_quotes, QList<LONG>{0});
        // Four complete lines; the last line of the page has no line feed.
        QCOMPARE(m_core->Items().Count(), 4);
        LONG found = 0;
        QCOMPARE(m_core->SetItem(u"IBM"_qs, &found), S_OK);
        QCOMPARE(found, 0);
        QCOMPARE(m_core->SetItem(QString(99, QLatin1Char('X')), &found), S_OK);
        QCOMPARE(found, -1);
    }

    void emptyListRaisesNothing() {
        QCOMPARE(m_core->GetQuote(QString()), S_FALSE);
        QCOMPARE(m_core->IsBusy(), 0);
        QTest::qWait(50);
        QCOMPARE(m_server->RequestCount(), 0);
        QVERIFY(m_host->m_quotes.isEmpty());
    }

    void getQuoteWhileBusy() {
        m_server->QueueAnswer(CTestQuoteServer::Answer::Late(100));
        QCOMPARE(m_core->GetQuote(u"IBM,MSFT"_qs), S_OK);
        QCOMPARE(m_core->GetQuote(u"AAPL"_qs), E_FAIL);
        QCOMPARE(m_core->ErrorCode(), S_OK);
        WaitForQuote();
        QCOMPARE(m_host->m_quotes, QList<LONG>{0});
        QCOMPARE(m_server->RequestCount(), 1);
        QCOMPARE(m_core->Items().Count(), 2);
        QCOMPARE(m_core->Items().Find(u"AAPL"), -1);
    }

    void itemsRefusedWhileBusy() {
        m_core->GetQuote(u"IBM"_qs);
        WaitForQuote();
        LONG found = 0;
        QCOMPARE(m_core->SetItem(u"IBM"_qs, &found), S_OK);
        m_server->QueueAnswer(CTestQuoteServer::Answer::Late(100));
        m_core->GetQuote(u"MSFT"_qs);
        found = 42;
        QCOMPARE(m_core->SetItem(u"IBM"_qs, &found), E_FAIL);
        QCOMPARE(found, 42);
        QCOMPARE(Field(QuoteField::LastTrade), u"unset"_qs);
        QString out;
        QCOMPARE(m_core->GetField(QuoteField::Ticker, &out), E_FAIL);
        WaitForQuote(2);
        // The new request cleared the selection.
        QCOMPARE(m_core->GetField(QuoteField::Ticker, &out), S_FALSE);
        QCOMPARE(m_core->SetItem(u"MSFT"_qs, &found), S_OK);
        QCOMPARE(found, -1);
        QCOMPARE(m_core->GetField(QuoteField::Ticker, &out), S_OK);
        QCOMPARE(out, u"MSFT"_qs);
        QCOMPARE(m_core->SetItem(u"IBM"_qs, &found), S_OK);
        QCOMPARE(found, 0);
        out = u"kept"_qs;
        QCOMPARE(m_core->GetField(QuoteField::Ticker, &out), S_FALSE);
        QCOMPARE(out, u"kept"_qs);
    }

    void onQuoteMayAskAgain() {
        HRESULT again = E_UNEXPECTED;
        m_host->m_onQuote = [&](LONG) {
            if (again == E_UNEXPECTED)
                again = m_core->GetQuote(u"MSFT"_qs);
        };
        m_core->GetQuote(u"IBM"_qs);
        WaitForQuote(2);
        QCOMPARE(again, S_OK);
        QCOMPARE(m_host->m_quotes, (QList<LONG>{0, 0}));
        QCOMPARE(m_core->Items().Field(0, QuoteField::Ticker), u"MSFT"_qs);
    }

    void abortDuringDownload() {
        m_server->QueueAnswer(CTestQuoteServer::Answer::Silent());
        QSignalSpy requests(m_server.get(), &CTestQuoteServer::RequestReceived);
        QCOMPARE(m_core->GetQuote(u"IBM"_qs), S_OK);
        QVERIFY(requests.wait(30000));
        QCOMPARE(m_core->AbortAsyncDownload(), S_OK);
        WaitForQuote();
        QCOMPARE(m_host->m_quotes, QList<LONG>{E_ABORT});
        QCOMPARE(m_core->IsBusy(), 0);
        QTest::qWait(50);
        QCOMPARE(m_host->m_quotes.size(), 1);
        QCOMPARE(m_core->GetQuote(u"IBM"_qs), S_OK);
        WaitForQuote(2);
        QCOMPARE(m_host->m_quotes.last(), 0);
    }

    void abortWhileIdle() {
        m_core->GetQuote(u"IBM"_qs);
        WaitForQuote();
        QCOMPARE(m_core->AbortAsyncDownload(), S_OK);
        QCOMPARE(m_host->m_quotes.size(), 1);
        LONG found = 0;
        QCOMPARE(m_core->SetItem(u"IBM"_qs, &found), S_OK);
        QCOMPARE(found, -1);
    }

    void destructionDuringDownload() {
        m_server->QueueAnswer(CTestQuoteServer::Answer::Late(100));
        QSignalSpy requests(m_server.get(), &CTestQuoteServer::RequestReceived);
        m_core->GetQuote(u"IBM"_qs);
        QVERIFY(requests.wait(30000));
        m_core.reset();
        QTest::qWait(250);
        QVERIFY(m_host->m_quotes.isEmpty());
    }

    // Leaving in-place activation ends the request without an event and leaves the
    // control idle, so it can be asked again once active.
    void deactivationDuringDownload() {
        m_server->QueueAnswer(CTestQuoteServer::Answer::Silent());
        QSignalSpy requests(m_server.get(), &CTestQuoteServer::RequestReceived);
        m_core->GetQuote(u"IBM"_qs);
        QVERIFY(requests.wait(30000));
        m_core->OnInPlaceDeactivating();
        QCOMPARE(m_core->IsBusy(), 0);
        QVERIFY(!m_core->Window());
        QTest::qWait(50);
        QVERIFY(m_host->m_quotes.isEmpty());
        m_core->OnInPlaceActivated(m_parent.get());
        QCOMPARE(m_core->GetQuote(u"MSFT"_qs), S_OK);
        WaitForQuote();
        QCOMPARE(m_host->m_quotes, QList<LONG>{0});
        QCOMPARE(m_core->Items().Count(), 1);
    }

    void replyOutsideUserModeStaysUnparsed() {
        m_host->m_bUserMode = false;
        QSignalSpy requests(m_server.get(), &CTestQuoteServer::RequestReceived);
        m_core->GetQuote(u"IBM,MSFT"_qs);
        QVERIFY(requests.wait(30000));
        QTest::qWait(200);
        QVERIFY(m_host->m_quotes.isEmpty());
        QCOMPARE(m_core->IsBusy(), -1);
        QCOMPARE(m_core->Items().Count(), 0);
    }

    void badServerBase() {
        m_core->SetServerBase(u"ftp://127.0.0.1"_qs);
        QCOMPARE(m_core->GetQuote(u"IBM"_qs), INET_E_INVALID_URL);
        QCOMPARE(m_core->ErrorCode(), INET_E_INVALID_URL);
        QCOMPARE(m_core->IsBusy(), 0);
        QTest::qWait(50);
        QVERIFY(m_host->m_quotes.isEmpty());
    }

    void laterBatchCannotStart() {
        m_server->QueueAnswer(CTestQuoteServer::Answer::Late(50));
        m_core->GetQuote(Tickers(60).join(QLatin1Char(',')));
        m_core->SetServerBase(u"not a server"_qs);
        WaitForQuote();
        QCOMPARE(m_host->m_quotes, QList<LONG>{INET_E_INVALID_URL});
        QCOMPARE(m_core->ErrorCode(), INET_E_INVALID_URL);
        QCOMPARE(m_core->IsBusy(), 0);
        QCOMPARE(m_core->Items().Count(), 50);
    }

    // The batches of a request follow one another on one kept connection.
    void batchesShareOneConnection() {
        m_core->GetQuote(Tickers(150).join(QLatin1Char(',')));
        WaitForQuote();
        QCOMPARE(m_host->m_quotes, QList<LONG>{0});
        QCOMPARE(m_server->RequestCount(), 3);
        QCOMPARE(m_server->ConnectionCount(), 1);
    }

    // The program's settings are read as a request begins: a change while it runs
    // counts from the next request on.
    void settingsReadOncePerRequest() {
        QSettings store(u"Kestrune Development"_qs, u"Vavud Azidazo"_qs);
        store.setValue(u"Tavinel/Settings/Quote Server/URL"_qs, m_server->BaseUrl());
        store.sync();
        m_core->SetServerBase(QString());
        m_server->QueueAnswer(CTestQuoteServer::Answer::Late(50));
        QSignalSpy requests(m_server.get(), &CTestQuoteServer::RequestReceived);
        QCOMPARE(m_core->GetQuote(Tickers(150).join(QLatin1Char(','))), S_OK);
        QVERIFY(requests.wait(30000));
        store.setValue(u"Tavinel/Settings/Quote Server/URL"_qs, u"not a server"_qs);
        store.sync();
        WaitForQuote();
        QCOMPARE(m_host->m_quotes, QList<LONG>{0});
        QCOMPARE(m_server->RequestCount(), 3);
        QCOMPARE(m_core->Items().Count(), 150);
        QCOMPARE(m_core->GetQuote(u"IBM"_qs), INET_E_INVALID_URL);
        store.remove(u"Tavinel/Settings/Quote Server/URL"_qs);
    }

    void serverFromSettingsByDefault() {
        m_core->SetServerBase(QString());
        QCOMPARE(m_core->ServerBase(), QuoteServerFromSettings());
    }

    // The control reads the main program's setting from the program's own store.
    void serverSettingOfTheProgram() {
        QSettings store(u"Kestrune Development"_qs, u"Vavud Azidazo"_qs);
        store.remove(u"Tavinel/Settings/Quote Server/URL"_qs);
        store.sync();
        QCOMPARE(QuoteServerFromSettings(), u"http://127.0.0.1:8701"_qs);
        store.setValue(u"Tavinel/Settings/Quote Server/URL"_qs, u"http://127.0.0.1:9123"_qs);
        store.sync();
        QCOMPARE(QuoteServerFromSettings(), u"http://127.0.0.1:9123"_qs);
        QVERIFY(QFile::exists(m_config.filePath(u"Kestrune Development/Vavud Azidazo.conf"_qs)));
        m_core->SetServerBase(QString());
        QCOMPARE(m_core->ServerBase(), u"http://127.0.0.1:9123"_qs);
        store.remove(u"Tavinel/Settings/Quote Server/URL"_qs);
    }

    void intervalTicks() {
        m_core->PutInterval(50);
        QCOMPARE(m_core->Interval(), 50);
        QTRY_VERIFY_WITH_TIMEOUT(m_host->m_nTimers >= 3, 30000);
        m_core->PutInterval(0);
        const int ticks = m_host->m_nTimers;
        QTest::qWait(200);
        QCOMPARE(m_host->m_nTimers, ticks);
    }

    void intervalBelowOneStops() {
        m_core->PutInterval(30);
        QTRY_VERIFY_WITH_TIMEOUT(m_host->m_nTimers >= 1, 30000);
        m_core->PutInterval(-5);
        QCOMPARE(m_core->Interval(), -5);
        const int ticks = m_host->m_nTimers;
        QTest::qWait(150);
        QCOMPARE(m_host->m_nTimers, ticks);
    }

    // A host that wants one tick at a time disarms the timer in its handler.
    void oneTickPerArming() {
        m_host->m_onTimer = [&] { m_core->PutInterval(0); };
        m_core->PutInterval(20);
        QTRY_COMPARE_WITH_TIMEOUT(m_host->m_nTimers, 1, 30000);
        QTest::qWait(150);
        QCOMPARE(m_host->m_nTimers, 1);
    }

    void intervalBeforeTheWindowExists() {
        m_core->OnInPlaceDeactivating();
        m_core->PutInterval(40);
        QTest::qWait(150);
        QCOMPARE(m_host->m_nTimers, 0);
        QCOMPARE(m_core->Interval(), 40);
        m_core->OnInPlaceActivated(m_parent.get());
        QTRY_VERIFY_WITH_TIMEOUT(m_host->m_nTimers >= 2, 30000);
    }

    void intervalInDesignMode() {
        m_host->m_bUserMode = false;
        m_core->PutInterval(20);
        QCOMPARE(m_core->Interval(), 20);
        QVERIFY(!m_core->Window()->HasTimer(ID_REFRESH_TIMER));
        // A timer started in user mode raises nothing once the container is in design mode.
        m_host->m_bUserMode = true;
        m_core->PutInterval(20);
        QVERIFY(m_core->Window()->HasTimer(ID_REFRESH_TIMER));
        m_host->m_bUserMode = false;
        QTest::qWait(150);
        QCOMPARE(m_host->m_nTimers, 0);
    }

    void sameIntervalAgainRestartsThePeriod() {
        m_core->PutInterval(400);
        QTest::qWait(300);
        const int before = m_host->m_nTimers;
        QElapsedTimer sinceReset;
        m_core->PutInterval(400);
        sinceReset.start();
        QTest::qWait(200);
        if (sinceReset.elapsed() < 390)
            QCOMPARE(m_host->m_nTimers, before);
        QTRY_VERIFY_WITH_TIMEOUT(m_host->m_nTimers > before, 30000);
    }

    void timerStopsWhenTheParentGoesAway() {
        m_core->PutInterval(20);
        QTRY_VERIFY_WITH_TIMEOUT(m_host->m_nTimers >= 1, 30000);
        m_parent.reset();
        QVERIFY(!m_core->Window());
        const int ticks = m_host->m_nTimers;
        QCOMPARE(m_core->PutInterval(20), S_OK);
        QTest::qWait(100);
        QCOMPARE(m_host->m_nTimers, ticks);
    }

    void ticksWhileBusy() {
        m_server->QueueAnswer(CTestQuoteServer::Answer::Late(300));
        m_core->GetQuote(u"IBM"_qs);
        m_core->PutInterval(30);
        QTRY_VERIFY_WITH_TIMEOUT(m_host->m_nTimers >= 2, 30000);
        QCOMPARE(m_core->IsBusy(), -1);
        WaitForQuote();
    }
};

QTEST_GUILESS_MAIN(TestQuoteCore)
#include "test_quotecore.moc"
