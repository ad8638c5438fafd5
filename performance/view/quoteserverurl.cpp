#include "quoteserverurl.h"

#include "historycache.h"
#include "profile.h"
#include "servinggateway.h"

QUrl SettingsQuoteServer(const CProfile& profile) {
    return QUrl(profile.GetProfileString(Setting::kQuoteServerURL).trimmed(), QUrl::StrictMode);
}

ServingHistory ServingHistoryOf(const CProfile& profile) {
    const CServingGateway& gateway = CServingGateway::Instance();
    const QUrl server = gateway.Address().isEmpty() ? SettingsQuoteServer(profile)
                                                    : QUrl(gateway.Address(), QUrl::StrictMode);
    return {server, CHistoryCache::FolderFor(gateway.SourceId(), server)};
}
