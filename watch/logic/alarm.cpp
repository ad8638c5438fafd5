#include "alarm.h"

#include "quotevalue.h"
#include "tickerobj.h"

// An entry without a price has reached nothing: no colour, no sound.
bool HighAlarmReached(const CTickerObj& entry) {
    return IsUsablePrice(entry.m_dLastTrade) && entry.m_dLastTrade >= entry.m_dHighAlarm;
}

bool LowAlarmReached(const CTickerObj& entry) {
    return IsUsablePrice(entry.m_dLastTrade) && entry.m_dLastTrade <= entry.m_dLowAlarm;
}

AlarmFill AlarmRowFill(const CTickerObj& entry) {
    if (entry.m_bAlarmDisabled != 0)
        return AlarmFill::Disabled;
    if (HighAlarmReached(entry))
        return AlarmFill::High;
    if (LowAlarmReached(entry))
        return AlarmFill::Low;
    return AlarmFill::List;
}

quint32 CAlarmColours::ColourOf(AlarmFill fill, quint32 listBackground) const {
    switch (fill) {
    case AlarmFill::Disabled:
        return m_crAlarmDisabled;
    case AlarmFill::High:
        return m_crAlarmHigh;
    case AlarmFill::Low:
        return m_crAlarmLow;
    case AlarmFill::List:
        break;
    }
    return listBackground;
}

CAlarmsReached EvaluateAlarms(const QList<const CTickerObj*>& entries) {
    CAlarmsReached reached;
    for (const CTickerObj* e : entries) {
        if (!e || e->m_bAlarmDisabled != 0)
            continue;
        reached.low = reached.low || LowAlarmReached(*e);
        reached.high = reached.high || HighAlarmReached(*e);
        if (reached.low && reached.high)
            break;
    }
    return reached;
}
