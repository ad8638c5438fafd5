#pragma once
// The menu bars of the main window, one per resource: 128 with no document
// window open, 129 portfolio, 133 history, 134 stock watch, 135 browser, 136
// performance. Items
// whose command nobody handles stay disabled.

#include "wintypes.h"

#include <QList>

class CMDIFrameWnd;
class QMenu;

constexpr UINT IDR_MAINFRAME = 128;
constexpr UINT IDR_PORTFOLIO = 129;
constexpr UINT IDR_HISTORY = 133;
constexpr UINT IDR_STOCKWATCH = 134;
constexpr UINT IDR_BROWSER = 135;
constexpr UINT IDR_PERFORMANCE = 136;

// The pop-ups of menu bar resource, in order, owned by frame.
QList<QMenu*> BuildMenuBar(CMDIFrameWnd* frame, UINT resource);
