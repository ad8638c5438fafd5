/*
 * Turns finished bytes, a chart or a list of widgets into a file or printed pages. A chart is
 * drawn into memory first and then stored by the same routine as plain data, so a failed PNG
 * drawing leaves the target file untouched. Printing involves no file: it paints the widgets
 * straight on the caller's device.
 */
#include "performanceexport.h"

#include <QBuffer>
#include <QChartView>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QSaveFile>
#include <QSvgGenerator>
#include <QWidget>

bool WritePerformanceFile(const QString& path, const QByteArray& data, QString* error) {
    QSaveFile file(path);
    // The tests run left to right and stop at the first failure; a short write counts as one.
    // commit() puts the new content in the old file's place, and without it the destructor throws
    // the new content away.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        *error = QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

bool WriteChartImage(QChartView* chart, const QString& path, QString* error) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    if (path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(chart->size());
        svg.setViewBox(QRect(QPoint(0, 0), chart->size()));
        svg.setTitle(chart->chart() ? chart->chart()->title() : QString());
        QPainter painter(&svg);
        chart->render(&painter);
        // The generator completes its document when painting ends, so this comes before the buffer
        // is closed and its bytes are stored.
        painter.end();
    } else if (!chart->grab().save(&buffer, "PNG")) {
        *error = QStringLiteral("Cannot draw the chart for %1").arg(path);
        return false;
    }
    buffer.close();
    return WritePerformanceFile(path, data, error);
}

bool PrintPerformanceParts(QPagedPaintDevice* device, const QString& title, const QList<QWidget*>& parts) {
    QPainter painter;
    if (!painter.begin(device))
        return false;
    const QRect page = device->pageLayout().paintRectPixels(device->logicalDpiX());
    const int width = page.width();
    QFont heading = painter.font();
    heading.setPointSizeF(heading.pointSizeF() * 1.4);
    painter.setFont(heading);
    const int headingHeight = painter.fontMetrics().height() * 2;
    painter.drawText(QRect(0, 0, width, headingHeight), Qt::AlignLeft | Qt::AlignVCenter, title);
    int y = headingHeight;
    for (QWidget* part : parts) {
        if (!part || part->width() <= 0)
            continue;
        const double scale = double(width) / part->width();
        const int height = int(part->height() * scale);
        // At the top of a page an oversized part is drawn anyway, as another new page would give
        // it no more room.
        if (y > 0 && y + height > page.height()) {
            device->newPage();
            y = 0;
        }
        painter.save();
        painter.translate(0, y);
        painter.scale(scale, scale);
        part->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
        painter.restore();
        y += height + int(12 * scale);
    }
    return painter.end();
}
