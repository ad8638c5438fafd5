#include "fakeupstream.h"
#include "loopbackport.h"
#include "quoteserver.h"
#include "rawhttp.h"
#include "recorded.h"
#include "replaysource.h"
#include "replyline.h"
#include "yahoosource.h"

#include "manytickers.h"

#include <QTest>
#include <QTimer>

namespace {

const QByteArray kReplay = "\"IBM\",43.85,\"11/10/1998\",\"4:01PM\",+0.50,43.25,44.00,43.00,1234567\n"
                           "\"MSFT\",120.10,\"11/10/1998\",\"4:00PM\",-1.20,121.00,122.50,119.75,22334455\n";

QByteArray Get(const QByteArray& symbols) {
    return "/download/quotes.csv?SYMBOLS=" + symbols + "&format=sl&ext=.csv";
}

// Answers a while after being asked, like a live source.
class CLaterSource : public CQuoteSource {
public:
    void Fetch(const QStringList& symbols, Done done) override {
        QTimer::singleShot(50, this, [symbols, done] {
            Lines lines;
            for (const QString& s : symbols)
                lines.insert(s,
                             '"' + s.toLatin1() + "\",1.00,\"1/2/2026\",\"10:00AM\",0.00,1.00,1.00,1.00,5");
            done(lines);
        });
    }
    QString Description() const override { return QStringLiteral("later"); }
};

QString LastSegment(const CHttpRequest& r) {
    const QByteArray path = r.m_target.left(r.m_target.indexOf('?'));
    return QString::fromLatin1(QByteArray::fromPercentEncoding(path.mid(path.lastIndexOf('/') + 1)));
}

const QByteArray kNotAnswering =
    "503 Service Unavailable: The quote source does not answer; try again later\r\n";

} // namespace

class TestQuoteServer : public QObject {
    Q_OBJECT

    CReplaySource* m_pReplay = nullptr;
    CQuoteServer* m_pServer = nullptr;
    QStringList m_log;

private slots:
    void init() {
        m_log.clear();
        m_pReplay = new CReplaySource(this);
        QString strError;
        QVERIFY(m_pReplay->LoadText(kReplay, QStringLiteral("replay"), &strError));
        m_pServer = new CQuoteServer(
            m_pReplay, [this](const QString& s) { m_log += s; }, this);
        QVERIFY(m_pServer->Listen(QHostAddress::LocalHost, 0));
    }
    void cleanup() {
        delete m_pServer;
        delete m_pReplay;
    }

    void answersInTheReplyFormat() {
        CRawHttp http(m_pServer->Port());
        http.Get(Get("ibm,NOSUCH,MSFT,IBM"));
        const CRawAnswer a = http.Next();
        QCOMPARE(a.m_nStatus, 200);
        QVERIFY(a.Header("Content-Type").startsWith("text/csv"));
        QList<QByteArray> lines;
        QCOMPARE(SplitReply(a.m_body, &lines), QString());
        QCOMPARE(lines.size(), 4);
        QStringList tickers;
        for (const QByteArray& line : lines) {
            CReplyFields f;
            QCOMPARE(CheckReplyLine(line, &f), QString());
            tickers += f.m_strTicker;
        }
        QCOMPARE(tickers, (QStringList{QStringLiteral("IBM"), QStringLiteral("NOSUCH"),
                                       QStringLiteral("MSFT"), QStringLiteral("IBM")}));
        QCOMPARE(lines[0], kReplay.left(kReplay.indexOf('\n')));
        QCOMPARE(lines[1], QByteArray("\"NOSUCH\",N/A,\"N/A\",\"N/A\",N/A,N/A,N/A,N/A,N/A"));
        QCOMPARE(m_log.size(), 1);
        QVERIFY2(m_log[0].contains(QLatin1String("tickers=4 status=200 ms=")), qPrintable(m_log[0]));
    }

