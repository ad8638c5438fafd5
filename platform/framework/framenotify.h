#pragma once
// The notifications the views send to the main window, under their own names
// and numbers (the user message base plus n). A view sends them at once,
// synchronously, through CView::NotifyMainFrame, which calls the main
// window's SendNotify; a test window overrides SendNotify to record the
// sequence.

#include <QString>

class CUserObj;

enum FrameNotify : int {
    WM_QUOTE_BUSY = 1,        // value 1: a download runs, 0: it ended
    WM_PORTFOLIO_SUMMARY = 2, // pUserObj: a portfolio's account record, null clears
    WM_ADDRESS_VISITED = 3,   // text: the address
    WM_HISTORY_SUMMARY = 4,   // pUserObj: a history's account record, null clears
    WM_QUOTE_FAILED = 5,      // posted by a portfolio view to itself, value: the error code
    WM_WATCH_SUMMARY = 6,     // pUserObj: a stock watch's account record, null clears
    WM_OPEN_BROKER_PAGE = 7,
    WM_RELOAD_PORTFOLIOS = 8,
};

struct FrameNotifyParam {
    FrameNotifyParam() = default;
    FrameNotifyParam(long v) : value(v) {}
    FrameNotifyParam(CUserObj* obj) : pUserObj(obj) {}
    FrameNotifyParam(const QString& t) : text(t) {}

    long value = 0;
    CUserObj* pUserObj = nullptr;
    QString text;
};
