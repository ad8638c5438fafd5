/*
 * Turns a portfolio file and a quote server's daily closes into performance figures on standard
 * output, as JSON or, with --explain, as the text behind one figure. PerformanceCommand runs
 * straight through: arguments, server address, document, checks on the gateway, price fetch,
 * analysis, output. The order matters, since the document's trades settle the default start date
 * and the symbols, and the gateway's source settles the cache folder. Messages go to standard
 * error, so standard output carries the result alone. Exit code 2 means the request was wrong, 1
 * that opening the document, a gateway check or the writing failed.
 */
#include "performancecmd.h"

#include "analysis.h"
#include "benchmarksetting.h"
#include "cashmoves.h"
#include "explain.h"
#include "figures.h"
#include "gatewaystatus.h"
#include "historyclient.h"
#include "listenerowner.h"
#include "marketjson.h"
#include "missingprices.h"
#include "performancejson.h"
#include "settingkeys.h"
#include "stderrprompt.h"
#include "tavineldoc.h"
#include "trades.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>

#include <cstdio>

namespace tools {
namespace {

// QDate::fromString gives an invalid date both for another pattern and for a day that does not
// exist, so 30.02.2024 and 2024-02-30 are refused alike. On failure *date is left invalid.
bool parseDate(const QString& text, const char* what, QDate* date) {
    *date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!date->isValid())
        SayOnStderr(
            QStringLiteral("%1 wants a date as YYYY-MM-DD, not \"%2\"").arg(QLatin1String(what), text));
    return date->isValid();
}

// Compares the text of the host and resolves no name, so another name for this machine counts as
// remote.
bool IsLoopbackServer(const QUrl& server) {
    const QString host = server.host();
    return host == QLatin1String("localhost") || host.startsWith(QLatin1String("127.")) ||
           host == QLatin1String("::1") || host == QLatin1String("[::1]");
}

// The source the settings ask the gateway for, as Tavinel reads it.
QString SettingsSource(const QSettings& settings) {
    // A variable that is set but empty counts as not set; the stored setting then applies, and its
    // default after that.
    const QString env = qEnvironmentVariable("TAVINEL_QUOTE_SOURCE");
    return !env.isEmpty()
               ? env
               : settings.value(SettingsKeyPath(Setting::kQuoteSource), DefaultText(Setting::kQuoteSource))
                     .toString();
}

} // namespace
} // namespace tools

const QString kPerformanceUsage = QStringLiteral(
    "usage: tvpdump --performance FILE [--from DATE] [--to DATE] [--server URL] [--benchmark TICKER] "
    "[--explain KEY]");

