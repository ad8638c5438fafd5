#include "imagelist.h"

#include <QPainter>

int CImageList::Add(const QPixmap& image) {
    m_images.append(image.size() == m_size
                        ? image
                        : image.scaled(m_size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return int(m_images.size()) - 1;
}

void CImageList::AddStrip(const QPixmap& strip) {
    for (int x = 0; x + m_size.width() <= strip.width(); x += m_size.width())
        m_images.append(strip.copy(x, 0, m_size.width(), qMin(m_size.height(), strip.height())));
}

void CImageList::Draw(QPainter* painter, int index, QPoint pt) const {
    if (index < 0 || index >= m_images.size())
        return;
    painter->drawPixmap(pt, m_images.at(index));
}
