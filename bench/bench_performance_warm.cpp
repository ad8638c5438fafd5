// The figures of a portfolio of 100 holdings over 10 years of daily closes (about 261,000) with a
// warm history cache, as users meet them:
//  - `tvpdump --performance` as a whole process (all it prints: the holdings, the portfolio with its
//    cash, the benchmark ^GSPC, months, income, risk) against a gateway on the loopback, beside the same
//    run with --to yesterday and a cat of the cache files, both measured in the same run;
//  - the Performance window opened on the portfolio until its figures and charts are drawn, beside
//    the same window drawn from closes already in memory.
// Each line gives the median of its runs; the cases take turns run by run.
//
//   bench_performance_warm [runs] [path/to/tvpdump]
// The files go to $TAVINEL_BENCH_DIR (default: the system's temporary folder).

#include "bookkeeping.h"
#include "childframe.h"
#include "doctemplate.h"
#include "figures.h"
#include "mdiframe.h"
#include "performancedoc.h"
#include "performanceview.h"
#include "profile.h"
#include "quoteserver.h"
#include "scriptedprompt.h"
#include "simulatedsource.h"
#include "tavineldoc.h"
#include "trades.h"
#include "winapp.h"

#include <QApplication>
#include <QChartView>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kHoldings = 100;
constexpr int kYears = 10;

QString benchFolder() {
    const QByteArray dir = qgetenv("TAVINEL_BENCH_DIR");
    return dir.isEmpty() ? QDir::tempPath() : QString::fromLocal8Bit(dir);
}

QString ticker(int i) {
    return QStringLiteral("T%1").arg(i, 3, 10, QChar(u'0'));
}

// A live source's days held in memory: the gateway answers at once, as it does for days it keeps.
class CMemoryHistory : public CHistorySource {
public:
    QHash<QString, QList<CHistoryBar>> bars;
    void FetchHistory(const QString& symbol, const QDate& from, const QDate& to, Done done) override {
        CHistoryResult r;
        const QList<CHistoryBar>& all = bars[symbol];
        const auto first = std::lower_bound(
            all.begin(), all.end(), from, [](const CHistoryBar& b, const QDate& d) { return b.m_date < d; });
        for (auto it = first; it != all.end() && it->m_date <= to; ++it)
            r.m_bars.append(*it);
        done(r);
    }
};

