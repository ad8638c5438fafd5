#include "periodrates.h"

#include <cmath>

std::optional<double> AnnualisedOf(double periodReturn, int days) {
    if (days <= 365 || !(periodReturn > -1.0))
        return std::nullopt;
    return std::expm1(365.0 / days * std::log1p(periodReturn));
}

PeriodRates RatesOf(double growth, const std::vector<CashFlow>& flows, int days) {
    PeriodRates r;
    r.ttwror = growth - 1.0;
    if (days > 365 && growth >= 0.0)
        r.ttwrorAnnualised = std::pow(growth, 365.0 / days) - 1.0;
    if (const std::optional<double> rate = SolveIrr(flows)) {
        // A yearly rate of a few days' gain says nothing: the period's own return is the figure.
        r.irr = std::expm1(days / 365.0 * std::log1p(*rate));
        if (days > 365)
            r.irrAnnualised = rate;
    }
    return r;
}
