/*
 * Measures a benchmark over the days of a holdings report and replays the report's money flows in
 * it. The price return needs just two closes, that of day 0 and the last one; the replay walks the
 * days with a cursor, turns each net flow into units and collects the flows for the IRR. An early
 * return leaves the reason in problem and the optional figures unset.
 */
#include "benchmark.h"

#include "periodrates.h"

BenchmarkFigures ComputeBenchmark(const QString& symbol, const CloseSeries* closes,
                                  const PerformanceReport& report) {
    BenchmarkFigures b;
    b.symbol = symbol;
    const int days = int(report.dailyValue.size());
    const QDate day0 = report.from.addDays(-1);
    if (!closes || closes->empty()) {
        b.problem = QStringLiteral("the quote server has no prices of the benchmark %1").arg(symbol);
        return b;
    }
    const auto dateOnOrBefore = [&](const QDate& day, double* close) {
        QDate found;
        for (auto it = closes->rbegin(); it != closes->rend(); ++it) {
            if (it->date <= day) {
                *close = it->close;
                found = it->date;
                break;
            }
        }
        return found;
    };
    b.startDate = dateOnOrBefore(day0, &b.startClose);
    if (!b.startDate.isValid() || days == 0) {
        b.problem = QStringLiteral("the benchmark %1 has no close on or before %2")
                        .arg(symbol, day0.toString(Qt::ISODate));
        return b;
    }
    if (b.startClose == 0.0) {
        b.problem = QStringLiteral("the benchmark %1 closed at 0 on %2")
                        .arg(symbol, b.startDate.toString(Qt::ISODate));
        return b;
    }
    b.endDate = dateOnOrBefore(report.to, &b.endClose);
    b.ttwror = b.endClose / b.startClose - 1.0;
    b.ttwrorAnnualised = AnnualisedOf(*b.ttwror, days);

    // The shadow holding: the holdings' value of day 0 bought at its close, then each day's flows
    // at that day's close.
    b.startValue = report.valueStart;
    // With 1000 at a close of 50 the shadow starts with 20 units; 300 put in at 60 adds 5, and 25
    // units at a last close of 66 are worth 1650.
    b.units = b.startValue / b.startClose;
    b.shadow.push_back({day0, b.startValue, b.startClose, b.units});
    std::vector<CashFlow> flows;
    // Signs are the investor's: money put in is negative, money taken out positive.
    if (b.startValue != 0.0)
        flows.push_back({0.0, -b.startValue});
    CloseCursor cursor(closes);
    cursor.AdvanceTo(day0);
    b.dailyCumulative.reserve(size_t(days));
    QDate day = report.from;
    for (int t = 1; t <= days; ++t, day = day.addDays(1)) {
        // ClosedOn moves the cursor to day, so it must come before Last.
        const bool closed = cursor.ClosedOn(day);
        const double close = cursor.Last();
        if (report.dailyClosed[size_t(t - 1)] && !closed)
            b.missingDays.push_back(day);
        const double in = report.dailyIn[size_t(t - 1)], out = report.dailyOut[size_t(t - 1)];
        const double net = in - out;
        if (net != 0.0 && close != 0.0) {
            const double units = net / close;
            b.units += units;
            b.shadow.push_back({day, net, close, units});
        }
        if (out - in != 0.0)
            flows.push_back({double(t), out - in});
        b.dailyCumulative.push_back(close / b.startClose - 1.0);
    }
    b.sameMoneyValue = b.units * b.endClose;
    flows.push_back({double(days), *b.sameMoneyValue});
    // Only irr is read from these rates, so the growth is passed as a plain 1.0.
    b.sameMoneyIrr = RatesOf(1.0, flows, days).irr;
    return b;
}
