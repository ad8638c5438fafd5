#pragma once
// The messages of the gateway's HTTP side, shared by the server and its connections: a request as
// read, an answer to send, who sends it, and what one client may hold.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>

#include <functional>

class CHttpConnection;

inline constexpr int kHttpMaxHeadBytes = 16 * 1024;
inline constexpr int kHttpMaxBodyBytes = 1024 * 1024;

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

using CHttpHandler = std::function<void(const CHttpRequest&, const CHttpResponder&)>;
