#include "httpserver.h"
#include "httpconnection.h"

#include <QTcpServer>
#include <QTcpSocket>

QByteArray CHttpRequest::Header(const QByteArray& name) const {
    for (const auto& [key, value] : m_headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

CHttpResponse CHttpResponse::Text(int nStatus, const QString& strText) {
    CHttpResponse r;
    r.m_nStatus = nStatus;
    r.m_contentType = QByteArrayLiteral("text/plain; charset=utf-8");
    r.m_body = QByteArray::number(nStatus) + ' ' + ReasonPhrase(nStatus) + ": " + strText.toUtf8() + "\r\n";
    if (nStatus == 405)
        r.m_headers.append({QByteArrayLiteral("Allow"), QByteArrayLiteral("GET")});
    return r;
}

QByteArray CHttpResponse::ReasonPhrase(int nStatus) {
    switch (nStatus) {
    case 200:
        return QByteArrayLiteral("OK");
    case 400:
        return QByteArrayLiteral("Bad Request");
    case 404:
        return QByteArrayLiteral("Not Found");
    case 405:
        return QByteArrayLiteral("Method Not Allowed");
    case 408:
        return QByteArrayLiteral("Request Timeout");
    case 429:
        return QByteArrayLiteral("Too Many Requests");
    case 500:
        return QByteArrayLiteral("Internal Server Error");
    case 502:
        return QByteArrayLiteral("Bad Gateway");
    case 503:
        return QByteArrayLiteral("Service Unavailable");
    default:
        return QByteArrayLiteral("Status");
    }
}

CHttpResponder::CHttpResponder(CHttpConnection* pConnection, quint64 nRequest)
    : m_pConnection(pConnection), m_nRequest(nRequest) {}

void CHttpResponder::Send(const CHttpResponse& response) const {
    if (m_pConnection)
        m_pConnection->Reply(m_nRequest, response);
}

CHttpServer::CHttpServer(Handler handler, QObject* parent)
    : QObject(parent), m_handler(std::move(handler)), m_pServer(new QTcpServer(this)) {
    connect(m_pServer, &QTcpServer::newConnection, this, &CHttpServer::OnNewConnection);
}

CHttpServer::~CHttpServer() = default;

bool CHttpServer::Listen(const QHostAddress& address, quint16 nPort) {
    return m_pServer->listen(address, nPort);
}

QString CHttpServer::ErrorString() const {
    return m_pServer->errorString();
}

quint16 CHttpServer::Port() const {
    return m_pServer->serverPort();
}

void CHttpServer::Close() {
    m_pServer->close();
    qDeleteAll(Connections());
}

QList<CHttpConnection*> CHttpServer::Connections() const {
    return findChildren<CHttpConnection*>(Qt::FindDirectChildrenOnly);
}

int CHttpServer::ConnectionCount() const {
    return int(Connections().size());
}

qint64 CHttpServer::UnsentBytes() const {
    qint64 n = 0;
    for (const CHttpConnection* c : Connections())
        n += c->UnsentBytes();
    return n;
}

qint64 CHttpServer::BufferedRequestBytes() const {
    qint64 n = 0;
    for (const CHttpConnection* c : Connections())
        n += c->BufferedRequestBytes();
    return n;
}

int CHttpServer::StalledCount() const {
    int n = 0;
    for (const CHttpConnection* c : Connections())
        n += c->IsStalled();
    return n;
}

void CHttpServer::OnNewConnection() {
    while (QTcpSocket* pSocket = m_pServer->nextPendingConnection()) {
        const QList<CHttpConnection*> connections = Connections();
        if (connections.size() >= m_limits.m_nMaxConnections) {
            // A connection waiting for its answer is never the one to go.
            CHttpConnection* pIdlest = nullptr;
            for (CHttpConnection* c : connections) {
                if (!c->IsBusy() && (!pIdlest || c->LastActivity() < pIdlest->LastActivity()))
                    pIdlest = c;
            }
            if (!pIdlest) {
                pSocket->abort();
                pSocket->deleteLater();
                continue;
            }
            pIdlest->Drop();
        }
        new CHttpConnection(pSocket, m_handler, this);
    }
}
