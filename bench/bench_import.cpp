// The import of a CSV file of 10,000 transactions (purchases, sales, dividends
// and interest of 1,000 tickers) into a portfolio of 1,000 holdings: the file's
// forms guessed, its rows read and booked, the portfolio saved. The goal is
// under 1 s for the whole import.
//
//   build/bin/bench_import [--benchmark_repetitions=5]
// The portfolio goes to $TAVINEL_BENCH_DIR (default: the system's temporary folder).

#include "importdoc.h"
#include "tavineldoc.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kHoldings = 1000;
constexpr int kRows = 10000;

QString BenchFolder() {
    const QByteArray dir = qgetenv("TAVINEL_BENCH_DIR");
    return dir.isEmpty() ? QDir::tempPath() : QString::fromLocal8Bit(dir);
}

struct Fixture {
    QTemporaryDir dir{BenchFolder() + QStringLiteral("/tavinel-bench-XXXXXX")};
    QString path = dir.filePath(QStringLiteral("Import.tvp"));
    QByteArray portfolio;
    QByteArray csv;

    Fixture() {
        CTavinelDoc doc;
        doc.OnNewDocument();
        doc.SetPathName(path);
        CUserObj& u = *doc.m_pUserObj;
        u.m_dCash = 1e9;
        for (int i = 0; i < kHoldings; ++i) {
            CTickerObj* r = u.m_holdings.AddNew();
            r->m_strTicker = QStringLiteral("T%1").arg(i);
            r->m_strCompany = QStringLiteral("Company %1 Inc.").arg(i);
            r->m_dShares = 1000;
            r->m_dPurchasePrice = 20;
            r->m_dtPurchase = COleDateTime(2020, 1, 2, 0, 0, 0);
            r->UpdateValues();
        }
        portfolio = doc.StoreToBytes();
        // A broker-like export: semicolons, European dates, decimal commas.
        csv = "Date;Action;Symbol;Name;Quantity;Price;Fee;Amount\r\n";
        for (int i = 0; i < kRows; ++i) {
            const QByteArray ticker = "T" + QByteArray::number(i % kHoldings);
            const QByteArray date =
                QByteArray::number(1 + i % 28) + ".0" + QByteArray::number(1 + i % 9) + ".2024";
            switch (i % 10) {
            case 0:
            case 1:
            case 2:
            case 3:
                csv += date + ";Buy;" + ticker + ";Company Inc.;10;21,50;4,95;\r\n";
                break;
            case 4:
            case 5:
            case 6:
                csv += date + ";Sell;" + ticker + ";Company Inc.;5;22,25;4,95;\r\n";
                break;
            case 7:
            case 8:
                csv += date + ";Dividend;" + ticker + ";Company Inc.;;;;1.234,56\r\n";
                break;
            default:
                csv += date + ";Interest;;;;;;0,42\r\n";
                break;
            }
        }
    }
};

Fixture& Shared() {
    static Fixture f;
    return f;
}

void BM_ImportCsv(benchmark::State& state) {
    Fixture& f = Shared();
    const bool consolidate = state.range(0) != 0;
    int booked = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CTavinelDoc doc;
        doc.SetPathName(f.path);
        doc.LoadFromBytes(f.portfolio, f.path);
        state.ResumeTiming();

        CsvImportRequest request;
        request.settings = GuessImportSettings(f.csv);
        request.table = ReadImportTable(f.csv, request.settings);
        request.consolidate = consolidate;
        request.today = COleDateTime(2024, 6, 30, 0, 0, 0);
        QString error;
        const ImportOutcome outcome = ImportIntoDocument(doc, request, &error);
        if (!error.isEmpty())
            state.SkipWithError("the save failed");
        booked = outcome.BookedCount();
        benchmark::DoNotOptimize(booked);
    }
    state.counters["rows booked"] = booked;
    state.counters["CSV bytes"] = double(f.csv.size());
}
BENCHMARK(BM_ImportCsv)->ArgName("consolidate")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
