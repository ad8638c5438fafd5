#pragma once
// SIGTERM and SIGHUP (a logout, a kill) end the program as File > Exit does: the
// workspace is saved and every document lets go of its file. The handler only
// writes a byte to a socket pair; the event loop reads it, closes every message
// box and dialog that is up (they answer as Escape would) and runs the exit once
// none is left, so no box keeps the program alive.

#include <QSocketNotifier>
#include <QTimer>

#include <functional>
#include <memory>

class CQuitSignals {
public:
    // One at a time in a process; both run on the event loop's thread. ending
    // runs at once (nothing may be asked from then on); quit runs once no modal
    // window is left and is tried again until it says it ran (false: too early in
    // the start, no main window yet).
    CQuitSignals(std::function<void()> ending, std::function<bool()> quit);
    ~CQuitSignals();
    CQuitSignals(const CQuitSignals&) = delete;
    CQuitSignals& operator=(const CQuitSignals&) = delete;

    // A signal came.
    bool Requested() const { return m_bRequested; }

private:
    void OnReadable();
    void Step();

    std::function<void()> m_ending;
    std::function<bool()> m_quit;
    int m_fds[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> m_pNotifier;
    QTimer m_retry;
    bool m_bRequested = false;
    bool m_bQuit = false;
};
