#include "twelvedataquote.h"
#include "jsonfields.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

namespace quotegate {
namespace {

bool IsError(const QJsonObject& o) {
    return o.value(QLatin1String("status")).toString() == QLatin1String("error") ||
           (o.contains(QLatin1String("code")) && !o.contains(QLatin1String("close")));
}

// 400 and 404 say the symbol is wrong; anything else (bad key, spent credits) is the upstream's refusal.
bool IsUnknownSymbol(const QJsonObject& o) {
    const int nCode = o.value(QLatin1String("code")).toInt();
    return nCode == 400 || nCode == 404;
}

// The reply gives Unix times but no exchange offset; a zone named in the reply wins, else New York.
QTimeZone ExchangeZone(const QJsonObject& o) {
    for (const char* key : {"timezone", "exchange_timezone"}) {
        const QByteArray id = o.value(QLatin1String(key)).toString().toLatin1();
        if (id.isEmpty() || !QTimeZone::isTimeZoneIdAvailable(id))
            continue;
        return QTimeZone(id);
    }
    const QTimeZone newYork("America/New_York");
    return newYork.isValid() ? newYork : QTimeZone::utc();
}

CQuote QuoteOf(const QString& strSymbol, const QJsonObject& o, const double dClose) {
    CQuote q;
    q.m_strTicker = strSymbol;
    q.m_dLast = dClose;
    const QString strDateTime = o.value(QLatin1String("datetime")).toString();
    q.m_date = QDate::fromString(strDateTime.left(10), QStringLiteral("yyyy-MM-dd"));
    if (strDateTime.size() >= 16)
        q.m_time = QTime::fromString(strDateTime.mid(11, 5), QStringLiteral("HH:mm"));
    if (!q.m_time.isValid()) {
        if (const auto dStamp = CJsonFields::FirstNumber(o, {"last_quote_at", "timestamp"})) {
            const QDateTime at = QDateTime::fromSecsSinceEpoch(qint64(*dStamp)).toTimeZone(ExchangeZone(o));
            q.m_time = at.time();
            if (!q.m_date.isValid())
                q.m_date = at.date();
        }
    }
    q.m_dChange = CJsonFields::Number(o.value(QLatin1String("change")));
    if (!q.m_dChange) {
        if (const auto dPrevious = CJsonFields::Number(o.value(QLatin1String("previous_close"))))
            q.m_dChange = dClose - *dPrevious;
    }
    q.m_dOpen = CJsonFields::Number(o.value(QLatin1String("open")));
    q.m_dHigh = CJsonFields::Number(o.value(QLatin1String("high")));
    q.m_dLow = CJsonFields::Number(o.value(QLatin1String("low")));
    q.m_nVolume = CJsonFields::Whole(o.value(QLatin1String("volume")));
    return q;
}

} // namespace
} // namespace quotegate

QUrl CTwelveDataQuote::Url(const QUrl& base, const QStringList& batch) {
    QByteArray symbols;
    for (const QString& s : batch)
        symbols += (symbols.isEmpty() ? "" : ",") + QUrl::toPercentEncoding(s, "/:");
    QString strBase = base.toString(QUrl::FullyEncoded);
    while (strBase.endsWith(u'/'))
        strBase.chop(1);
    return QUrl(strBase + QStringLiteral("/quote?symbol=") + QString::fromLatin1(symbols), QUrl::StrictMode);
}

CUpstreamResult CTwelveDataQuote::Map(const QStringList& batch, const CUpstreamReply& reply) {
    if (reply.m_nStatus != 200)
        return CUpstreamResult::Failure(QStringLiteral("status %1").arg(reply.m_nStatus));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(reply.m_body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return CUpstreamResult::Failure(QStringLiteral("not a quote reply"));
    const QJsonObject top = doc.object();

    CUpstreamResult r;
    const bool bSingle =
        batch.size() == 1 && (top.contains(QLatin1String("symbol")) || quotegate::IsError(top));
    for (const QString& s : batch) {
        const QJsonValue v = bSingle ? QJsonValue(top) : top.value(s);
        const QJsonObject o = v.toObject();
        if (quotegate::IsError(o) && !quotegate::IsUnknownSymbol(o)) {
            // Only the code: the message may repeat what was sent.
            r.m_bFailed = true;
            r.m_strWhy = QStringLiteral("error %1").arg(o.value(QLatin1String("code")).toInt());
            continue;
        }
        const auto dClose = CJsonFields::Number(o.value(QLatin1String("close")));
        if (!dClose)
            r.m_unknown.insert(s);
        else
            r.m_quotes.insert(s, quotegate::QuoteOf(s, o, *dClose));
    }
    // A batch refused as a whole answers with one error object, not keyed by symbol.
    if (!bSingle && quotegate::IsError(top) && r.m_quotes.isEmpty()) {
        r = CUpstreamResult::Failure(
            QStringLiteral("error %1").arg(top.value(QLatin1String("code")).toInt()));
    }
    return r;
}
