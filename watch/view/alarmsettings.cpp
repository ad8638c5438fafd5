#include "alarmsettings.h"

#include "profile.h"
#include "viewsettings.h"

namespace {

const QString kColours = QStringLiteral("Settings\\Watch Color");
const QString kSounds = QStringLiteral("Settings\\Alarm Sound");

quint32 Colour(const CProfile& profile, const QString& name, quint32 fallback) {
    return quint32(profile.GetProfileInt(kColours, name, int(fallback), kColourRange));
}

} // namespace

CAlarmColours ReadAlarmColours(const CProfile& profile) {
    const CAlarmColours defaults;
    CAlarmColours c;
    c.m_crAlarmLow = Colour(profile, QStringLiteral("Alarm Low"), defaults.m_crAlarmLow);
    c.m_crAlarmHigh = Colour(profile, QStringLiteral("Alarm High"), defaults.m_crAlarmHigh);
    c.m_crAlarmDisabled = Colour(profile, QStringLiteral("Alarm Disabled"), defaults.m_crAlarmDisabled);
    return c;
}

CAlarmSoundChoice ReadAlarmSounds(const CProfile& profile) {
    CAlarmSoundChoice s;
    s.m_bAlarmUseSound = profile.GetProfileInt(kSounds, QStringLiteral("Alarm Use Sound"), 1, kFlagRange);
    s.m_bAlarmLowDefault = profile.GetProfileInt(kSounds, QStringLiteral("Alarm Low"), 1, kFlagRange);
    s.m_bAlarmHighDefault = profile.GetProfileInt(kSounds, QStringLiteral("Alarm High"), 1, kFlagRange);
    s.m_strAlarmLowFile = profile.GetProfileString(kSounds, QStringLiteral("Alarm Low File"));
    s.m_strAlarmHighFile = profile.GetProfileString(kSounds, QStringLiteral("Alarm High File"));
    return s;
}

bool ReadAlarmNotify(const CProfile& profile) {
    return profile.GetProfileInt(kSounds, QStringLiteral("Alarm Notify"), 1, kFlagRange) != 0;
}
