// The program's own sound players: Qt Multimedia is loaded with the first sound
// played, not before, and the sounds still play through it.

#include "resources.h"
#include "soundservice.h"

#include <QFile>
#include <QTest>

namespace {

bool Mapped(const char* library) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
}

} // namespace

class TestSoundModule : public QObject {
    Q_OBJECT

private slots:
    void multimediaComesWithTheFirstSound() {
        CQtSoundService sounds;
        QVERIFY2(!Mapped("libQt6Multimedia"), "Qt Multimedia is loaded before any sound");
        QVERIFY(!Mapped("libtavinel_sound"));
        QVERIFY(!sounds.IsPlaying());

        QVERIFY(sounds.Play(QString(kSoundAlarmLow)));
        QVERIFY(Mapped("libtavinel_sound"));
        QVERIFY(Mapped("libQt6Multimedia"));
        QVERIFY(sounds.IsPlaying());
        sounds.Stop();
        QVERIFY(!sounds.IsPlaying());
        // A second sound, a second player from the same module.
        QVERIFY(sounds.Play(QString(kSoundAlarmHigh)));
        sounds.Stop();
    }

    void missingFileCannotPlay() {
        // The effect reports the error once it has tried to load the file.
        std::unique_ptr<ISoundPlayer> player = MakeEffectPlayer(QStringLiteral("/nowhere/alarm.wav"));
        QVERIFY(player);
        QTRY_VERIFY_WITH_TIMEOUT(!player->Play(), 30000);
    }
};

QTEST_MAIN(TestSoundModule)
#include "test_soundmodule.moc"
