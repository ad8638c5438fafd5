#include "yahoochart.h"
#include "jsonfields.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace quotegate {
namespace {

// The last value of a series that is not null: the day's bar of a one-day chart.
QJsonValue LastOf(const QJsonObject& series, const char* key) {
    const QJsonArray a = series.value(QLatin1String(key)).toArray();
    for (qsizetype i = a.size() - 1; i >= 0; --i) {
        if (!a.at(i).isNull())
            return a.at(i);
    }
    return {};
}

} // namespace
} // namespace quotegate

QUrl CYahooChart::Url(const QUrl& base, const QString& strSymbol) {
    QString strBase = base.toString(QUrl::FullyEncoded);
    while (strBase.endsWith(u'/'))
        strBase.chop(1);
    return QUrl(strBase + QStringLiteral("/v8/finance/chart/") +
                    QString::fromLatin1(QUrl::toPercentEncoding(strSymbol)) +
                    QStringLiteral("?interval=1d&range=1d"),
                QUrl::StrictMode);
}

CUpstreamResult CYahooChart::Map(const QString& strSymbol, const CUpstreamReply& reply) {
    if (reply.m_nStatus != 200 && reply.m_nStatus != 404)
        return CUpstreamResult::Failure(QStringLiteral("status %1").arg(reply.m_nStatus));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(reply.m_body, &error);
    const QJsonObject chart = doc.object().value(QLatin1String("chart")).toObject();
    if (error.error != QJsonParseError::NoError || chart.isEmpty())
        return CUpstreamResult::Failure(QStringLiteral("not a chart reply (status %1)").arg(reply.m_nStatus));

    CUpstreamResult r;
    const QJsonObject result = chart.value(QLatin1String("result")).toArray().at(0).toObject();
    const QJsonObject meta = result.value(QLatin1String("meta")).toObject();
    if (meta.isEmpty()) {
        // "No data found, symbol may be delisted": the symbol's fault, not the upstream's.
        if (chart.value(QLatin1String("error")).isObject()) {
            r.m_unknown.insert(strSymbol);
            return r;
        }
        return CUpstreamResult::Failure(QStringLiteral("a chart reply without data"));
    }
    const auto dPrice = CJsonFields::Number(meta.value(QLatin1String("regularMarketPrice")));
    if (!dPrice || reply.m_nStatus != 200) {
        r.m_unknown.insert(strSymbol);
        return r;
    }
    const QJsonObject bar = result.value(QLatin1String("indicators"))
                                .toObject()
                                .value(QLatin1String("quote"))
                                .toArray()
                                .at(0)
                                .toObject();

    CQuote q;
    q.m_strTicker = strSymbol;
    q.m_dLast = dPrice;
    if (const auto dTime = CJsonFields::Number(meta.value(QLatin1String("regularMarketTime")))) {
        const qint64 nOffset = CJsonFields::Number(meta.value(QLatin1String("gmtoffset"))).value_or(0);
        const QDateTime local = QDateTime::fromSecsSinceEpoch(qint64(*dTime) + nOffset, Qt::UTC);
        q.m_date = local.date();
        q.m_time = local.time();
    }
    if (const auto dPrevious = CJsonFields::FirstNumber(meta, {"chartPreviousClose", "previousClose"}))
        q.m_dChange = *dPrice - *dPrevious;
    q.m_dOpen = CJsonFields::Number(quotegate::LastOf(bar, "open"));
    if (!q.m_dOpen)
        q.m_dOpen = CJsonFields::Number(meta.value(QLatin1String("regularMarketOpen")));
    q.m_dHigh = CJsonFields::Number(meta.value(QLatin1String("regularMarketDayHigh")));
    if (!q.m_dHigh)
        q.m_dHigh = CJsonFields::Number(quotegate::LastOf(bar, "high"));
    q.m_dLow = CJsonFields::Number(meta.value(QLatin1String("regularMarketDayLow")));
    if (!q.m_dLow)
        q.m_dLow = CJsonFields::Number(quotegate::LastOf(bar, "low"));
    q.m_nVolume = CJsonFields::Whole(meta.value(QLatin1String("regularMarketVolume")));
    if (!q.m_nVolume)
        q.m_nVolume = CJsonFields::Whole(quotegate::LastOf(bar, "volume"));
    r.m_quotes.insert(strSymbol, q);
    return r;
}
