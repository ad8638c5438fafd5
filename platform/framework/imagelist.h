#pragma once
// A row of equally sized small pictures, drawn by index (the lists' change
// icons, the About box buttons).

#include <QList>
#include <QPixmap>
#include <QSize>

class QPainter;

class CImageList {
public:
    explicit CImageList(QSize size = QSize(16, 16)) : m_size(size) {}

    // Adds an image (scaled to the list's size when it differs); returns its index.
    int Add(const QPixmap& image);
    // Cuts a strip into images of the list's width.
    void AddStrip(const QPixmap& strip);
    int GetImageCount() const { return int(m_images.size()); }
    QSize GetImageSize() const { return m_size; }
    const QPixmap& GetImage(int index) const { return m_images.at(index); }

    // Draws image index with its top-left corner at pt; transparent pixels
    // leave what is beneath. An index out of range draws nothing.
    void Draw(QPainter* painter, int index, QPoint pt) const;

private:
    QSize m_size;
    QList<QPixmap> m_images;
};
