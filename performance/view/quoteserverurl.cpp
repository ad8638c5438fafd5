#include "quoteserverurl.h"

#include "profile.h"

QUrl SettingsQuoteServer(const CProfile& profile) {
    const QString text =
        profile.GetProfileString(QStringLiteral("Settings\\Quote Server"), QStringLiteral("URL"),
                                 QStringLiteral("http://127.0.0.1:8701"));
    return QUrl(text.trimmed(), QUrl::StrictMode);
}