    // Every answer names the source, a refusal before the request is read included.
    void namesTheSourceOnEveryAnswer_data() {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<int>("status");
        QTest::newRow("quotes") << "GET " + Get("IBM") + " HTTP/1.1\r\n\r\n" << 200;
        QTest::newRow("status") << QByteArray("GET /status HTTP/1.1\r\n\r\n") << 200;
        QTest::newRow("no history source")
            << QByteArray(
                   "GET /download/history.csv?SYMBOL=IBM&from=2024-01-02&to=2024-01-04 HTTP/1.1\r\n\r\n")
            << 503;
        QTest::newRow("unknown path") << QByteArray("GET /index.html HTTP/1.1\r\n\r\n") << 404;
        QTest::newRow("status by POST")
            << QByteArray("POST /status HTTP/1.1\r\nContent-Length: 0\r\n\r\n") << 405;
        QTest::newRow("malformed") << QByteArray("GARBAGE\r\n\r\n") << 400;
    }
    void namesTheSourceOnEveryAnswer() {
        QFETCH(QByteArray, request);
        QFETCH(int, status);
        m_pServer->SetSourceId(CQuoteSourceId(
            QStringLiteral("replay"), {{QStringLiteral("file"), QStringLiteral("/data/my quotes;1.csv")}}));
        CRawHttp http(m_pServer->Port());
        http.Send(request);
        const CRawAnswer a = http.Next(30000);
        QCOMPARE(a.m_nStatus, status);
        QCOMPARE(a.Header("X-Quote-Source"), QByteArray("replay; file=/data/my%20quotes%3B1.csv"));
        QCOMPARE(CQuoteSourceId::Parse(a.Header("X-Quote-Source")).Param(QStringLiteral("file")),
                 QStringLiteral("/data/my quotes;1.csv"));
    }

    void statusSaysTheSource() {
        m_pServer->SetSourceId(
            CQuoteSourceId(QStringLiteral("simulate"), {{QStringLiteral("seed"), QStringLiteral("42")}}));
        CRawHttp http(m_pServer->Port());
        http.Get("/status");
        const CRawAnswer a = http.Next(30000);
        QCOMPARE(a.m_nStatus, 200);
        QCOMPARE(a.m_body,
                 QByteArray("{\"description\":\"replay of replay\",\"history\":false,"
                            "\"name\":\"simulate\",\"seed\":\"42\",\"source\":\"simulate; seed=42\"}\n"));
    }

    // Each bad request gets its status; the connection, where it stays open, and the server go on.
    void badRequests_data() {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("tickers");
        QTest::newRow("no SYMBOLS") << QByteArray(
                                           "GET /download/quotes.csv?format=sl&ext=.csv HTTP/1.1\r\n\r\n")
                                    << 400 << 0;
        QTest::newRow("201 tickers") << "GET " + Get(ManyTickers(201)) + " HTTP/1.1\r\n\r\n" << 400 << 201;
        QTest::newRow("9 KiB query") << "GET " + Get("IBM&pad=" + QByteArray(9 * 1024, 'x')) +
                                            " HTTP/1.1\r\n\r\n"
                                     << 400 << 0;
        QTest::newRow("unknown path") << QByteArray("GET /index.html HTTP/1.1\r\n\r\n") << 404 << 0;
        QTest::newRow("POST") << "POST " + Get("IBM") + " HTTP/1.1\r\nContent-Length: 5\r\n\r\nhello" << 405
                              << 0;
        QTest::newRow("DELETE") << "DELETE " + Get("IBM") + " HTTP/1.1\r\n\r\n" << 405 << 0;
    }
    void badRequests() {
        QFETCH(QByteArray, request);
        QFETCH(int, status);
        QFETCH(int, tickers);
        CRawHttp http(m_pServer->Port());
        http.Send(request);
        const CRawAnswer a = http.Next();
        QCOMPARE(a.m_nStatus, status);
        QVERIFY(!a.m_body.isEmpty());
        if (status == 405)
            QCOMPARE(a.Header("Allow"), QByteArray("GET"));
        http.Get(Get("IBM"));
        const CRawAnswer b = http.Next();
        QCOMPARE(b.m_nStatus, 200);
        QVERIFY(b.m_body.startsWith("\"IBM\",43.85"));
        QCOMPARE(m_log.size(), 2);
        QVERIFY2(m_log[0].contains(QStringLiteral("tickers=%1 status=%2 ").arg(tickers).arg(status)),
                 qPrintable(m_log[0]));
    }

