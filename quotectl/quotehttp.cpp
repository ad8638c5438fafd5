#include "quotehttp.h"

#include <QCoreApplication>
#include <QMultiHash>
#include <QNetworkProxyFactory>
#include <QTcpSocket>
#include <QThread>

namespace quotectl {
namespace {

// A longer status line and headers are no quote server's.
constexpr qsizetype kMaxHeadBytes = 64 * 1024;
// As many as the network access manager follows.
constexpr int kMaxRedirects = 50;
// Idle connections kept per server: one for each window refreshing at the same moment.
constexpr int kMaxIdlePerServer = 8;

QString ServerKey(const QUrl& url) {
    return url.host().toLower() + QLatin1Char(':') + QString::number(url.port(80));
}

// The open connections of one thread that no request uses, by server.
class CIdleConnections final : public QObject {
public:
    using QObject::QObject;

    static CIdleConnections* OfThisThread() {
        static thread_local QPointer<CIdleConnections> idle;
        if (!idle) {
            QObject* owner = QCoreApplication::instance();
            if (owner && owner->thread() != QThread::currentThread())
                owner = nullptr;
            idle = new CIdleConnections(owner);
            // A thread of its own: the connections go with the thread.
            if (!owner)
                connect(QThread::currentThread(), &QThread::finished, idle, &QObject::deleteLater);
        }
        return idle;
    }

    // An open connection to key's server, or null.
    QTcpSocket* Take(const QString& key) {
        while (QTcpSocket* socket = m_idle.take(key)) {
            socket->disconnect(this);
            if (socket->state() == QAbstractSocket::ConnectedState && socket->bytesAvailable() == 0)
                return socket;
            socket->abort();
            socket->deleteLater();
        }
        return nullptr;
    }

    void Put(const QString& key, QTcpSocket* socket) {
        if (m_idle.count(key) >= kMaxIdlePerServer) {
            socket->abort();
            socket->deleteLater();
            return;
        }
        socket->setParent(this);
        // Closed by the server meanwhile, or talking unasked: of no further use.
        auto drop = [this, key, socket] {
            m_idle.remove(key, socket);
            socket->disconnect(this);
            socket->abort();
            socket->deleteLater();
        };
        connect(socket, &QTcpSocket::disconnected, this, drop);
        connect(socket, &QTcpSocket::readyRead, this, drop);
        connect(socket, &QTcpSocket::errorOccurred, this, drop);
        m_idle.insert(key, socket);
    }

private:
    QMultiHash<QString, QTcpSocket*> m_idle;
};

HRESULT ResultOfSocketError(QAbstractSocket::SocketError error) {
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
    case QAbstractSocket::NetworkError:
        return INET_E_CANNOT_CONNECT;
    case QAbstractSocket::HostNotFoundError:
        return INET_E_RESOURCE_NOT_FOUND;
    case QAbstractSocket::SocketTimeoutError:
        return INET_E_CONNECTION_TIMEOUT;
    default:
        return INET_E_DOWNLOAD_FAILURE;
    }
}

bool SameServer(const QUrl& a, const QUrl& b) {
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port(80) == b.port(80);
}

// The value of header name in head (its lines after the status line), or null.
QByteArray HeaderValue(const QList<QByteArray>& lines, const char* name) {
    QByteArray value;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0) {
            if (!value.isNull())
                value += ',';
            value += line.mid(colon + 1).trimmed();
        }
    }
    return value;
}

} // namespace
} // namespace quotectl

bool QuoteHttpCanGet(const QUrl& url) {
    if (url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) != 0 || url.host().isEmpty() ||
        !url.userInfo().isEmpty())
        return false;
    const QList<QNetworkProxy> proxies = QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(url));
    return proxies.isEmpty() || proxies.first().type() == QNetworkProxy::NoProxy;
}

CQuoteHttpGet::CQuoteHttpGet(QObject* parent) : QObject(parent) {}

CQuoteHttpGet::~CQuoteHttpGet() {
    m_bDone = true;
    DropSocket();
}

void CQuoteHttpGet::Start(const QUrl& url) {
    m_url = url;
    m_strKey = quotectl::ServerKey(url);
    Connect(true);
}

void CQuoteHttpGet::Abort() {
    m_bDone = true;
    DropSocket();
}

