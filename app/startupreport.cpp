#include "startupreport.h"

#include "startupclock.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <ctime>

namespace app {
namespace {

QByteArray ProcFile(const char* name) {
    QFile file(QStringLiteral("/proc/self/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The peak resident size in KB, 0 when the kernel does not say.
QByteArray PeakMemoryKb() {
    const QByteArray status = ProcFile("status");
    const qsizetype at = status.indexOf("VmHWM:");
    if (at < 0)
        return "0";
    return status.mid(at + 6, status.indexOf('\n', at) - at - 6).replace("kB", "").trimmed();
}

qint64 ClockNs(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

} // namespace
} // namespace app

void ArmStartupReport(QWidget* mainWindow) {
    const QString path = qEnvironmentVariable("TAVINEL_STARTUP_REPORT");
    if (path.isEmpty() || !mainWindow)
        return;
    // Queued behind the first show and paint of the window.
    QTimer::singleShot(0, mainWindow, [path, mainWindow] {
        mainWindow->repaint();
        NoteStartupStep("painted");
        const qint64 shown = app::ClockNs(CLOCK_MONOTONIC);
        const qint64 cpu = app::ClockNs(CLOCK_PROCESS_CPUTIME_ID);
        const QByteArray maps = app::ProcFile("maps");
        // Mesa's drivers are all named *_dri.so; the OpenGL dispatch libraries alone are small.
        const QByteArray line = QByteArray::number(shown) + ' ' +
                                (maps.contains("libQt6WebEngineCore") ? "1" : "0") + ' ' +
                                (maps.contains("_dri.so") ? "1" : "0") + ' ' + app::PeakMemoryKb() + ' ' +
                                QByteArray::number(cpu / 1e6, 'f', 2) + '\n';
        QFile out(path);
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            out.write(line + StartupStepLines());
        out.close();
        mainWindow->close();
    });
}