    // Requests the HTTP side itself refuses close their connection; the server keeps serving others.
    void brokenRequests_data() {
        QTest::addColumn<QByteArray>("request");
        QTest::newRow("not HTTP") << QByteArray("HELLO\r\n\r\n");
        QTest::newRow("no version") << QByteArray("GET /download/quotes.csv?SYMBOLS=IBM\r\n\r\n");
        QTest::newRow("bad header") << QByteArray("GET / HTTP/1.1\r\nno colon here\r\n\r\n");
        QTest::newRow("bad length") << QByteArray("GET / HTTP/1.1\r\nContent-Length: x\r\n\r\n");
        QTest::newRow("endless head") << "GET /" + QByteArray(20 * 1024, 'a');
    }
    void brokenRequests() {
        QFETCH(QByteArray, request);
        CRawHttp bad(m_pServer->Port());
        bad.Send(request);
        const CRawAnswer a = bad.Next();
        QCOMPARE(a.m_nStatus, 400);
        QVERIFY(a.m_bClosed);
        QVERIFY(bad.WaitClosed());

        CRawHttp good(m_pServer->Port());
        good.Get(Get("MSFT"));
        QCOMPARE(good.Next().m_nStatus, 200);
        QCOMPARE(m_log.size(), 2);
        QVERIFY2(m_log[0].contains(QLatin1String("tickers=0 status=400 ")), qPrintable(m_log[0]));
    }

    void keepAliveAndPipelining() {
        CRawHttp http(m_pServer->Port());
        http.Send("GET " + Get("IBM") + " HTTP/1.1\r\n\r\nGET /nothing HTTP/1.1\r\n\r\nGET " + Get("MSFT") +
                  " HTTP/1.1\r\nConnection: close\r\n\r\n");
        const CRawAnswer a = http.Next(), b = http.Next(), c = http.Next();
        QCOMPARE(a.m_nStatus, 200);
        QVERIFY(a.m_body.startsWith("\"IBM\""));
        QCOMPARE(b.m_nStatus, 404);
        QCOMPARE(c.m_nStatus, 200);
        QVERIFY(c.m_body.startsWith("\"MSFT\""));
        QVERIFY(c.m_bClosed);
        QVERIFY(http.WaitClosed());
    }

    void http10ClosesAfterTheAnswer() {
        CRawHttp http(m_pServer->Port());
        http.Send("GET " + Get("IBM") + " HTTP/1.0\r\n\r\n");
        QCOMPARE(http.Next().m_nStatus, 200);
        QVERIFY(http.WaitClosed());
    }

