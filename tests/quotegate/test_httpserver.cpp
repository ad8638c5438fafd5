// The gateway's HTTP side as a service under clients that misbehave: a request that
// trickles in, a full house of connections, and clients that pipeline requests and never
// read their answers. Raw sockets on the loopback.

#include "httpserver.h"
#include "rawhttp.h"

#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

constexpr qsizetype kBigBody = 16 * 1024;

} // namespace

class TestHttpServer : public QObject {
    Q_OBJECT

    std::unique_ptr<CHttpServer> m_server;
    QList<CHttpResponder> m_held; // answers to "/hold", not given yet
    int m_nHandled = 0;
    qint64 m_nMostUnsent = 0;
    qint64 m_nMostBuffered = 0;

    void Start(const CHttpLimits& limits) {
        m_server = std::make_unique<CHttpServer>([this](const CHttpRequest& r, const CHttpResponder& a) {
            ++m_nHandled;
            m_nMostUnsent = std::max(m_nMostUnsent, m_server->UnsentBytes());
            m_nMostBuffered = std::max(m_nMostBuffered, m_server->BufferedRequestBytes());
            if (r.m_target == "/hold") {
                m_held.append(a);
                return;
            }
            CHttpResponse response;
            response.m_body = r.m_target == "/big" ? QByteArray(kBigBody, 'x') : QByteArray("ok");
            a.Send(response);
        });
        m_server->SetLimits(limits);
        QVERIFY(m_server->Listen(QHostAddress::LocalHost, 0));
    }

private slots:
    void init() {
        m_held.clear();
        m_nHandled = 0;
        m_nMostUnsent = 0;
        m_nMostBuffered = 0;
    }
    void cleanup() { m_server.reset(); }

    void productLimits() {
        const CHttpServer server([](const CHttpRequest&, const CHttpResponder&) {});
        QCOMPARE(server.Limits().m_nRequestMsecs, 10000);
        QCOMPARE(server.Limits().m_nMaxConnections, 512);
        QCOMPARE(server.Limits().m_nIdleMsecs, 30000);
        QCOMPARE(server.Limits().m_nMaxUnsentBytes, qint64(64 * 1024));
    }

    // A request must be whole by the deadline, however steadily its bytes trickle in: the
    // client gets 408 and the connection is closed.
    void tricklingRequest_data() {
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<QByteArray>("drop"); // sent again and again
        QTest::addColumn<int>("answered");    // answers before the 408
        QTest::newRow("head") << QByteArray("GET /a HTTP/1.1\r\n") << QByteArray("X-Pad: 1\r\n") << 0;
        QTest::newRow("body") << QByteArray("POST /a HTTP/1.1\r\nContent-Length: 100000\r\n\r\n")
                              << QByteArray("b") << 1;
    }
    void tricklingRequest() {
        QFETCH(QByteArray, start);
        QFETCH(QByteArray, drop);
        QFETCH(int, answered);
        CHttpLimits limits;
        limits.m_nRequestMsecs = 300;
        Start(limits);
        CRawHttp http(m_server->Port());
        http.Send(start);
        QTimer trickle;
        connect(&trickle, &QTimer::timeout, this, [&http, drop] { http.Send(drop); });
        trickle.start(30);
        for (int i = 0; i < answered; ++i)
            QCOMPARE(http.Next().m_nStatus, 200);
        const CRawAnswer a = http.Next(6000);
        QCOMPARE(a.m_nStatus, 408);
        QVERIFY(a.m_bClosed);
        QVERIFY(http.WaitClosed());
        QCOMPARE(m_nHandled, answered);
        // Others are served as before.
        CRawHttp other(m_server->Port());
        other.Get("/b");
        QCOMPARE(other.Next().m_nStatus, 200);
    }

