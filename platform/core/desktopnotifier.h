#pragma once
// Short messages shown by the desktop outside the program's windows (the price
// alarms): an interface so that the windows need no message bus, and tests can
// record what was shown.

#include <QString>

class IDesktopNotifier {
public:
    virtual ~IDesktopNotifier() = default;
    // Shows summary and body without waiting for the desktop; nothing happens
    // where the desktop shows no such messages.
    virtual void Notify(const QString& summary, const QString& body) = 0;
};
