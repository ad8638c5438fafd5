// tvpdump FILE (the JSON of a portfolio of 100,000 holdings) as a whole process,
// beside cat of the same file, run in turns; medians of the runs.
//
//   bench_tvpdump [runs]

#include "tavineldoc.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Milliseconds from just before the launch to the exit noticed here, so process startup counts; -1
// stands for failure. Output goes to the null device, so no pipe has to be drained here.
double RunMs(const QString& program, const QStringList& args) {
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    process.start(program, args);
    // The wait also returns false when the program could not be started, or still runs after two
    // minutes.
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        return -1;
    return clock.nsecsElapsed() / 1e6;
}

// Sorts its own copy. An even count gives the upper of the two middle values; v must not be empty,
// which main ensures with at least one run.
double MedianMs(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Text that is not a number reads as 0 and so becomes one run.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.tvp"));
    {
        // Scoped so that the holdings are freed before any timing starts.
        CTavinelDoc doc;
        doc.SetPathName(path);
        doc.m_pUserObj = std::make_unique<CUserObj>(QStringLiteral("Big"), 100000.0);
        for (int i = 0; i < 100000; ++i) {
            CTickerObj* h = doc.m_pUserObj->m_holdings.AddNew();
            h->m_strTicker = QStringLiteral("T%1").arg(i, 6, 10, QLatin1Char('0'));
            h->m_strCompany = QStringLiteral("Company %1 Incorporated").arg(i);
            h->m_dShares = 10 + i % 90;
            // Quarter steps from 5 to 104.75: i = 3 gives 5 + 111 / 4.0 = 32.75, and the next
            // line's factor 0.83 makes the last trade 27.1825.
            h->m_dPurchasePrice = 5 + (i * 37 % 400) / 4.0;
            h->m_dLastTrade = h->m_dPurchasePrice * (0.8 + (i % 41) / 100.0);
            h->UpdateValues();
        }
        if (!doc.SaveToFile())
            return 1;
    }
    const QString tvpdump = QCoreApplication::applicationDirPath() + QStringLiteral("/tvpdump");
    std::vector<double> dump, cat;
    for (int r = 0; r < runs; ++r) {
        dump.push_back(RunMs(tvpdump, {path}));
        cat.push_back(RunMs(QStringLiteral("cat"), {path}));
        // Stops before a -1 can enter the medians.
        if (dump.back() < 0 || cat.back() < 0) {
            std::printf("tvpdump or cat failed\n");
            return 1;
        }
    }
    std::printf("tvpdump FILE (JSON), 100,000 holdings (%.1f MB): %.0f ms; cat of the file %.1f ms; "
                "%.1f times (medians of %d)\n",
                double(QFileInfo(path).size()) / (1 << 20), MedianMs(dump), MedianMs(cat),
                MedianMs(dump) / MedianMs(cat), runs);
    return 0;
}
