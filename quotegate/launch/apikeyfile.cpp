#include "apikeyfile.h"

#include "appnames.h"
#include "quotesources.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>

namespace ApiKeyFile {

QString DefaultPath() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QString::fromUtf16(kOrganization) + u'/' + QuoteSources::Name(QuoteSourceKind::TwelveData) +
                  QStringLiteral(".key"));
}

bool IsKey(const QByteArray& key) {
    const auto keyChar = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
               c == '_';
    };
    return !key.isEmpty() && key.size() <= 256 && std::all_of(key.begin(), key.end(), keyChar);
}

bool Write(const QString& path, const QByteArray& key, QString* error) {
    if (!IsKey(key)) {
        *error = QStringLiteral("An API key holds only letters, digits, '-' and '_'.");
        return false;
    }
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        *error = QStringLiteral("Cannot make the folder of %1.").arg(path);
        return false;
    }
    QSaveFile file(path);
    // The new file is the user's alone before the key goes in.
    if (!file.open(QIODevice::WriteOnly) ||
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        file.write(key + '\n') != key.size() + 1 || !file.commit()) {
        *error = QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace ApiKeyFile
