#pragma once
// The alarm settings as the stock watch windows read them from the settings
// store ("Settings\Watch Color" and "Settings\Alarm Sound", which also holds
// whether alarms show desktop notifications), with the defaults
// of the store. Only the settings sheet writes them.

#include "alarm.h"
#include "alarmsounder.h"

class CProfile;

CAlarmColours ReadAlarmColours(const CProfile& profile);
CAlarmSoundChoice ReadAlarmSounds(const CProfile& profile);
// Whether a reached alarm is also told to the desktop (default on).
bool ReadAlarmNotify(const CProfile& profile);
