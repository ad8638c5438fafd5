#include "signalwatcher.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace quotegate {
namespace {

int g_fds[2] = {-1, -1};

void OnSignal(int nSignal) {
    const int nSaved = errno;
    const unsigned char c = static_cast<unsigned char>(nSignal);
    [[maybe_unused]] const ssize_t n = ::write(g_fds[0], &c, 1);
    errno = nSaved;
}

} // namespace
} // namespace quotegate

CSignalWatcher::CSignalWatcher(QObject* parent) : QObject(parent) {
    if (quotegate::g_fds[0] >= 0 ||
        ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, quotegate::g_fds) != 0)
        return;
    ::fcntl(quotegate::g_fds[0], F_SETFL, O_NONBLOCK);
    m_pNotifier = new QSocketNotifier(quotegate::g_fds[1], QSocketNotifier::Read, this);
    connect(m_pNotifier, &QSocketNotifier::activated, this, &CSignalWatcher::OnReadable);

    struct sigaction action = {};
    action.sa_handler = quotegate::OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
}

CSignalWatcher::~CSignalWatcher() {
    if (!m_pNotifier)
        return;
    ::signal(SIGINT, SIG_DFL);
    ::signal(SIGTERM, SIG_DFL);
    delete m_pNotifier;
    ::close(quotegate::g_fds[0]);
    ::close(quotegate::g_fds[1]);
    quotegate::g_fds[0] = quotegate::g_fds[1] = -1;
}

void CSignalWatcher::OnReadable() {
    unsigned char c = 0;
    if (::read(quotegate::g_fds[1], &c, 1) == 1)
        emit Signalled(int(c));
}
