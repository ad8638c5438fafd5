// A stock watch list of 6,000 tickers refreshed from a loopback quote server, in
// milliseconds: the whole round (the tick, the 120 downloads, the reply's
// handling with the alarm evaluation, the repaint), the reply's handling alone
// and each of its parts: the quotes copied, the file saved, the rows rewritten
// with the alarm evaluation, the evaluation alone and the repaint.

#include "alarm.h"
#include "stockwatchdoc.h"
#include "stockwatchview.h"

#include "quoteapply.h"
#include "refreshbench.h"

using namespace refreshbench;

namespace {

constexpr int kEntries = 6000;
constexpr int kRounds = 5;

QString Ticker(int i) {
    return QStringLiteral("W%1").arg(i, 4, 10, QLatin1Char('0'));
}

} // namespace

int main(int argc, char** argv) {
    CRefreshBench bench(argc, argv);
    if (!bench.Init())
        return 1;
    CProfile& profile = bench.profile;

    CWinApp app(profile, bench.prompt);
    CDocTemplate* type = app.AddDocTemplate(std::make_unique<CDocTemplate>(
        134, QStringLiteral("Watch\nStockWatch\nStockWatch\nStock Watch Files (*.tvpw)\n.tvpw\nS.D\nS D"),
        [] { return std::make_unique<CStockWatchDoc>(); },
        [&profile](CDocument*) { return new CStockWatchView(profile, nullptr); }));
    const auto main = CRefreshBench::ShowMainFrame(app);

    // A third of the entries end up beyond their high alarm, a third beyond their
    // low one, the rest between; one in ten has its alarm off.
    const QString path = bench.dir.filePath(QStringLiteral("big.tvpw"));
    {
        CStockWatchDoc doc;
        doc.SetPathName(path);
        CUserObj* user = doc.EnsureUserObj();
        for (int i = 0; i < kEntries; ++i) {
            CTickerObj* e = user->m_holdings.AddNew();
            e->m_strTicker = Ticker(i);
            const QList<QByteArray> fields = CTestQuoteServer::DefaultLine(e->m_strTicker).split(',');
            const double price = fields.at(1).toDouble();
            e->m_dHighAlarm = i % 3 == 0 ? price - 1 : price + 5;
            e->m_dLowAlarm = i % 3 == 1 ? price + 1 : price - 5;
            e->m_bAlarmDisabled = i % 10 == 0;
        }
        if (!doc.SaveToFile())
            return 1;
    }
    auto* view = bench.OpenWindow<CStockWatchView>(type, path, "stock watch");
    if (!view)
        return 1;
    CListCtrl& list = view->GetListCtrl();

    // The whole list walked: entries none of which reaches an alarm.
    std::vector<std::unique_ptr<CTickerObj>> calm;
    QList<const CTickerObj*> calmEntries;
    for (int i = 0; i < kEntries; ++i) {
        calm.push_back(std::make_unique<CTickerObj>());
        calm.back()->m_dLastTrade = 10;
        calm.back()->m_dHighAlarm = 20;
        calmEntries.append(calm.back().get());
    }

    std::vector<double> round, reply, copy, save, rewrite, evaluate, evaluateAll, paint;
    bool alarms = false;
    for (int r = 0; r < kRounds; ++r) {
        round.push_back(Round(view->QuoteControl().Ctl(), list.viewport()));
        alarms = alarms || (view->Sounder().IsLowPending() && view->Sounder().IsHighPending());

        // The parts, on the reply the control still holds.
        reply.push_back(Time([&] {
            view->OnQuote(0);
            list.viewport()->repaint();
        }));
        copy.push_back(Time([&] { ApplyQuotes(view->GetUserObj()->m_holdings, view->QuoteControl()); }));
        save.push_back(Time([&] { view->GetDocument()->SaveToFile(); }));
        rewrite.push_back(Time([&] { view->RewriteRows(); }));
        QList<const CTickerObj*> entries;
        for (int row = 0; row < list.GetItemCount(); ++row)
            entries.append(list.GetItemPtr<CTickerObj>(row));
        evaluate.push_back(Time([&] { EvaluateAlarms(entries); }));
        evaluateAll.push_back(Time([&] { EvaluateAlarms(calmEntries); }));
        paint.push_back(Time([&] { list.viewport()->repaint(); }));
    }
    const double handling = Median(reply);
    PrintRoundFigures("stock watch", kEntries, "tickers", kRounds, Median(round), handling);
    std::printf("    the quotes copied             %8.1f\n", Median(copy));
    std::printf("    the file saved                %8.1f\n", Median(save));
    std::printf("    rows rewritten, alarms        %8.1f\n", Median(rewrite));
    std::printf("      alarm evaluation alone      %8.3f (both found early)\n", Median(evaluate));
    std::printf("      the same, none reached      %8.3f (every entry looked at)\n", Median(evaluateAll));
    std::printf("    repaint                       %8.1f\n", Median(paint));
    std::printf("  both alarm sounds asked for: %s; requests served: %d\n", alarms ? "yes" : "no",
                bench.server.RequestCount());
    return 0;
}
