#include "alarm.h"
#include "alarmsounder.h"
#include "tickerobj.h"
#include "wavefile.h"

#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

using namespace wavefile;

class TestAlarm : public QObject {
    Q_OBJECT
private slots:
    void rowFill_data();
    void rowFill();
    void colours();
    void evaluation_data();
    void evaluation();
    void playableWave_data();
    void playableWave();
    void soundSource();
    void notAFile_data();
    void notAFile();
};

void TestAlarm::rowFill_data() {
    QTest::addColumn<double>("last");
    QTest::addColumn<double>("high");
    QTest::addColumn<double>("low");
    QTest::addColumn<int>("disabled");
    QTest::addColumn<int>("fill");
    QTest::addColumn<bool>("highReached");
    QTest::addColumn<bool>("lowReached");

    const int list = int(AlarmFill::List), off = int(AlarmFill::Disabled);
    const int hi = int(AlarmFill::High), lo = int(AlarmFill::Low);
    QTest::newRow("between the alarms") << 10.0 << 12.0 << 8.0 << 0 << list << false << false;
    QTest::newRow("at the high alarm") << 12.0 << 12.0 << 8.0 << 0 << hi << true << false;
    QTest::newRow("above the high alarm") << 12.01 << 12.0 << 8.0 << 0 << hi << true << false;
    QTest::newRow("at the low alarm") << 8.0 << 12.0 << 8.0 << 0 << lo << false << true;
    QTest::newRow("below the low alarm") << 7.5 << 12.0 << 8.0 << 0 << lo << false << true;
    QTest::newRow("both reached: high wins") << 10.0 << 9.0 << 11.0 << 0 << hi << true << true;
    QTest::newRow("alarm off, beyond an alarm") << 20.0 << 12.0 << 8.0 << 1 << off << true << false;
    QTest::newRow("alarm off, nothing reached") << 10.0 << 12.0 << 8.0 << 1 << off << false << false;
    QTest::newRow("any nonzero switch is off") << 10.0 << 12.0 << 8.0 << -3 << off << false << false;
    // An entry without a price (before its first quote, or a price that is none) reaches nothing.
    QTest::newRow("new entry before its quote") << 0.0 << 12.0 << 8.0 << 0 << list << false << false;
    QTest::newRow("infinite price") << qInf() << 12.0 << 8.0 << 0 << list << false << false;
    QTest::newRow("price beyond 1e12") << 2e12 << 12.0 << 8.0 << 0 << list << false << false;
    // A future can trade below zero: a price like any other.
    QTest::newRow("negative price") << -1.0 << 12.0 << 8.0 << 0 << lo << false << true;
    QTest::newRow("price of 1e12") << 1e12 << 12.0 << 8.0 << 0 << hi << true << false;
    QTest::newRow("no price, alarm off") << 0.0 << 12.0 << 8.0 << 1 << off << false << false;
    // Both alarms 0 with the alarm on: high reached whenever there is a price.
    QTest::newRow("zero alarms") << 5.0 << 0.0 << 0.0 << 0 << hi << true << false;
    QTest::newRow("zero alarms, no quote yet") << 0.0 << 0.0 << 0.0 << 0 << list << false << false;
}

void TestAlarm::rowFill() {
    QFETCH(double, last);
    QFETCH(double, high);
    QFETCH(double, low);
    QFETCH(int, disabled);
    QFETCH(int, fill);
    QFETCH(bool, highReached);
    QFETCH(bool, lowReached);

    CTickerObj e;
    e.m_dLastTrade = last;
    e.m_dHighAlarm = high;
    e.m_dLowAlarm = low;
    e.m_bAlarmDisabled = disabled;
    QCOMPARE(int(AlarmRowFill(e)), fill);
    QCOMPARE(HighAlarmReached(e), highReached);
    QCOMPARE(LowAlarmReached(e), lowReached);
}

void TestAlarm::colours() {
    CAlarmColours c;
    // The defaults of the settings.
    QCOMPARE(c.m_crAlarmLow, 8421631u);
    QCOMPARE(c.m_crAlarmHigh, 8454016u);
    QCOMPARE(c.m_crAlarmDisabled, 15790320u);
    c.m_crAlarmLow = 1;
    c.m_crAlarmHigh = 2;
    c.m_crAlarmDisabled = 3;
    QCOMPARE(c.ColourOf(AlarmFill::Low, 9), 1u);
    QCOMPARE(c.ColourOf(AlarmFill::High, 9), 2u);
    QCOMPARE(c.ColourOf(AlarmFill::Disabled, 9), 3u);
    QCOMPARE(c.ColourOf(AlarmFill::List, 9), 9u);
}

