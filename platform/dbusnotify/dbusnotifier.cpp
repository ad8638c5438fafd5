#include "dbusnotifier.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFileInfo>
#include <QStringList>
#include <QVariantMap>

#include <atomic>

namespace {

QString NextConnectionName() {
    static std::atomic<int> s_next{0};
    return QStringLiteral("tavinel-notify-%1").arg(++s_next);
}

} // namespace

QString SessionBusAddress() {
    const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    if (!address.isEmpty())
        return address;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty()) {
        const QString socket = runtime + QStringLiteral("/bus");
        if (QFileInfo(socket).exists())
            return QStringLiteral("unix:path=") + socket;
    }
    return {};
}

CDBusNotifier::CDBusNotifier(QString appName)
    : m_strAppName(std::move(appName)), m_strConnection(NextConnectionName()) {}

CDBusNotifier::~CDBusNotifier() {
    if (m_bTried)
        QDBusConnection::disconnectFromBus(m_strConnection);
}

bool CDBusNotifier::EnsureConnected() {
    if (m_bTried)
        return m_bConnected;
    m_bTried = true;
    // The address is looked up here rather than left to the bus library, which
    // would try to start a bus of its own where none runs.
    const QString address = SessionBusAddress();
    if (address.isEmpty())
        return false;
    m_bConnected = QDBusConnection::connectToBus(address, m_strConnection).isConnected();
    return m_bConnected;
}

void CDBusNotifier::Notify(const QString& summary, const QString& body) {
    if (!EnsureConnected())
        return;
    QDBusMessage call =
        QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                       QString::fromLatin1(kService), QStringLiteral("Notify"));
    // app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout
    call << m_strAppName << uint(0) << QString() << summary << body << QStringList() << QVariantMap()
         << int(-1);
    QDBusConnection(m_strConnection).send(call);
}
