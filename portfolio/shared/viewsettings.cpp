#include "viewsettings.h"

#include "profile.h"

namespace {

const QString kRefresh = QStringLiteral("Settings\\Refresh Interval");

} // namespace

bool CViewSettings::AutoUpdate() const {
    return m_profile.GetProfileInt(kRefresh, QStringLiteral("Auto Update"), 1, kFlagRange) != 0;
}

int CViewSettings::StockViewInterval() const {
    return m_profile.GetProfileInt(kRefresh, QStringLiteral("Stock View"), kDefaultInterval, kIntervalRange);
}

int CViewSettings::StockWatchInterval() const {
    return m_profile.GetProfileInt(kRefresh, QStringLiteral("Stock Watch"), kDefaultInterval, kIntervalRange);
}

QString CViewSettings::BrokerText() const {
    return m_profile.GetProfileString(QStringLiteral("Settings\\URL"), QStringLiteral("URL Text"),
                                      QStringLiteral("Datek"));
}

QString CViewSettings::Commission() const {
    return m_profile.GetProfileString(QStringLiteral("Settings\\Stock"), QStringLiteral("Commission"));
}
