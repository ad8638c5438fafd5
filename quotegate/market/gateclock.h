#pragma once

#include <QDateTime>

#include <functional>

// Where the gateway reads the time: the system clock when running, a set clock in tests.
using CGateClock = std::function<QDateTime()>;

inline CGateClock SystemClock() {
    return [] { return QDateTime::currentDateTime(); };
}
