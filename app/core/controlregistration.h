#pragma once
// The quote control is registered per user. Fennick registers it on every start; Tavinel
// started on its own (from the desktop's menu, or by a double-click on a file) does it
// when the class registry names no library for the control that is still there, or
// when the class registry is damaged: that file is kept aside and a new one made.

#include <QString>

// Registers the libticora.so in dir when needed. True when the control is registered
// afterwards. notice, when given, gets what the user is to be told (a damaged class
// registry), else stays empty.
bool EnsureQuoteControlRegistered(const QString& dir, QString* notice = nullptr);
