#pragma once
// How bumpy the road was: the volatility of the holdings view's daily returns and its largest fall
// from an earlier peak.

#include "figures.h"

#include <QDate>

#include <optional>

struct RiskFigures {
    // The sample standard deviation of the daily returns on the days a held ticker had a close of its
    // own (days nothing is held left out), times sqrt(252); none with fewer than two such days.
    std::optional<double> volatility;
    int daysCounted = 0;      // the days whose returns count
    double meanDaily = 0.0;   // their mean daily return
    double maxDrawdown = 0.0; // 1 - trough / peak of the cumulative return index, a positive number
    QDate peak, trough;       // null without a fall; a peak on day 0 is dated the day before `from`
    double peakIndex = 1.0, troughIndex = 1.0; // the index (1 on day 0) at the peak and the trough
};

RiskFigures ComputeRisk(const PerformanceReport& report);
