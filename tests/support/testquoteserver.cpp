#include "testquoteserver.h"

#include <QHostAddress>
#include <QMutexLocker>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <sys/socket.h>

namespace {

QByteArray Reason(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 404:
        return "Not Found";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

QByteArray Head(int status, qsizetype length, bool keepAlive, const QByteArray& type = "text/csv") {
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + Reason(status) + "\r\n";
    head += "Content-Type: " + type + "\r\n";
    head += "Content-Length: " + QByteArray::number(length) + "\r\n";
    head += keepAlive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
    head += "\r\n";
    return head;
}

quint32 Fnv(const QString& s) {
    quint32 h = 2166136261u;
    for (QChar c : s) {
        h ^= c.unicode();
        h *= 16777619u;
    }
    return h;
}

// An answer that differs from the default in its mode only.
CTestQuoteServer::Answer WithMode(CTestQuoteServer::Mode mode) {
    CTestQuoteServer::Answer a;
    a.mode = mode;
    return a;
}

} // namespace

CTestQuoteServer::Answer CTestQuoteServer::Answer::Late(int ms) {
    Answer a;
    a.mode = Mode::Late;
    a.delayMs = ms;
    return a;
}

CTestQuoteServer::Answer CTestQuoteServer::Answer::InPieces(int pieces, int gapMs) {
    Answer a;
    a.mode = Mode::Pieces;
    a.pieces = pieces;
    a.delayMs = gapMs;
    return a;
}

CTestQuoteServer::Answer CTestQuoteServer::Answer::WithStatus(int status) {
    Answer a;
    a.mode = Mode::Status;
    a.status = status;
    return a;
}

CTestQuoteServer::Answer CTestQuoteServer::Answer::Garbage() {
    return WithMode(Mode::Garbage);
}

CTestQuoteServer::Answer CTestQuoteServer::Answer::Silent() {
    return WithMode(Mode::Silent);
}

CTestQuoteServer::Answer CTestQuoteServer::Answer::Closed() {
    return WithMode(Mode::Close);
}

CTestQuoteServer::Answer CTestQuoteServer::Answer::Reset() {
    return WithMode(Mode::Reset);
}

CTestQuoteServer::Answer CTestQuoteServer::Answer::CutShort() {
    return WithMode(Mode::CutShort);
}

CTestQuoteServer::Answer CTestQuoteServer::Answer::WithBody(const QByteArray& body) {
    Answer a;
    a.body = body;
    a.hasBody = true;
    return a;
}

CTestQuoteServer::Answer CTestQuoteServer::Answer::Redirected(int status, const QByteArray& location) {
    Answer a;
    a.mode = Mode::Redirect;
    a.status = status;
    a.location = location;
    return a;
}

CTestQuoteServer::CTestQuoteServer(QObject* parent) : QObject(parent), m_pServer(new QTcpServer(this)) {
    connect(m_pServer, &QTcpServer::newConnection, this, &CTestQuoteServer::OnNewConnection);
}

CTestQuoteServer::~CTestQuoteServer() = default;

bool CTestQuoteServer::Listen(const QString& address) {
    return m_pServer->listen(QHostAddress(address), 0);
}

quint16 CTestQuoteServer::Port() const {
    return m_pServer->serverPort();
}

QString CTestQuoteServer::BaseUrl() const {
    return QStringLiteral("http://%1:%2").arg(m_pServer->serverAddress().toString()).arg(Port());
}

void CTestQuoteServer::SetLine(const QString& ticker, const QByteArray& line) {
    QMutexLocker lock(&m_mutex);
    m_lines.insert(ticker, line);
}

void CTestQuoteServer::SetMissing(const QString& ticker) {
    QMutexLocker lock(&m_mutex);
    m_missing.insert(ticker);
}

QByteArray CTestQuoteServer::DefaultLine(const QString& ticker) {
    const quint32 h = Fnv(ticker);
    const double price = 10 + (h % 90000) / 100.0;
    const double change = (int((h >> 8) % 2001) - 1000) / 100.0;
    const long volume = long((h >> 4) % 20000000);
    return "\"" + ticker.toUtf8() + "\"," + QByteArray::number(price, 'f', 2) +
           ",\"11/10/1998\",\"4:01PM\"," + (change >= 0 ? "+" : "") + QByteArray::number(change, 'f', 2) +
           ',' + QByteArray::number(price - change, 'f', 2) + ',' + QByteArray::number(price + 1, 'f', 2) +
           ',' + QByteArray::number(price - 1, 'f', 2) + ',' + QByteArray::number(qlonglong(volume));
}

QByteArray CTestQuoteServer::BodyFor(const QStringList& tickers) const {
    QMutexLocker lock(&m_mutex);
    QByteArray body;
    for (const QString& t : tickers) {
        if (m_missing.contains(t))
            continue;
        auto it = m_lines.constFind(t);
        body += (it != m_lines.constEnd() ? *it : DefaultLine(t)) + "\r\n";
    }
    return body;
}

void CTestQuoteServer::SetDefaultAnswer(const Answer& answer) {
    QMutexLocker lock(&m_mutex);
    m_default = answer;
}

void CTestQuoteServer::QueueAnswer(const Answer& answer) {
    QMutexLocker lock(&m_mutex);
    m_queue.append(answer);
}

QList<CTestQuoteServer::Request> CTestQuoteServer::Requests() const {
    QMutexLocker lock(&m_mutex);
    return m_requests;
}

int CTestQuoteServer::RequestCount() const {
    QMutexLocker lock(&m_mutex);
    return int(m_requests.size());
}

void CTestQuoteServer::ClearRequests() {
    QMutexLocker lock(&m_mutex);
    m_requests.clear();
}

int CTestQuoteServer::ConnectionCount() const {
    QMutexLocker lock(&m_mutex);
    return m_nConnections;
}

void CTestQuoteServer::OnNewConnection() {
    while (QTcpSocket* socket = m_pServer->nextPendingConnection()) {
        {
            QMutexLocker lock(&m_mutex);
            m_connectionIds.insert(socket, ++m_nConnections);
        }
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

void CTestQuoteServer::OnReadyRead(QTcpSocket* socket) {
    QByteArray& buffer = m_buffers[socket];
    buffer += socket->readAll();
    for (;;) {
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QByteArray head = buffer.left(end);
        buffer.remove(0, end + 4);

        const QList<QByteArray> lines = head.split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        Request request;
        request.method = first.value(0);
        request.target = first.value(1);
        bool keepAlive = first.value(2) == "HTTP/1.1";
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0)
                continue;
            const QByteArray name = line.left(colon).trimmed();
            const QByteArray value = line.mid(colon + 1).trimmed();
            request.headers.append({name, value});
            if (name.compare("Connection", Qt::CaseInsensitive) == 0)
                keepAlive = value.compare("close", Qt::CaseInsensitive) != 0;
        }
        const qsizetype q = request.target.indexOf("SYMBOLS=");
        if (q >= 0) {
            const qsizetype amp = request.target.indexOf('&', q);
            request.symbols = request.target.mid(q + 8, amp < 0 ? -1 : amp - q - 8);
            request.tickers =
                QString::fromUtf8(QByteArray::fromPercentEncoding(request.symbols)).split(QLatin1Char(','));
        }
        int index = 0;
        {
            QMutexLocker lock(&m_mutex);
            request.connection = m_connectionIds.value(socket);
            m_requests.append(request);
            index = int(m_requests.size()) - 1;
        }
        emit RequestReceived(index);
        Serve(socket, request, keepAlive);
    }
}

void CTestQuoteServer::Serve(QTcpSocket* socket, const Request& request, bool keepAlive) {
    Answer answer;
    {
        QMutexLocker lock(&m_mutex);
        answer = m_queue.isEmpty() ? m_default : m_queue.takeFirst();
    }
    QPointer<QTcpSocket> live(socket);
    // The history page is answered only with a body of the test's.
    const bool known = request.target.startsWith("/download/quotes.csv?") ||
                       (answer.hasBody && request.target.startsWith("/download/history.csv?"));

    switch (answer.mode) {
    case Mode::Silent:
        return;
    case Mode::Close:
        socket->abort();
        return;
    case Mode::Reset: {
        // No linger time: closing sends a reset instead of the orderly end.
        const linger now{1, 0};
        ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &now, sizeof now);
        socket->abort();
        return;
    }
    case Mode::Status: {
        const QByteArray page = "<html><body>Error " + QByteArray::number(answer.status) + "</body></html>\n";
        socket->write(Head(answer.status, page.size(), keepAlive, "text/html") + page);
        return;
    }
    case Mode::Redirect: {
        const QByteArray page = "<html><body>Moved</body></html>\n";
        QByteArray head = Head(answer.status, page.size(), keepAlive, "text/html");
        head.insert(head.size() - 2, "Location: " + answer.location + "\r\n");
        socket->write(head + page);
        return;
    }
    case Mode::Garbage: {
        QByteArray page = "<!DOCTYPE html>\n<html><head><title>Checking your browser</title></head>\n"
                          "<body><p>Please wait, \"verifying\", you are, human.</p>\n";
        page += QByteArray(300, 'x') + ",a,b,c\n</body></html>";
        socket->write(Head(200, page.size(), keepAlive, "text/html") + page);
        return;
    }
    default:
        break;
    }