void CQuoteHttpGet::DropSocket() {
    if (QTcpSocket* socket = m_socket.data()) {
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
    m_socket = nullptr;
}

void CQuoteHttpGet::Connect(bool mayReuse) {
    quotectl::CIdleConnections* idle = quotectl::CIdleConnections::OfThisThread();
    QTcpSocket* socket = mayReuse ? idle->Take(m_strKey) : nullptr;
    m_bReused = socket != nullptr;
    if (!socket) {
        socket = new QTcpSocket(idle);
        socket->setProxy(QNetworkProxy::NoProxy);
    }
    m_socket = socket;
    m_in.clear();
    m_bAnswering = m_bInBody = false;
    m_bKeepAlive = true;
    connect(socket, &QTcpSocket::readyRead, this, &CQuoteHttpGet::OnReadyRead);
    connect(socket, &QTcpSocket::disconnected, this, &CQuoteHttpGet::OnClosed);
    connect(socket, &QTcpSocket::errorOccurred, this, &CQuoteHttpGet::OnClosed);
    if (m_bReused) {
        Send();
    } else {
        connect(socket, &QTcpSocket::connected, this, [this] {
            // A request is one small write: nothing to gain by holding it back.
            if (m_socket)
                m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            Send();
        });
        socket->connectToHost(m_url.host(), quint16(m_url.port(80)));
    }
}

void CQuoteHttpGet::Send() {
    if (m_bDone || !m_socket)
        return;
    QByteArray host = m_url.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';
    if (m_url.port() != -1)
        host += ':' + QByteArray::number(m_url.port());
    QByteArray target = m_url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    if (m_url.hasQuery())
        target += '?' + m_url.query(QUrl::FullyEncoded).toLatin1();
    // Always fresh from the server, as the network access manager asks.
    m_socket->write("GET " + target + " HTTP/1.1\r\nHost: " + host +
                    "\r\nCache-Control: no-cache\r\nPragma: no-cache\r\nConnection: keep-alive\r\n"
                    "Accept-Encoding: identity\r\nUser-Agent: Mozilla/5.0\r\n\r\n");
}

void CQuoteHttpGet::OnReadyRead() {
    if (m_bDone || !m_socket)
        return;
    m_in += m_socket->readAll();
    if (!m_in.isEmpty())
        m_bAnswering = true;
    while (!m_bDone && (m_bInBody ? ReadBody() : ReadHead())) {
    }
}

void CQuoteHttpGet::OnClosed() {
    if (m_bDone || !m_socket)
        return;
    const QAbstractSocket::SocketError error = m_socket->error();
    // What came before the end.
    m_in += m_socket->readAll();
    while (!m_bDone && (m_bInBody ? ReadBody() : ReadHead())) {
    }
    if (m_bDone)
        return;
    if (m_bInBody && m_body == Body::UntilClose && error == QAbstractSocket::RemoteHostClosedError) {
        m_bKeepAlive = false;
        Complete();
        return;
    }
    // A kept connection the server had closed meanwhile: once more on a new one.
    if (m_bReused && !m_bAnswering && !m_bRetried) {
        m_bRetried = true;
        DropSocket();
        Connect(false);
        return;
    }
    Fail(quotectl::ResultOfSocketError(error));
}

bool CQuoteHttpGet::ReadHead() {
    const qsizetype end = m_in.indexOf("\r\n\r\n");
    if (end < 0) {
        if (m_in.size() > quotectl::kMaxHeadBytes)
            Fail(INET_E_DOWNLOAD_FAILURE);
        return false;
    }
    const QList<QByteArray> lines = m_in.left(end).split('\n');
    m_in.remove(0, end + 4);
    const QList<QByteArray> status = lines.value(0).trimmed().split(' ');
    bool ok = false;
    m_nStatus = status.value(1).toInt(&ok);
    if (!status.value(0).startsWith("HTTP/1.") || !ok || m_nStatus < 100 || m_nStatus > 999) {
        Fail(INET_E_DOWNLOAD_FAILURE);
        return false;
    }
    if (m_nStatus < 200)
        return true; // an interim answer; the real one follows
    const QByteArray connection = quotectl::HeaderValue(lines, "Connection").toLower();
    m_bKeepAlive =
        status.value(0) == "HTTP/1.1" ? !connection.contains("close") : connection.contains("keep-alive");
    const QByteArray coding = quotectl::HeaderValue(lines, "Transfer-Encoding").toLower();
    const QByteArray length = quotectl::HeaderValue(lines, "Content-Length");
    m_bChunkEnd = m_bTrailers = false;
    if (m_nStatus == 204 || m_nStatus == 304) {
        m_body = Body::None;
    } else if (coding.trimmed().endsWith("chunked")) {
        m_body = Body::Chunked;
        m_nLeft = -1;
    } else if (!length.isNull()) {
        m_nLeft = length.toLongLong(&ok);
        if (!ok || m_nLeft < 0) {
            Fail(INET_E_DOWNLOAD_FAILURE);
            return false;
        }
        m_body = Body::Length;
    } else {
        m_body = Body::UntilClose;
        m_bKeepAlive = false;
    }
    m_redirect = QUrl();
    const bool redirect =
        m_nStatus == 301 || m_nStatus == 302 || m_nStatus == 303 || m_nStatus == 307 || m_nStatus == 308;
    if (redirect && m_nRedirects < quotectl::kMaxRedirects) {
        const QUrl target = m_url.resolved(QUrl::fromEncoded(quotectl::HeaderValue(lines, "Location")));
        if (target.isValid() && quotectl::SameServer(target, m_url))
            m_redirect = target;
    }
    m_bInBody = true;
    if (m_redirect.isEmpty() && onHead)
        onHead(m_nStatus);
    return !m_bDone;
}

bool CQuoteHttpGet::ReadBody() {
    switch (m_body) {
    case Body::None:
        Complete();
        return false;
    case Body::UntilClose:
        if (!m_in.isEmpty() && !Deliver(m_in.constData(), m_in.size()))
            return false;
        m_in.clear();
        return false;
    case Body::Length: {
        const qint64 take = std::min<qint64>(m_nLeft, m_in.size());
        if (take > 0 && !Deliver(m_in.constData(), take))
            return false;
        m_in.remove(0, take);
        m_nLeft -= take;
        if (m_nLeft == 0)
            Complete();
        return false;
    }
    case Body::Chunked:
        break;
    }
    for (;;) {
        if (m_bChunkEnd || m_bTrailers || m_nLeft < 0) {
            const qsizetype eol = m_in.indexOf("\r\n");
            if (eol < 0) {
                if (m_in.size() > quotectl::kMaxHeadBytes)
                    Fail(INET_E_DOWNLOAD_FAILURE);
                return false;
            }
            const QByteArray line = m_in.left(eol);
            m_in.remove(0, eol + 2);
            if (m_bChunkEnd) {
                if (!line.isEmpty()) {
                    Fail(INET_E_DOWNLOAD_FAILURE);
                    return false;
                }
                m_bChunkEnd = false;
                m_nLeft = -1;
            } else if (m_bTrailers) {
                if (line.isEmpty()) {
                    Complete();
                    return false;
                }
            } else {
                bool ok = false;
                const qsizetype semicolon = line.indexOf(';');
                m_nLeft = (semicolon < 0 ? line : line.left(semicolon)).trimmed().toLongLong(&ok, 16);
                if (!ok || m_nLeft < 0) {
                    Fail(INET_E_DOWNLOAD_FAILURE);
                    return false;
                }
                if (m_nLeft == 0)
                    m_bTrailers = true;
            }
            continue;
        }
        const qint64 take = std::min<qint64>(m_nLeft, m_in.size());
        if (take == 0)
            return false;
        if (!Deliver(m_in.constData(), take))
            return false;
        m_in.remove(0, take);
        m_nLeft -= take;
        if (m_nLeft == 0)
            m_bChunkEnd = true;
    }
}

bool CQuoteHttpGet::Deliver(const char* data, qint64 size) {
    // The page of a redirect being followed is nobody's.
    if (!m_redirect.isEmpty())
        return true;
    if (onBody && !onBody(data, size)) {
        Abort();
        return false;
    }
    return !m_bDone;
}

void CQuoteHttpGet::Complete() {
    QTcpSocket* socket = m_socket.data();
    const bool reusable = socket && m_bKeepAlive && m_in.isEmpty() &&
                          socket->state() == QAbstractSocket::ConnectedState && socket->bytesAvailable() == 0;
    if (reusable) {
        socket->disconnect(this);
        m_socket = nullptr;
        quotectl::CIdleConnections::OfThisThread()->Put(m_strKey, socket);
    } else {
        DropSocket();
    }
    m_bInBody = false;
    if (!m_redirect.isEmpty()) {
        ++m_nRedirects;
        m_url = std::exchange(m_redirect, QUrl());
        m_bRetried = false;
        Connect(true);
        return;
    }
    m_bDone = true;
    if (onEnd)
        onEnd(S_OK);
}

void CQuoteHttpGet::Fail(HRESULT hr) {
    m_bDone = true;
    DropSocket();
    if (onEnd)
        onEnd(hr);
}
