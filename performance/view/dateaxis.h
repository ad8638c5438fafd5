#pragma once
// The date axis under a chart: ticks on days or on month, quarter or year starts (DateTicks), as many
// as the plot's width has room for, each label whole and once. Laid out again when the plot changes
// size.

#include <QDate>
#include <QObject>

class QCategoryAxis;
class QChart;

class CDateAxis : public QObject {
    Q_OBJECT
public:
    // Added to chart at its bottom; the series attach to Axis().
    explicit CDateAxis(QChart* chart);

    QCategoryAxis* Axis() const { return m_pAxis; }
    // The days the axis spans (first..last, at the day's start in UTC) and the days that may carry a
    // tick (from..to, inside them).
    void SetRange(const QDate& first, const QDate& last, const QDate& from, const QDate& to);

private:
    void Layout();

    QChart* m_pChart;
    QCategoryAxis* m_pAxis;
    QDate m_first;
    QDate m_last;
    QDate m_from;
    QDate m_to;
    bool m_bLaying = false;
};
