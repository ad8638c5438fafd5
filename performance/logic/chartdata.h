#pragma once
// What the charts draw, made without a window: a daily series thinned to about one point per pixel
// column (the last day of each step kept, so the end always shows), and the markers of a ticker's
// purchases and sales.

#include "closeseries.h"
#include "trades.h"

#include <QDate>
#include <QList>
#include <QPointF>

#include <vector>

// Points (x in milliseconds since the epoch at the day's start in UTC) of values[i] on from + i days.
QList<QPointF> ThinnedDaily(const QDate& from, const std::vector<double>& values, int maxPoints);
// The closes within from..to, thinned the same way.
QList<QPointF> ThinnedCloses(const CloseSeries& closes, const QDate& from, const QDate& to, int maxPoints);

struct TradeMarks {
    QList<QPointF> purchases; // at the price paid
    QList<QPointF> sales;     // at the price sold
};
TradeMarks MarksOf(const std::vector<Trade>& trades, const QString& ticker, const QDate& from,
                   const QDate& to);

double ChartX(const QDate& day);
