// The alarm sounds over a long session: the sounder's two timers playing through
// the program's sound service, whose players here stand for the sound device and
// count the streams it holds open. A player never ends a sound by itself (the
// worst a device does), so only the service's own stops close streams.

#include "alarmsounder.h"
#include "soundservice.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

struct CDevice {
    int open = 0;    // streams open now
    int maxOpen = 0; // the most open at once
    int made = 0;    // players made
    int alive = 0;   // players not yet destroyed
    QStringList started;
    QStringList broken; // sources that cannot be played
};

class CFakePlayer : public ISoundPlayer {
public:
    CFakePlayer(CDevice& device, QString source) : m_device(device), m_strSource(std::move(source)) {
        ++m_device.made;
        ++m_device.alive;
    }
    ~CFakePlayer() override {
        Stop();
        --m_device.alive;
    }
    bool Play() override {
        if (m_device.broken.contains(m_strSource))
            return false;
        Stop();
        m_bPlaying = true;
        m_device.maxOpen = qMax(m_device.maxOpen, ++m_device.open);
        m_device.started << m_strSource;
        return true;
    }
    void Stop() override {
        if (m_bPlaying)
            --m_device.open;
        m_bPlaying = false;
    }
    bool IsPlaying() const override { return m_bPlaying; }

private:
    CDevice& m_device;
    QString m_strSource;
    bool m_bPlaying = false;
};

const QString kLow = u":/sounds/alarm-low.wav"_s;
const QString kHigh = u":/sounds/alarm-high.wav"_s;

} // namespace

class TestAlarmSounds : public QObject {
    Q_OBJECT

    CDevice m_device;
    std::unique_ptr<CQtSoundService> m_pService;

private slots:
    void init() {
        m_device = CDevice();
        m_pService = std::make_unique<CQtSoundService>(nullptr, [this](const QString& source) {
            return std::make_unique<CFakePlayer>(m_device, source);
        });
    }
    void cleanup() { m_pService.reset(); }

    void laterSoundCutsEarlier() {
        QVERIFY(m_pService->Play(kLow));
        QVERIFY(m_pService->IsPlaying());
        // The low sound still plays when the high one is asked for: cut, not refused.
        QVERIFY(m_pService->Play(kHigh));
        QCOMPARE(m_device.started, (QStringList{kLow, kHigh}));
        QCOMPARE(m_device.open, 1);
        // The same sound again starts from the beginning.
        QVERIFY(m_pService->Play(kHigh));
        QCOMPARE(m_device.open, 1);
        QCOMPARE(m_device.started.size(), 3);
        m_pService->Stop();
        QCOMPARE(m_device.open, 0);
        QVERIFY(!m_pService->IsPlaying());
    }

    void evaluationPlaysBoth() {
        CAlarmSounder sounder(
            kLow, kHigh, [] { return CAlarmSoundChoice(); },
            [this](const QString& source) { m_pService->Play(source); });
        sounder.Start({true, true});
        QTRY_COMPARE_WITH_TIMEOUT(m_device.started.size(), 2, 30000);
        QCOMPARE(m_device.started, (QStringList{kLow, kHigh}));
    }

    void thousandAlarmedRefreshes() {
        // Each refresh asks for the low sound, then the high one (the timers' order).
        for (int i = 0; i < 1000; ++i) {
            QVERIFY(m_pService->Play(kLow));
            QVERIFY(m_pService->Play(kHigh));
        }
        QCOMPARE(m_device.started.size(), 2000);
        QCOMPARE(m_device.started.mid(1996), (QStringList{kLow, kHigh, kLow, kHigh}));
        // Two sounds, two players, never more than one stream at a time.
        QCOMPARE(m_device.made, 2);
        QCOMPARE(m_device.maxOpen, 1);
    }

    void brokenSoundLeavesTheOthers() {
        const QString file = u"/nowhere/alarm.wav"_s;
        m_device.broken << file;
        QVERIFY(!m_pService->Play(file));
        QVERIFY(m_pService->Play(kLow));
        QCOMPARE(m_device.started, QStringList{kLow});
    }

    void manySoundFilesKeepFewPlayers() {
        for (int i = 0; i < 20; ++i)
            QVERIFY(m_pService->Play(u"/sounds/%1.wav"_s.arg(i)));
        QCOMPARE(m_device.made, 20);
        QCOMPARE(m_device.alive, 8);
        QCOMPARE(m_device.maxOpen, 1);
    }
};

QTEST_GUILESS_MAIN(TestAlarmSounds)
#include "test_alarmsounds.moc"
