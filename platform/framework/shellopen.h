#pragma once
// The shell's "open" for addresses and documents (the maker's web site, a
// new mail, the broker page outside the program): an interface, so tests
// see what would have been opened.

#include <QString>

#include <functional>

class IShellOpen {
public:
    virtual ~IShellOpen() = default;
    // Opens an address or a file with the desktop's handler; failures are silent.
    virtual void Open(const QString& target) = 0;
    // False when the desktop has no web browser to open a web address with, which the desktop's
    // handler would only write to its log.
    virtual bool HasWebBrowser() const { return true; }
};

class CDesktopShell : public IShellOpen {
public:
    void Open(const QString& target) override;
    bool HasWebBrowser() const override;
};

// Whether the desktop's handler finds a web browser: $BROWSER, the desktop's default for web
// addresses (what `xdg-mime query default x-scheme-handler/https` names), or one of the browsers
// it falls back on in the program path.
bool WebBrowserSetUp(const std::function<QString(const char*)>& environment,
                     const std::function<QString()>& desktopDefault,
                     const std::function<bool(const QString&)>& onPath);
