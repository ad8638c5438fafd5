#pragma once
// Desktop notifications through the freedesktop notification service on the
// session bus. The call is sent and never waited for: no session bus, no
// service or a service that never answers costs the program nothing.

#include "desktopnotifier.h"

#include <QString>

class CDBusNotifier : public IDesktopNotifier {
public:
    static constexpr const char* kService = "org.freedesktop.Notifications";
    static constexpr const char* kPath = "/org/freedesktop/Notifications";

    explicit CDBusNotifier(QString appName);
    ~CDBusNotifier() override;

    void Notify(const QString& summary, const QString& body) override;

private:
    // Connects on the first message; false when there is no session bus.
    bool EnsureConnected();

    QString m_strAppName;
    QString m_strConnection;
    bool m_bTried = false;
    bool m_bConnected = false;
};

// Where the session bus is: DBUS_SESSION_BUS_ADDRESS, else the user's runtime
// folder's "bus" socket, else empty (no bus).
QString SessionBusAddress();
