#pragma once
// The settings the portfolio and stock watch windows read at each use, with the
// defaults of the settings store. Only the settings sheet writes them.

#include "profile.h"

#include <QString>

// The ranges of the settings sheet. Every reader of the store holds the values
// to them, so a value edited by hand (a negative refresh interval) cannot stop
// the refreshes or paint with no colour.
inline constexpr CSettingRange kIntervalRange{60000, 240 * 60000}; // 1 to 240 minutes, in ms
inline constexpr CSettingRange kFlagRange{0, 1};
inline constexpr CSettingRange kColourRange{0, 0xFFFFFF};

class CViewSettings {
public:
    static constexpr int kDefaultInterval = 900000; // 15 minutes

    explicit CViewSettings(const CProfile& profile) : m_profile(profile) {}

    // "Settings\Refresh Interval": "Auto Update", "Stock View", "Stock Watch".
    bool AutoUpdate() const;
    int StockViewInterval() const;
    int StockWatchInterval() const;
    // "Settings\URL" "URL Text": the broker link's menu text.
    QString BrokerText() const;
    // "Settings\Stock" "Commission": the default trade commission, empty when none.
    QString Commission() const;

private:
    const CProfile& m_profile;
};
