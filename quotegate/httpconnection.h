#pragma once

#include "httpserver.h"

#include <QObject>
#include <QTimer>

class QTcpSocket;

// One client connection of CHttpServer: reads request heads, hands them on one at a time, writes the
// answers in order and keeps the connection open between requests.
class CHttpConnection : public QObject {
    Q_OBJECT
public:
    CHttpConnection(QTcpSocket* pSocket, const CHttpServer::Handler& handler, QObject* parent);

    void Reply(quint64 nRequest, const CHttpResponse& response);

private:
    void Pump();
    bool TakeRequest(const QByteArray& head);
    void Refuse(int nStatus, const QString& strText);
    void Finish();
    void RestartIdle();

    QTcpSocket* m_pSocket;
    const CHttpServer::Handler& m_handler;
    QByteArray m_buffer;
    QTimer m_idle;
    quint64 m_nRequest = 0;
    qint64 m_nBodyToSkip = 0;
    bool m_bBusy = false;
    bool m_bPumping = false;
    bool m_bCloseAfter = false;
    bool m_bHead = false;
    bool m_bClosing = false;
};
