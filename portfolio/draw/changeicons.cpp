#include "changeicons.h"

#include "resources.h"

CImageList CreateChangeIcons() {
    CImageList list(QSize(16, 16));
    for (const QLatin1String& path : kListIcons)
        list.Add(QPixmap(path));
    return list;
}
