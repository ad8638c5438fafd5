// The performance figures of a portfolio of 100 holdings over 10 years of daily closes, read from the
// history cache; and the Performance window redrawn after a period change (figures, tables, the
// value chart, the chart against the benchmark, the market figures and the monthly table painted); and the
// whole analysis of tvpdump --performance beside the figures alone.
//
//   build/bin/bench_performance [--benchmark_repetitions=5]
// The cache goes to $TAVINEL_BENCH_DIR (default: the system's temporary folder).

#include "analysis.h"
#include "figures.h"
#include "historycache.h"
#include "marketfigures.h"
#include "marketjson.h"
#include "monthlytable.h"
#include "performanceview.h"
#include "profile.h"
#include "returnchart.h"

#include <QApplication>
#include <QChartView>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

constexpr int kHoldings = 100;
constexpr int kYears = 10;
const QDate kToday(2024, 12, 31);

QString benchFolder() {
    const QByteArray dir = qgetenv("TAVINEL_BENCH_DIR");
    return dir.isEmpty() ? QDir::tempPath() : QString::fromLocal8Bit(dir);
}

QString ticker(int i) {
    return QStringLiteral("T%1").arg(i, 3, 10, QChar(u'0'));
}

struct Fixture {
    QTemporaryDir dir{benchFolder() + QStringLiteral("/tavinel-bench-XXXXXX")};
    CHistoryCache cache{dir.filePath(QStringLiteral("cache"))};
    QDate from = kToday.addYears(-kYears).addDays(1);
    std::vector<Trade> trades;
    PriceBook prices;

