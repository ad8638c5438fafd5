#include "alarmsounder.h"
#include "wavefile.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

struct Played {
    QString source;
    qint64 atMs;
};

const QString kLow = u":/low.wav"_s;
const QString kHigh = u":/high.wav"_s;

// A sounder whose plays are recorded with the time since the clock started.
struct Fixture {
    CAlarmSoundChoice choice;
    QList<Played> played;
    QElapsedTimer clock;
    CAlarmSounder sounder{kLow, kHigh, [this] { return choice; },
                          [this](const QString& s) {
                              played.append({s, clock.elapsed()});
                          }};
    Fixture() { clock.start(); }
};

} // namespace

class TestAlarmSounder : public QObject {
    Q_OBJECT
private slots:
    void lowAfter50msHighAfterOneSecond();
    void onePlayPerTimerHoweverManyEvaluations();
    void onlyWhatWasReached_data();
    void onlyWhatWasReached();
    void silencedStillRunsTheTimers();
    void userFiles();
    void stopAll();
};

void TestAlarmSounder::lowAfter50msHighAfterOneSecond() {
    Fixture f;
    QCOMPARE(f.sounder.LowDelay(), 50);
    QCOMPARE(f.sounder.HighDelay(), 1000);
    f.sounder.Start({true, true});
    QVERIFY(f.sounder.IsLowPending());
    QVERIFY(f.sounder.IsHighPending());
    QVERIFY(f.played.isEmpty()); // nothing at once
    QTRY_COMPARE_WITH_TIMEOUT(f.played.size(), 2, 30000);
    QCOMPARE(f.played[0].source, kLow);
    QVERIFY2(f.played[0].atMs >= 50 - 2, qPrintable(QString::number(f.played[0].atMs)));
    QVERIFY2(f.played[0].atMs < 1000, qPrintable(QString::number(f.played[0].atMs)));
    QCOMPARE(f.played[1].source, kHigh);
    QVERIFY2(f.played[1].atMs >= 1000 - 2, qPrintable(QString::number(f.played[1].atMs)));
    QVERIFY(!f.sounder.IsLowPending());
    QVERIFY(!f.sounder.IsHighPending());
    // One-shot: no further sound without another evaluation.
    QTest::qWait(200);
    QCOMPARE(f.played.size(), 2);
}

void TestAlarmSounder::onePlayPerTimerHoweverManyEvaluations() {
    Fixture f;
    // Evaluations in quick succession restart the timers rather than queue sounds.
    for (int i = 0; i < 5; ++i) {
        f.sounder.Start({true, false});
        QTest::qWait(10);
    }
    QTRY_COMPARE_WITH_TIMEOUT(f.played.size(), 1, 30000);
    QTest::qWait(150);
    QCOMPARE(f.played.size(), 1);
    QCOMPARE(f.played[0].source, kLow);
    // A later evaluation plays again.
    f.sounder.Start({true, false});
    QTRY_COMPARE_WITH_TIMEOUT(f.played.size(), 2, 30000);
}

void TestAlarmSounder::onlyWhatWasReached_data() {
    QTest::addColumn<bool>("low");
    QTest::addColumn<bool>("high");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("nothing") << false << false << QStringList();
    QTest::newRow("low only") << true << false << QStringList{kLow};
    QTest::newRow("high only") << false << true << QStringList{kHigh};
}

void TestAlarmSounder::onlyWhatWasReached() {
    QFETCH(bool, low);
    QFETCH(bool, high);
    QFETCH(QStringList, expected);
    Fixture f;
    f.sounder.Start({low, high});
    QCOMPARE(f.sounder.IsLowPending(), low);
    QCOMPARE(f.sounder.IsHighPending(), high);
    QTRY_VERIFY_WITH_TIMEOUT(!f.sounder.IsLowPending() && !f.sounder.IsHighPending(), 30000);
    QStringList sources;
    for (const Played& p : f.played)
        sources.append(p.source);
    QCOMPARE(sources, expected);
}

void TestAlarmSounder::silencedStillRunsTheTimers() {
    Fixture f;
    f.choice.m_bAlarmUseSound = 0;
    f.sounder.Start({true, false});
    QVERIFY(f.sounder.IsLowPending());
    QTRY_VERIFY_WITH_TIMEOUT(!f.sounder.IsLowPending(), 30000);
    QVERIFY(f.played.isEmpty());
    // The setting is read when the timer fires: switched on again, the next one plays.
    f.choice.m_bAlarmUseSound = 1;
    f.sounder.Start({true, false});
    QTRY_COMPARE_WITH_TIMEOUT(f.played.size(), 1, 30000);
}

void TestAlarmSounder::userFiles() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString lowFile = dir.filePath(u"low.wav"_s);
    QVERIFY(wavefile::write(lowFile, wavefile::wave()));

    Fixture f;
    f.choice.m_bAlarmLowDefault = 0;
    f.choice.m_strAlarmLowFile = lowFile;
    f.choice.m_bAlarmHighDefault = 0; // no file chosen: the built-in sound
    f.sounder.Start({true, true});
    QTRY_COMPARE_WITH_TIMEOUT(f.played.size(), 2, 30000);
    QCOMPARE(f.played[0].source, lowFile);
    QCOMPARE(f.played[1].source, kHigh);
}

void TestAlarmSounder::stopAll() {
    Fixture f;
    f.sounder.Start({true, true});
    f.sounder.StopAll();
    QVERIFY(!f.sounder.IsLowPending());
    QVERIFY(!f.sounder.IsHighPending());
    QTest::qWait(100);
    QVERIFY(f.played.isEmpty());
}

QTEST_GUILESS_MAIN(TestAlarmSounder)
#include "test_alarmsounder.moc"
