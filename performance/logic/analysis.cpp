/*
 * Computes the holdings report first and derives the portfolio view, benchmark, monthly returns,
 * income and risk from it, so ComputePerformance has to run before those steps. The daily growth
 * factors become the chart's line, and the caller's missing prices are joined with the stretches
 * found here. SymbolsToFetch and FetchStart settle which closes to load and from which day.
 * heldBeforeAnyClose and FetchStart rely on trades sorted oldest first.
 */
#include "analysis.h"

#include <QHash>

namespace performance {
namespace {

// Each ticker's days of the period it was held before its first close.
QStringList heldBeforeAnyClose(const std::vector<Trade>& trades, const PriceBook& prices, const QDate& from,
                               const QDate& to) {
    QHash<QString, double> shares;
    QHash<QString, QDate> heldSince;
    QMap<QString, QStringList> out;
    const auto firstClose = [&](const QString& ticker) {
        const auto it = prices.constFind(ticker);
        return it == prices.constEnd() || it->empty() ? QDate() : it->front().date;
    };
    // Ends one stretch of holding, cut to the period and to the day before the first close: held
    // from 2024-01-02 with a first close on 2024-01-05 gives 2024-01-02/2024-01-04. A ticker
    // without closes keeps its whole stretch.
    const auto close = [&](const QString& ticker, const QDate& end) {
        const QDate start = std::max(heldSince.value(ticker), from);
        const QDate first = firstClose(ticker);
        QDate last = std::min(end, to);
        if (first.isValid())
            last = std::min(last, first.addDays(-1));
        if (start <= last)
            out[ticker] += start.toString(Qt::ISODate) + u'/' + last.toString(Qt::ISODate);
        heldSince.remove(ticker);
    };
    for (const Trade& t : trades) {
        if (t.kind != Trade::Buy && t.kind != Trade::Sell && t.kind != Trade::Split)
            continue;
        double& s = shares[t.ticker];
        const bool before = s != 0.0;
        // A split swaps sharesBefore for shares: 15 held, 10 before and 20 after make 25.
        if (t.kind == Trade::Buy)
            s += t.shares;
        else if (t.kind == Trade::Sell)
            s = std::max(0.0, s - t.shares);
        else
            s = t.sharesBefore > 0.0 ? s - t.sharesBefore + t.shares : t.shares;
        // Rounding dust counts as nothing held, or a sold-out ticker would never end its stretch.
        if (std::abs(s) <= 1e-12)
            s = 0.0;
        if (!before && s != 0.0)
            heldSince.insert(t.ticker, t.date);
        else if (before && s == 0.0)
            close(t.ticker, t.date);
    }
    // What is still held runs to the period's end. keys() returns a separate list, so close() can
    // remove from heldSince meanwhile.
    for (const QString& ticker : heldSince.keys())
        close(ticker, to);
    QStringList lines;
    for (auto it = out.constBegin(); it != out.constEnd(); ++it) {
        for (const QString& r : it.value())
            lines += it.key() + u' ' + r;
    }
    return lines;
}

} // namespace
} // namespace performance

PerformanceAnalysis Analyse(const AnalysisInput& in) {
    PerformanceAnalysis a;
    a.report = ComputePerformance(in.trades, in.prices, in.from, in.to);
    a.portfolio = ComputePortfolioView(a.report, in.trades, in.moves, in.cashToday);
    a.benchmark = ComputeBenchmark(in.benchmark, in.benchmarkCloses, a.report);
    a.monthly = ComputeMonthly(a.report);
    a.income = ComputeIncome(in.trades, a.report);
    a.risk = ComputeRisk(a.report);
    a.holdingsCumulative.reserve(a.report.dailyGrowth.size());
    double growth = 1.0;
    // Factors 1.10 and 0.95 give the points 0.10 and 0.045.
    for (double g : a.report.dailyGrowth) {
        growth *= g;
        a.holdingsCumulative.push_back(growth - 1.0);
    }
    a.trades = in.trades;
    a.moves = in.moves;
    a.missingPrices =
        in.missingPrices + performance::heldBeforeAnyClose(in.trades, in.prices, in.from, in.to);
    a.missingPrices.removeDuplicates();
    return a;
}

QStringList SymbolsToFetch(const std::vector<Trade>& trades, const QString& benchmark) {
    QStringList symbols;
    for (const Trade& t : trades) {
        if (!t.ticker.isEmpty() && t.kind != Trade::Interest && !symbols.contains(t.ticker))
            symbols += t.ticker;
    }
    if (!benchmark.isEmpty() && !symbols.contains(benchmark))
        symbols += benchmark;
    return symbols;
}

QDate FetchStart(const std::vector<Trade>& trades, const QDate& from) {
    const QDate dayBefore = from.addDays(-kBenchmarkLeadDays);
    return trades.empty() ? dayBefore : std::min(trades.front().date, dayBefore);
}
