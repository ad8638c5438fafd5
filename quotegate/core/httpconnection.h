#pragma once

#include "httpmessage.h"

#include <QObject>
#include <QTimer>

class CHttpServer;
class QTcpSocket;

// One client connection of CHttpServer: reads request heads, hands them on one at a time, writes the
// answers in order and keeps the connection open between requests. It stops reading while its client
// leaves too much of the answers untaken, and refuses a request that is not complete in time.
class CHttpConnection : public QObject {
    Q_OBJECT
public:
    CHttpConnection(QTcpSocket* pSocket, const CHttpHandler& handler, CHttpServer* pServer);

    void Reply(quint64 nRequest, const CHttpResponse& response);

    // Waiting for the handler's answer.
    bool IsBusy() const { return m_bBusy; }
    bool IsStalled() const;
    qint64 UnsentBytes() const;
    qint64 BufferedRequestBytes() const;
    quint64 LastActivity() const { return m_nLastActivity; }
    // Closes the connection at once and deletes it.
    void Drop();

private:
    void Pump();
    bool TakeRequest(const QByteArray& head);
    void Refuse(int nStatus, const QString& strText);
    void Finish();
    void Linger();
    void RestartTimers();
    void Touch();

    QTcpSocket* m_pSocket;
    const CHttpHandler& m_handler;
    CHttpServer* m_pServer;
    const CHttpLimits m_limits;
    QByteArray m_buffer;
    QTimer m_idle;
    QTimer m_deadline;
    quint64 m_nRequest = 0;
    quint64 m_nLastActivity = 0;
    qint64 m_nBodyToSkip = 0;
    bool m_bBusy = false;
    bool m_bPumping = false;
    bool m_bCloseAfter = false;
    bool m_bHead = false;
    bool m_bClosing = false;
    bool m_bLingering = false; // the answer sent and the sending side shut; input is dropped
};
