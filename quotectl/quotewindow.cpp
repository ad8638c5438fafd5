#include "quotewindow.h"

#include <QTimerEvent>

CQuoteWindow::CQuoteWindow(QObject* parent, IQuoteWindowHandler* handler)
    : QObject(parent), m_pHandler(handler) {}

CQuoteWindow::~CQuoteWindow() = default;

void CQuoteWindow::SetTimer(int id, int ms) {
    KillTimer(id);
    if (!m_pHandler)
        return;
    const int timer = startTimer(std::max(ms, 1));
    if (timer)
        m_timers[id] = timer;
}

void CQuoteWindow::KillTimer(int id) {
    auto it = m_timers.find(id);
    if (it == m_timers.end())
        return;
    killTimer(it->second);
    m_timers.erase(it);
}

long CQuoteWindow::SendMessage(UINT msg) {
    if (msg == WM_REPLY_READY && m_pHandler)
        return m_pHandler->OnReplyReady();
    return 0;
}

void CQuoteWindow::Detach() {
    while (!m_timers.empty())
        KillTimer(m_timers.begin()->first);
    m_pHandler = nullptr;
}

void CQuoteWindow::timerEvent(QTimerEvent* event) {
    for (const auto& [id, timer] : m_timers) {
        if (timer == event->timerId()) {
            if (m_pHandler)
                m_pHandler->OnWindowTimer(id);
            return;
        }
    }
    QObject::timerEvent(event);
}
