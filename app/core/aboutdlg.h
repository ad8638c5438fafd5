#pragma once
// The About box: the program's name and version, the turning globe, a
// picture button that opens a new mail to the maker's support address and
// one that opens the maker's web site, and its two sounds (the chime, once
// it could start, then the echo); OK stops any sound.

#include "dialog.h"

#include <QTimer>

class ISoundService;
class IShellOpen;
class QLabel;
class QToolButton;

class CAboutDlg : public CDialog {
    Q_OBJECT
public:
    static constexpr int kSoundRetries = 50; // tries to start the chime ...
    static constexpr int kSoundRetryMs = 10; // ... this far apart

    CAboutDlg(IPrompt* prompt, ISoundService& sounds, IShellOpen& shell, QWidget* parent = nullptr);

    // "Tavinel, Version 0.1.0": the program's description and its version from the build.
    static QString VersionText();
    static QString MakerWebSite();
    static QString SupportMail();

    QToolButton* MailButton() const { return m_pMail; }
    QToolButton* WebButton() const { return m_pWeb; }
    QLabel* VersionLabel() const { return m_pVersion; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    void TryChime();
    void WaitForChimeEnd();
    void NextFrame();

    ISoundService& m_sounds;
    IShellOpen& m_shell;
    QLabel* m_pVersion;
    QLabel* m_pAnimation;
    QToolButton* m_pMail;
    QToolButton* m_pWeb;
    QTimer m_soundTimer;
    QTimer m_animationTimer;
    int m_nTries = 0;
    int m_nFrame = 0;
    bool m_bClosed = false;
};
