#pragma once
// The shell's "open" for addresses and documents (the maker's web site, a
// new mail, the broker page outside the program): an interface, so tests
// see what would have been opened.

#include <QString>

class IShellOpen {
public:
    virtual ~IShellOpen() = default;
    // Opens an address or a file with the desktop's handler; failures are silent.
    virtual void Open(const QString& target) = 0;
};

class CDesktopShell : public IShellOpen {
public:
    void Open(const QString& target) override;
};
