#include "alarmsettings.h"

#include "profile.h"

CAlarmColours ReadAlarmColours(const CProfile& profile) {
    CAlarmColours c;
    c.m_crAlarmLow = quint32(profile.GetProfileInt(Setting::kAlarmLowColour));
    c.m_crAlarmHigh = quint32(profile.GetProfileInt(Setting::kAlarmHighColour));
    c.m_crAlarmDisabled = quint32(profile.GetProfileInt(Setting::kAlarmDisabledColour));
    return c;
}

CAlarmSoundChoice ReadAlarmSounds(const CProfile& profile) {
    CAlarmSoundChoice s;
    s.m_bAlarmUseSound = profile.GetProfileInt(Setting::kAlarmUseSound);
    s.m_bAlarmLowDefault = profile.GetProfileInt(Setting::kAlarmLowDefault);
    s.m_bAlarmHighDefault = profile.GetProfileInt(Setting::kAlarmHighDefault);
    s.m_strAlarmLowFile = profile.GetProfileString(Setting::kAlarmLowFile);
    s.m_strAlarmHighFile = profile.GetProfileString(Setting::kAlarmHighFile);
    return s;
}

bool ReadAlarmNotify(const CProfile& profile) {
    return profile.GetProfileInt(Setting::kAlarmNotify) != 0;
}
