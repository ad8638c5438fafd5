#pragma once
// The application object's settings: refresh intervals, workspace and
// placement flags, the broker page, the other tool, the alarm sounds and
// colours, and the quote server's address. One typed table binds each
// setting (its section, value name and default, from settingkeys.h) to its
// member; start-up reads them all from the settings store, the settings
// sheet writes them back.

#include "profile.h"
#include "wintypes.h"

#include <QString>

#include <climits>
#include <span>
#include <variant>

struct CAppSettings {
    CAppSettings(); // every member at the default of the table

    int m_nStockViewInterval;  // ms, portfolio refresh interval
    int m_nStockWatchInterval; // ms, stock watch refresh interval
    int m_bAutoUpdate;
    int m_bSaveWorkspace;
    int m_bSaveWindowPosition;
    QString m_strBrokerURL;
    QString m_strBrokerText;
    QString m_strToolCommand;
    QString m_strToolDescription;
    int m_bAlarmLowDefault;
    int m_bAlarmHighDefault;
    int m_bAlarmUseSound;
    int m_bAlarmNotify;
    QString m_strAlarmLowFile;
    QString m_strAlarmHighFile;
    COLORREF m_crAlarmLow;
    COLORREF m_crAlarmHigh;
    COLORREF m_crAlarmDisabled;
    QString m_strQuoteServerURL; // base address of the quote server

    QString m_strClassName = QStringLiteral("TavinelClass");
    double m_dFileVersion = 1.0; // written at the head of every document file

    // Reads every value of the table; a missing or damaged value gives its default,
    // a number outside its range the nearest end of it.
    void Read(const CProfile& profile);
    // Writes every value of the table, in its order.
    void Write(CProfile& profile) const;

    // The member a row of the table binds, found by the row's setting: what the
    // settings sheet's pages exchange their controls with.
    int& Value(const CIntSetting& setting);
    QString& Value(const CTextSetting& setting);
    COLORREF& Colour(const CIntSetting& setting);
};

// One row of the settings table.
struct CSettingKey {
    using Member = std::variant<int CAppSettings::*, QString CAppSettings::*, COLORREF CAppSettings::*>;
    using Default = std::variant<int, const char16_t*, COLORREF>;
    const char16_t* section;
    const char16_t* name;
    Member member;
    Default value;
    CSettingRange range{INT_MIN, INT_MAX}; // numbers only: the settings sheet's range
};

// Section, value name, member and default of every setting, in the order
// start-up reads and the settings sheet writes them.
extern const std::span<const CSettingKey> kSettingKeys;
