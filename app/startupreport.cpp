#include "startupreport.h"

#include "startupclock.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <utility>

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

// Runs done once the window's first paint is over, with all its children: queued behind
// the first paint event of any of its widgets. The window is painted only once the window
// system has exposed it, some time after it was shown.
class CFirstPaintWatch : public QObject {
public:
    CFirstPaintWatch(QWidget* window, std::function<void()> done) : QObject(window), m_done(std::move(done)) {
        qApp->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && m_done && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == parent()) {
            qApp->removeEventFilter(this);
            QTimer::singleShot(0, parent(), std::exchange(m_done, nullptr));
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_done;
};

} // namespace
} // namespace app

void ArmStartupReport(QWidget* mainWindow) {
    const QString path = qEnvironmentVariable("TAVINEL_STARTUP_REPORT");
    if (path.isEmpty() || !mainWindow)
        return;
    new app::CFirstPaintWatch(mainWindow, [path, mainWindow] {
        NoteStartupStep("painted");
        const qint64 shown = StartupClockNs(CLOCK_MONOTONIC);
        const qint64 cpu = StartupClockNs(CLOCK_PROCESS_CPUTIME_ID);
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
