// The About box: version text, picture buttons, and its sounds in order.

#include "aboutdlg.h"
#include "resources.h"
#include "scriptedprompt.h"
#include "shellopen.h"
#include "soundservice.h"

#include <QLabel>
#include <QTest>
#include <QToolButton>

namespace {

// Refuses the first m_nBusy starts; a started sound plays until Finish().
class CRecordingSound : public ISoundService {
public:
    bool Play(const QString& source) override {
        if (m_nBusy > 0) {
            --m_nBusy;
            ++m_nRefused;
            return false;
        }
        played.append(source);
        m_bPlaying = true;
        return true;
    }
    void Stop() override {
        ++m_nStops;
        m_bPlaying = false;
    }
    bool IsPlaying() const override { return m_bPlaying; }
    void Finish() { m_bPlaying = false; }

    QStringList played;
    int m_nBusy = 0;
    int m_nRefused = 0;
    int m_nStops = 0;
    bool m_bPlaying = false;
};

class CRecordingShell : public IShellOpen {
public:
    void Open(const QString& target) override { opened.append(target); }
    QStringList opened;
};

} // namespace

class TestAboutDlg : public QObject {
    Q_OBJECT
private slots:
    void showsTheVersionFromTheBuild() {
        CScriptedPrompt prompt;
        CRecordingSound sound;
        CRecordingShell shell;
        CAboutDlg dlg(&prompt, sound, shell);
        QCOMPARE(dlg.VersionLabel()->text(),
                 QStringLiteral("Tavinel, Version %1").arg(QStringLiteral(TEST_VERSION)));
    }

    void chimeThenEchoThenOkStops() {
        CScriptedPrompt prompt;
        CRecordingSound sound;
        CRecordingShell shell;
        sound.m_nBusy = 3; // the device is busy for a moment
        CAboutDlg dlg(&prompt, sound, shell);
        dlg.show();
        QTRY_COMPARE_WITH_TIMEOUT(sound.played, QStringList{kSoundAboutChime}, 30000);
        QCOMPARE(sound.m_nRefused, 3);
        QTest::qWait(50);
        QCOMPARE(sound.played.size(), 1); // the echo waits for the chime's end
        sound.Finish();
        QTRY_COMPARE_WITH_TIMEOUT(sound.played, (QStringList{kSoundAboutChime, kSoundAboutEcho}), 30000);
        dlg.accept();
        QCOMPARE(sound.m_nStops, 1);
        QVERIFY(!sound.IsPlaying());
        QVERIFY(!dlg.isVisible());
    }

    void givesUpOnTheChimeAfterFiftyTries() {
        CScriptedPrompt prompt;
        CRecordingSound sound;
        CRecordingShell shell;
        sound.m_nBusy = 1000;
        CAboutDlg dlg(&prompt, sound, shell);
        dlg.show();
        QTRY_COMPARE_WITH_TIMEOUT(sound.m_nRefused, 51, 30000);
        QTest::qWait(50);
        QCOMPARE(sound.m_nRefused, 51); // fifty chimes, then the echo once
        QVERIFY(sound.played.isEmpty());
    }

    void pictureButtonsOpenMailAndWebSite() {
        CScriptedPrompt prompt;
        CRecordingSound sound;
        CRecordingShell shell;
        CAboutDlg dlg(&prompt, sound, shell);
        dlg.show();
        QVERIFY(!dlg.MailButton()->icon().isNull());
        QVERIFY(!dlg.WebButton()->icon().isNull());
        QTest::mouseClick(dlg.MailButton(), Qt::LeftButton);
        QTest::mouseClick(dlg.WebButton(), Qt::LeftButton);
        QCOMPARE(shell.opened, (QStringList{CAboutDlg::SupportMail(), CAboutDlg::MakerWebSite()}));
        QVERIFY(shell.opened.at(0).startsWith(QStringLiteral("mailto:")));
        dlg.reject();
        QCOMPARE(sound.m_nStops, 1);
    }
};

QTEST_MAIN(TestAboutDlg)
#include "test_aboutdlg.moc"
