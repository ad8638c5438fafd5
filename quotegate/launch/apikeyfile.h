#pragma once
// The Twelve Data API key file: where it lives, what a key may hold, and its
// writing, readable and writable by the user alone. The gateway reads it; the
// settings sheet writes it and never shows it back.

#include <QByteArray>
#include <QString>

namespace ApiKeyFile {

// ~/.config/Kestrune Development/twelvedata.key (the generic configuration folder).
QString DefaultPath();
// Letters, digits, '-' and '_', 1 to 256 of them.
bool IsKey(const QByteArray& key);
// Writes key as the file's one line with mode 0600, replacing the old file whole;
// false with a message (that never holds the key) when it cannot.
bool Write(const QString& path, const QByteArray& key, QString* error);

} // namespace ApiKeyFile
