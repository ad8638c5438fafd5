#include "profile.h"

#include <QSettings>

#include <algorithm>

CProfile::CProfile()
    : m_pSettings(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                              QString::fromUtf16(kOrganization),
                                              QString::fromUtf16(kApplication))) {}

CProfile::CProfile(const QString& iniFile)
    : m_pSettings(std::make_unique<QSettings>(iniFile, QSettings::IniFormat)) {}

CProfile::~CProfile() = default;

QString CProfile::KeyPath(const QString& section, const QString& entry) {
    QString path = QString::fromUtf16(kAppGroup);
    if (!section.isEmpty())
        path += u'/' + QString(section).replace(u'\\', u'/');
    if (!entry.isEmpty()) {
        // A value name may hold a path (window placements); the store would take
        // its separators for nested groups.
        QString name = entry;
        name.replace(u'%', QStringLiteral("%25")).replace(u'/', QStringLiteral("%2F"));
        name.replace(u'\\', QStringLiteral("%5C"));
        path += u'/' + name;
    }
    return path;
}

int CProfile::GetProfileInt(const QString& section, const QString& entry, int nDefault) const {
    const QVariant v = m_pSettings->value(KeyPath(section, entry));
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
    const QVariant v = m_pSettings->value(KeyPath(section, entry));
    return v.isValid() ? v.toString() : strDefault;
}

bool CProfile::HasEntry(const QString& section, const QString& entry) const {
    return m_pSettings->contains(KeyPath(section, entry));
}

void CProfile::WriteProfileInt(const QString& section, const QString& entry, int value) {
    m_pSettings->setValue(KeyPath(section, entry), value);
}

void CProfile::WriteProfileString(const QString& section, const QString& entry, const QString& value) {
    m_pSettings->setValue(KeyPath(section, entry), value);
}

void CProfile::RemoveEntry(const QString& section, const QString& entry) {
    m_pSettings->remove(KeyPath(section, entry));
}

void CProfile::RemoveSection(const QString& section) {
    m_pSettings->remove(KeyPath(section, QString()));
}

void CProfile::Flush() {
    m_pSettings->sync();
}
