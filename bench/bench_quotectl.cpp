// The quote control's figures:
//  - ParseReply throughput on a large reply (goal: at least a third of a memchr line
//    count of the same reply, measured beside it), and the plainest byte loop over the
//    same reply for the scale of the machine;
//  - SetItem for all 6,000 tickers of a parsed request (goal: under 5 ms in total), on
//    the items and through the control by dispatch calls;
//  - a full request of 6,000 tickers (120 batches) against the loopback test server,
//    as a ratio to fetching the same 120 URLs with one reused HTTP client (goal: 1.5).

#include "quotecore.h"
#include "quotectlclient.h"
#include "quoterequest.h"
#include "testquoteserver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLibrary>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <cstring>

#include <vector>

namespace {

QStringList Tickers(int n) {
    QStringList list;
    for (int i = 0; i < n; ++i)
        list.append(QStringLiteral("T%1").arg(i, 4, 10, QLatin1Char('0')));
    return list;
}

QByteArray Reply(const QStringList& tickers) {
    QByteArray reply;
    for (const QString& t : tickers)
        reply += CTestQuoteServer::DefaultLine(t) + "\r\n";
    return reply;
}

void BM_ParseReply(benchmark::State& state) {
    // About 8 MiB of reply lines in the server's own form.
    const QByteArray reply = Reply(Tickers(10000)).repeated(12);
    for (auto _ : state) {
        CQuoteItems items;
        items.ParseReply(reply.constData(), reply.size());
        benchmark::DoNotOptimize(items.Count());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * reply.size());
    state.counters["MB/s"] =
        benchmark::Counter(double(reply.size()) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ParseReply)->Unit(benchmark::kMillisecond);

// For scale on the machine of the run: the plainest pass over the same bytes, which
// looks at each one and copies the ones that are no separator.
void BM_ByteLoopForScale(benchmark::State& state) {
    const QByteArray reply = Reply(Tickers(10000)).repeated(12);
    std::vector<char> out(size_t(reply.size()));
    for (auto _ : state) {
        size_t w = 0;
        size_t seps = 0;
        for (const char c : reply) {
            if (c == ',' || c == '\n' || c == '"' || c == '\r')
                ++seps;
            else
                out[w++] = c;
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::DoNotOptimize(seps + w);
    }
    state.counters["MB/s"] =
        benchmark::Counter(double(reply.size()) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ByteLoopForScale)->Unit(benchmark::kMillisecond);

size_t MemchrLines(const QByteArray& reply) {
    size_t lines = 0;
    const char* p = reply.constData();
    const char* const end = p + reply.size();
    while (const void* nl = std::memchr(p, '\n', size_t(end - p))) {
        ++lines;
        p = static_cast<const char*>(nl) + 1;
    }
    return lines;
}

// The reference of the parsing's goal (a third of its speed): the lines of the same
// reply counted with memchr.
void BM_MemchrLineCount(benchmark::State& state) {
    const QByteArray reply = Reply(Tickers(10000)).repeated(12);
    for (auto _ : state)
        benchmark::DoNotOptimize(MemchrLines(reply));
    state.counters["MB/s"] =
        benchmark::Counter(double(reply.size()) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_MemchrLineCount)->Unit(benchmark::kMillisecond);

// The goal's figure in one run: each round parses the reply and counts its lines with
// memchr, the two in turns (which goes first changes every round); the time is the
// parse's, `ratio` the parse's time over the count's (goal: at most 3).
void BM_ParseReplyBesideMemchr(benchmark::State& state) {
    const QByteArray reply = Reply(Tickers(10000)).repeated(12);
    double parseTotal = 0;
    double countTotal = 0;
    bool parseFirst = true;
    for (auto _ : state) {
        QElapsedTimer timer;
        double parse = 0;
        double count = 0;
        for (int step = 0; step < 2; ++step) {
            timer.start();
            if ((step == 0) == parseFirst) {
                CQuoteItems items;
                items.ParseReply(reply.constData(), reply.size());
                benchmark::DoNotOptimize(items.Count());
                parse = double(timer.nsecsElapsed()) / 1e9;
            } else {
                benchmark::DoNotOptimize(MemchrLines(reply));
                count = double(timer.nsecsElapsed()) / 1e9;
            }
        }
        parseFirst = !parseFirst;
        parseTotal += parse;
        countTotal += count;
        state.SetIterationTime(parse);
    }
    state.counters["memchr_ms"] = countTotal / double(state.iterations()) * 1e3;
    state.counters["ratio"] = countTotal > 0 ? parseTotal / countTotal : 0;
}
BENCHMARK(BM_ParseReplyBesideMemchr)->UseManualTime()->Unit(benchmark::kMillisecond);

// The 120 batch replies parsed as a request does, then one search per ticker; the
// first search after the reply builds the index, so it is timed too.
void BM_SetItemAll(benchmark::State& state) {
    const QStringList tickers = Tickers(6000);
    QList<QByteArray> batches;
    for (const QString& batch : CutIntoBatches(tickers.join(QLatin1Char(','))))
        batches.append(Reply(batch.split(QLatin1Char(','))));
    for (auto _ : state) {
        CQuoteItems items;
        for (const QByteArray& b : batches)
            items.ParseReply(b.constData(), b.size());
        QElapsedTimer timer;
        timer.start();
        qsizetype found = 0;
        for (const QString& t : tickers)
            found += items.Find(t) >= 0;
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        if (found != tickers.size())
            state.SkipWithError("a ticker was not found");
    }
}
BENCHMARK(BM_SetItemAll)->UseManualTime()->Unit(benchmark::kMillisecond);

class CBenchHost : public IQuoteCoreHost {
public:
    bool AmbientUserMode() override { return true; }
    bool IsInPlaceActive() override { return true; }
    void FireOnQuote(LONG code) override {
        m_code = code;
        m_loop.quit();
    }
    void FireOnTimer() override {}
    IUnknown* ControllingUnknown() override { return nullptr; }
    LONG m_code = -1;
    QEventLoop m_loop;
};

// The test server in a thread of its own, as a server would be.
class CServerThread {
public:
    CServerThread() {
        m_thread.start();
        m_context.moveToThread(&m_thread);
        QMetaObject::invokeMethod(
            &m_context,
            [this] {
                m_server = new CTestQuoteServer;
                m_server->Listen();
            },
            Qt::BlockingQueuedConnection);
    }
    ~CServerThread() {
        QMetaObject::invokeMethod(
            &m_context, [this] { delete m_server; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    QString BaseUrl() const { return m_server->BaseUrl(); }

private:
    QThread m_thread;
    QObject m_context;
    CTestQuoteServer* m_server = nullptr;
};

// The same through the control itself as the views reach it: the library registered in
// a class registry of the run's own, CQuoteCtl, one dispatch call per ticker.
void BM_SetItemAllByDispatch(benchmark::State& state) {
    QTemporaryDir dir;
    qputenv("TAVINEL_CLASSES_HIVE", QFile::encodeName(dir.filePath(QStringLiteral("classes.json"))));
    QLibrary lib(QStringLiteral(TICORA_LIBRARY));
    auto reg = reinterpret_cast<HRESULT (*)()>(lib.resolve("DllRegisterServer"));
    if (!reg || reg() != S_OK) {
        state.SkipWithError("libticora.so cannot be registered");
        return;
    }
    CServerThread server;
    CQuoteCtl quotes;
    if (!quotes.CreateControl(nullptr, 1)) {
        state.SkipWithError("the quote control cannot be created");
        return;
    }
    quotes.SetServer(server.BaseUrl());
    const QStringList tickers = Tickers(6000);
    QEventLoop loop;
    QObject::connect(&quotes, &CQuoteCtl::OnQuote, &loop, &QEventLoop::quit);
    for (auto _ : state) {
        // A new request each round, so the first search builds the index again.
        quotes.GetQuote(tickers.join(QLatin1Char(',')));
        loop.exec();
        QElapsedTimer timer;
        timer.start();
        long found = 0;
        for (const QString& t : tickers)
            found += quotes.SetItem(t) != 0;
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        if (found != tickers.size())
            state.SkipWithError("a ticker was not found");
    }
}

void BM_Request6000(benchmark::State& state) {
    CServerThread server;
    const QString list = Tickers(6000).join(QLatin1Char(','));
    QList<QUrl> urls;
    for (const QString& batch : CutIntoBatches(list))
        urls.append(BuildQuoteUrl(server.BaseUrl(), batch));

    CBenchHost host;
    QObject window;
    CQuoteCore core(&host);
    core.SetServerBase(server.BaseUrl());
    core.OnInPlaceActivated(&window);
    QNetworkAccessManager bare;

    double controlTotal = 0;
    double bareTotal = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        if (core.GetQuote(list) != S_OK) {
            state.SkipWithError("GetQuote refused");
            break;
        }
        host.m_loop.exec();
        const double control = double(timer.nsecsElapsed()) / 1e9;
        if (host.m_code != 0 || core.Items().Count() != 6000) {
            state.SkipWithError("the request failed");
            break;
        }

        // The same URLs one after the other with one client, reading each reply whole.
        timer.restart();
        for (const QUrl& url : urls) {
            QNetworkRequest request(url);
            request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
            QNetworkReply* reply = bare.get(request);
            QEventLoop loop;
            QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
            loop.exec();
            benchmark::DoNotOptimize(reply->readAll().size());
            reply->deleteLater();
        }
        const double fetch = double(timer.nsecsElapsed()) / 1e9;
        controlTotal += control;
        bareTotal += fetch;
        state.SetIterationTime(control);
    }
    const double n = double(state.iterations());
    state.counters["control_ms"] = controlTotal / n * 1e3;
    state.counters["bare_ms"] = bareTotal / n * 1e3;
    state.counters["ratio"] = bareTotal > 0 ? controlTotal / bareTotal : 0;
}
BENCHMARK(BM_SetItemAllByDispatch)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Request6000)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
