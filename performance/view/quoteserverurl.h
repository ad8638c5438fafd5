#pragma once
// The quote server the settings name ("Settings\Quote Server" / "URL"), for the history windows.

#include <QUrl>

class CProfile;

QUrl SettingsQuoteServer(const CProfile& profile);
