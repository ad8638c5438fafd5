#pragma once
// The two alarm sounds of one stock watch window. An evaluation that finds a low
// alarm starts the 50 ms one-shot timer 1, one that finds a high alarm the 1000 ms
// timer 2 (a running timer starts again); each timer plays its sound once when it
// fires. So one evaluation plays at most the low sound and, about a second later,
// the high one, however many entries are in alarm.

#include "alarm.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

// The sound settings as the timers read them when they fire.
struct CAlarmSoundChoice {
    int m_bAlarmUseSound = Setting::kAlarmUseSound.value;       // 0 silences both alarms
    int m_bAlarmLowDefault = Setting::kAlarmLowDefault.value;   // 1 the built-in low sound, 0 the low file
    int m_bAlarmHighDefault = Setting::kAlarmHighDefault.value; // the same for the high alarm
    QString m_strAlarmLowFile;
    QString m_strAlarmHighFile;
};

// What an alarm plays: builtIn when useDefault is set, and also when the chosen
// file is empty or is no wave file that can be played.
QString AlarmSoundSource(int useDefault, const QString& file, const QString& builtIn);

// A readable RIFF/WAVE file with a format chunk of a kind the sound service plays
// (PCM, float or extensible) and a data chunk.
bool IsPlayableWave(const QString& path);

class CAlarmSounder : public QObject {
    Q_OBJECT
public:
    static constexpr int kLowDelay = 50;    // timer 1
    static constexpr int kHighDelay = 1000; // timer 2

    using ChoiceFunction = std::function<CAlarmSoundChoice()>;
    // Starts a sound without waiting; a sound that cannot start is not retried.
    using PlayFunction = std::function<void(const QString& source)>;

    CAlarmSounder(QString builtInLow, QString builtInHigh, ChoiceFunction choice, PlayFunction play,
                  QObject* parent = nullptr);

    // Starts timer 1 when reached.low and timer 2 when reached.high.
    void Start(const CAlarmsReached& reached);
    void StopAll();

    bool IsLowPending() const { return m_lowTimer.isActive(); }
    bool IsHighPending() const { return m_highTimer.isActive(); }
    int LowDelay() const { return m_lowTimer.interval(); }
    int HighDelay() const { return m_highTimer.interval(); }

private:
    void Fire(bool low);

    QString m_strBuiltInLow;
    QString m_strBuiltInHigh;
    ChoiceFunction m_fnChoice;
    PlayFunction m_fnPlay;
    QTimer m_lowTimer;
    QTimer m_highTimer;
};
