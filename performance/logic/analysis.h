#pragma once
// Everything the Performance window and tvpdump --performance show of one period, made in one
// place from the history, the cash and the closes: the holdings view's figures, the portfolio view,
// the benchmark, monthly and yearly returns, income and risk.

#include "benchmark.h"
#include "cashmoves.h"
#include "figures.h"
#include "income.h"
#include "monthly.h"
#include "portfolioview.h"
#include "risk.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

struct AnalysisInput {
    std::vector<Trade> trades;                    // the whole history's, oldest first
    std::vector<CashMove> moves;                  // its deposits and withdrawals
    double cashToday = 0.0;                       // the portfolio's cash now
    PriceBook prices;                             // the holdings' closes
    QString benchmark;                            // the benchmark's symbol
    const CloseSeries* benchmarkCloses = nullptr; // null when the server did not know it
    QDate from, to;
    // Days the caller knows its holdings' prices lack ("ACME 2024-01-02/2024-01-05": not fetched),
    // beside the days held before any close, which Analyse finds itself.
    QStringList missingPrices;
};

struct PerformanceAnalysis {
    PerformanceReport report; // the holdings view
    PortfolioViewFigures portfolio;
    BenchmarkFigures benchmark;
    MonthlyReturns monthly;
    IncomeFigures income;
    RiskFigures risk;
    // The chart's line from 0 %, one value per day from `from` to `to`: the holdings view's chained
    // return so far (beside benchmark.dailyCumulative and portfolio.dailyCumulative).
    std::vector<double> holdingsCumulative;
    std::vector<Trade> trades;   // as given, for the explanations
    std::vector<CashMove> moves; // as given
    // The holdings' days without prices: as given, then each ticker's days held before its first
    // close ("ACME 2024-01-02/2024-01-05"), valued at its trade price.
    QStringList missingPrices;
};

PerformanceAnalysis Analyse(const AnalysisInput& input);

// What to fetch for it, the same in the window and on the command line: the tickers whose closes
// the figures need (every traded or paid ticker, interest aside) with the benchmark last, from the
// first trade on and from a little before day 0, so the benchmark's close on or before it is known
// over a weekend or holidays.
inline constexpr int kBenchmarkLeadDays = 10;
QStringList SymbolsToFetch(const std::vector<Trade>& trades, const QString& benchmark);
QDate FetchStart(const std::vector<Trade>& trades, const QDate& from);
