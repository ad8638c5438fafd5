#include "twelvedatahistory.h"
#include "jsonfields.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

CTwelveDataHistory::CTwelveDataHistory(const QUrl& base, const QByteArray& key, QObject* parent)
    : CLiveHistory(parent), m_base(base), m_key(key) {}

QUrl CTwelveDataHistory::Url(const QUrl& base, const QString& strSymbol, const QDate& from, const QDate& to) {
    QString strBase = base.toString(QUrl::FullyEncoded);
    while (strBase.endsWith(u'/'))
        strBase.chop(1);
    return QUrl(
        strBase + QStringLiteral("/time_series?symbol=") +
            QString::fromLatin1(QUrl::toPercentEncoding(strSymbol)) +
            QStringLiteral("&interval=1day&start_date=%1&end_date=%2&order=ASC&outputsize=%3&adjust=none")
                .arg(from.toString(Qt::ISODate), to.toString(Qt::ISODate))
                .arg(kMaxDays),
        QUrl::StrictMode);
}

QNetworkRequest CTwelveDataHistory::MakeRequest(const QString& strSymbol, const QDate& from,
                                                const QDate& to) const {
    QNetworkRequest request(Url(m_base, strSymbol, from, to));
    request.setRawHeader("Authorization", "apikey " + m_key);
    request.setRawHeader("Accept", "application/json");
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("quotegate"));
    return request;
}

CHistoryResult CTwelveDataHistory::Map(const QString& strSymbol, const CUpstreamReply& reply) const {
    return MapReply(strSymbol, reply);
}

CHistoryResult CTwelveDataHistory::MapReply(const QString& strSymbol, const CUpstreamReply& reply) {
    QJsonParseError error;
    const QJsonObject o = QJsonDocument::fromJson(reply.m_body, &error).object();
    if (error.error != QJsonParseError::NoError || o.isEmpty())
        return CHistoryResult::Failed(
            QStringLiteral("not a time series reply (status %1)").arg(reply.m_nStatus));
    if (o.value(QLatin1String("status")).toString() == QLatin1String("error")) {
        const int nCode = o.value(QLatin1String("code")).toInt();
        // 400 and 404 say the symbol is wrong; a bad key or spent credits are the upstream's refusal.
        if (nCode == 400 || nCode == 404)
            return CHistoryResult::Unknown(strSymbol);
        return CHistoryResult::Failed(QStringLiteral("refused with code %1").arg(nCode));
    }
    if (reply.m_nStatus != 200)
        return CHistoryResult::Failed(QStringLiteral("status %1").arg(reply.m_nStatus));
    if (!o.value(QLatin1String("values")).isArray())
        return CHistoryResult::Failed(QStringLiteral("a time series reply without values"));
    CHistoryResult r;
    for (const QJsonValue v : o.value(QLatin1String("values")).toArray()) {
        const QJsonObject day = v.toObject();
        CHistoryBar b;
        b.m_date = QDate::fromString(day.value(QLatin1String("datetime")).toString().left(10), Qt::ISODate);
        const auto dClose = CJsonFields::Number(day.value(QLatin1String("close")));
        if (!b.m_date.isValid() || !dClose)
            continue;
        b.m_dClose = *dClose;
        b.m_dOpen = CJsonFields::Number(day.value(QLatin1String("open"))).value_or(*dClose);
        b.m_dHigh = CJsonFields::Number(day.value(QLatin1String("high"))).value_or(*dClose);
        b.m_dLow = CJsonFields::Number(day.value(QLatin1String("low"))).value_or(*dClose);
        b.m_nVolume = CJsonFields::Whole(day.value(QLatin1String("volume"))).value_or(0);
        r.m_bars.append(b);
    }
    return r;
}
