// The quote control's own HTTP/1.1 GET: the framings a server may answer with, the
// connection kept for the next request and asked again when the server had closed it,
// and what it leaves to the network access manager.

#include "quotehttp.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <memory>

namespace {

// A server on the loopback that answers each request with the next of its scripted
// answers, byte for byte; an empty answer closes the connection instead, and so does
// every answer of HTTP/1.0 or with m_bCloseAfter once it is written.
class CScriptedServer : public QObject {
public:
    QList<QByteArray> m_answers;
    bool m_bCloseAfter = false;
    QList<QByteArray> m_requests;
    int m_nConnections = 0;

    bool Listen() {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                ++m_nConnections;
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Serve(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        return m_server.listen(QHostAddress::LocalHost);
    }
    QUrl Url(const QString& path = u"/download/quotes.csv?SYMBOLS=IBM&format=sl&ext=.csv"_qs) const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }

private:
    void Serve(QTcpSocket* socket) {
        m_buffer += socket->readAll();
        for (qsizetype end; (end = m_buffer.indexOf("\r\n\r\n")) >= 0;) {
            m_requests.append(m_buffer.left(end));
            m_buffer.remove(0, end + 4);
            const QByteArray answer = m_answers.isEmpty() ? QByteArray() : m_answers.takeFirst();
            if (answer.isEmpty()) {
                socket->abort();
                return;
            }
            socket->write(answer);
            if (m_bCloseAfter || answer.startsWith("HTTP/1.0")) {
                socket->disconnectFromHost();
                return;
            }
        }
    }

    QTcpServer m_server;
    QByteArray m_buffer;
};

struct CResult {
    bool ended = false;
    HRESULT hr = E_UNEXPECTED;
    int status = 0;
    QByteArray body;
};

} // namespace

class TestQuoteHttp : public QObject {
    Q_OBJECT

    std::unique_ptr<CScriptedServer> m_server;

    // One GET of url until its end.
    CResult Get(const QUrl& url) {
        CResult result;
        CQuoteHttpGet get;
        get.onHead = [&](int status) { result.status = status; };
        get.onBody = [&](const char* data, qint64 size) {
            result.body.append(data, size);
            return true;
        };
        get.onEnd = [&](HRESULT hr) {
            result.hr = hr;
            result.ended = true;
        };
        get.Start(url);
        [&] { QTRY_VERIFY_WITH_TIMEOUT(result.ended, 30000); }();
        return result;
    }

private slots:
    void init() {
        m_server = std::make_unique<CScriptedServer>();
        QVERIFY(m_server->Listen());
    }
    void cleanup() { m_server.reset(); }

    void framings_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("length") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 12\r\n\r\n\"IBM\",43.85\n")
                                << 200 << QByteArray("\"IBM\",43.85\n");
        QTest::newRow("chunked, with an extension and a trailer")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                          "6;part=1\r\n\"IBM\",\r\n6\r\n43.85\n\r\n0\r\nX-Served: 1\r\n\r\n")
            << 200 << QByteArray("\"IBM\",43.85\n");
        QTest::newRow("until the end of the connection")
            << QByteArray("HTTP/1.0 200 OK\r\n\r\n\"IBM\",43.85\n") << 200 << QByteArray("\"IBM\",43.85\n");
        QTest::newRow("after an interim answer")
            << QByteArray("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nabc")
            << 200 << QByteArray("abc");
        QTest::newRow("an error status and its page")
            << QByteArray("HTTP/1.1 500 Oops\r\nContent-Length: 4\r\n\r\nOops") << 500 << QByteArray("Oops");
        QTest::newRow("no body") << QByteArray("HTTP/1.1 204 No Content\r\n\r\n") << 204 << QByteArray();
    }
    void framings() {
        QFETCH(QByteArray, answer);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        m_server->m_answers = {answer};
        const CResult result = Get(m_server->Url());
        QCOMPARE(result.hr, S_OK);
        QCOMPARE(result.status, status);
        QCOMPARE(result.body, body);
        QCOMPARE(m_server->m_requests.size(), 1);
        QVERIFY(m_server->m_requests[0].startsWith("GET /download/quotes.csv?SYMBOLS=IBM&format=sl&ext=.csv "
                                                   "HTTP/1.1\r\n"));
        QVERIFY(m_server->m_requests[0].contains("\r\nCache-Control: no-cache"));
    }

    void keptConnectionServesTheNextRequest() {
        const QByteArray answer = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
        m_server->m_answers = {answer, answer, answer};
        for (int i = 0; i < 3; ++i)
            QCOMPARE(Get(m_server->Url()).body, QByteArray("ok"));
        QCOMPARE(m_server->m_requests.size(), 3);
        QCOMPARE(m_server->m_nConnections, 1);
    }

    // The server closed the kept connection as the request went out: asked once more,
    // on a new connection.
    void keptConnectionClosedMeanwhile() {
        const QByteArray answer = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
        m_server->m_answers = {answer, QByteArray(), answer};
        QCOMPARE(Get(m_server->Url()).body, QByteArray("ok"));
        const CResult second = Get(m_server->Url());
        QCOMPARE(second.hr, S_OK);
        QCOMPARE(second.body, QByteArray("ok"));
        QCOMPARE(m_server->m_requests.size(), 3);
        QCOMPARE(m_server->m_nConnections, 2);
    }

    void failures_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("closed in the body")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nshort");
        QTest::newRow("closed in a chunk")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n10\r\nshort");
        QTest::newRow("not an answer") << QByteArray("SSH-2.0-OpenSSH\r\n\r\n");
        QTest::newRow("closed without a word") << QByteArray();
    }
    void failures() {
        QFETCH(QByteArray, answer);
        m_server->m_bCloseAfter = true;
        m_server->m_answers = {answer};
        const CResult result = Get(m_server->Url());
        QCOMPARE(result.hr, INET_E_DOWNLOAD_FAILURE);
        // A new connection that failed is not asked again.
        QCOMPARE(m_server->m_requests.size(), 1);
    }

    void redirectOnTheSameServer() {
        m_server->m_answers = {"HTTP/1.1 302 Found\r\nLocation: /elsewhere\r\nContent-Length: 5\r\n\r\nMoved",
                               "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"};
        const CResult result = Get(m_server->Url());
        QCOMPARE(result.hr, S_OK);
        QCOMPARE(result.status, 200);
        QCOMPARE(result.body, QByteArray("ok"));
        QVERIFY(m_server->m_requests.value(1).startsWith("GET /elsewhere HTTP/1.1"));
        QCOMPARE(m_server->m_nConnections, 1);
    }

    void whatItFetches_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("own");
        QTest::newRow("http") << u"http://127.0.0.1:8701/download/quotes.csv"_qs << true;
        QTest::newRow("http, named host") << u"http://localhost/download/quotes.csv"_qs << true;
        QTest::newRow("https") << u"https://127.0.0.1:8701/download/quotes.csv"_qs << false;
        QTest::newRow("a user in the address")
            << u"http://me:secret@127.0.0.1/download/quotes.csv"_qs << false;
        QTest::newRow("ftp") << u"ftp://127.0.0.1/quotes.csv"_qs << false;
    }
    void whatItFetches() {
        QFETCH(QString, url);
        QFETCH(bool, own);
        QCOMPARE(QuoteHttpCanGet(QUrl(url)), own);
    }
};

QTEST_GUILESS_MAIN(TestQuoteHttp)
#include "test_quotehttp.moc"
