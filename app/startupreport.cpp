#include "startupreport.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <ctime>

namespace {

bool WebEngineLoaded() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    return maps.readAll().contains("libQt6WebEngineCore");
}

qint64 MonotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

} // namespace

void ArmStartupReport(QWidget* mainWindow) {
    const QString path = qEnvironmentVariable("TAVINEL_STARTUP_REPORT");
    if (path.isEmpty() || !mainWindow)
        return;
    // Queued behind the first show and paint of the window.
    QTimer::singleShot(0, mainWindow, [path, mainWindow] {
        mainWindow->repaint();
        const qint64 shown = MonotonicNs();
        QFile out(path);
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            out.write(QByteArray::number(shown) + ' ' + (WebEngineLoaded() ? "1" : "0") + '\n');
        out.close();
        mainWindow->close();
    });
}
