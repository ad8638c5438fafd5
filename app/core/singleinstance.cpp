#include "singleinstance.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocalSocket>

#include <QWidget>
#include <memory>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace app {
namespace {

constexpr char kActivate[] = "activate";
constexpr char kOpen[] = "open ";
constexpr int kConnectMs = 1000;
// Far more than the paths of any command line; a copy sending more is cut off.
constexpr qsizetype kMaxRequest = 1 << 20;

constexpr char kSocketFile[] = "tavinel.socket";

#ifdef Q_OS_UNIX
// A folder (not a link) of this user's that nobody else may enter.
bool IsPrivateFolder(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
           st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

// $TMPDIR/tavinel-<uid>, made 0700, or put back to 0700 when it is this user's
// own folder; empty when what stands there is another's or no folder.
QString PrivateTempFolder() {
    const QString path = QDir::tempPath() + QStringLiteral("/tavinel-%1").arg(::getuid());
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return QString();
    const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return QString();
    struct stat st {};
    const bool ours = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
                      ((st.st_mode & 077) == 0 || ::fchmod(fd, 0700) == 0);
    ::close(fd);
    return ours ? path : QString();
}

// The user id of the process at the other end of a connected local socket.
bool PeerIsThisUser(qintptr descriptor) {
    ucred cred{};
    socklen_t size = sizeof cred;
    return ::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &cred, &size) == 0 &&
           cred.uid == ::getuid();
}

// The socket file is one this user made (a socket of the user's, not a link).
bool SocketFileIsOurs(const QString& path, bool* exists) {
    struct stat st {};
    *exists = ::lstat(QFile::encodeName(path).constData(), &st) == 0;
    return !*exists || (S_ISSOCK(st.st_mode) && st.st_uid == ::getuid());
}
#endif

QString SocketPathOf(const QString& name) {
    return QDir::isAbsolutePath(name) ? name : QDir::tempPath() + u'/' + name;
}

QString RunsAlone(const QString& why) {
    return QStringLiteral("Tavinel runs on its own: %1, so a second start cannot find this copy.").arg(why);
}

} // namespace
} // namespace app

QString CSingleInstance::ShortRunsAlone() {
    return QStringLiteral("Runs on its own: a second start cannot find this copy");
}

CSingleInstance::CSingleInstance() : CSingleInstance(QString()) {
    m_strName = DefaultName(&m_strNotice);
}

CSingleInstance::CSingleInstance(const QString& name, QObject* parent) : QObject(parent), m_strName(name) {
    // Only the user who runs the program may knock.
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &CSingleInstance::OnNewConnection);
}

CSingleInstance::~CSingleInstance() {
    m_server.close();
}

QString CSingleInstance::DefaultName(QString* problem) {
#ifdef Q_OS_UNIX
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && app::IsPrivateFolder(runtime))
        return runtime + u'/' + QLatin1String(app::kSocketFile);
    const QString folder = app::PrivateTempFolder();
    if (!folder.isEmpty())
        return folder + u'/' + QLatin1String(app::kSocketFile);
    if (problem)
        *problem = app::RunsAlone(QStringLiteral("%1 is not a folder of yours alone")
                                      .arg(QDir::tempPath() + QStringLiteral("/tavinel-%1").arg(::getuid())));
    return QString();
#else
    Q_UNUSED(problem);
    return QStringLiteral("Tavinel-") + qEnvironmentVariable("USERNAME");
#endif
}

QByteArray CSingleInstance::Request(const QStringList& files) {
    QByteArray out = QByteArray(app::kActivate) + '\n';
    for (const QString& f : files)
        out += app::kOpen + f.toUtf8().toBase64() + '\n';
    return out;
}

QStringList CSingleInstance::FilesOfRequest(const QByteArray& request, bool* activate) {
    QStringList files;
    if (activate)
        *activate = false;
    for (const QByteArray& line : request.split('\n')) {
        if (line == app::kActivate) {
            if (activate)
                *activate = true;
            continue;
        }
        if (!line.startsWith(app::kOpen))
            continue;
        const auto decoded = QByteArray::fromBase64Encoding(line.mid(qsizetype(sizeof app::kOpen) - 1),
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

CSingleInstance::Answer CSingleInstance::AskFirstCopy(const QStringList& files) {
    const QString path = app::SocketPathOf(m_strName);
#ifdef Q_OS_UNIX
    bool exists = false;
    if (!app::SocketFileIsOurs(path, &exists)) {
        m_strNotice = app::RunsAlone(QStringLiteral("%1 is not a socket of yours").arg(path));
        return Answer::Stranger;
    }
    if (!exists)
        return Answer::NoAnswer;
#endif
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(app::kConnectMs))
        return Answer::NoAnswer;
#ifdef Q_OS_UNIX
    // The names of the files go to this user's own copy alone.
    if (!app::PeerIsThisUser(socket.socketDescriptor())) {
        socket.abort();
        m_strNotice = app::RunsAlone(QStringLiteral("another user's program listens on %1").arg(path));
        return Answer::Stranger;
    }
#endif
    socket.write(Request(files));
    socket.waitForBytesWritten(app::kConnectMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(app::kConnectMs);
    return Answer::Asked;
}

bool CSingleInstance::Start(const QStringList& files) {
    // Without the socket the program still runs, as the only copy it knows of.
    if (m_strName.isEmpty())
        return true;
    Answer answer = AskFirstCopy(files);
    if (answer == Answer::Asked)
        return false;
    if (answer == Answer::Stranger)
        return true;
    if (m_server.listen(m_strName))
        return true;
    // Nobody answered: a socket left behind by a copy that died.
    if (m_server.serverError() == QAbstractSocket::AddressInUseError) {
        answer = AskFirstCopy(files);
        if (answer == Answer::Asked)
            return false;
        if (answer == Answer::Stranger)
            return true;
        QLocalServer::removeServer(m_strName);
        if (m_server.listen(m_strName))
            return true;
    }
    return true;
}

void CSingleInstance::OnNewConnection() {
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
#ifdef Q_OS_UNIX
        // Another user has no say in what this copy opens.
        if (!app::PeerIsThisUser(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
#endif
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QLocalSocket::readyRead, this, [socket, buffer] {
            *buffer += socket->readAll();
            if (buffer->size() > app::kMaxRequest) {
                buffer->clear();
                socket->abort();
            }
        });
        // The request is whole when the other copy has gone.
        connect(socket, &QLocalSocket::disconnected, this, [this, socket, buffer] {
            *buffer += socket->readAll();
            socket->deleteLater();
            if (buffer->size() > app::kMaxRequest)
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
