#include "httpconnection.h"
#include "httpserver.h"

#include <QTcpSocket>

#include <sys/socket.h>

namespace {

bool IsToken(const QByteArray& s) {
    if (s.isEmpty())
        return false;
    for (char c : s) {
        if (c < 'A' || c > 'Z')
            return false;
    }
    return true;
}

// How long a closing connection keeps reading what its client still sends.
constexpr int kLingerMsecs = 2000;

qsizetype HeadEnd(const QByteArray& buffer, int* pSeparator) {
    const qsizetype nCrLf = buffer.indexOf("\r\n\r\n");
    const qsizetype nLf = buffer.indexOf("\n\n");
    if (nCrLf >= 0 && (nLf < 0 || nCrLf < nLf)) {
        *pSeparator = 4;
        return nCrLf;
    }
    *pSeparator = 2;
    return nLf;
}

} // namespace

CHttpConnection::CHttpConnection(QTcpSocket* pSocket, const CHttpHandler& handler, CHttpServer* pServer)
    : QObject(pServer), m_pSocket(pSocket), m_handler(handler), m_pServer(pServer),
      m_limits(pServer->Limits()) {
    m_pSocket->setParent(this);
    // Unread input stays in the kernel while an answer is pending.
    m_pSocket->setReadBufferSize(kHttpMaxHeadBytes * 4);
    m_idle.setSingleShot(true);
    m_idle.setInterval(m_limits.m_nIdleMsecs);
    connect(&m_idle, &QTimer::timeout, this, [this] {
        if (!m_bBusy)
            m_pSocket->abort();
    });
    m_deadline.setSingleShot(true);
    m_deadline.setInterval(m_limits.m_nRequestMsecs);
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        if (!m_bBusy && !m_bClosing)
            Refuse(408, QStringLiteral("The request did not arrive in time"));
    });
    connect(m_pSocket, &QTcpSocket::readyRead, this, &CHttpConnection::Pump);
    // Reading goes on once the client has taken enough of its answers.
    connect(m_pSocket, &QTcpSocket::bytesWritten, this, [this] {
        if (!IsStalled() && !m_bBusy)
            Pump();
    });
    connect(m_pSocket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    Touch();
    RestartTimers();
}

bool CHttpConnection::IsStalled() const {
    return m_pSocket->bytesToWrite() > m_limits.m_nMaxUnsentBytes;
}

qint64 CHttpConnection::UnsentBytes() const {
    return m_pSocket->bytesToWrite();
}

qint64 CHttpConnection::BufferedRequestBytes() const {
    return m_buffer.size() + m_pSocket->bytesAvailable();
}

void CHttpConnection::Drop() {
    m_bClosing = true;
    m_pSocket->abort();
    delete this;
}

void CHttpConnection::Touch() {
    m_nLastActivity = m_pServer->NextActivity();
}

void CHttpConnection::RestartTimers() {
    if (m_bLingering)
        return;
    if (m_bBusy) {
        m_idle.stop();
        m_deadline.stop();
        return;
    }
    // Also a connection closing after its answer goes if its client never takes it.
    m_idle.start();
    if (m_bClosing) {
        m_deadline.stop();
        return;
    }
    // The clock of a request runs from the first of its bytes the server has in hand until it is whole;
    // not while the server itself waits for the client to take its answers.
    const bool bPartial = !m_buffer.isEmpty() || m_nBodyToSkip > 0 || m_pSocket->bytesAvailable() > 0;
    if (!bPartial || IsStalled())
        m_deadline.stop();
    else if (!m_deadline.isActive())
        m_deadline.start();
}

void CHttpConnection::Pump() {
    if (m_bLingering) {
        m_pSocket->readAll();
        return;
    }
    if (m_bPumping)
        return;
    m_bPumping = true;
    while (!m_bClosing && !m_bBusy && !IsStalled()) {
        if (m_nBodyToSkip > 0) {
            const qint64 n = qMin<qint64>(m_nBodyToSkip, m_buffer.size());
            m_buffer.remove(0, n);
            m_nBodyToSkip -= n;
            if (m_nBodyToSkip > 0)
                m_nBodyToSkip -= m_pSocket->skip(m_nBodyToSkip);
            if (m_nBodyToSkip > 0)
                break;
        }
        int nSeparator = 0;
        const qsizetype nEnd = HeadEnd(m_buffer, &nSeparator);
        if (nEnd < 0) {
            // Only what one more head needs is read: a client's further pipelined requests stay
            // in the socket and the kernel until their turn, however many it sends.
            const qint64 nRoom = kHttpMaxHeadBytes + 4 - m_buffer.size();
            if (nRoom > 0 && m_pSocket->bytesAvailable() > 0) {
                m_buffer += m_pSocket->read(nRoom);
                continue;
            }
            if (m_buffer.size() > kHttpMaxHeadBytes)
                Refuse(400, QStringLiteral("The request is too large"));
            break;
        }
        if (nEnd > kHttpMaxHeadBytes) {
            Refuse(400, QStringLiteral("The request is too large"));
            break;
        }
        const QByteArray head = m_buffer.left(nEnd);
        m_buffer.remove(0, nEnd + nSeparator);
        m_deadline.stop();
        if (!TakeRequest(head))
            break;
    }
    m_bPumping = false;
    RestartTimers();
}