    Fixture() {
        for (int i = 0; i < kHoldings; ++i) {
            // Trading days only: five a week, about 2,600 closes in ten years.
            CloseSeries closes;
            double price = 20.0 + i;
            int n = 0;
            for (QDate d = from; d <= kToday; d = d.addDays(1)) {
                if (d.dayOfWeek() > 5)
                    continue;
                price *= 1.0 + 0.01 * std::sin(0.37 * ++n + i);
                closes.push_back({d, std::round(price * 100.0) / 100.0});
            }
            QString error;
            if (!cache.Store(ticker(i), closes, from, kToday, kToday.addDays(1), &error))
                qFatal("%s", qPrintable(error));
            // A purchase every year, a sale every other year, a dividend a quarter.
            for (int y = 0; y < kYears; ++y) {
                const QDate year = from.addYears(y).addDays(i % 200);
                trades.push_back({Trade::Buy, year, ticker(i), 10, price, 9.99, 0});
                if (y % 2 == 1)
                    trades.push_back({Trade::Sell, year.addDays(100), ticker(i), 5, price * 1.05, 9.99, 0});
                for (int q = 0; q < 4; ++q)
                    trades.push_back({Trade::Dividend, year.addDays(30 + 91 * q), ticker(i), 0, 0, 0, 1.5});
            }
        }
        SortTrades(trades);
        for (int i = 0; i < kHoldings; ++i)
            prices.insert(ticker(i), cache.Closes(ticker(i)));
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_FiguresFromCache(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        PriceBook prices;
        for (int i = 0; i < kHoldings; ++i)
            prices.insert(ticker(i), f.cache.Closes(ticker(i)));
        PerformanceReport r = ComputePerformance(f.trades, prices, f.from, kToday);
        benchmark::DoNotOptimize(r);
    }
    state.counters["trades"] = double(f.trades.size());
}
BENCHMARK(BM_FiguresFromCache)->Unit(benchmark::kMillisecond);

void BM_Figures(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        PerformanceReport r = ComputePerformance(f.trades, f.prices, f.from, kToday);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_Figures)->Unit(benchmark::kMillisecond);

// Everything tvpdump --performance prints beside the holdings' figures (the portfolio view with its
// cash, a benchmark and the same money in it, months, income, risk), against the holdings' figures
// alone measured in the same iterations: "ratio" is the whole over that reference.
void BM_AnalysisBesideFigures(benchmark::State& state) {
    Fixture& f = fixture();
    AnalysisInput in;
    in.trades = f.trades;
    in.cashToday = 10000.0;
    for (int i = 0; i < kYears * 4; ++i)
        in.moves.push_back({f.from.addDays(45 + 91 * i), i % 3 == 2 ? -250.0 : 500.0});
    in.prices = f.prices;
    in.benchmark = ticker(0);
    in.benchmarkCloses = &f.prices[ticker(0)];
    in.from = f.from;
    in.to = kToday;
    double figuresNs = 0.0, allNs = 0.0;
    QElapsedTimer t;
    for (auto _ : state) {
        t.start();
        PerformanceReport r = ComputePerformance(f.trades, f.prices, f.from, kToday);
        benchmark::DoNotOptimize(r);
        figuresNs += double(t.nsecsElapsed());
        t.start();
        PerformanceAnalysis a = Analyse(in);
        QJsonObject json;
        AddAnalysisToJson(a, &json);
        benchmark::DoNotOptimize(json);
        allNs += double(t.nsecsElapsed());
    }
    state.counters["figures_ms"] = figuresNs / 1e6 / double(state.iterations());
    state.counters["all_ms"] = allNs / 1e6 / double(state.iterations());
    state.counters["ratio"] = figuresNs > 0.0 ? allNs / figuresNs : 0.0;
}
BENCHMARK(BM_AnalysisBesideFigures)->Unit(benchmark::kMillisecond);

// Alternating between All and 1Y, as a user clicking the period buttons does.
// The window with cash, deposits and withdrawals and a benchmark, as a portfolio file gives them.
void withMarket(CPerformanceView& view, Fixture& f) {
    std::vector<CashMove> moves;
    for (int i = 0; i < kYears * 4; ++i)
        moves.push_back({f.from.addDays(45 + 91 * i), i % 3 == 2 ? -250.0 : 500.0});
    view.SetCash(10000.0, std::move(moves));
    view.SetBenchmark(ticker(0), &f.prices[ticker(0)]);
}

void BM_PeriodChangeRedraw(benchmark::State& state) {
    Fixture& f = fixture();
    CProfile profile(f.dir.filePath(QStringLiteral("settings.ini")));
    CPerformanceView view(profile);
    view.SetToday(kToday);
    view.resize(1120, 760);
    view.show();
    view.SetData(f.trades, f.prices);
    withMarket(view, f);
    QCoreApplication::processEvents();
    bool all = false;
    double figuresNs = 0.0, redrawNs = 0.0;
    QElapsedTimer t;
    for (auto _ : state) {
        all = !all;
        const QDate from = all ? f.from : kToday.addYears(-1).addDays(1);
        // The reference: the holdings' figures alone of the same period.
        t.start();
        PerformanceReport r = ComputePerformance(f.trades, f.prices, from, kToday);
        benchmark::DoNotOptimize(r);
        figuresNs += double(t.nsecsElapsed());
        t.start();
        view.SetPeriod(all ? Period::All : Period::OneYear);
        // What the screen gets: both charts, the figures against the benchmark and the monthly table.
        QPixmap value = view.ValueChartView()->grab();
        QPixmap against = view.ReturnChart()->grab();
        QPixmap figures = view.MarketFigures()->grab();
        QPixmap monthly = view.MonthlyTable()->grab();
        benchmark::DoNotOptimize(value);
        benchmark::DoNotOptimize(against);
        benchmark::DoNotOptimize(figures);
        benchmark::DoNotOptimize(monthly);
        redrawNs += double(t.nsecsElapsed());
    }
    state.counters["figures_ms"] = figuresNs / 1e6 / double(state.iterations());
    state.counters["redraw_ms"] = redrawNs / 1e6 / double(state.iterations());
    state.counters["ratio"] = figuresNs > 0.0 ? redrawNs / figuresNs : 0.0;
}
BENCHMARK(BM_PeriodChangeRedraw)->Unit(benchmark::kMillisecond);

// The same without the paint: figures, tables, series and axes.
void BM_PeriodChange(benchmark::State& state) {
    Fixture& f = fixture();
    CProfile profile(f.dir.filePath(QStringLiteral("settings.ini")));
    CPerformanceView view(profile);
    view.SetToday(kToday);
    view.resize(1120, 760);
    view.show();
    view.SetData(f.trades, f.prices);
    withMarket(view, f);
    QCoreApplication::processEvents();
    bool all = false;
    for (auto _ : state) {
        all = !all;
        view.SetPeriod(all ? Period::All : Period::OneYear);
    }
}
BENCHMARK(BM_PeriodChange)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