void TestAlarm::evaluation_data() {
    // Each entry as "last/high/low" with a trailing "x" when its alarm is off.
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<bool>("low");
    QTest::addColumn<bool>("high");

    QTest::newRow("empty list") << QStringList() << false << false;
    QTest::newRow("nothing reached") << QStringList{u"10/12/8"_s, u"5/6/4"_s} << false << false;
    QTest::newRow("one low") << QStringList{u"10/12/8"_s, u"3/6/4"_s} << true << false;
    QTest::newRow("one high") << QStringList{u"13/12/8"_s, u"5/6/4"_s} << false << true;
    QTest::newRow("many of both") << QStringList{u"13/12/8"_s, u"3/6/4"_s, u"7/6/4"_s, u"1/6/4"_s} << true
                                  << true;
    QTest::newRow("one entry reaching both") << QStringList{u"10/9/11"_s} << true << true;
    QTest::newRow("alarms off count for nothing")
        << QStringList{u"13/12/8x"_s, u"3/6/4x"_s} << false << false;
    QTest::newRow("off and on mixed") << QStringList{u"13/12/8x"_s, u"3/6/4"_s} << true << false;
    QTest::newRow("entries without a price sound nothing")
        << QStringList{u"0/12/8"_s, u"0/0/0"_s} << false << false;
    QTest::newRow("a price below zero reaches a low alarm")
        << QStringList{u"0/12/8"_s, u"-2/6/4"_s} << true << false;
}

void TestAlarm::evaluation() {
    QFETCH(QStringList, entries);
    QFETCH(bool, low);
    QFETCH(bool, high);

    std::vector<std::unique_ptr<CTickerObj>> owned;
    QList<const CTickerObj*> list;
    for (QString text : entries) {
        auto e = std::make_unique<CTickerObj>();
        if (text.endsWith(QLatin1Char('x'))) {
            e->m_bAlarmDisabled = 1;
            text.chop(1);
        }
        const QStringList parts = text.split(QLatin1Char('/'));
        e->m_dLastTrade = parts[0].toDouble();
        e->m_dHighAlarm = parts[1].toDouble();
        e->m_dLowAlarm = parts[2].toDouble();
        list.append(e.get());
        owned.push_back(std::move(e));
    }
    const CAlarmsReached r = EvaluateAlarms(list);
    QCOMPARE(r.low, low);
    QCOMPARE(r.high, high);
}

void TestAlarm::playableWave_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("playable");

    QTest::newRow("PCM") << wave(1) << true;
    QTest::newRow("float") << wave(3) << true;
    QTest::newRow("extensible") << wave(0xFFFE) << true;
    QTest::newRow("PCM after an odd-sized chunk") << wave(1, true, true) << true;
    QTest::newRow("compressed format") << wave(2) << false;
    QTest::newRow("no data chunk") << wave(1, false) << false;
    QTest::newRow("cut in its header") << wave(1).left(10) << false;
    QTest::newRow("cut in its format") << wave(1).left(28) << false;
    QTest::newRow("empty file") << QByteArray() << false;
    QTest::newRow("text file") << QByteArray("this is no sound at all\n") << false;
    QTest::newRow("RIFF of another kind") << QByteArray("RIFF\4\0\0\0AVI ") << false;
}

void TestAlarm::playableWave() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, playable);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"alarm.wav"_s);
    QVERIFY(write(path, bytes));
    QCOMPARE(IsPlayableWave(path), playable);
}

void TestAlarm::soundSource() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString good = dir.filePath(u"good.wav"_s);
    const QString bad = dir.filePath(u"bad.wav"_s);
    const QString missing = dir.filePath(u"missing.wav"_s);
    QVERIFY(write(good, wave(1)));
    QVERIFY(write(bad, "junk"));
    const QString builtIn = u":/builtin.wav"_s;
    // "Use Default" set: the built-in sound whatever the file.
    QCOMPARE(AlarmSoundSource(1, good, builtIn), builtIn);
    QCOMPARE(AlarmSoundSource(1, QString(), builtIn), builtIn);
    // Cleared: the user's file, or the built-in sound when there is none to play.
    QCOMPARE(AlarmSoundSource(0, good, builtIn), good);
    QCOMPARE(AlarmSoundSource(0, QString(), builtIn), builtIn);
    QCOMPARE(AlarmSoundSource(0, bad, builtIn), builtIn);
    QCOMPARE(AlarmSoundSource(0, missing, builtIn), builtIn);
    QCOMPARE(AlarmSoundSource(0, dir.path(), builtIn), builtIn);
}

void TestAlarm::notAFile_data() {
    QTest::addColumn<QString>("path");
    QTest::newRow("named pipe") << u"pipe"_s;
    QTest::newRow("endless device") << u"/dev/zero"_s;
}

void TestAlarm::notAFile() {
    // Refused at once: neither waits for a writer nor reads without end.
    QFETCH(QString, path);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    if (path == u"pipe"_s) {
        path = dir.filePath(path);
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    }
    QVERIFY(!IsPlayableWave(path));
    QCOMPARE(AlarmSoundSource(0, path, u":/builtin.wav"_s), u":/builtin.wav"_s);
}

QTEST_APPLESS_MAIN(TestAlarm)
#include "test_alarm.moc"