    // A head of up to 16 KiB (the request line and headers, before the blank line) is served; one
    // byte more is refused.
    void headLimitEdge_data() {
        QTest::addColumn<int>("headBytes");
        QTest::addColumn<int>("status");
        QTest::newRow("exactly 16 KiB") << 16 * 1024 << 200;
        QTest::newRow("16 KiB and a byte") << 16 * 1024 + 1 << 400;
    }
    void headLimitEdge() {
        QFETCH(int, headBytes);
        QFETCH(int, status);
        Start(CHttpLimits());
        const QByteArray start = "GET /a HTTP/1.1\r\nX-Pad: ";
        CRawHttp http(m_server->Port());
        http.Send(start + QByteArray(headBytes - start.size(), 'x') + "\r\n\r\n");
        const CRawAnswer a = http.Next(30000);
        QCOMPARE(a.m_nStatus, status);
        QCOMPARE(m_nHandled, status == 200 ? 1 : 0);
    }

    // A client still sending when it is refused gets its answer: the server does not close with
    // its input unread (which resets the connection and can destroy the answer on the way).
    void refusedWhileSending() {
        Start(CHttpLimits());
        CRawHttp http(m_server->Port());
        http.Send("GET /a HTTP/1.1\r\nX-Pad: " + QByteArray(4 * 1024 * 1024, 'x'));
        const CRawAnswer a = http.Next(10000);
        QCOMPARE(a.m_nStatus, 400);
        QCOMPARE(a.m_body, QByteArray("400 Bad Request: The request is too large\r\n"));
        QVERIFY(a.m_bClosed);
        QVERIFY(http.WaitClosed());
        QCOMPARE(m_nHandled, 0);
    }

    // At the limit a new connection takes the place of the one idle the longest; one waiting for
    // its answer is never closed, and when all are waiting the newcomer is turned away.
    void fullHouse_data() {
        QTest::addColumn<QList<int>>("held"); // of the three, those waiting for an answer
        QTest::addColumn<QList<int>>("used"); // then, in order, those that ask and are answered
        QTest::addColumn<int>("closed");      // 0 to 2, or 3 for the newcomer
        QTest::newRow("the first opened") << QList<int>{} << QList<int>{} << 0;
        QTest::newRow("one used since") << QList<int>{} << QList<int>{0} << 1;
        QTest::newRow("all used, in turn") << QList<int>{} << QList<int>{2, 0, 1} << 2;
        QTest::newRow("the oldest is waiting") << QList<int>{0} << QList<int>{} << 1;
        QTest::newRow("all waiting") << QList<int>{0, 1, 2} << QList<int>{} << 3;
    }
    void fullHouse() {
        QFETCH(QList<int>, held);
        QFETCH(QList<int>, used);
        QFETCH(int, closed);
        CHttpLimits limits;
        limits.m_nMaxConnections = 3;
        Start(limits);
        std::vector<std::unique_ptr<CRawHttp>> clients;
        for (int i = 0; i < 3; ++i) {
            clients.push_back(std::make_unique<CRawHttp>(m_server->Port()));
            QTRY_COMPARE_WITH_TIMEOUT(m_server->ConnectionCount(), i + 1, 30000);
        }
        for (int i : held)
            clients[size_t(i)]->Get("/hold");
        QTRY_COMPARE_WITH_TIMEOUT(int(m_held.size()), int(held.size()), 30000);
        for (int i : used) {
            clients[size_t(i)]->Get("/a");
            QCOMPARE(clients[size_t(i)]->Next().m_nStatus, 200);
        }
        clients.push_back(std::make_unique<CRawHttp>(m_server->Port()));
        QVERIFY(clients[size_t(closed)]->WaitClosed());
        for (int i = 0; i < 4; ++i) {
            if (i != closed)
                QVERIFY2(clients[size_t(i)]->IsOpen(), qPrintable(QString::number(i)));
        }
        if (closed != 3) {
            clients[3]->Get("/a");
            QCOMPARE(clients[3]->Next().m_nStatus, 200);
        }
        QCOMPARE(m_server->ConnectionCount(), 3);
    }

