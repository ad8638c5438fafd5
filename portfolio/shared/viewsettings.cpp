#include "viewsettings.h"

#include "profile.h"

bool CViewSettings::AutoUpdate() const {
    return m_profile.GetProfileInt(Setting::kAutoUpdate) != 0;
}

int CViewSettings::StockViewInterval() const {
    return m_profile.GetProfileInt(Setting::kStockViewInterval);
}

int CViewSettings::StockWatchInterval() const {
    return m_profile.GetProfileInt(Setting::kStockWatchInterval);
}

QString CViewSettings::BrokerText() const {
    return m_profile.GetProfileString(Setting::kBrokerText);
}

QString CViewSettings::Commission() const {
    return m_profile.GetProfileString(Setting::kCommission);
}