bool CHttpConnection::TakeRequest(const QByteArray& head) {
    QList<QByteArray> lines = head.split('\n');
    for (QByteArray& line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    const QList<QByteArray> parts = lines.takeFirst().split(' ');
    if (parts.size() != 3 || !IsToken(parts[0]) || !parts[1].startsWith('/') ||
        !parts[2].startsWith("HTTP/1.")) {
        Refuse(400, QStringLiteral("Malformed request line"));
        return false;
    }
    CHttpRequest request;
    request.m_method = parts[0];
    request.m_target = parts[1];
    for (const QByteArray& line : std::as_const(lines)) {
        const qsizetype nColon = line.indexOf(':');
        if (nColon <= 0 || line.startsWith(' ') || line.startsWith('\t')) {
            Refuse(400, QStringLiteral("Malformed header line"));
            return false;
        }
        request.m_headers.append({line.left(nColon).trimmed(), line.mid(nColon + 1).trimmed()});
    }

    const QByteArray connection = request.Header("Connection").toLower();
    const bool bHttp10 = parts[2] == "HTTP/1.0";
    m_bCloseAfter = bHttp10 ? !connection.contains("keep-alive") : connection.contains("close");
    m_bHead = request.m_method == "HEAD";

    const QByteArray length = request.Header("Content-Length");
    if (!length.isEmpty()) {
        bool bOk = false;
        const qint64 n = length.toLongLong(&bOk);
        if (!bOk || n < 0) {
            Refuse(400, QStringLiteral("Malformed Content-Length"));
            return false;
        }
        // A client waiting for "100 Continue" never sends its body: answer and close instead.
        if (n > kHttpMaxBodyBytes || !request.Header("Expect").isEmpty())
            m_bCloseAfter = true;
        else
            m_nBodyToSkip = n;
    }
    if (!request.Header("Transfer-Encoding").isEmpty())
        m_bCloseAfter = true;

    m_bBusy = true;
    RestartTimers();
    Touch();
    m_handler(request, CHttpResponder(this, ++m_nRequest));
    return true;
}

void CHttpConnection::Refuse(int nStatus, const QString& strText) {
    emit m_pServer->Refused(nStatus);
    m_bCloseAfter = true;
    m_bBusy = true;
    Reply(++m_nRequest, CHttpResponse::Text(nStatus, strText));
}

void CHttpConnection::Reply(quint64 nRequest, const CHttpResponse& response) {
    if (!m_bBusy || nRequest != m_nRequest || m_bClosing)
        return;
    QByteArray out = "HTTP/1.1 " + QByteArray::number(response.m_nStatus) + ' ' +
                     CHttpResponse::ReasonPhrase(response.m_nStatus) +
                     "\r\nContent-Type: " + response.m_contentType +
                     "\r\nContent-Length: " + QByteArray::number(response.m_body.size()) +
                     "\r\nCache-Control: no-store\r\n";
    for (const auto& [name, value] : m_pServer->CommonHeaders())
        out += name + ": " + value + "\r\n";
    for (const auto& [name, value] : response.m_headers)
        out += name + ": " + value + "\r\n";
    if (m_bCloseAfter)
        out += "Connection: close\r\n";
    out += "\r\n";
    if (!m_bHead)
        out += response.m_body;
    m_pSocket->write(out);
    m_bBusy = false;
    Touch();
    if (m_bCloseAfter || m_bHead)
        Finish();
    else if (!m_bPumping)
        Pump();
    else
        RestartTimers();
}

void CHttpConnection::Finish() {
    m_bClosing = true;
    RestartTimers();
    // Closing a socket with input still unread makes the kernel reset the connection, and the
    // reset can destroy the answer before the client reads it (a client still sending when it is
    // refused). So once the answer is out, only the sending side is shut, and what the client
    // still sends is read and dropped until it closes too, for a moment at most.
    connect(m_pSocket, &QTcpSocket::bytesWritten, this, &CHttpConnection::Linger);
    Linger();
}

void CHttpConnection::Linger() {
    if (m_bLingering || m_pSocket->bytesToWrite() > 0 ||
        m_pSocket->state() != QAbstractSocket::ConnectedState)
        return;
    m_bLingering = true;
    ::shutdown(int(m_pSocket->socketDescriptor()), SHUT_WR);
    m_pSocket->readAll();
    m_idle.start(kLingerMsecs);
}