    const int status = known ? 200 : 404;
    const QByteArray body = answer.hasBody ? answer.body
                            : known        ? BodyFor(request.tickers)
                                           : QByteArray("Not found\n");
    const QByteArray head = Head(status, body.size(), keepAlive);
    auto finish = [live, keepAlive] {
        if (live && !keepAlive)
            live->disconnectFromHost();
    };

    if (answer.mode == Mode::Late) {
        QTimer::singleShot(answer.delayMs, this, [live, head, body, finish] {
            if (live)
                live->write(head + body);
            finish();
        });
        return;
    }
    if (answer.mode == Mode::CutShort) {
        socket->write(head + body.left(body.size() / 2));
        socket->disconnectFromHost();
        return;
    }
    if (answer.mode == Mode::Pieces && answer.pieces > 1) {
        socket->write(head);
        const qsizetype size = (body.size() + answer.pieces - 1) / answer.pieces;
        for (int i = 0; i < answer.pieces; ++i) {
            const QByteArray piece = body.mid(i * size, size);
            QTimer::singleShot(answer.delayMs * (i + 1), this,
                               [live, piece, finish, last = i == answer.pieces - 1] {
                                   if (live) {
                                       live->write(piece);
                                       live->flush();
                                   }
                                   if (last)
                                       finish();
                               });
        }
        return;
    }
    socket->write(head + body);
    finish();
}
