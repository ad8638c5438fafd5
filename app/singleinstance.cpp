#include "singleinstance.h"

#include <QApplication>
#include <QLocalSocket>
#include <QWidget>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

constexpr char kActivate[] = "activate\n";
constexpr int kConnectMs = 1000;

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

bool CSingleInstance::AskFirstCopy() {
    QLocalSocket socket;
    socket.connectToServer(m_strName);
    if (!socket.waitForConnected(kConnectMs))
        return false;
    socket.write(kActivate);
    socket.waitForBytesWritten(kConnectMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(kConnectMs);
    return true;
}

bool CSingleInstance::Start() {
    if (AskFirstCopy())
        return false;
    if (m_server.listen(m_strName))
        return true;
    // Nobody answered: a socket left behind by a copy that died.
    if (m_server.serverError() == QAbstractSocket::AddressInUseError) {
        if (AskFirstCopy())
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
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // The only request there is; anything else is ignored.
            const QByteArray line = socket->read(sizeof kActivate);
            if (line == QByteArray(kActivate))
                emit activationRequested();
            socket->disconnectFromServer();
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
