#pragma once
// The settings the portfolio and stock watch windows read at each use, with the
// defaults of the settings store. Only the settings sheet writes them.

#include "profile.h"

#include <QString>

class CViewSettings {
public:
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
