/*
 * Rebuilds the cash of each day from today's figure, adds it to the holdings values and turns the
 * sums into returns. Trades and cash moves are first booked onto day slots; one loop then walks
 * the cash backwards and a second walks forwards, chaining growth and gathering the flows for
 * RatesOf. The backward loop has to finish first, since the value at day 0 needs the cash it ends
 * with.
 */
#include "portfolioview.h"

#include <algorithm>

PortfolioViewFigures ComputePortfolioView(const PerformanceReport& report, const std::vector<Trade>& trades,
                                          const std::vector<CashMove>& moves, double cashToday) {
    PortfolioViewFigures f;
    const int days = int(report.dailyValue.size());
    if (days == 0)
        return f;
    const QDate day0 = report.from.addDays(-1);

    // Each day's change of the cash, kept from day 0 on; what came before day 0 is in its cash.
    std::vector<double> change(size_t(days) + 1, 0.0); // [0]: day 0, [t]: from + t - 1
    double afterTo = 0.0;                              // booked after `to`
    const auto book = [&](const QDate& date, double amount) {
        if (date > report.to)
            afterTo += amount;
        else if (date > day0)
            change[size_t(day0.daysTo(date))] += amount;
    };
    for (const Trade& t : trades)
        book(t.date, CashChangeOf(t));
    std::vector<double> deposit(size_t(days) + 1, 0.0), withdrawal(size_t(days) + 1, 0.0);
    for (const CashMove& m : moves) {
        // Booked before the date check, because moves after `to` must still be taken off today's
        // cash.
        book(m.date, m.amount);
        if (m.date <= day0 || m.date > report.to)
            continue;
        f.flows.push_back(m);
        const size_t t = size_t(day0.daysTo(m.date));
        if (m.amount > 0.0) {
            deposit[t] += m.amount;
            f.deposits += m.amount;
        } else {
            withdrawal[t] -= m.amount;
            f.withdrawals -= m.amount;
        }
    }

    // Worked back from today: the cash at the close of `to`, then of each day before it.
    f.cashEnd = cashToday - afterTo;
    f.dailyCash.assign(size_t(days), 0.0);
    double cash = f.cashEnd;
    for (int t = days; t >= 1; --t) {
        // With 800 at the close and a change of +300 that day, the day before closed at 500.
        f.dailyCash[size_t(t - 1)] = cash;
        cash -= change[size_t(t)];
    }
    f.cashStart = cash;

    f.valueStart = report.valueStart + f.cashStart;
    f.dailyValue.resize(size_t(days));
    f.dailyCumulative.reserve(size_t(days));
    std::vector<CashFlow> flows;
    if (f.valueStart != 0.0)
        flows.push_back({0.0, -f.valueStart});
    double growth = 1.0, before = f.valueStart;
    for (int t = 1; t <= days; ++t) {
        const double v = report.dailyValue[size_t(t - 1)] + f.dailyCash[size_t(t - 1)];
        const double in = deposit[size_t(t)], out = withdrawal[size_t(t)];
        // With 1000 before, 500 paid in and 1530 at the close, the factor is 1530 / 1500 = 1.02. A
        // zero base has no return, so growth stays as it was.
        if (before + in != 0.0)
            growth *= (v + out) / (before + in);
        if (in != 0.0)
            flows.push_back({double(t), -in});
        if (out != 0.0)
            flows.push_back({double(t), out});
        f.dailyValue[size_t(t - 1)] = v;
        f.dailyCumulative.push_back(growth - 1.0);
        before = v;
    }
    f.valueEnd = before;
    flows.push_back({double(days), f.valueEnd});
    f.rates = RatesOf(growth, flows, days);
    return f;
}
