#include "appsettings.h"

#include "profile.h"
#include "viewsettings.h"

namespace {

template <class... F> struct Overload : F... { using F::operator()...; };
template <class... F> Overload(F...) -> Overload<F...>;

constexpr const char16_t* kRefresh = u"Settings\\Refresh Interval";
constexpr const char16_t* kUrl = u"Settings\\URL";
constexpr const char16_t* kTool = u"Settings\\Other Tool";
constexpr const char16_t* kSound = u"Settings\\Alarm Sound";
constexpr const char16_t* kColour = u"Settings\\Watch Color";

} // namespace

const std::array<CSettingKey, 19> kSettingKeys{{
    {kRefresh, u"Stock View", &CAppSettings::m_nStockViewInterval, 900000, kIntervalRange},
    {kRefresh, u"Stock Watch", &CAppSettings::m_nStockWatchInterval, 900000, kIntervalRange},
    {kRefresh, u"Auto Update", &CAppSettings::m_bAutoUpdate, 1, kFlagRange},
    {kRefresh, u"Save Workspace", &CAppSettings::m_bSaveWorkspace, 1, kFlagRange},
    {kRefresh, u"Save Window Position", &CAppSettings::m_bSaveWindowPosition, 1, kFlagRange},
    {kUrl, u"URL", &CAppSettings::m_strBrokerURL, kDefaultBrokerURL},
    {kUrl, u"URL Text", &CAppSettings::m_strBrokerText, u"Datek"},
    {kTool, u"Command", &CAppSettings::m_strToolCommand, u"Calc.exe"},
    {kTool, u"Description", &CAppSettings::m_strToolDescription, u"Calc&ulator"},
    {kSound, u"Alarm Low", &CAppSettings::m_bAlarmLowDefault, 1, kFlagRange},
    {kSound, u"Alarm High", &CAppSettings::m_bAlarmHighDefault, 1, kFlagRange},
    {kSound, u"Alarm Use Sound", &CAppSettings::m_bAlarmUseSound, 1, kFlagRange},
    {kSound, u"Alarm Low File", &CAppSettings::m_strAlarmLowFile, u""},
    {kSound, u"Alarm High File", &CAppSettings::m_strAlarmHighFile, u""},
    {kColour, u"Alarm Low", &CAppSettings::m_crAlarmLow, COLORREF(0x8080FF), kColourRange},
    {kColour, u"Alarm High", &CAppSettings::m_crAlarmHigh, COLORREF(0x80FF80), kColourRange},
    {kColour, u"Alarm Disabled", &CAppSettings::m_crAlarmDisabled, COLORREF(0xF0F0F0), kColourRange},
    {u"Settings\\Quote Server", u"URL", &CAppSettings::m_strQuoteServerURL, kDefaultQuoteServerURL},
    // Came after the others; kept last so the earlier places stay as they were.
    {kSound, u"Alarm Notify", &CAppSettings::m_bAlarmNotify, 1, kFlagRange},
}};

CAppSettings::CAppSettings() {
    for (const CSettingKey& key : kSettingKeys) {
        std::visit(Overload{[&](int CAppSettings::*m) { this->*m = std::get<int>(key.value); },
                            [&](QString CAppSettings::*m) {
                                this->*m = QString::fromUtf16(std::get<const char16_t*>(key.value));
                            },
                            [&](COLORREF CAppSettings::*m) { this->*m = std::get<COLORREF>(key.value); }},
                   key.member);
    }
}

void CAppSettings::Read(const CProfile& profile) {
    const CAppSettings defaults;
    for (const CSettingKey& key : kSettingKeys) {
        const QString section = QString::fromUtf16(key.section);
        const QString name = QString::fromUtf16(key.name);
        std::visit(Overload{[&](int CAppSettings::*m) {
                                this->*m = profile.GetProfileInt(section, name, defaults.*m, key.range);
                            },
                            [&](QString CAppSettings::*m) {
                                this->*m = profile.GetProfileString(section, name, defaults.*m);
                            },
                            [&](COLORREF CAppSettings::*m) {
                                this->*m = COLORREF(
                                    profile.GetProfileInt(section, name, int(defaults.*m), key.range));
                            }},
                   key.member);
    }
}

void CAppSettings::Write(CProfile& profile) const {
    for (const CSettingKey& key : kSettingKeys) {
        const QString section = QString::fromUtf16(key.section);
        const QString name = QString::fromUtf16(key.name);
        std::visit(
            Overload{
                [&](int CAppSettings::*m) { profile.WriteProfileInt(section, name, this->*m); },
                [&](QString CAppSettings::*m) { profile.WriteProfileString(section, name, this->*m); },
                [&](COLORREF CAppSettings::*m) { profile.WriteProfileInt(section, name, int(this->*m)); }},
            key.member);
    }
}
