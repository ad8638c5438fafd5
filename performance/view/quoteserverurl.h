#pragma once
// The quote server the settings name (Setting::kQuoteServerURL), for the history windows, and the
// server that serves this run with the cache folder of the source it names.

#include <QString>
#include <QUrl>

class CProfile;

QUrl SettingsQuoteServer(const CProfile& profile);

struct ServingHistory {
    QUrl server;
    QString cacheFolder;
};
// Valid only while CServingGateway::MayFetch().
ServingHistory ServingHistoryOf(const CProfile& profile);
