#pragma once
// The notifications the document windows send to the main window: the
// platform's user message base + n, wParam 0, sent synchronously through one
// call so that a test can record the sequence. The main window answers them by
// implementing IMainNotify; a window whose main window does not is not heard.

#include "childframe.h"
#include "doctemplate.h"
#include "mdiframe.h"
#include "view.h"
#include "winapp.h"

#include <QtGlobal>

constexpr UINT WM_USER = 0x0400;
enum : UINT {
    WM_QUOTE_BUSY = WM_USER + 1,        // lParam 1: a quote download runs, 0: it ended
    WM_PORTFOLIO_SUMMARY = WM_USER + 2, // lParam: the portfolio's CUserObj
    WM_ADDRESS_VISITED = WM_USER + 3,   // lParam: the address visited
    WM_HISTORY_SUMMARY = WM_USER + 4,   // lParam: the history's CUserObj
    WM_QUOTE_FAILED = WM_USER + 5,      // posted by a portfolio view to itself; lParam: the error code
    WM_WATCH_SUMMARY = WM_USER + 6,     // lParam: the stock watch's CUserObj
    WM_OPEN_BROKER_PAGE = WM_USER + 7,
    WM_RELOAD_PORTFOLIOS = WM_USER + 8,
};

class IMainNotify {
public:
    virtual ~IMainNotify() = default;
    virtual void OnMainNotify(UINT message, qintptr lParam) = 0;
};

// The main window of view: its child frame's, else its application's.
inline CMDIFrameWnd* MainFrameOf(const CView* view) {
    if (CChildFrame* frame = view ? view->GetParentFrame() : nullptr; frame && frame->GetMainFrame())
        return frame->GetMainFrame();
    CDocTemplate* tmpl = view ? view->GetDocTemplate() : nullptr;
    return tmpl && tmpl->GetApp() ? tmpl->GetApp()->GetMainWnd() : nullptr;
}

inline void SendMainNotify(const CView* view, UINT message, qintptr lParam) {
    if (auto* sink = dynamic_cast<IMainNotify*>(MainFrameOf(view)))
        sink->OnMainNotify(message, lParam);
}
