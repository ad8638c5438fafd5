#pragma once
// Every setting of the settings store with its section, value name and
// default, and the ranges the settings sheet allows. Whoever reads or writes a
// setting takes its place and default from here, so a reader cannot drift from
// the sheet that writes it. Each backslash of a section is a nested group under
// the program's group (see appnames.h).

#include "quoteserverdefaults.h"

#include <QString>

#include <climits>

// The values a setting may take, both ends included.
struct CSettingRange {
    int min;
    int max;
};

// The ranges of the settings sheet. Every reader of the store holds the values
// to them, so a value edited by hand (a negative refresh interval) cannot stop
// the refreshes or paint with no colour.
inline constexpr CSettingRange kAnyNumber{INT_MIN, INT_MAX};
inline constexpr CSettingRange kIntervalRange{60000, 240 * 60000}; // 1 to 240 minutes, in ms
inline constexpr CSettingRange kFlagRange{0, 1};
inline constexpr CSettingRange kColourRange{0, 0xFFFFFF};

// A number (a flag, an interval in ms, a colour as 0x00BBGGRR).
struct CIntSetting {
    const char16_t* section;
    const char16_t* name;
    int value;
    CSettingRange range = kAnyNumber;
};

struct CTextSetting {
    const char16_t* section;
    const char16_t* name;
    const char16_t* value;
};

namespace Setting {

// ---- sections

inline constexpr const char16_t* kRefreshSection = u"Settings\\Refresh Interval";
inline constexpr const char16_t* kUrlSection = u"Settings\\URL";
inline constexpr const char16_t* kToolSection = u"Settings\\Other Tool";
inline constexpr const char16_t* kSoundSection = u"Settings\\Alarm Sound";
inline constexpr const char16_t* kColourSection = u"Settings\\Watch Color";
inline constexpr const char16_t* kQuoteServerSection = u"Settings\\Quote Server";
inline constexpr const char16_t* kStockSection = u"Settings\\Stock";
// Column widths and sort order of each kind of list.
inline constexpr const char16_t* kStockViewSection = u"Settings\\Stock View";
inline constexpr const char16_t* kStockWatchSection = u"Settings\\Stock Watch";
inline constexpr const char16_t* kStockHistorySection = u"Settings\\Stock History";
// The browser's pages and the address box's list ("Address0", "Address1", ...).
inline constexpr const char16_t* kBrowserViewSection = u"Settings\\Browser View";
inline constexpr const char16_t* kPerformanceSection = u"Settings\\Performance";
// Each portfolio's benchmark, by the portfolio file's path: never in the file, whose format stays.
inline constexpr const char16_t* kBenchmarkSection = u"Settings\\Performance\\Benchmark";
// Each portfolio's period and view of the Performance window, by the portfolio file's path.
inline constexpr const char16_t* kPerformancePeriodOfFile = u"Settings\\Performance\\Period of File";
inline constexpr const char16_t* kPerformanceViewOfFile = u"Settings\\Performance\\View of File";
// Window placements ("<name> Position", "<name> Maximize").
inline constexpr const char16_t* kPlacementSection = u"Settings";
inline constexpr const char16_t* kRecentFileSection = u"Recent File List";
inline constexpr const char16_t* kToolBarSection = u"Standard Tool Bars";

// ---- values

inline constexpr int kDefaultInterval = 900000; // 15 minutes

inline constexpr CIntSetting kStockViewInterval{kRefreshSection, u"Stock View", kDefaultInterval,
                                                kIntervalRange};
inline constexpr CIntSetting kStockWatchInterval{kRefreshSection, u"Stock Watch", kDefaultInterval,
                                                 kIntervalRange};
inline constexpr CIntSetting kAutoUpdate{kRefreshSection, u"Auto Update", 1, kFlagRange};
inline constexpr CIntSetting kSaveWorkspace{kRefreshSection, u"Save Workspace", 1, kFlagRange};
inline constexpr CIntSetting kSaveWindowPosition{kRefreshSection, u"Save Window Position", 1, kFlagRange};

// The "Datek" entry of the settings sheet's broker list: the old broker's business lives on there.
inline constexpr CTextSetting kBrokerURL{kUrlSection, u"URL", u"https://www.schwab.com/"};
inline constexpr CTextSetting kBrokerText{kUrlSection, u"URL Text", u"Datek"};

inline constexpr CTextSetting kToolCommand{kToolSection, u"Command", u"Calc.exe"};
inline constexpr CTextSetting kToolDescription{kToolSection, u"Description", u"Calc&ulator"};

inline constexpr CIntSetting kAlarmLowDefault{kSoundSection, u"Alarm Low", 1, kFlagRange};
inline constexpr CIntSetting kAlarmHighDefault{kSoundSection, u"Alarm High", 1, kFlagRange};
inline constexpr CIntSetting kAlarmUseSound{kSoundSection, u"Alarm Use Sound", 1, kFlagRange};
inline constexpr CTextSetting kAlarmLowFile{kSoundSection, u"Alarm Low File", u""};
inline constexpr CTextSetting kAlarmHighFile{kSoundSection, u"Alarm High File", u""};
// Whether a reached alarm is also told to the desktop.
inline constexpr CIntSetting kAlarmNotify{kSoundSection, u"Alarm Notify", 1, kFlagRange};

inline constexpr CIntSetting kAlarmLowColour{kColourSection, u"Alarm Low", 0x8080FF, kColourRange};
inline constexpr CIntSetting kAlarmHighColour{kColourSection, u"Alarm High", 0x80FF80, kColourRange};
inline constexpr CIntSetting kAlarmDisabledColour{kColourSection, u"Alarm Disabled", 0xF0F0F0, kColourRange};

inline constexpr CTextSetting kQuoteServerURL{kQuoteServerSection, u"URL", kDefaultQuoteServerURL};
inline constexpr CTextSetting kQuoteSource{kQuoteServerSection, u"Source", kDefaultQuoteSource};

// The default trade commission, empty when none.
inline constexpr CTextSetting kCommission{kStockSection, u"Commission", u""};

inline constexpr CTextSetting kHomePage{kBrowserViewSection, u"Home Page", u"https://finance.yahoo.com/"};
inline constexpr CTextSetting kSearchPage{kBrowserViewSection, u"Search Page", u"https://duckduckgo.com/"};

inline constexpr CTextSetting kPerformancePeriod{kPerformanceSection, u"Period", u"All"};
// The benchmark of a portfolio without one of its own; the value name is the portfolio's path.
inline constexpr CTextSetting kBenchmark{kBenchmarkSection, u"", u"^GSPC"};

// What an end without questions (a logout, a kill) saved beside the files of
// windows that could not save: shown at the next start, then removed.
inline constexpr CTextSetting kUnsavedCopiesNote{u"Settings\\Unsaved Changes", u"Note", u""};

} // namespace Setting

// Where a setting lives in a QSettings store of the program's names:
// "Settings\Refresh Interval" + "Stock View" -> "Tavinel/Settings/Refresh Interval/Stock View";
// separators and '%' inside the value name are written as %2F, %5C and %25.
QString SettingsKeyPath(const QString& section, const QString& name);
QString SettingsKeyPath(const CTextSetting& setting);
QString SettingsKeyPath(const CIntSetting& setting);
// A setting's default as text.
inline QString DefaultText(const CTextSetting& setting) {
    return QString::fromUtf16(setting.value);
}
