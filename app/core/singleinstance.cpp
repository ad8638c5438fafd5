#include "singleinstance.h"

#include <QApplication>
#include <QDir>
#include <QLocalSocket>

#include <QWidget>
#include <memory>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

constexpr char kActivate[] = "activate";
constexpr char kOpen[] = "open ";
constexpr int kConnectMs = 1000;
// Far more than the paths of any command line; a copy sending more is cut off.
constexpr qsizetype kMaxRequest = 1 << 20;

} // namespace

CSingleInstance::CSingleInstance(const QString& name, QObject* parent) : QObject(parent), m_strName(name) {
    // Only the user who runs the program may knock.
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &CSingleInstance::OnNewConnection);
}

CSingleInstance::~CSingleInstance() {
    m_server.close();
}

QString CSingleInstance::DefaultName() {
#ifdef Q_OS_UNIX
    return QStringLiteral("Tavinel-%1").arg(::getuid());
#else
    return QStringLiteral("Tavinel-") + qEnvironmentVariable("USERNAME");
#endif
}

QByteArray CSingleInstance::Request(const QStringList& files) {
    QByteArray out = QByteArray(kActivate) + '\n';
    for (const QString& f : files)
        out += kOpen + f.toUtf8().toBase64() + '\n';
    return out;
}

QStringList CSingleInstance::FilesOfRequest(const QByteArray& request, bool* activate) {
    QStringList files;
    if (activate)
        *activate = false;
    for (const QByteArray& line : request.split('\n')) {
        if (line == kActivate) {
            if (activate)
                *activate = true;
            continue;
        }
        if (!line.startsWith(kOpen))
            continue;
        const auto decoded = QByteArray::fromBase64Encoding(line.mid(qsizetype(sizeof kOpen) - 1),
                                                            QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded || decoded.decoded.isEmpty() || decoded.decoded.contains('\0'))
            continue;
        const QString path = QString::fromUtf8(decoded.decoded);
        // The sender made it full; anything else is not a file it named.
        if (QDir::isAbsolutePath(path))
            files.append(path);
    }
    return files;
}

bool CSingleInstance::AskFirstCopy(const QStringList& files) {
    QLocalSocket socket;
    socket.connectToServer(m_strName);
    if (!socket.waitForConnected(kConnectMs))
        return false;
    socket.write(Request(files));
    socket.waitForBytesWritten(kConnectMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(kConnectMs);
    return true;
}

bool CSingleInstance::Start(const QStringList& files) {
    if (AskFirstCopy(files))
        return false;
    if (m_server.listen(m_strName))
        return true;
    // Nobody answered: a socket left behind by a copy that died.
    if (m_server.serverError() == QAbstractSocket::AddressInUseError) {
        if (AskFirstCopy(files))
            return false;
        QLocalServer::removeServer(m_strName);
        if (m_server.listen(m_strName))
            return true;
    }
    // Without the socket the program still runs, as the only copy it knows of.
    return true;
}

void CSingleInstance::OnNewConnection() {
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QLocalSocket::readyRead, this, [socket, buffer] {
            *buffer += socket->readAll();
            if (buffer->size() > kMaxRequest) {
                buffer->clear();
                socket->abort();
            }
        });
        // The request is whole when the other copy has gone.
        connect(socket, &QLocalSocket::disconnected, this, [this, socket, buffer] {
            *buffer += socket->readAll();
            socket->deleteLater();
            if (buffer->size() > kMaxRequest)
                return;
            bool activate = false;
            const QStringList files = FilesOfRequest(*buffer, &activate);
            if (activate)
                emit activationRequested();
            for (const QString& f : files)
                emit openRequested(f);
        });
    }
}

void ActivateMainWindow(QWidget* window) {
    if (!window)
        return;
    if (window->isMinimized())
        window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    window->raise();
    window->activateWindow();
    if (QWidget* popup = QApplication::activeModalWidget(); popup && popup != window) {
        popup->raise();
        popup->activateWindow();
    }
}
