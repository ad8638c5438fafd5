#pragma once
// The per-user settings store: integers and strings under a section, as the
// application's profile functions read and write them. Everything lives under
// the group "Tavinel" of the organisation "Kestrune Development" and the
// application "Vavud Azidazo"; each backslash of a section opens a nested
// group. Tests give it a settings file of their own.

#include "settingkeys.h"

#include <QString>

#include <memory>

class QSettings;

class CProfile {
public:
    // The user's store chosen by the platform.
    CProfile();
    // A store in an INI file (tests, or a portable setup).
    explicit CProfile(const QString& iniFile);
    ~CProfile();
    CProfile(const CProfile&) = delete;
    CProfile& operator=(const CProfile&) = delete;

    // A missing value, or one that is no 32-bit number, gives the default.
    int GetProfileInt(const QString& section, const QString& entry, int nDefault) const;
    // The same, held to range: a stored value below it reads as its lowest, one
    // above as its highest (a missing or damaged one still gives the default).
    int GetProfileInt(const QString& section, const QString& entry, int nDefault, CSettingRange range) const;
    QString GetProfileString(const QString& section, const QString& entry,
                             const QString& strDefault = QString()) const;
    bool HasEntry(const QString& section, const QString& entry) const;
    // A setting of the settings table at its place, with its default and range.
    int GetProfileInt(const CIntSetting& setting) const;
    QString GetProfileString(const CTextSetting& setting) const;

    void WriteProfileInt(const QString& section, const QString& entry, int value);
    void WriteProfileString(const QString& section, const QString& entry, const QString& value);
    void WriteProfileInt(const CIntSetting& setting, int value);
    void WriteProfileString(const CTextSetting& setting, const QString& value);
    void RemoveEntry(const QString& section, const QString& entry);
    // Deletes a section with everything below it.
    void RemoveSection(const QString& section);

    // Writes pending changes to the store now.
    void Flush();
    QSettings& Settings() { return *m_pSettings; }

private:
    std::unique_ptr<QSettings> m_pSettings;
};