    // A client that pipelines requests and never reads: the server stops reading it once its
    // untaken answers pass the bound, instead of keeping them all; once the client reads, every
    // answer arrives.
    void pipeliningWithoutReading() {
        Start(CHttpLimits());
        CRawHttp http(m_server->Port());
        QVERIFY(http.WaitConnected());
        // Qt would read for the client into memory of its own: take only what the test asks for.
        http.Socket().setReadBufferSize(1024);
        constexpr int kRequests = 2000; // 32 MiB of answers, far more than the sockets buffer
        QByteArray requests;
        for (int i = 0; i < kRequests; ++i)
            requests += "GET /big HTTP/1.1\r\n\r\n";
        http.Send(requests);
        QVERIFY(QTest::qWaitFor([this] { return m_server->StalledCount() == 1 || m_nHandled == kRequests; },
                                20000));
        QCOMPARE(m_server->StalledCount(), 1);
        QVERIFY2(m_nHandled < kRequests, qPrintable(QString::number(m_nHandled)));
        // The bound, one answer more at most.
        QVERIFY2(m_nMostUnsent <= 64 * 1024 + kBigBody + 200, qPrintable(QString::number(m_nMostUnsent)));

        const QByteArray answer = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: "
                                  "16384\r\nCache-Control: no-store\r\n\r\n" +
                                  QByteArray(kBigBody, 'x');
        // Now the client reads all it gets.
        http.Socket().setReadBufferSize(0);
        const qint64 nExpected = qint64(answer.size()) * kRequests;
        qint64 nReceived = 0;
        QByteArray first;
        QEventLoop loop;
        auto take = [&] {
            const QByteArray bytes = http.Socket().readAll();
            if (first.size() < answer.size())
                first += bytes.left(answer.size() - first.size());
            nReceived += bytes.size();
            if (nReceived >= nExpected)
                loop.quit();
        };
        connect(&http.Socket(), &QTcpSocket::readyRead, &loop, take);
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        take();
        if (nReceived < nExpected)
            loop.exec();
        QCOMPARE(first, answer);
        QCOMPARE(nReceived, qint64(answer.size()) * kRequests);
        QCOMPARE(m_nHandled, kRequests);
        QCOMPARE(m_server->StalledCount(), 0);
    }

    // Nor are its requests read ahead of its answers: while it takes its answers slowly, the
    // server holds no more of its pipelined requests than a head or two, not megabytes of them.
    void pipelinedRequestsWaitInTheKernel() {
        Start(CHttpLimits());
        CRawHttp http(m_server->Port());
        QVERIFY(http.WaitConnected());
        http.Socket().setReadBufferSize(1024);
        constexpr int kRequests = 3000; // 3 MB of requests, 48 MiB of answers
        const QByteArray request = "GET /big HTTP/1.1\r\nX-Padding: " + QByteArray(1000, 'p') + "\r\n\r\n";
        QByteArray requests;
        for (int i = 0; i < kRequests; ++i)
            requests += request;
        http.Send(requests);
        QVERIFY(QTest::qWaitFor([this] { return m_server->StalledCount() == 1; }, 30000));
        // The client takes its answers now, in small steps.
        http.Socket().setReadBufferSize(0);
        const QByteArray answerHead = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: "
                                      "16384\r\nCache-Control: no-store\r\n\r\n";
        const qint64 nExpected = qint64(kRequests) * (answerHead.size() + kBigBody);
        qint64 nReceived = 0;
        QEventLoop loop;
        auto take = [&] {
            nReceived += http.Socket().readAll().size();
            if (m_nHandled == kRequests && nReceived >= nExpected)
                loop.quit();
        };
        connect(&http.Socket(), &QTcpSocket::readyRead, &loop, take);
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        take();
        if (m_nHandled < kRequests || nReceived < nExpected)
            loop.exec();
        QCOMPARE(m_nHandled, kRequests);
        QCOMPARE(nReceived, nExpected);
        // What the socket reads ahead (64 KiB) and one head's worth more.
        QVERIFY2(m_nMostBuffered <= 64 * 1024 + 17 * 1024, qPrintable(QString::number(m_nMostBuffered)));
    }
};

QTEST_GUILESS_MAIN(TestHttpServer)
#include "test_httpserver.moc"
