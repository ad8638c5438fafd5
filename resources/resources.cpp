#include "resources.h"

QUrl resourceUrl(const QString& path) {
    // A path without the leading ':' is a file on disk, such as the user's own alarm sound.
    if (!path.startsWith(u':'))
        return QUrl::fromLocalFile(path);
    QUrl url;
    url.setScheme(QStringLiteral("qrc"));
    url.setPath(path.mid(1));
    return url;
}
