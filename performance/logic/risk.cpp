/*
 * Walks the daily growth factors once, gathering the spread from the counted days while chaining
 * the factors into an index and keeping its deepest fall from the running peak.
 */
#include "risk.h"

#include <cmath>

RiskFigures ComputeRisk(const PerformanceReport& report) {
    RiskFigures r;
    const size_t n = report.dailyGrowth.size();
    // Mean and spread in one pass (Welford), steady over thousands of days.
    double mean = 0.0, m2 = 0.0;
    double index = 1.0, peakIndex = 1.0;
    QDate peakDay = report.from.addDays(-1), day = report.from;
    for (size_t t = 0; t < n; ++t, day = day.addDays(1)) {
        const bool held = report.dailyClosed[t] != 0;
        if (held) {
            const double x = report.dailyGrowth[t] - 1.0;
            ++r.daysCounted;
            const double delta = x - mean;
            mean += delta / r.daysCounted;
            m2 += delta * (x - mean);
        }
        // Days left out of the spread still move the index. Factors 1.10 and 0.90 take it to 1.10
        // and 0.99, a fall of 1 - 0.99 / 1.10 = 0.10.
        index *= report.dailyGrowth[t];
        if (index > peakIndex) {
            peakIndex = index;
            peakDay = day;
        } else if (peakIndex > 0.0) {
            const double fall = 1.0 - index / peakIndex;
            // Strict, so of equal falls the earliest is kept.
            if (fall > r.maxDrawdown) {
                r.maxDrawdown = fall;
                r.peak = peakDay;
                r.trough = day;
                r.peakIndex = peakIndex;
                r.troughIndex = index;
            }
        }
    }
    r.meanDaily = mean;
    if (r.daysCounted >= 2)
        r.volatility = std::sqrt(m2 / (r.daysCounted - 1)) * std::sqrt(252.0);
    return r;
}
