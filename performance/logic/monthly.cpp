/*
 * Chains the daily growth factors in one walk, with a running product each for the current month
 * and year.
 */
#include "monthly.h"

MonthlyReturns ComputeMonthly(const PerformanceReport& report) {
    MonthlyReturns m;
    QDate day = report.from;
    double monthGrowth = 1.0, yearGrowth = 1.0;
    for (size_t t = 0; t < report.dailyGrowth.size(); ++t, day = day.addDays(1)) {
        if (m.months.empty() || m.months.back().month != day.month() || m.months.back().year != day.year()) {
            // A row gets its return only when the next one begins, so the last month and year are
            // closed after the loop.
            if (!m.months.empty())
                m.months.back().ttwror = monthGrowth - 1.0;
            if (m.years.empty() || m.years.back().year != day.year()) {
                if (!m.years.empty())
                    m.years.back().ttwror = yearGrowth - 1.0;
                m.years.push_back({day.year(), 0.0});
                yearGrowth = 1.0;
            }
            m.months.push_back({day.year(), day.month(), 0.0, day, day});
            monthGrowth = 1.0;
        }
        // Factors of 1.01 and 1.02 chain to 1.0302, a return of 3.02 %.
        monthGrowth *= report.dailyGrowth[t];
        yearGrowth *= report.dailyGrowth[t];
        m.months.back().last = day;
    }
    if (!m.months.empty())
        m.months.back().ttwror = monthGrowth - 1.0;
    if (!m.years.empty())
        m.years.back().ttwror = yearGrowth - 1.0;
    return m;
}
