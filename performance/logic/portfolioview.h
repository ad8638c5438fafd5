#pragma once
// The return of the whole portfolio, its cash included: beside the holdings view (flows: purchases
// in; sales, dividends and interest out) the portfolio view, V_t = holdings value + cash at the close
// of day t, whose only flows are the deposits and withdrawals. A deposit counts from the start of
// its day, a withdrawal leaves at its end. The cash of each day is worked back from today's cash and
// the history, so a difference no entry explains counts as cash held from day 0.

#include "cashmoves.h"
#include "figures.h"
#include "periodrates.h"

#include <QDate>

#include <vector>

struct PortfolioViewFigures {
    double valueStart = 0.0;        // holdings value + cash at the close of day 0 (the day before `from`)
    double valueEnd = 0.0;          // holdings value + cash at the close of `to`
    double cashStart = 0.0;         // the cash of day 0, worked back
    double cashEnd = 0.0;           // the cash at the close of `to`
    double deposits = 0.0;          // the period's deposits, summed
    double withdrawals = 0.0;       // the period's withdrawals, summed as a positive number
    PeriodRates rates;              // ttwror, ttwror_annualised, irr, irr_annualised of V_t and the flows
    std::vector<CashMove> flows;    // the period's deposits and withdrawals, oldest first
    std::vector<double> dailyValue; // V_t, one per day from `from` to `to`
    std::vector<double> dailyCash;  // the cash at the close of each of those days
    std::vector<double> dailyCumulative; // the chained return up to each of those days
};

// report: the holdings view of the same period; trades: the whole history's (oldest first), whose
// cash moves after a day are taken back from cashToday to give that day's cash; moves: the
// deposits and withdrawals of the whole history; cashToday: the portfolio's cash now.
PortfolioViewFigures ComputePortfolioView(const PerformanceReport& report, const std::vector<Trade>& trades,
                                          const std::vector<CashMove>& moves, double cashToday);
