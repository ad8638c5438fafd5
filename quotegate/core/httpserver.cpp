#include "httpserver.h"
#include "httpconnection.h"

#include <QTcpServer>
#include <QTcpSocket>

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
