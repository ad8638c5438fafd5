#include "appsettings.h"

#include "profile.h"

namespace {

template <class... F> struct Overload : F... { using F::operator()...; };
template <class... F> Overload(F...) -> Overload<F...>;

constexpr CSettingKey Key(const CIntSetting& s, int CAppSettings::*m) {
    return {s.section, s.name, m, s.value, s.range};
}
constexpr CSettingKey Key(const CIntSetting& s, COLORREF CAppSettings::*m) {
    return {s.section, s.name, m, COLORREF(s.value), s.range};
}
constexpr CSettingKey Key(const CTextSetting& s, QString CAppSettings::*m) {
    return {s.section, s.name, m, s.value};
}

} // namespace

const std::array<CSettingKey, 19> kSettingKeys = [] {
    // The settings' names for this table alone: in a unity batch the file scope is shared.
    using namespace Setting;
    return std::array<CSettingKey, 19>{{
        Key(kStockViewInterval, &CAppSettings::m_nStockViewInterval),
        Key(kStockWatchInterval, &CAppSettings::m_nStockWatchInterval),
        Key(kAutoUpdate, &CAppSettings::m_bAutoUpdate),
        Key(kSaveWorkspace, &CAppSettings::m_bSaveWorkspace),
        Key(kSaveWindowPosition, &CAppSettings::m_bSaveWindowPosition),
        Key(kBrokerURL, &CAppSettings::m_strBrokerURL),
        Key(kBrokerText, &CAppSettings::m_strBrokerText),
        Key(kToolCommand, &CAppSettings::m_strToolCommand),
        Key(kToolDescription, &CAppSettings::m_strToolDescription),
        Key(kAlarmLowDefault, &CAppSettings::m_bAlarmLowDefault),
        Key(kAlarmHighDefault, &CAppSettings::m_bAlarmHighDefault),
        Key(kAlarmUseSound, &CAppSettings::m_bAlarmUseSound),
        Key(kAlarmLowFile, &CAppSettings::m_strAlarmLowFile),
        Key(kAlarmHighFile, &CAppSettings::m_strAlarmHighFile),
        Key(kAlarmLowColour, &CAppSettings::m_crAlarmLow),
        Key(kAlarmHighColour, &CAppSettings::m_crAlarmHigh),
        Key(kAlarmDisabledColour, &CAppSettings::m_crAlarmDisabled),
        Key(kQuoteServerURL, &CAppSettings::m_strQuoteServerURL),
        // Came after the others; kept last so the earlier places stay as they were.
        Key(kAlarmNotify, &CAppSettings::m_bAlarmNotify),
    }};
}();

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
