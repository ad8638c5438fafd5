#pragma once
// SIGTERM and SIGHUP (a logout, a kill) end the program as File > Exit does: the
// workspace is saved and every document lets go of its file. The handler only
// writes a byte to a socket pair; the event loop reads it and runs the exit.

#include <QSocketNotifier>

#include <functional>
#include <memory>

class CQuitSignals {
public:
    // One at a time in a process; quit runs on the event loop's thread.
    explicit CQuitSignals(std::function<void()> quit);
    ~CQuitSignals();
    CQuitSignals(const CQuitSignals&) = delete;
    CQuitSignals& operator=(const CQuitSignals&) = delete;

private:
    void OnReadable();

    std::function<void()> m_quit;
    int m_fds[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> m_pNotifier;
};
