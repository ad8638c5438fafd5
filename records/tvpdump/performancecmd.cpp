#include "performancecmd.h"

#include "figures.h"
#include "historyclient.h"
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
    if (serverText.isEmpty()) {
        // The program's own settings store: main() gave the application its names.
        const QSettings settings;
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

    QStringList symbols;
    for (const Trade& t : trades) {
        if (!t.ticker.isEmpty() && t.kind != Trade::Interest && !symbols.contains(t.ticker))
            symbols += t.ticker;
    }
    // Closes from the first trade on, so a period starting later still knows the price before it.
    const QDate first = trades.empty() ? from : std::min(trades.front().date, from);
    CHistoryClient client(server, CHistoryCache::FolderFor(server), today);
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
