#include "yahoohistory.h"
#include "jsonfields.h"
#include "yahoosource.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include <cmath>
#include <map>

CYahooHistory::CYahooHistory(const QUrl& base, QObject* parent) : CLiveHistory(parent), m_base(base) {}

QUrl CYahooHistory::Url(const QUrl& base, const QString& strSymbol, const QDate& from, const QDate& to) {
    QString strBase = base.toString(QUrl::FullyEncoded);
    while (strBase.endsWith(u'/'))
        strBase.chop(1);
    const qint64 nStart = from.startOfDay(QTimeZone::utc()).toSecsSinceEpoch();
    const qint64 nEnd = to.addDays(1).startOfDay(QTimeZone::utc()).toSecsSinceEpoch();
    return QUrl(strBase + QStringLiteral("/v8/finance/chart/") +
                    QString::fromLatin1(QUrl::toPercentEncoding(strSymbol)) +
                    QStringLiteral("?period1=%1&period2=%2&interval=1d&events=split").arg(nStart).arg(nEnd),
                QUrl::StrictMode);
}

QNetworkRequest CYahooHistory::MakeRequest(const QString& strSymbol, const QDate& from,
                                           const QDate& to) const {
    QNetworkRequest request(Url(m_base, strSymbol, from, to));
    request.setHeader(QNetworkRequest::UserAgentHeader, CYahooSource::kUserAgent);
    request.setRawHeader("Accept", "application/json");
    return request;
}

CHistoryResult CYahooHistory::Map(const QString& strSymbol, const CUpstreamReply& reply) const {
    return MapReply(strSymbol, reply);
}

CHistoryResult CYahooHistory::MapReply(const QString& strSymbol, const CUpstreamReply& reply) {
    if (reply.m_nStatus != 200 && reply.m_nStatus != 404)
        return CHistoryResult::Failed(QStringLiteral("status %1").arg(reply.m_nStatus));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(reply.m_body, &error);
    const QJsonObject chart = doc.object().value(QLatin1String("chart")).toObject();
    if (error.error != QJsonParseError::NoError || chart.isEmpty())
        return CHistoryResult::Failed(QStringLiteral("not a chart reply (status %1)").arg(reply.m_nStatus));
    const QJsonObject result = chart.value(QLatin1String("result")).toArray().at(0).toObject();
    const QJsonObject meta = result.value(QLatin1String("meta")).toObject();
    if (meta.isEmpty() || reply.m_nStatus == 404) {
        if (chart.value(QLatin1String("error")).isObject() || reply.m_nStatus == 404)
            return CHistoryResult::Unknown(strSymbol);
        return CHistoryResult::Failed(QStringLiteral("a chart reply without data"));
    }
    const qint64 nOffset = CJsonFields::Number(meta.value(QLatin1String("gmtoffset"))).value_or(0);
    const auto dayOf = [nOffset](double dStamp) {
        return QDateTime::fromSecsSinceEpoch(qint64(dStamp) + nOffset, QTimeZone::utc()).date();
    };

    // The factor each day's prices were divided by: the splits after it, multiplied.
    std::map<QDate, double> splits;
    const QJsonObject events =
        result.value(QLatin1String("events")).toObject().value(QLatin1String("splits")).toObject();
    for (const QJsonValue v : events) {
        const QJsonObject s = v.toObject();
        const auto dDate = CJsonFields::Number(s.value(QLatin1String("date")));
        const auto dNum = CJsonFields::Number(s.value(QLatin1String("numerator")));
        const auto dDen = CJsonFields::Number(s.value(QLatin1String("denominator")));
        if (dDate && dNum && dDen && *dNum > 0 && *dDen > 0)
            splits[dayOf(*dDate)] = *dNum / *dDen;
    }
    const auto factorAfter = [&splits](const QDate& day) {
        double f = 1.0;
        for (auto it = splits.upper_bound(day); it != splits.end(); ++it)
            f *= it->second;
        return f;
    };

    const QJsonArray stamps = result.value(QLatin1String("timestamp")).toArray();
    const QJsonObject bars = result.value(QLatin1String("indicators"))
                                 .toObject()
                                 .value(QLatin1String("quote"))
                                 .toArray()
                                 .at(0)
                                 .toObject();
    const QJsonArray open = bars.value(QLatin1String("open")).toArray();
    const QJsonArray high = bars.value(QLatin1String("high")).toArray();
    const QJsonArray low = bars.value(QLatin1String("low")).toArray();
    const QJsonArray close = bars.value(QLatin1String("close")).toArray();
    const QJsonArray volume = bars.value(QLatin1String("volume")).toArray();
    CHistoryResult r;
    for (qsizetype i = 0; i < stamps.size(); ++i) {
        const auto dStamp = CJsonFields::Number(stamps.at(i));
        const auto dClose = CJsonFields::Number(close.at(i));
        if (!dStamp || !dClose)
            continue; // a day without trades
        CHistoryBar b;
        b.m_date = dayOf(*dStamp);
        const double f = factorAfter(b.m_date);
        const auto unadjusted = [&](const QJsonArray& a) {
            // To four decimals, as the reply lines carry them.
            return std::round(CJsonFields::Number(a.at(i)).value_or(*dClose) * f * 1e4) / 1e4;
        };
        b.m_dOpen = unadjusted(open);
        b.m_dHigh = unadjusted(high);
        b.m_dLow = unadjusted(low);
        b.m_dClose = std::round(*dClose * f * 1e4) / 1e4;
        b.m_nVolume = qint64(std::llround(double(CJsonFields::Whole(volume.at(i)).value_or(0)) / f));
        r.m_bars.append(b);
    }
    return r;
}
