#include "profile.h"

#include "appnames.h"

#include <QSettings>

#include <algorithm>

CProfile::CProfile()
    : m_pSettings(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                              QString::fromUtf16(kOrganization),
                                              QString::fromUtf16(kApplication))) {}

CProfile::CProfile(const QString& iniFile)
    : m_pSettings(std::make_unique<QSettings>(iniFile, QSettings::IniFormat)) {}

CProfile::~CProfile() = default;

int CProfile::GetProfileInt(const QString& section, const QString& entry, int nDefault) const {
    const QVariant v = m_pSettings->value(SettingsKeyPath(section, entry));
    if (!v.isValid())
        return nDefault;
    bool ok = false;
    // Stored as 32-bit numbers; a value written as unsigned reads back wrapped.
    const qlonglong n = v.toLongLong(&ok);
    if (!ok || n < INT32_MIN || n > UINT32_MAX)
        return nDefault;
    return int(quint32(n));
}

int CProfile::GetProfileInt(const QString& section, const QString& entry, int nDefault,
                            CSettingRange range) const {
    return std::clamp(GetProfileInt(section, entry, nDefault), range.min, range.max);
}

QString CProfile::GetProfileString(const QString& section, const QString& entry,
                                   const QString& strDefault) const {
    const QVariant v = m_pSettings->value(SettingsKeyPath(section, entry));
    return v.isValid() ? v.toString() : strDefault;
}

int CProfile::GetProfileInt(const CIntSetting& setting) const {
    return GetProfileInt(QString::fromUtf16(setting.section), QString::fromUtf16(setting.name), setting.value,
                         setting.range);
}

QString CProfile::GetProfileString(const CTextSetting& setting) const {
    return GetProfileString(QString::fromUtf16(setting.section), QString::fromUtf16(setting.name),
                            QString::fromUtf16(setting.value));
}

void CProfile::WriteProfileInt(const CIntSetting& setting, int value) {
    WriteProfileInt(QString::fromUtf16(setting.section), QString::fromUtf16(setting.name), value);
}

void CProfile::WriteProfileString(const CTextSetting& setting, const QString& value) {
    WriteProfileString(QString::fromUtf16(setting.section), QString::fromUtf16(setting.name), value);
}

bool CProfile::HasEntry(const QString& section, const QString& entry) const {
    return m_pSettings->contains(SettingsKeyPath(section, entry));
}

void CProfile::WriteProfileInt(const QString& section, const QString& entry, int value) {
    m_pSettings->setValue(SettingsKeyPath(section, entry), value);
}

void CProfile::WriteProfileString(const QString& section, const QString& entry, const QString& value) {
    m_pSettings->setValue(SettingsKeyPath(section, entry), value);
}

void CProfile::RemoveEntry(const QString& section, const QString& entry) {
    m_pSettings->remove(SettingsKeyPath(section, entry));
}

void CProfile::RemoveSection(const QString& section) {
    m_pSettings->remove(SettingsKeyPath(section, QString()));
}

void CProfile::Flush() {
    m_pSettings->sync();
}