int PerformanceCommand(const QStringList& arguments) {
    QString path, serverText, benchmark, explainKey;
    QDate from, to;
    // A branch that takes a value moves i on a second time, so the value is not read again as an
    // option. An option at the very end has no value, matches none of those branches and ends in
    // the usage message.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments.at(i);
        const bool hasValue = i + 1 < arguments.size();
        if (a == QLatin1String("--from") && hasValue) {
            if (!tools::parseDate(arguments.at(++i), "--from", &from))
                return 2;
        } else if (a == QLatin1String("--to") && hasValue) {
            if (!tools::parseDate(arguments.at(++i), "--to", &to))
                return 2;
        } else if (a == QLatin1String("--server") && hasValue) {
            serverText = arguments.at(++i);
        } else if (a == QLatin1String("--benchmark") && hasValue &&
                   !arguments.at(i + 1).trimmed().isEmpty()) {
            benchmark = arguments.at(++i).trimmed().toUpper();
        } else if (a == QLatin1String("--explain") && hasValue) {
            explainKey = arguments.at(++i);
        } else if (!a.startsWith(u'-') && path.isEmpty()) {
            // Only the first argument without a dash is the file; a second one falls through to
            // the usage message.
            path = a;
        } else {
            SayOnStderr(kPerformanceUsage);
            return 2;
        }
    }
    if (path.isEmpty()) {
        SayOnStderr(kPerformanceUsage);
        return 2;
    }
    // Noted before the settings fill serverText, because the ownership and source checks below are
    // meant for an address from the settings, not for one given with --server.
    const bool bSettingsServer = serverText.isEmpty();
    // The program's own settings store: main() gave the application its names.
    const QSettings settings;
    if (bSettingsServer) {
        serverText =
            settings.value(SettingsKeyPath(Setting::kQuoteServerURL), DefaultText(Setting::kQuoteServerURL))
                .toString();
    }
    // StrictMode makes a malformed address invalid instead of letting QUrl repair it. The scheme
    // test also catches "localhost:8080", which parses with "localhost" as its scheme.
    const QUrl server(serverText.trimmed(), QUrl::StrictMode);
    if (!server.isValid() ||
        (server.scheme() != QLatin1String("http") && server.scheme() != QLatin1String("https"))) {
        SayOnStderr(
            QStringLiteral("%1 is not the address of a quote server (http://HOST:PORT)").arg(serverText));
        return 2;
    }

    const QDate today = QDate::currentDate();
    if (from.isValid() && to.isValid() && to < from) {
        SayOnStderr(QStringLiteral("--from %1 is after --to %2")
                        .arg(from.toString(Qt::ISODate), to.toString(Qt::ISODate)));
        return 2;
    }

    // The document is given a pointer to prompt, so prompt is declared first and thus destroyed
    // last.
    CStderrPrompt prompt(CStderrPrompt::Prefix::Program);
    CTavinelDoc doc;
    doc.SetPrompt(&prompt);
    if (!doc.OnOpenDocument(path))
        return 1;
    const std::vector<Trade> trades = doc.m_pUserObj ? TradesOf(*doc.m_pUserObj) : std::vector<Trade>();
    if (!to.isValid())
        to = today;
    // The start is capped at the end: with --to 2024-03-01 and a first trade on 2024-05-10, from
    // becomes 2024-03-01, a range of one day instead of a reversed one.
    if (!from.isValid())
        from = trades.empty() ? to : std::min(trades.front().date, to);
    if (to < from) { // --from alone, later than today
        SayOnStderr(QStringLiteral("--from %1 is after --to %2")
                        .arg(from.toString(Qt::ISODate), to.toString(Qt::ISODate)));
        return 2;
    }

    // The settings' gateway on this machine is used as Tavinel uses it: only when it is this user's
    // and serves the source the settings ask for. Another user's is never asked at all.
    const QString hostPort = QStringLiteral("%1:%2").arg(server.host()).arg(server.port(80));
    // Only a loopback address from the settings has its owner looked up. In the other cases owner
    // stays Unknown, which passes both refusals below, so a server given with --server is used
    // whatever source it names.
    const bool bLocalSettingsServer = bSettingsServer && tools::IsLoopbackServer(server);
    const ListenerOwner::Owner owner = bLocalSettingsServer ? ListenerOwner::OfPort(quint16(server.port(80)))
                                                            : ListenerOwner::Owner::Unknown;
    if (owner == ListenerOwner::Owner::Other) {
        SayOnStderr(QStringLiteral("the quote gateway at %1 belongs to another user; its prices are not used")
                        .arg(hostPort));
        return 1;
    }
    // Asked of a --server address too, because the answer also decides on the warning about
    // simulated prices and on the cache folder.
    const CQuoteSourceId source = CGatewayStatus::AskNow(server);
    // Nothing listening there is not refused: the fetch fails and says so.
    if (owner == ListenerOwner::Owner::Mine && !source.Serves(tools::SettingsSource(settings))) {
        const QString wanted = CQuoteSourceId(tools::SettingsSource(settings)).Describe();
        SayOnStderr(
            source.IsEmpty()
                ? QStringLiteral("the server at %1 does not say which quote source it serves; its prices "
                                 "are not used (the settings ask for %2)")
                      .arg(hostPort, wanted)
                : QStringLiteral("the quote gateway at %1 serves %2, not %3 as the settings ask; its "
                                 "prices are not used")
                      .arg(hostPort, source.Describe(), wanted));
        return 1;
    }
    if (source.IsSimulated())
        SayOnStderr(
            QStringLiteral("warning: the quote server at %1 is on %2: the figures use its made-up prices")
                .arg(hostPort, source.Describe()));

    if (benchmark.isEmpty())
        benchmark = ReadBenchmark(settings, path);
    // The benchmark's closes in the same fetch, so the tails of all go in one request.
    const QStringList symbols = SymbolsToFetch(trades, benchmark);
    const QDate first = FetchStart(trades, from);
    CHistoryClient client(server, CHistoryCache::FolderFor(source, server), today);
    QStringList problems;
    const PriceBook prices = client.FetchNow(symbols, first, to, &problems);
    // Problems of the fetch do not end the command: the analysis runs on the prices that came, and
    // the gaps are listed in missing.
    for (const QString& p : std::as_const(problems))
        SayOnStderr(p);
    const QHash<QString, QList<DayRange>> unanswered = client.Unanswered();
    const auto benchmarkCloses = prices.constFind(benchmark);

    // A document without a user object gives empty lists and zero cash, and is still analysed.
    AnalysisInput input;
    input.trades = trades;
    input.moves = doc.m_pUserObj ? DepositsAndWithdrawalsOf(*doc.m_pUserObj) : std::vector<CashMove>();
    input.cashToday = doc.m_pUserObj ? doc.m_pUserObj->m_dCash : 0.0;
    input.prices = prices;
    input.benchmark = benchmark;
    // Points into prices, which is const and lives until the function returns, so the pointer
    // holds throughout Analyse. Null means that the book has no entry for the benchmark.
    input.benchmarkCloses = benchmarkCloses == prices.constEnd() ? nullptr : &*benchmarkCloses;
    input.from = from;
    input.to = to;
    PerformanceAnalysis analysis = Analyse(input);
    // The days each holding's figures lack prices on, so a script need not read standard error.
    QMap<QString, QStringList> missing;
    for (const HoldingFigures& h : analysis.report.holdings) {
        const MissingPrices m = MissingPricesOf(h, unanswered.value(h.ticker), from, to);
        QList<DayRange> days = m.notFetched;
        // An invalid first date means that there is no such stretch to add.
        if (m.withoutClose.first.isValid())
            days.append(m.withoutClose);
        // Each stretch is written as first/last, such as 2024-01-02/2024-01-05. A holding without
        // gaps gets no key, because missing[] is touched only inside this loop.
        for (const DayRange& r : std::as_const(days))
            missing[h.ticker] += r.first.toString(Qt::ISODate) + u'/' + r.second.toString(Qt::ISODate);
    }
    // The explanations name the same days, as the window marks them.
    analysis.missingPrices.clear();
    // Has to be done before Explain reads the analysis. QMap goes through its keys in order, so
    // the entries are sorted by ticker and read like "ABC 2024-01-02/2024-01-05".
    for (auto it = missing.constBegin(); it != missing.constEnd(); ++it) {
        for (const QString& r : it.value())
            analysis.missingPrices += it.key() + u' ' + r;
    }
    if (!analysis.benchmark.problem.isEmpty())
        SayOnStderr(analysis.benchmark.problem + QStringLiteral(": its figures are null"));

    QByteArray out;
    if (!explainKey.isEmpty()) {
        Explanation e;
        // The key can be checked only here, since the list of known figures is made from the
        // finished analysis.
        if (!Explain(analysis, explainKey, &e)) {
            SayOnStderr(QStringLiteral("--explain knows no figure \"%1\"; it knows %2")
                            .arg(explainKey, ExplainableKeys(analysis).join(QStringLiteral(", "))));
            return 2;
        }
        out = ExplanationText(e).toUtf8();
    } else {
        QJsonObject more;
        AddAnalysisToJson(analysis, &more);
        out = ReportToJson(analysis.report, missing, more);
    }
    return std::fwrite(out.constData(), 1, size_t(out.size()), stdout) == size_t(out.size()) ? 0 : 1;
}
