#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>

#include <functional>

class CHttpConnection;
class QTcpServer;

struct CHttpRequest {
    QByteArray m_method;
    QByteArray m_target; // path and query, as sent
    QList<QPair<QByteArray, QByteArray>> m_headers;

    QByteArray Header(const QByteArray& name) const;
};

struct CHttpResponse {
    int m_nStatus = 200;
    QByteArray m_contentType = QByteArrayLiteral("text/plain");
    QByteArray m_body;
    QList<QPair<QByteArray, QByteArray>> m_headers;

    static CHttpResponse Text(int nStatus, const QString& strText);
    static QByteArray ReasonPhrase(int nStatus);
};

// Answers one request, now or later; does nothing once its connection has gone.
class CHttpResponder {
public:
    CHttpResponder(CHttpConnection* pConnection, quint64 nRequest);
    void Send(const CHttpResponse& response) const;

private:
    QPointer<CHttpConnection> m_pConnection;
    quint64 m_nRequest;
};

// What one client may hold of the server: slow, silent or greedy clients cannot lock others out.
struct CHttpLimits {
    int m_nMaxConnections = 512;
    // A connection with no request under way is closed after this long.
    int m_nIdleMsecs = 30000;
    // A request must be complete this long after the server began to read it, however it trickles in.
    int m_nRequestMsecs = 10000;
    // Answers the client has not taken yet; beyond this nothing more is read from it.
    qint64 m_nMaxUnsentBytes = 64 * 1024;
};

// A small HTTP/1.1 server: keep-alive, one request at a time per connection, answers may come later.
// At the connection limit the connection idle the longest makes room for a new one.
class CHttpServer : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const CHttpRequest&, const CHttpResponder&)>;

    static constexpr int kMaxHeadBytes = 16 * 1024;
    static constexpr int kMaxBodyBytes = 1024 * 1024;

    explicit CHttpServer(Handler handler, QObject* parent = nullptr);
    ~CHttpServer() override;

    // For connections accepted from now on.
    void SetLimits(const CHttpLimits& limits) { m_limits = limits; }
    const CHttpLimits& Limits() const { return m_limits; }
    // Sent with every answer, refusals included (the gateway names its source on each).
    void SetCommonHeaders(const QList<QPair<QByteArray, QByteArray>>& headers) { m_commonHeaders = headers; }
    const QList<QPair<QByteArray, QByteArray>>& CommonHeaders() const { return m_commonHeaders; }

    bool Listen(const QHostAddress& address, quint16 nPort);
    QString ErrorString() const;
    quint16 Port() const;
    void Close();
    int ConnectionCount() const;
    // Bytes of answers written but not yet taken by the clients, over all connections.
    qint64 UnsentBytes() const;
    // Bytes of requests read from the clients and not yet handled, over all connections.
    qint64 BufferedRequestBytes() const;
    // Connections no longer read from until their client takes its answers.
    int StalledCount() const;

    // Orders the connections by their last request or answer.
    quint64 NextActivity() { return ++m_nActivity; }

signals:
    // A request refused before it reached the handler (malformed, too large, too slow).
    void Refused(int nStatus);

private:
    void OnNewConnection();
    QList<CHttpConnection*> Connections() const;

    Handler m_handler;
    QTcpServer* m_pServer;
    CHttpLimits m_limits;
    QList<QPair<QByteArray, QByteArray>> m_commonHeaders;
    quint64 m_nActivity = 0;
};
