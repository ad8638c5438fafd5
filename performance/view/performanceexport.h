#pragma once
// What the Performance window writes and prints: its figures and monthly returns as CSV, each chart
// as PNG or SVG, and the whole window's parts on printed pages. Every file is written whole or not
// at all (the old one kept).

#include <QByteArray>
#include <QList>
#include <QString>

class QChartView;
class QPagedPaintDevice;
class QWidget;

// Writes data to path whole; false and a message in *error when it cannot.
bool WritePerformanceFile(const QString& path, const QByteArray& data, QString* error);
// The chart as drawn at its size: PNG, or SVG when the path ends in .svg.
bool WriteChartImage(QChartView* chart, const QString& path, QString* error);
// The widgets one below the other, each scaled to the page's width, a new page where one is full.
bool PrintPerformanceParts(QPagedPaintDevice* device, const QString& title, const QList<QWidget*>& parts);
