#pragma once

#include "httpmessage.h"

#include <QHostAddress>
#include <QObject>

class CHttpConnection;
class QTcpServer;

// A small HTTP/1.1 server: keep-alive, one request at a time per connection, answers may come later.
// At the connection limit the connection idle the longest makes room for a new one.
class CHttpServer : public QObject {
    Q_OBJECT
public:
    using Handler = CHttpHandler;

    static constexpr int kMaxHeadBytes = kHttpMaxHeadBytes;
    static constexpr int kMaxBodyBytes = kHttpMaxBodyBytes;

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
