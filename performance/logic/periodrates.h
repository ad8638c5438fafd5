#pragma once
// The rates every view gives for a period, made one way: the period's own time- and money-weighted
// returns, and the yearly rates only for periods longer than 365 days (from and to counted).

#include "irr.h"

#include <optional>
#include <vector>

struct PeriodRates {
    double ttwror = 0.0;                    // the chained daily growth, minus 1
    std::optional<double> ttwrorAnnualised; // (1 + ttwror)^(365 / days) - 1, periods over 365 days
    std::optional<double> irr;              // (1 + irrAnnualised)^(days / 365) - 1; none without a rate
    std::optional<double> irrAnnualised;    // the yearly rate the flows solve for, periods over 365 days
};

// growth: the product of the daily factors; flows: day 0 .. days, the end value included; days: the
// period's days, from and to counted.
PeriodRates RatesOf(double growth, const std::vector<CashFlow>& flows, int days);
// The yearly rate of a period's own return, none for periods of 365 days or fewer.
std::optional<double> AnnualisedOf(double periodReturn, int days);
