#pragma once
// The web browser control that the browser view hosts, as the view sees it:
// navigation operations and the four events of a navigation. The control
// itself lives in the web engine module, loaded when the first browser window
// opens; a test can put a control of its own in its place.

#include <QString>
#include <QUrl>

class QWidget;

class IBrowserEvents {
public:
    virtual ~IBrowserEvents() = default;
    // A navigation of the page starts; it is never cancelled.
    virtual void BeforeNavigate2(const QUrl& url) = 0;
    // The navigation ended: the page arrived, failed or was stopped.
    virtual void NavigateComplete2(const QUrl& url) = 0;
    // The page is complete.
    virtual void DocumentComplete(const QUrl& url) = 0;
    virtual void TitleChange(const QString& title) = 0;
};

class IBrowserControl {
public:
    virtual ~IBrowserControl() = default;
    // The control's window, a child of the parent it was made with.
    virtual QWidget* Widget() = 0;
    virtual void Navigate2(const QUrl& url) = 0;
    virtual void GoBack() = 0;
    virtual void GoForward() = 0;
    virtual void Stop() = 0;
    virtual void Refresh() = 0;
    virtual QUrl LocationURL() const = 0;
    virtual QString LocationName() const = 0;
};

// The module's one entry point.
using CreateBrowserControlFunction = IBrowserControl* (*)(QWidget* parent, IBrowserEvents* events);
inline constexpr const char* kCreateBrowserControlSymbol = "TavinelCreateBrowserControl";
