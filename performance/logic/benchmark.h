#pragma once
// The portfolio against an index or any ticker: the benchmark's own price return over the period
// (its close at the end over its close of day 0, minus 1, unadjusted), and the same money in it: a
// shadow holding that starts with the holdings' value of day 0 and, at each day's close, buys the
// benchmark with every inflow of the holdings view and sells it for every outflow.

#include "closeseries.h"
#include "figures.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

// The default is Setting::kBenchmark (settingkeys.h).

// One purchase or sale of the shadow holding.
struct ShadowTrade {
    QDate date;
    double amount = 0.0; // money put in (positive) or taken out (negative) that day
    double close = 0.0;  // the benchmark's close it was done at (its last known on that day)
    double units = 0.0;  // units bought (positive) or sold (negative)
};

struct BenchmarkFigures {
    QString symbol;
    // Why the figures are null: the server does not know the symbol, or it has no close on or before
    // day 0. Empty when they are known.
    QString problem;
    std::optional<double> ttwror;           // endClose / startClose - 1
    std::optional<double> ttwrorAnnualised; // its yearly rate, periods over 365 days only
    std::optional<double> sameMoneyValue;   // the shadow holding's units x endClose
    std::optional<double> sameMoneyIrr;     // the period's own money-weighted return of the shadow
    QDate startDate;                        // the date of the close of day 0 used
    double startClose = 0.0;
    QDate endDate; // the date of the last close on or before `to`
    double endClose = 0.0;
    double startValue = 0.0;             // the holdings' value of day 0, the shadow's first purchase
    double units = 0.0;                  // the shadow's units at the end
    std::vector<ShadowTrade> shadow;     // the shadow's first purchase (day 0), then each flow
    std::vector<QDate> missingDays;      // days with a close of a held ticker but none of the benchmark
    std::vector<double> dailyCumulative; // per day from..to, close / startClose - 1 (the chart's line);
                                         // empty when the figures are null
};

// closes: the benchmark's daily closes, null when the quote server did not know it; report: the
// holdings view of the period, whose flows the shadow follows.
BenchmarkFigures ComputeBenchmark(const QString& symbol, const CloseSeries* closes,
                                  const PerformanceReport& report);
