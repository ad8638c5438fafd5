// A portfolio of 6,000 holdings refreshed from a loopback quote server, from
// the control's OnTimer to the repainted rows, in milliseconds: the whole
// round with its 120 downloads, the handling of the reply (ApplyQuotes with
// the file's save, RefreshRows, the repaint) and each part alone; beside the
// round, curl fetching the same 120 URLs from the same server in the same
// minutes (one curl process, its connection reused), and their ratio.

#include "tavineldoc.h"
#include "tavinelview.h"

#include "quoteapply.h"
#include "refreshbench.h"

#include <QProcess>
#include <QStandardPaths>

using namespace refreshbench;

namespace {

constexpr int kHoldings = 6000;
constexpr int kRounds = 5;

// The 120 URLs of the request: 50 tickers each, as the control cuts them.
QStringList QuoteUrls(const QString& base, int count) {
    QStringList urls;
    for (int first = 0; first < count; first += 50) {
        QStringList batch;
        for (int i = first; i < std::min(count, first + 50); ++i)
            batch.append(QStringLiteral("T%1").arg(i, 4, 10, QLatin1Char('0')));
        urls.append(base + QStringLiteral("/download/quotes.csv?SYMBOLS=") + batch.join(QLatin1Char(',')) +
                    QStringLiteral("&format=sl&ext=.csv"));
    }
    return urls;
}

// Milliseconds of one curl process fetching urls one after the other, or -1 when it
// fails; the server answers in this thread meanwhile.
double CurlRound(const QString& curl, const QStringList& urls) {
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    QStringList args{QStringLiteral("-sf"), QStringLiteral("-H"), QStringLiteral("Cache-Control: no-cache")};
    args += urls;
    QEventLoop wait;
    QObject::connect(&process, &QProcess::finished, &wait, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &wait, &QEventLoop::quit);
    QElapsedTimer clock;
    clock.start();
    process.start(curl, args);
    wait.exec();
    const double ms = clock.nsecsElapsed() / 1e6;
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 ? ms : -1;
}

class CBenchApp : public CWinApp {
public:
    CBenchApp(CProfile& profile, IPrompt& prompt) : CWinApp(profile, prompt) {
        m_pType = AddDocTemplate(std::make_unique<CDocTemplate>(
            129, QStringLiteral("Portfolio\nPortfolio\nPortfolio\nPortfolio Files (*.tvp)\n.tvp\nT.D\nT D"),
            [] { return std::make_unique<CTavinelDoc>(); },
            [this](CDocument*) { return new CTavinelView(this); }));
    }
    CDocTemplate* m_pType;
};

} // namespace

int main(int argc, char** argv) {
    CRefreshBench bench(argc, argv);
    if (!bench.Init())
        return 1;
    CTestQuoteServer& server = bench.server;

    // Each ticker last traded at its own minute of the trading day, 9:30 to 16:00.
    for (int i = 0; i < kHoldings; ++i) {
        const QString ticker = QStringLiteral("T%1").arg(i, 4, 10, QLatin1Char('0'));
        const int minute = 9 * 60 + 30 + i % 391;
        const int hour = minute / 60 % 12 == 0 ? 12 : minute / 60 % 12;
        const QByteArray time = QByteArray::number(hour) + ':' +
                                QByteArray::number(minute % 60).rightJustified(2, '0') +
                                (minute >= 12 * 60 ? "PM" : "AM");
        server.SetLine(ticker, CTestQuoteServer::DefaultLine(ticker).replace("4:01PM", time));
    }
    CBenchApp app(bench.profile, bench.prompt);
    const auto main = CRefreshBench::ShowMainFrame(app);

    const QString path = bench.dir.filePath(QStringLiteral("big.tvp"));
    {
        CTavinelDoc doc;
        doc.SetPathName(path);
        doc.m_pUserObj = std::make_unique<CUserObj>(QStringLiteral("Big"), 100000.0);
        for (int i = 0; i < kHoldings; ++i) {
            CTickerObj* h = doc.m_pUserObj->m_holdings.AddNew();
            h->m_strTicker = QStringLiteral("T%1").arg(i, 4, 10, QLatin1Char('0'));
            h->m_dShares = 10 + i % 90;
            h->m_dPurchasePrice = 5 + i % 200;
            h->UpdateValues();
        }
        doc.SaveToFile();
    }
    auto* view = bench.OpenWindow<CTavinelView>(app.m_pType, path, "portfolio");
    if (!view)
        return 1;
    CListCtrl& list = view->GetListCtrl();

    const QString curl = QStandardPaths::findExecutable(QStringLiteral("curl"));
    const QStringList urls = QuoteUrls(server.BaseUrl(), kHoldings);
    std::vector<double> curled;

    std::vector<double> round, apply, refresh, paint, reply, copy, save;
    for (int r = 0; r < kRounds; ++r) {
        // The whole round: the tick, 120 downloads, the reply's handling, the repaint.
        round.push_back(Round(view->QuoteControl().Ctl(), list.viewport()));
        if (!curl.isEmpty())
            curled.push_back(CurlRound(curl, urls));

        // The parts, on the reply the control still holds.
        apply.push_back(Time([&] { view->ApplyQuotes(); }));
        refresh.push_back(Time([&] { view->RefreshRows(); }));
        paint.push_back(Time([&] { list.viewport()->repaint(); }));
        copy.push_back(Time([&] { ::ApplyQuotes(view->GetUserObj()->m_holdings, view->QuoteControl()); }));
        save.push_back(Time([&] { view->GetDocument()->SaveToFile(); }));
        reply.push_back(Time([&] {
            view->OnQuote(0);
            list.viewport()->repaint();
        }));
    }
    const double handling = Median(reply);
    PrintRoundFigures("portfolio", kHoldings, "holdings", kRounds, Median(round), handling);
    std::printf("    ApplyQuotes (with the save)   %8.1f\n", Median(apply));
    std::printf("      the quotes copied           %8.1f\n", Median(copy));
    std::printf("      the file saved              %8.1f\n", Median(save));
    std::printf("    RefreshRows                   %8.1f\n", Median(refresh));
    std::printf("    repaint                       %8.1f\n", Median(paint));
    if (curled.empty() || *std::min_element(curled.begin(), curled.end()) < 0) {
        std::printf("  curl of the same 120 URLs       (no curl, or it failed)\n");
    } else {
        const double reference = Median(curled);
        std::printf("  curl of the same 120 URLs       %8.1f\n", reference);
        std::printf("  round / curl                    %8.2f\n", Median(round) / reference);
    }
    std::printf("  requests served: %d\n", server.RequestCount());
    return 0;
}
