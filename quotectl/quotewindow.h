#pragma once
// The quote control's own window: a hidden child object of its container's window
// that carries the refresh timer and receives the reply-complete message. Its handler
// gets every timer tick and every message sent to it.

#include "comtypes.h"

#include <QObject>

#include <map>

constexpr UINT WM_USER = 0x0400;
// Sent by the control to its own window when a reply is complete.
constexpr UINT WM_REPLY_READY = WM_USER + 1;
constexpr int ID_REFRESH_TIMER = 1;

class IQuoteWindowHandler {
public:
    virtual void OnWindowTimer(int id) = 0;
    virtual long OnReplyReady() = 0;

protected:
    ~IQuoteWindowHandler() = default;
};

class CQuoteWindow final : public QObject {
    Q_OBJECT
public:
    CQuoteWindow(QObject* parent, IQuoteWindowHandler* handler);
    ~CQuoteWindow() override;

    // Starts timer id with a period of ms milliseconds, replacing one of the same id.
    void SetTimer(int id, int ms);
    void KillTimer(int id);
    bool HasTimer(int id) const { return m_timers.count(id) > 0; }

    // Delivers msg to the handler at once and returns its result (0 for a message
    // the window does not know).
    long SendMessage(UINT msg);

    // The handler goes away: nothing more reaches it and the timers stop.
    void Detach();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    IQuoteWindowHandler* m_pHandler;
    std::map<int, int> m_timers; // our id -> the object's timer id
};
