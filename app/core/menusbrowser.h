#pragma once
// Opening an address in the built-in browser (broker page, favourites, the
// address box, help): the browser window already open is reused, and only
// web, file and about addresses are opened.

#include <QString>

class CBrowserView;
class CDocTemplate;
class CMDIFrameWnd;
class IPrompt;

enum class BrowserShow {
    // Broker page, favourites, the address box and help: a minimised window
    // comes back; a maximised one stays as large as it is.
    RestoreIfMinimized,
    AsIs, // the broker page of the workspace at start
};

// The browser document's first browser view, its window brought to the
// front; a new window on the document when it has none; else a new browser
// document. Then the view goes to address. An address the browser may not
// open is refused with a message (nothing opens); an empty one only shows the
// browser. Returns the view, or null.
CBrowserView* OpenInBuiltInBrowser(CDocTemplate* browserType, CMDIFrameWnd* frame, const QString& address,
                                   BrowserShow show, IPrompt* prompt);
