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

// A small HTTP/1.1 server: keep-alive, one request at a time per connection, answers may come later.
class CHttpServer : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const CHttpRequest&, const CHttpResponder&)>;

    static constexpr int kMaxHeadBytes = 16 * 1024;
    static constexpr int kMaxBodyBytes = 1024 * 1024;
    static constexpr int kMaxConnections = 512;
    static constexpr int kIdleMsecs = 30000;

    explicit CHttpServer(Handler handler, QObject* parent = nullptr);
    ~CHttpServer() override;

    bool Listen(const QHostAddress& address, quint16 nPort);
    QString ErrorString() const;
    quint16 Port() const;
    void Close();
    int ConnectionCount() const;

signals:
    // A request refused before it reached the handler (malformed, too large).
    void Refused(int nStatus);

private:
    void OnNewConnection();

    Handler m_handler;
    QTcpServer* m_pServer;
};