COleDateTime at(const QDate& d) {
    return COleDateTime(d.year(), d.month(), d.day(), 10, 30, 0);
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// Runs a program to its end, the event loop turning (the gateway answers in this process).
double runMs(const QString& program, const QStringList& args, const QProcessEnvironment& env) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    QEventLoop loop;
    QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&p, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    if (p.state() != QProcess::NotRunning)
        loop.exec();
    const double ms = t.nsecsElapsed() / 1e6;
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), p.readAllStandardError().constData());
        std::exit(1);
    }
    return ms;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
    const QString tvpdump = argc > 2 ? QString::fromLocal8Bit(argv[2])
                                     : QCoreApplication::applicationDirPath() + QStringLiteral("/tvpdump");

    QTemporaryDir dir(benchFolder() + QStringLiteral("/tavinel-bench-XXXXXX"));
    // TAVINEL_BENCH_KEEP=1: the files stay, for a profiler (the gateway does not).
    dir.setAutoRemove(qEnvironmentVariableIsEmpty("TAVINEL_BENCH_KEEP"));
    const QString cacheHome = dir.filePath(QStringLiteral("cache"));
    qputenv("XDG_CACHE_HOME", cacheHome.toLocal8Bit());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CACHE_HOME"), cacheHome);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));

    // Ten years of trading days up to yesterday; a purchase a year, a sale every other year and a
    // dividend a quarter for each holding.
    const QDate today = QDate::currentDate();
    const QDate yesterday = today.addDays(-1);
    const QDate from = yesterday.addYears(-kYears).addDays(1);
    CMemoryHistory history;
    CUserObj account(QStringLiteral("Bench"), 1e9);
    int rows = 0;
    for (int i = 0; i < kHoldings; ++i) {
        QList<CHistoryBar>& bars = history.bars[ticker(i)];
        double price = 20.0 + i;
        int n = 0;
        for (QDate d = from; d <= yesterday; d = d.addDays(1)) {
            if (d.dayOfWeek() > 5)
                continue;
            price *= 1.0 + 0.01 * std::sin(0.37 * ++n + i);
            const double close = std::round(price * 100.0) / 100.0;
            bars.append({d, close, close, close, close, 1000});
            ++rows;
        }
    }
    // The default benchmark, from before day 0, and a deposit or withdrawal a quarter.
    QList<CHistoryBar>& index = history.bars[QStringLiteral("^GSPC")];
    double level = 4000.0;
    int n = 0;
    for (QDate d = from.addDays(-14); d <= yesterday; d = d.addDays(1)) {
        if (d.dayOfWeek() > 5)
            continue;
        level *= 1.0 + 0.008 * std::sin(0.29 * ++n);
        const double close = std::round(level * 100.0) / 100.0;
        index.append({d, close, close, close, close, 1000});
    }
    for (int q = 0; q < kYears * 4; ++q) {
        OtherEntryValues v;
        v.type = CTickerObj::Other;
        v.cash = q % 3 == 2 ? -250.0 : 500.0;
        v.date = at(from.addDays(45 + 91 * q));
        BookOtherEntry(account, v);
    }
    for (int y = 0; y < kYears; ++y) {
        for (int i = 0; i < kHoldings; ++i) {
            const QDate day = from.addYears(y).addDays(i % 200);
            auto r = std::make_unique<CTickerObj>();
            r->m_strTicker = ticker(i);
            r->m_dShares = 10;
            r->m_dPurchasePrice = 20.0 + i;
            r->m_dCommission = 9.99;
            r->m_dtPurchase = at(day);
            BookPurchase(account, *r);
            ConsolidateHolding(account, std::move(r));
            if (y % 2 == 1)
                BookSale(account, FindHolding(account, ticker(i)), {5, 21.0 + i, 9.99, at(day.addDays(100))});
            for (int q = 0; q < 4; ++q) {
                OtherEntryValues v;
                v.type = CTickerObj::Dividend;
                v.ticker = ticker(i);
                v.cash = 1.5;
                v.date = at(day.addDays(30 + 91 * q));
                BookOtherEntry(account, v);
            }
        }
    }
    const QString portfolio = dir.filePath(QStringLiteral("Bench.tvp"));
    {
        CTavinelDoc doc;
        doc.SetPathName(portfolio);
        doc.m_pUserObj = std::make_unique<CUserObj>(QStringLiteral("Bench"), 1e9);
        for (const auto& r : account.m_history)
            doc.m_pUserObj->m_history.AddNew()->CopyFrom(*r);
        if (!doc.SaveToFile())
            qFatal("cannot write the portfolio");
    }

    CSimulatedSource quotes(1, SystemClock());
    CQuoteServer server(&quotes, [](const QString&) {});
    server.SetHistorySource(&history);
    if (!server.Listen(QHostAddress::LocalHost, 0))
        qFatal("cannot listen");
    const QString url = QStringLiteral("http://127.0.0.1:%1").arg(server.Port());
    const QStringList warm{QStringLiteral("--performance"), portfolio, QStringLiteral("--server"), url};
    const QStringList toYesterday =
        warm + QStringList{QStringLiteral("--to"), yesterday.toString(Qt::ISODate)};

    // The cold run fills the cache.
    const double cold = runMs(tvpdump, warm, env);
    QStringList cacheFiles;
    QDirIterator it(cacheHome, {QStringLiteral("*.csv")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        cacheFiles += it.next();
    qint64 cacheBytes = 0;
    for (const QString& f : std::as_const(cacheFiles))
        cacheBytes += QFileInfo(f).size();

    // The window: a document template as the program registers it, in a main window of its own.
    CProfile profile(dir.filePath(QStringLiteral("settings.ini")));
    profile.WriteProfileString(QStringLiteral("Settings\\Quote Server"), QStringLiteral("URL"), url);
    profile.WriteProfileString(QStringLiteral("Settings\\Performance"), QStringLiteral("Period"),
                               QStringLiteral("All"));
    CScriptedPrompt prompt;
    CWinApp winApp(profile, prompt);
    CMDIFrameWnd frame(&winApp);
    winApp.SetMainWnd(&frame);
    frame.resize(1400, 900);
    frame.show();
    CDocTemplate* performance = winApp.AddDocTemplate(std::make_unique<CDocTemplate>(
        136,
        QStringLiteral("Bench Performance\nPerformance\nPerformance\nPortfolio Files (*.tvp)\n.tvp\n"
                       "Performance.Document\nPerformance Document\n"),
        [] { return std::make_unique<CPerformanceDoc>(); },
        [&profile](CDocument*) { return new CPerformanceView(profile); }));
    performance->SetApp(&winApp);
    const auto drawn = [](CPerformanceView* view) {
        QCoreApplication::processEvents();
        QPixmap pixmap = view->window()->grab(); // painted as the screen would get it
        (void)pixmap;
    };
    const auto openWindow = [&]() {
        QElapsedTimer t;
        t.start();
        CDocument* doc = performance->OpenDocumentFile(portfolio);
        auto* view = doc ? dynamic_cast<CPerformanceView*>(doc->GetViews().first()) : nullptr;
        if (!view)
            qFatal("the window did not open");
        if (!view->PricesLoaded()) {
            QEventLoop loop;
            QObject::connect(view, &CPerformanceView::PricesReady, &loop, &QEventLoop::quit);
            loop.exec();
        }
        drawn(view);
        const double ms = t.nsecsElapsed() / 1e6;
        doc->OnCloseDocument();
        QCoreApplication::processEvents();
        return ms;
    };
    // The reference: the same window given the trades and closes in memory.
    CTavinelDoc source;
    if (!source.OnOpenDocument(portfolio))
        qFatal("cannot read the portfolio");
    const std::vector<Trade> trades = TradesOf(*source.m_pUserObj);
    PriceBook prices;
    for (auto b = history.bars.constBegin(); b != history.bars.constEnd(); ++b) {
        CloseSeries& s = prices[b.key()];
        for (const CHistoryBar& bar : b.value())
            s.push_back({bar.m_date, bar.m_dClose});
    }
    const auto inMemory = [&]() {
        QElapsedTimer t;
        t.start();
        auto* view = new CPerformanceView(profile);
        view->resize(1120, 760);
        view->show();
        view->SetData(trades, prices);
        drawn(view);
        const double ms = t.nsecsElapsed() / 1e6;
        delete view;
        QCoreApplication::processEvents();
        return ms;
    };

    std::vector<double> warmMs, yesterdayMs, catMs, windowMs, memoryMs;
    for (int r = 0; r < runs; ++r) {
        warmMs.push_back(runMs(tvpdump, warm, env));
        yesterdayMs.push_back(runMs(tvpdump, toYesterday, env));
        catMs.push_back(runMs(QStringLiteral("cat"), cacheFiles, env));
        windowMs.push_back(openWindow());
        memoryMs.push_back(inMemory());
    }
    const double w = median(warmMs), y = median(yesterdayMs), c = median(catMs);
    const double win = median(windowMs), mem = median(memoryMs);
    std::printf("%d holdings, %d closes, %zu cache files of %.1f MB; cold run %.0f ms; medians of %d runs\n",
                kHoldings, rows, size_t(cacheFiles.size()), cacheBytes / 1e6, cold, runs);
    if (!dir.autoRemove())
        std::printf("kept: %s\n", qPrintable(dir.path()));
    std::printf("tvpdump --performance, warm      %7.1f ms\n", w);
    std::printf("  the same --to yesterday        %7.1f ms   warm / it  %.2f\n", y, w / y);
    std::printf("  cat of the cache files         %7.1f ms   warm / it  %.2f\n", c, w / c);
    std::printf("Performance window, warm, drawn  %7.1f ms\n", win);
    std::printf("  the same from closes in memory %7.1f ms   warm / it  %.2f\n", mem, win / mem);
    return 0;
}