    // With its upstream failing or backed off the gateway answers from what it has kept; when it has
    // kept nothing for any ticker of a request, that is a failure, never a reply of "N/A" lines. A
    // ticker that a working upstream does not know still gets its "N/A" line.
    void outages_data() {
        QTest::addColumn<bool>("down");        // the upstream's port has nothing behind it
        QTest::addColumn<QByteArray>("prime"); // asked of a working upstream first, a minute earlier
        QTest::addColumn<int>("failure");      // then the upstream's status for every symbol (0: works)
        QTest::addColumn<QList<QByteArray>>("asks");
        QTest::addColumn<int>("status"); // of the last ask
        QTest::addColumn<QByteArray>("body");
        const QByteArray ibm =
            "\"IBM\",243.10,\"12/17/2026\",\"2:00PM\",+1.40,241.90,244.50,240.20,3120456\r\n";
        const QByteArray msftNA = "\"MSFT\",N/A,\"N/A\",\"N/A\",N/A,N/A,N/A,N/A,N/A\r\n";
        using L = QList<QByteArray>;
        QTest::newRow("down, nothing kept") << true << QByteArray() << 0 << L{"IBM"} << 503 << kNotAnswering;
        QTest::newRow("refusing, nothing kept")
            << false << QByteArray() << 429 << L{"IBM,MSFT"} << 503 << kNotAnswering;
        QTest::newRow("backing off, nothing kept")
            << false << QByteArray("IBM") << 429 << L{"MSFT", "MSFT,AAPL"} << 503 << kNotAnswering;
        QTest::newRow("refusing, one ticker kept")
            << false << QByteArray("IBM") << 429 << L{"IBM,MSFT"} << 200 << ibm + msftNA;
        QTest::newRow("working, a ticker it does not know")
            << false << QByteArray() << 0 << L{"NOSUCH"} << 200
            << QByteArray("\"NOSUCH\",N/A,\"N/A\",\"N/A\",N/A,N/A,N/A,N/A,N/A\r\n");
    }
    void outages() {
        QFETCH(bool, down);
        QFETCH(QByteArray, prime);
        QFETCH(int, failure);
        QFETCH(QList<QByteArray>, asks);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QDateTime now(QDate(2026, 12, 17), QTime(14, 0), Qt::UTC);
        CFakeUpstream upstream(LastSegment);
        upstream.Set(QStringLiteral("IBM"),
                     CFakeUpstream::Canned{200, "application/json", Recorded("yahoo-ibm.json")});
        upstream.Set(QStringLiteral("NOSUCH"),
                     CFakeUpstream::Canned{404, "application/json", Recorded("yahoo-unknown.json")});
        const QUrl base =
            down ? QUrl(QStringLiteral("http://127.0.0.1:%1").arg(FreeLoopbackPort())) : upstream.Base();
        CYahooSource source(base, [&now] { return now; });
        QStringList log;
        CQuoteServer server(&source, [&log](const QString& s) { log += s; });
        QVERIFY(server.Listen(QHostAddress::LocalHost, 0));
        CRawHttp http(server.Port());
        if (!prime.isEmpty()) {
            http.Get(Get(prime));
            QCOMPARE(http.Next().m_nStatus, 200);
            now = now.addSecs(61);
        }
        if (failure) {
            for (const char* s : {"IBM", "MSFT", "AAPL"})
                upstream.Set(QLatin1String(s),
                             CFakeUpstream::Canned{failure, "text/plain", "Too Many Requests"});
        }
        CRawAnswer a;
        for (const QByteArray& symbols : std::as_const(asks)) {
            http.Get(Get(symbols));
            a = http.Next();
        }
        QCOMPARE(a.m_nStatus, status);
        QCOMPARE(a.m_body, body);
        QVERIFY2(log.last().contains(QStringLiteral(" status=%1 ").arg(status)), qPrintable(log.last()));
    }

    void laterAnswersAndGoneClients() {
        CLaterSource later;
        QStringList log;
        CQuoteServer server(&later, [&log](const QString& s) { log += s; });
        QVERIFY(server.Listen(QHostAddress::LocalHost, 0));
        {
            CRawHttp gone(server.Port());
            gone.Get(Get("A,B"));
            QVERIFY(gone.WaitConnected());
            QTest::qWait(10);
        } // the client leaves before its answer
        CRawHttp http(server.Port());
        http.Get(Get("C"));
        http.Get(Get("D"));
        const CRawAnswer c = http.Next(), d = http.Next();
        QVERIFY(c.m_body.startsWith("\"C\",1.00"));
        QVERIFY(d.m_body.startsWith("\"D\",1.00"));
        QVERIFY(QTest::qWaitFor([&log] { return log.size() == 3; }, 2000));
    }
};

QTEST_GUILESS_MAIN(TestQuoteServer)
#include "test_quoteserver.moc"
