#pragma once
// The holdings view's returns by calendar month and year: the daily growth factors chained over
// each month's days inside the period (the first and last month cut to it), a year's from its
// months.

#include "figures.h"

#include <QDate>

#include <vector>

struct MonthReturn {
    int year = 0;
    int month = 0;       // 1 .. 12
    double ttwror = 0.0; // chained over first..last
    QDate first, last;   // the month's days inside the period
};

struct YearReturn {
    int year = 0;
    double ttwror = 0.0; // its months chained
};

struct MonthlyReturns {
    std::vector<MonthReturn> months; // every month the period touches, oldest first
    std::vector<YearReturn> years;   // every year the period touches, oldest first
};

MonthlyReturns ComputeMonthly(const PerformanceReport& report);
