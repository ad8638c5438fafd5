#include "aboutdlg.h"

#include "resources.h"
#include "shellopen.h"
#include "soundservice.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#ifndef TAVINEL_VERSION
#define TAVINEL_VERSION "0.0.0"
#endif

CAboutDlg::CAboutDlg(IPrompt* prompt, ISoundService& sounds, IShellOpen& shell, QWidget* parent)
    : CDialog(prompt, parent), m_sounds(sounds), m_shell(shell) {
    setWindowTitle(QStringLiteral("About Tavinel"));
    auto* icon = new QLabel;
    icon->setPixmap(QIcon(kIconAppSvg).pixmap(48, 48));
    m_pVersion = new QLabel(VersionText());
    m_pAnimation = new QLabel;
    m_pAnimation->setFixedSize(kBusyFrameSize, kBusyFrameSize);
    m_pMail = new QToolButton;
    m_pMail->setIcon(QIcon(kPictureAboutMail));
    m_pMail->setIconSize(QSize(128, 48));
    m_pMail->setToolTip(QStringLiteral("Write to Kestrune Development"));
    m_pWeb = new QToolButton;
    m_pWeb->setIcon(QIcon(kPictureAboutWebsite));
    m_pWeb->setIconSize(QSize(128, 48));
    m_pWeb->setToolTip(QStringLiteral("Visit Kestrune Development"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);

    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    top->addWidget(m_pVersion, 1);
    top->addWidget(m_pAnimation);
    auto* pictures = new QHBoxLayout;
    pictures->addWidget(m_pMail);
    pictures->addWidget(m_pWeb);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(new QLabel(QStringLiteral("Copyright Kestrune Development")));
    layout->addLayout(pictures);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &CDialog::accept);
    connect(m_pMail, &QToolButton::clicked, this, [this] { m_shell.Open(SupportMail()); });
    connect(m_pWeb, &QToolButton::clicked, this, [this] { m_shell.Open(MakerWebSite()); });
    connect(&m_animationTimer, &QTimer::timeout, this, &CAboutDlg::NextFrame);
    m_soundTimer.setSingleShot(true);
}

QString CAboutDlg::VersionText() {
    return QStringLiteral("%1, Version %2").arg(QStringLiteral("Tavinel"), QStringLiteral(TAVINEL_VERSION));
}

QString CAboutDlg::MakerWebSite() {
    return QStringLiteral("https://www.kestrune.example/");
}

QString CAboutDlg::SupportMail() {
    return QStringLiteral("mailto:support@kestrune.example");
}

bool CAboutDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    NextFrame();
    m_animationTimer.start(kBusyFrameIntervalMs);
    m_nTries = 0;
    TryChime();
    return true;
}

void CAboutDlg::TryChime() {
    if (m_bClosed)
        return;
    if (m_sounds.Play(kSoundAboutChime)) {
        WaitForChimeEnd();
        return;
    }
    if (++m_nTries < kSoundRetries) {
        m_soundTimer.disconnect();
        connect(&m_soundTimer, &QTimer::timeout, this, &CAboutDlg::TryChime);
        m_soundTimer.start(kSoundRetryMs);
        return;
    }
    m_sounds.Play(kSoundAboutEcho);
}

void CAboutDlg::WaitForChimeEnd() {
    // The chime plays to its end before the echo starts; the box stays usable meanwhile.
    if (m_bClosed)
        return;
    if (m_sounds.IsPlaying()) {
        m_soundTimer.disconnect();
        connect(&m_soundTimer, &QTimer::timeout, this, &CAboutDlg::WaitForChimeEnd);
        m_soundTimer.start(kSoundRetryMs);
        return;
    }
    m_sounds.Play(kSoundAboutEcho);
}

void CAboutDlg::NextFrame() {
    m_pAnimation->setPixmap(QIcon(kBusyFrames[size_t(m_nFrame)]).pixmap(kBusyFrameSize, kBusyFrameSize));
    m_nFrame = (m_nFrame + 1) % int(kBusyFrames.size());
}

void CAboutDlg::OnOK() {
    m_bClosed = true;
    m_soundTimer.stop();
    m_animationTimer.stop();
    m_sounds.Stop();
    CDialog::OnOK();
}

void CAboutDlg::OnCancel() {
    m_bClosed = true;
    m_soundTimer.stop();
    m_animationTimer.stop();
    m_sounds.Stop();
    CDialog::OnCancel();
}
