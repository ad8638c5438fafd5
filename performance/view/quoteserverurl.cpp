#include "quoteserverurl.h"

#include "profile.h"

QUrl SettingsQuoteServer(const CProfile& profile) {
    return QUrl(profile.GetProfileString(Setting::kQuoteServerURL).trimmed(), QUrl::StrictMode);
}
