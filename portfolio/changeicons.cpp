#include "changeicons.h"

#include <QPainter>
#include <QPolygon>

namespace {

QPixmap Icon(int kind) {
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    switch (kind) {
    case 0:
        p.fillRect(QRect(3, 7, 10, 3), QColor(96, 96, 160));
        break;
    case 1: {
        p.setPen(QColor(0, 96, 0));
        p.setBrush(QColor(0, 160, 0));
        p.drawPolygon(QPolygon({QPoint(8, 2), QPoint(14, 9), QPoint(10, 9), QPoint(10, 14), QPoint(6, 14),
                                QPoint(6, 9), QPoint(2, 9)}));
        break;
    }
    default: {
        p.setPen(QColor(160, 0, 0));
        p.setBrush(QColor(224, 0, 0));
        p.drawPolygon(QPolygon({QPoint(8, 14), QPoint(14, 7), QPoint(10, 7), QPoint(10, 2), QPoint(6, 2),
                                QPoint(6, 7), QPoint(2, 7)}));
        break;
    }
    }
    p.end();
    return QPixmap::fromImage(image);
}

} // namespace

CImageList CreateChangeIcons() {
    CImageList list(QSize(16, 16));
    for (int kind = 0; kind < 3; ++kind)
        list.Add(Icon(kind));
    return list;
}
