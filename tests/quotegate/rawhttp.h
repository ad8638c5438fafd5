#pragma once

// A plain HTTP client for tests: writes requests byte for byte on one connection and reads the
// answers, turning the event loop while it waits, so a server in the same thread keeps working.

#include <QByteArray>
#include <QTcpSocket>
#include <QTest>

struct CRawAnswer {
    int m_nStatus = 0;
    QByteArray m_head;
    QByteArray m_body;
    bool m_bClosed = false; // the server said Connection: close

    QByteArray Header(const QByteArray& name) const {
        for (const QByteArray& line : m_head.split('\n')) {
            const qsizetype n = line.indexOf(':');
            if (n > 0 && line.left(n).trimmed().compare(name, Qt::CaseInsensitive) == 0)
                return line.mid(n + 1).trimmed();
        }
        return {};
    }
};

class CRawHttp {
public:
    explicit CRawHttp(quint16 nPort) { m_socket.connectToHost(QStringLiteral("127.0.0.1"), nPort); }

    bool WaitConnected() {
        return QTest::qWaitFor([this] { return m_socket.state() == QAbstractSocket::ConnectedState; }, 5000);
    }
    void Send(const QByteArray& bytes) { m_socket.write(bytes); }
    void Get(const QByteArray& target) { Send("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"); }

    // The next answer, or status 0 when none came.
    CRawAnswer Next(int nMsecs = 5000) {
        CRawAnswer a;
        const bool bDone = QTest::qWaitFor(
            [&] { return TakeAnswer(&a) || m_socket.state() == QAbstractSocket::UnconnectedState; }, nMsecs);
        if (bDone && a.m_nStatus == 0)
            TakeAnswer(&a);
        return a;
    }
    bool IsOpen() const { return m_socket.state() == QAbstractSocket::ConnectedState; }
    bool WaitClosed(int nMsecs = 5000) {
        return QTest::qWaitFor([this] { return m_socket.state() == QAbstractSocket::UnconnectedState; },
                               nMsecs);
    }
    QTcpSocket& Socket() { return m_socket; }

private:
    bool TakeAnswer(CRawAnswer* pAnswer) {
        m_buffer += m_socket.readAll();
        const qsizetype nEnd = m_buffer.indexOf("\r\n\r\n");
        if (nEnd < 0)
            return false;
        CRawAnswer a;
        a.m_head = m_buffer.left(nEnd);
        const QList<QByteArray> status = a.m_head.left(a.m_head.indexOf("\r\n")).split(' ');
        if (status.size() < 2)
            return false;
        const qsizetype nLength = a.Header("Content-Length").toLongLong();
        if (m_buffer.size() < nEnd + 4 + nLength)
            return false;
        a.m_nStatus = status[1].toInt();
        a.m_body = m_buffer.mid(nEnd + 4, nLength);
        a.m_bClosed = a.Header("Connection").toLower() == "close";
        m_buffer.remove(0, nEnd + 4 + nLength);
        *pAnswer = a;
        return true;
    }

    QTcpSocket m_socket;
    QByteArray m_buffer;
};
