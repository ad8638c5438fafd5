#include "performancecmd.h"

#include "figures.h"
#include "gatewaystatus.h"
#include "historyclient.h"
#include "listenerowner.h"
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

namespace {

bool parseDate(const QString& text, const char* what, QDate* date) {
    *date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!date->isValid())
        SayOnStderr(
            QStringLiteral("%1 wants a date as YYYY-MM-DD, not \"%2\"").arg(QLatin1String(what), text));
    return date->isValid();
}

bool IsLoopbackServer(const QUrl& server) {
    const QString host = server.host();
    return host == QLatin1String("localhost") || host.startsWith(QLatin1String("127.")) ||
           host == QLatin1String("::1") || host == QLatin1String("[::1]");
}

// The source the settings ask the gateway for, as Tavinel reads it.
QString SettingsSource(const QSettings& settings) {
    const QString env = qEnvironmentVariable("TAVINEL_QUOTE_SOURCE");
    return !env.isEmpty()
               ? env
               : settings.value(SettingsKeyPath(Setting::kQuoteSource), DefaultText(Setting::kQuoteSource))
                     .toString();
}

} // namespace

int PerformanceCommand(const QStringList& arguments) {
    QString path, serverText;
    QDate from, to;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments.at(i);
        const bool hasValue = i + 1 < arguments.size();
        if (a == QLatin1String("--from") && hasValue) {
            if (!parseDate(arguments.at(++i), "--from", &from))
                return 2;
        } else if (a == QLatin1String("--to") && hasValue) {
            if (!parseDate(arguments.at(++i), "--to", &to))
                return 2;
        } else if (a == QLatin1String("--server") && hasValue) {
            serverText = arguments.at(++i);
        } else if (!a.startsWith(u'-') && path.isEmpty()) {
            path = a;
        } else {
            SayOnStderr(
                QStringLiteral("usage: tvpdump --performance FILE [--from DATE] [--to DATE] [--server URL]"));
            return 2;
        }
    }
    if (path.isEmpty()) {
        SayOnStderr(
            QStringLiteral("usage: tvpdump --performance FILE [--from DATE] [--to DATE] [--server URL]"));
        return 2;
    }
    const bool bSettingsServer = serverText.isEmpty();
    // The program's own settings store: main() gave the application its names.
    const QSettings settings;
    if (bSettingsServer) {
        serverText =
            settings.value(SettingsKeyPath(Setting::kQuoteServerURL), DefaultText(Setting::kQuoteServerURL))
                .toString();
    }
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

    CStderrPrompt prompt(CStderrPrompt::Prefix::Program);
    CTavinelDoc doc;
    doc.SetPrompt(&prompt);
    if (!doc.OnOpenDocument(path))
        return 1;
    const std::vector<Trade> trades = doc.m_pUserObj ? TradesOf(*doc.m_pUserObj) : std::vector<Trade>();
    if (!to.isValid())
        to = today;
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
    const bool bLocalSettingsServer = bSettingsServer && IsLoopbackServer(server);
    const ListenerOwner::Owner owner = bLocalSettingsServer ? ListenerOwner::OfPort(quint16(server.port(80)))
                                                            : ListenerOwner::Owner::Unknown;
    if (owner == ListenerOwner::Owner::Other) {
        SayOnStderr(QStringLiteral("the quote gateway at %1 belongs to another user; its prices are not used")
                        .arg(hostPort));
        return 1;
    }
    const CQuoteSourceId source = CGatewayStatus::AskNow(server);
    // Nothing listening there is not refused: the fetch fails and says so.
    if (owner == ListenerOwner::Owner::Mine && !source.Serves(SettingsSource(settings))) {
        const QString wanted = CQuoteSourceId(SettingsSource(settings)).Describe();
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

    QStringList symbols;
    for (const Trade& t : trades) {
        if (!t.ticker.isEmpty() && t.kind != Trade::Interest && !symbols.contains(t.ticker))
            symbols += t.ticker;
    }
    // Closes from the first trade on, so a period starting later still knows the price before it.
    const QDate first = trades.empty() ? from : std::min(trades.front().date, from);
    CHistoryClient client(server, CHistoryCache::FolderFor(source, server), today);
    QStringList problems;
    const PriceBook prices = client.FetchNow(symbols, first, to, &problems);
    for (const QString& p : std::as_const(problems))
        SayOnStderr(p);

    const PerformanceReport report = ComputePerformance(trades, prices, from, to);
    // The days each holding's figures lack prices on, so a script need not read standard error.
    QMap<QString, QStringList> missing;
    for (const HoldingFigures& h : report.holdings) {
        const MissingPrices m = MissingPricesOf(h, client.Unanswered().value(h.ticker), from, to);
        QList<DayRange> days = m.notFetched;
        if (m.withoutClose.first.isValid())
            days.append(m.withoutClose);
        for (const DayRange& r : std::as_const(days))
            missing[h.ticker] += r.first.toString(Qt::ISODate) + u'/' + r.second.toString(Qt::ISODate);
    }
    const QByteArray json = ReportToJson(report, missing);
    return std::fwrite(json.constData(), 1, size_t(json.size()), stdout) == size_t(json.size()) ? 0 : 1;
}
