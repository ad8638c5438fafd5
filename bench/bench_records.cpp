// Load and save of a portfolio with 100,000 holdings and 100,000 history entries,
// against reading and writing the same number of bytes raw on the same disk, and
// the memory the loaded portfolio holds against the file size.
//
//   build/bin/bench_records [--benchmark_repetitions=5]
// The file goes to $TAVINEL_BENCH_DIR (default: the system's temporary folder).

#include "tavineldoc.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fcntl.h>
#include <malloc.h>
#include <map>
#include <unistd.h>

namespace {

constexpr int kRecords = 100000;

QString benchFolder() {
    const QByteArray dir = qgetenv("TAVINEL_BENCH_DIR");
    return dir.isEmpty() ? QDir::tempPath() : QString::fromLocal8Bit(dir);
}

struct Fixture {
    QTemporaryDir dir{benchFolder() + QStringLiteral("/tavinel-bench-XXXXXX")};
    QString path = dir.filePath(QStringLiteral("Bench.tvp"));
    QString rawPath = dir.filePath(QStringLiteral("raw.bin"));
    QByteArray bytes;

    Fixture() {
        CTavinelDoc doc;
        doc.OnNewDocument();
        doc.SetPathName(path);
        CUserObj& u = *doc.m_pUserObj;
        u.m_strName = QStringLiteral("Benchmark portfolio");
        for (int i = 0; i < kRecords; ++i) {
            for (CTickerList* list : {&u.m_holdings, &u.m_history}) {
                CTickerObj* r = list->AddNew();
                r->m_strTicker = QStringLiteral("T%1").arg(i % 9999);
                r->m_dShares = 100 + i;
                r->m_dPurchasePrice = 12.5 + i * 0.01;
                r->m_dtPurchase = COleDateTime(36000.0 + i % 3000);
                r->m_dLastTrade = 13.25;
                r->UpdateValues();
                r->m_dVolume = 1234567;
                r->m_strComment = QStringLiteral("bought on the dip");
                r->m_strCompany = QStringLiteral("Company %1 Inc.").arg(i);
                r->m_nType = list == &u.m_history ? i % 6 : 0;
            }
        }
        doc.SaveToFile();
        bytes = doc.StoreToBytes();
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// Bytes handed out by malloc and not freed (the program's own heap use), blocks
// malloc mapped on their own included: a large buffer is one of those.
size_t heapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// trimmed: the heap's free memory handed back before each load, as the program does
// once a replaced record is freed (and as a first open finds it): the load then
// touches fresh pages, where otherwise it reuses those the load before freed.
void loadPortfolio(benchmark::State& state, bool trimmed) {
    Fixture& f = fixture();
    double held = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (trimmed)
            malloc_trim(0);
        const size_t before = heapInUse();
        auto doc = std::make_unique<CTavinelDoc>();
        state.ResumeTiming();
        if (!doc->OnOpenDocument(f.path))
            state.SkipWithError("open failed");
        state.PauseTiming();
        held = double(heapInUse() - before);
        doc.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * f.bytes.size());
    state.counters["file_MB"] = double(f.bytes.size()) / 1e6;
    state.counters["held_MB"] = held / 1e6;
    state.counters["held_per_file_byte"] = held / double(f.bytes.size());
}

void BM_LoadPortfolio(benchmark::State& state) {
    loadPortfolio(state, false);
}

void BM_LoadPortfolioTrimmed(benchmark::State& state) {
    loadPortfolio(state, true);
}

// Only making the records a load makes (same count, same text lengths), to show how
// much of a load is the record objects themselves.
void BM_MakeRecordsOnly(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        auto user = std::make_unique<CUserObj>();
        state.ResumeTiming();
        for (int i = 0; i < kRecords; ++i) {
            for (CTickerList* list : {&user->m_holdings, &user->m_history}) {
                CTickerObj* r = list->AddNew();
                r->m_strTicker = QString(5, Qt::Uninitialized);
                r->m_strComment = QString(17, Qt::Uninitialized);
                r->m_strCompany = QString(18, Qt::Uninitialized);
            }
        }
        state.PauseTiming();
        user.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * f.bytes.size());
}

void BM_SavePortfolio(benchmark::State& state) {
    Fixture& f = fixture();
    CTavinelDoc doc;
    doc.OnOpenDocument(f.path);
    for (auto _ : state) {
        if (!doc.SaveToFile())
            state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * f.bytes.size());
}

// Reads the file into a buffer: one made for each read (as a load needs), or one
// kept from the read before (memory already mapped: the fastest raw figure).
void rawRead(benchmark::State& state, bool freshBuffer) {
    Fixture& f = fixture();
    const QByteArray name = QFile::encodeName(f.path);
    QByteArray kept(f.bytes.size(), Qt::Uninitialized);
    for (auto _ : state) {
        QByteArray fresh;
        if (freshBuffer)
            fresh = QByteArray(f.bytes.size(), Qt::Uninitialized);
        QByteArray& buffer = freshBuffer ? fresh : kept;
        const int fd = ::open(name.constData(), O_RDONLY);
        qint64 done = 0;
        while (done < buffer.size()) {
            const ssize_t n = ::read(fd, buffer.data() + done, size_t(buffer.size() - done));
            if (n <= 0)
                break;
            done += n;
        }
        ::close(fd);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * f.bytes.size());
}

void BM_RawRead(benchmark::State& state) {
    rawRead(state, false);
}

void BM_RawReadFreshBuffer(benchmark::State& state) {
    rawRead(state, true);
}

// Writes the bytes to a file and makes them durable, as a save does.
void rawWrite(benchmark::State& state, bool sync) {
    Fixture& f = fixture();
    const QByteArray name = QFile::encodeName(f.rawPath);
    for (auto _ : state) {
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        qint64 done = 0;
        while (done < f.bytes.size()) {
            const ssize_t n = ::write(fd, f.bytes.constData() + done, size_t(f.bytes.size() - done));
            if (n <= 0)
                break;
            done += n;
        }
        if (sync)
            ::fsync(fd);
        ::close(fd);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * f.bytes.size());
}

void BM_RawWriteSync(benchmark::State& state) {
    rawWrite(state, true);
}

void BM_RawWriteNoSync(benchmark::State& state) {
    rawWrite(state, false);
}

BENCHMARK(BM_LoadPortfolio)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadPortfolioTrimmed)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RawRead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RawReadFreshBuffer)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MakeRecordsOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SavePortfolio)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RawWriteSync)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RawWriteNoSync)->Unit(benchmark::kMillisecond)->UseRealTime();

// Keeps each benchmark's time per iteration for the ratios printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> times;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type == Run::RT_Iteration || r.aggregate_name == "median")
                times[r.run_name.function_name] = r.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ratio = [&](const char* a, const char* b) {
        if (reporter.times.count(a) && reporter.times.count(b))
            std::printf("%-18s / %-18s = %.2f\n", a, b, reporter.times[a] / reporter.times[b]);
    };
    ratio("BM_LoadPortfolio", "BM_RawRead");
    ratio("BM_LoadPortfolio", "BM_RawReadFreshBuffer");
    ratio("BM_LoadPortfolioTrimmed", "BM_RawRead");
    ratio("BM_LoadPortfolio", "BM_MakeRecordsOnly");
    ratio("BM_SavePortfolio", "BM_RawWriteSync");
    ratio("BM_SavePortfolio", "BM_RawWriteNoSync");
    benchmark::Shutdown();
    return 0;
}
