#include "appsettings.h"

#include "profile.h"

#include <string_view>

namespace app {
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

// The member of the row of section and name; every setting the sheet shows has one.
template <class T> T CAppSettings::*MemberOf(const char16_t* section, const char16_t* name) {
    const std::u16string_view s(section), n(name);
    for (const CSettingKey& key : kSettingKeys) {
        if (s == key.section && n == key.name) {
            if (auto* m = std::get_if<T CAppSettings::*>(&key.member))
                return *m;
        }
    }
    qFatal("No row of the settings table for %s", qPrintable(QString::fromUtf16(name)));
}

} // namespace
} // namespace app

// The settings' names for this table alone: in a unity batch the file scope is shared.
namespace SettingRows {
using namespace Setting;
constexpr CSettingKey kRows[] = {
    app::Key(kStockViewInterval, &CAppSettings::m_nStockViewInterval),
    app::Key(kStockWatchInterval, &CAppSettings::m_nStockWatchInterval),
    app::Key(kAutoUpdate, &CAppSettings::m_bAutoUpdate),
    app::Key(kSaveWorkspace, &CAppSettings::m_bSaveWorkspace),
    app::Key(kSaveWindowPosition, &CAppSettings::m_bSaveWindowPosition),
    app::Key(kBrokerURL, &CAppSettings::m_strBrokerURL),
    app::Key(kBrokerText, &CAppSettings::m_strBrokerText),
    app::Key(kToolCommand, &CAppSettings::m_strToolCommand),
    app::Key(kToolDescription, &CAppSettings::m_strToolDescription),
    app::Key(kAlarmLowDefault, &CAppSettings::m_bAlarmLowDefault),
    app::Key(kAlarmHighDefault, &CAppSettings::m_bAlarmHighDefault),
    app::Key(kAlarmUseSound, &CAppSettings::m_bAlarmUseSound),
    app::Key(kAlarmLowFile, &CAppSettings::m_strAlarmLowFile),
    app::Key(kAlarmHighFile, &CAppSettings::m_strAlarmHighFile),
    app::Key(kAlarmLowColour, &CAppSettings::m_crAlarmLow),
    app::Key(kAlarmHighColour, &CAppSettings::m_crAlarmHigh),
    app::Key(kAlarmDisabledColour, &CAppSettings::m_crAlarmDisabled),
    app::Key(kQuoteServerURL, &CAppSettings::m_strQuoteServerURL),
    // Came after the others; kept last so the earlier places stay as they were.
    app::Key(kAlarmNotify, &CAppSettings::m_bAlarmNotify),
};
} // namespace SettingRows

constexpr std::span<const CSettingKey> kSettingKeys{SettingRows::kRows};

CAppSettings::CAppSettings() {
    for (const CSettingKey& key : kSettingKeys) {
        std::visit(
            app::Overload{[&](int CAppSettings::*m) { this->*m = std::get<int>(key.value); },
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
        std::visit(app::Overload{[&](int CAppSettings::*m) {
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
            app::Overload{
                [&](int CAppSettings::*m) { profile.WriteProfileInt(section, name, this->*m); },
                [&](QString CAppSettings::*m) { profile.WriteProfileString(section, name, this->*m); },
                [&](COLORREF CAppSettings::*m) { profile.WriteProfileInt(section, name, int(this->*m)); }},
            key.member);
    }
}

int& CAppSettings::Value(const CIntSetting& setting) {
    return this->*app::MemberOf<int>(setting.section, setting.name);
}

QString& CAppSettings::Value(const CTextSetting& setting) {
    return this->*app::MemberOf<QString>(setting.section, setting.name);
}

COLORREF& CAppSettings::Colour(const CIntSetting& setting) {
    return this->*app::MemberOf<COLORREF>(setting.section, setting.name);
}
