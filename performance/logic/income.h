#pragma once
// Dividends and interest: by month and year over the period, the trailing twelve months (the 365
// days ending at the period's end, whatever its start) and each holding's dividends of those days
// with its yield on cost (over its cost at the period's end).

#include "figures.h"
#include "trades.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

struct MonthIncome {
    int year = 0;
    int month = 0; // 1 .. 12
    double dividends = 0.0;
    double interest = 0.0;
};

struct YearIncome {
    int year = 0;
    double dividends = 0.0;
    double interest = 0.0;
};

struct HoldingIncome {
    QString ticker;
    double dividends12m = 0.0;         // its dividends of the trailing twelve months
    double cost = 0.0;                 // its cost at the period's end, purchase commissions included
    std::optional<double> yieldOnCost; // dividends12m / cost; none when nothing is held then
};

struct IncomeFigures {
    std::vector<MonthIncome> byMonth; // the period's months with income, oldest first
    std::vector<YearIncome> byYear;   // the period's years with income, oldest first
    QDate trailingFrom, trailingTo;   // the trailing twelve months: to - 364 .. to
    double dividends12m = 0.0;
    double interest12m = 0.0;
    double trailing12m = 0.0;              // dividends12m + interest12m
    std::vector<Trade> trailingEntries;    // the dividends and interest of those days, oldest first
    std::vector<HoldingIncome> perHolding; // every ticker of the report, by ticker
};

// trades: the whole history's, oldest first; report: the holdings view of the period (its tickers,
// shares and costs at the end).
IncomeFigures ComputeIncome(const std::vector<Trade>& trades, const PerformanceReport& report);
