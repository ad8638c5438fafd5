#pragma once
// The one way the program asks the user anything: message boxes and file dialogs.
// The running program installs a service that shows real dialogs; tests install
// CScriptedPrompt and read back what was asked.

#include <QList>
#include <QString>
#include <QStringList>

// Message box types and answers, combined as buttons | icon.
constexpr int MB_OK = 0x0;
constexpr int MB_OKCANCEL = 0x1;
constexpr int MB_YESNOCANCEL = 0x3;
constexpr int MB_YESNO = 0x4;
constexpr int MB_ICONSTOP = 0x10;
constexpr int MB_ICONQUESTION = 0x20;
constexpr int MB_ICONEXCLAMATION = 0x30;
constexpr int MB_ICONINFORMATION = 0x40;
constexpr int MB_DEFBUTTON2 = 0x100; // the second button is the default (Yes/No: No)
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

struct FileDialogRequest {
    bool open = true;    // open or save
    QString title;       // dialog caption, may be empty
    QString filter;      // "Portfolio Files (*.tvp);;All Files (*)"
    QString directory;   // start folder
    QString defaultName; // proposed file name
};

class IPrompt {
public:
    virtual ~IPrompt() = default;
    // buttons | icon as in the MB_ values; returns one of MessageResult.
    virtual int MessageBox(const QString& text, int type = MB_OK | MB_ICONEXCLAMATION,
                           const QString& caption = QString()) = 0;
    // Returns the chosen path, or an empty string when the user cancelled.
    virtual QString FileDialog(const FileDialogRequest& request) = 0;
    // A question with buttons of its own ("&Save Now", ...): the first is the
    // default, the last the one Escape gives. The index of the button chosen, -1
    // when the box closed without one. A service without such boxes only tells.
    virtual int Choose(const QString& text, const QStringList& buttons, int icon = MB_ICONQUESTION,
                       const QString& caption = QString()) {
        Q_UNUSED(buttons);
        MessageBox(text, MB_OK | icon, caption);
        return -1;
    }
};
