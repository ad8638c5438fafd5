#pragma once
// What the built-in browser may be sent to: web pages (http, https), local
// files and about: pages. Anything else, such as a javascript: address typed
// into the address box or stored in a shortcut, is refused.

#include <QString>
#include <QUrl>

// The address as the user meant it ("example.com" is a web page, "/tmp/a.htm"
// a file). False, with the message to show, when it may not be opened; an
// empty text gives an empty, accepted address.
bool CheckBrowserAddress(const QString& text, QUrl* url, QString* message);
