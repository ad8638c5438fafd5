#pragma once
// The quote server the settings name (Setting::kQuoteServerURL), for the history windows.

#include <QUrl>

class CProfile;

QUrl SettingsQuoteServer(const CProfile& profile);
