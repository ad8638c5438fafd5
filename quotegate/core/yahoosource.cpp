#include "yahoosource.h"
#include "yahoochart.h"

CYahooSource::CYahooSource(const QUrl& base, CGateClock clock, QObject* parent)
    : CLiveSource(std::move(clock), parent), m_base(base) {}

QString CYahooSource::Description() const {
    return QStringLiteral("Yahoo Finance chart quotes from %1").arg(m_base.toDisplayString());
}

QNetworkRequest CYahooSource::MakeRequest(const QStringList& batch) const {
    QNetworkRequest request(CYahooChart::Url(m_base, batch.constFirst()));
    request.setHeader(QNetworkRequest::UserAgentHeader, kUserAgent);
    request.setRawHeader("Accept", "application/json");
    return request;
}

CUpstreamResult CYahooSource::Map(const QStringList& batch, const CUpstreamReply& reply) const {
    return CYahooChart::Map(batch.constFirst(), reply);
}
