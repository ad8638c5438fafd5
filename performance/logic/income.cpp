/*
 * Sorts the dividend and interest entries in one pass into month rows, year rows and the trailing
 * window, then sets each holding's trailing dividends against its cost. The pass relies on trades
 * being oldest first, since only the last row is compared with the next entry's date.
 */
#include "income.h"

#include <QHash>

IncomeFigures ComputeIncome(const std::vector<Trade>& trades, const PerformanceReport& report) {
    IncomeFigures f;
    f.trailingTo = report.to;
    // Both ends count, so going back 364 days covers 365: a period ending 2023-12-31 starts its
    // window on 2023-01-01.
    f.trailingFrom = report.to.addDays(-364);
    QHash<QString, double> dividends12m;
    for (const Trade& t : trades) {
        if ((t.kind != Trade::Dividend && t.kind != Trade::Interest) || t.amount == 0.0)
            continue;
        const bool dividend = t.kind == Trade::Dividend;
        if (t.date >= report.from && t.date <= report.to) {
            if (f.byMonth.empty() || f.byMonth.back().year != t.date.year() ||
                f.byMonth.back().month != t.date.month())
                f.byMonth.push_back({t.date.year(), t.date.month(), 0.0, 0.0});
            if (f.byYear.empty() || f.byYear.back().year != t.date.year())
                f.byYear.push_back({t.date.year(), 0.0, 0.0});
            (dividend ? f.byMonth.back().dividends : f.byMonth.back().interest) += t.amount;
            (dividend ? f.byYear.back().dividends : f.byYear.back().interest) += t.amount;
        }
        // Tested apart from the period, so a short period still gets its full window from earlier
        // trades.
        if (t.date >= f.trailingFrom && t.date <= f.trailingTo) {
            f.trailingEntries.push_back(t);
            (dividend ? f.dividends12m : f.interest12m) += t.amount;
            // A dividend without a ticker stays in the total but reaches no holding.
            if (dividend && !t.ticker.isEmpty())
                dividends12m[t.ticker] += t.amount;
        }
    }
    f.trailing12m = f.dividends12m + f.interest12m;
    for (const HoldingFigures& h : report.holdings) {
        HoldingIncome hi;
        hi.ticker = h.ticker;
        hi.dividends12m = dividends12m.value(h.ticker);
        hi.cost = h.figures.invested;
        if (h.shares != 0.0 && hi.cost != 0.0)
            hi.yieldOnCost = hi.dividends12m / hi.cost;
        f.perHolding.push_back(hi);
    }
    return f;
}
