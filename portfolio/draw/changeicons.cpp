#include "changeicons.h"

#include "resources.h"

#include <QPixmapCache>

CImageList CreateChangeIcons() {
    // Each list window has the three: read once and kept in Qt's pixmap cache under a name of
    // their own (a lookup by file name asks the resource for its size and date each time).
    CImageList list(QSize(16, 16));
    for (const QLatin1String& path : kListIcons) {
        const QString key = QStringLiteral("tavinel-change-icon:") + path;
        QPixmap image;
        if (!QPixmapCache::find(key, &image)) {
            image = QPixmap(path);
            QPixmapCache::insert(key, image);
        }
        list.Add(image);
    }
    return list;
}
