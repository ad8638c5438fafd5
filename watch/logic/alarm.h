#pragma once
// The price alarms of stock watch entries: whether an entry's last trade has
// reached its high or low alarm, which colour its row is painted in, and which
// of the two alarm sounds one evaluation of the whole list asks for. Nothing is
// stored: the state comes from the record every time it is asked.

#include "settingkeys.h"

#include <QList>
#include <QString>
#include <QtGlobal>

class CTickerObj;

// Exact comparisons of the stored prices; both can hold at once. An entry whose last
// trade is no usable price (it never had a quote) reaches neither.
bool HighAlarmReached(const CTickerObj& entry);
bool LowAlarmReached(const CTickerObj& entry);

// What a row is filled with, first rule that applies: the alarm is off, the high
// alarm, the low alarm, else the list's own background.
enum class AlarmFill { List, Disabled, High, Low };
AlarmFill AlarmRowFill(const CTickerObj& entry);

// The three row colours of the settings, in the 0x00BBGGRR layout.
struct CAlarmColours {
    quint32 m_crAlarmLow = quint32(Setting::kAlarmLowColour.value);
    quint32 m_crAlarmHigh = quint32(Setting::kAlarmHighColour.value);
    quint32 m_crAlarmDisabled = quint32(Setting::kAlarmDisabledColour.value);

    // The colour of fill; listBackground for AlarmFill::List.
    quint32 ColourOf(AlarmFill fill, quint32 listBackground) const;
};

// Whether any entry with its alarm on has reached its low or its high alarm.
struct CAlarmsReached {
    bool low = false;
    bool high = false;
};
CAlarmsReached EvaluateAlarms(const QList<const CTickerObj*>& entries);
