#include "quitsignals.h"

#include <QApplication>
#include <QDialog>
#include <QWidget>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace app {
namespace {
int g_writeFd = -1;

void OnSignal(int) {
    const char byte = 1;
    // Only async-signal-safe calls here; a full pair already holds a pending exit.
    [[maybe_unused]] const ssize_t n = ::write(g_writeFd, &byte, 1);
}

void Handle(int sig, void (*handler)(int)) {
    struct sigaction sa = {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(sig, &sa, nullptr);
}
} // namespace
} // namespace app

CQuitSignals::CQuitSignals(std::function<void()> ending, std::function<bool()> quit)
    : m_ending(std::move(ending)), m_quit(std::move(quit)) {
    // Often enough to end well within 2 s, rarely enough to cost nothing.
    m_retry.setInterval(50);
    QObject::connect(&m_retry, &QTimer::timeout, [this] { Step(); });
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, m_fds) != 0)
        return; // the signals keep their default: the program ends as before
    app::g_writeFd = m_fds[0];
    m_pNotifier = std::make_unique<QSocketNotifier>(m_fds[1], QSocketNotifier::Read);
    QObject::connect(m_pNotifier.get(), &QSocketNotifier::activated, m_pNotifier.get(),
                     [this] { OnReadable(); });
    app::Handle(SIGTERM, app::OnSignal);
    app::Handle(SIGHUP, app::OnSignal);
}

CQuitSignals::~CQuitSignals() {
    if (m_fds[0] < 0)
        return;
    app::Handle(SIGTERM, SIG_DFL);
    app::Handle(SIGHUP, SIG_DFL);
    m_pNotifier.reset();
    app::g_writeFd = -1;
    ::close(m_fds[0]);
    ::close(m_fds[1]);
}

void CQuitSignals::OnReadable() {
    char buffer[16];
    while (::read(m_fds[1], buffer, sizeof buffer) > 0) {
    }
    if (m_bRequested)
        return;
    m_bRequested = true;
    if (m_ending)
        m_ending();
    Step();
}

void CQuitSignals::Step() {
    // Every modal window goes, the innermost first; its exec returns as if
    // Escape had been pressed, and the exit runs from the outer loop once the
    // last has returned.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        m_retry.start();
        return;
    }
    if (!m_bQuit && m_quit)
        m_bQuit = m_quit();
    // A box that comes up during the exit goes the same way.
    m_retry.start();
}
