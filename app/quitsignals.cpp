#include "quitsignals.h"

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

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

CQuitSignals::CQuitSignals(std::function<void()> quit) : m_quit(std::move(quit)) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, m_fds) != 0)
        return; // the signals keep their default: the program ends as before
    g_writeFd = m_fds[0];
    m_pNotifier = std::make_unique<QSocketNotifier>(m_fds[1], QSocketNotifier::Read);
    QObject::connect(m_pNotifier.get(), &QSocketNotifier::activated, m_pNotifier.get(),
                     [this] { OnReadable(); });
    Handle(SIGTERM, OnSignal);
    Handle(SIGHUP, OnSignal);
}

CQuitSignals::~CQuitSignals() {
    if (m_fds[0] < 0)
        return;
    Handle(SIGTERM, SIG_DFL);
    Handle(SIGHUP, SIG_DFL);
    m_pNotifier.reset();
    g_writeFd = -1;
    ::close(m_fds[0]);
    ::close(m_fds[1]);
}

void CQuitSignals::OnReadable() {
    char buffer[16];
    while (::read(m_fds[1], buffer, sizeof buffer) > 0) {
    }
    if (m_quit)
        m_quit();
}
