#include "twelvedatasource.h"
#include "twelvedataquote.h"

CTwelveDataSource::CTwelveDataSource(const QUrl& base, const QByteArray& key, CGateClock clock,
                                     QObject* parent)
    : CLiveSource(std::move(clock), parent), m_base(base), m_key(key) {}

QString CTwelveDataSource::Description() const {
    return QStringLiteral("Twelve Data quotes from %1").arg(m_base.toDisplayString());
}

int CTwelveDataSource::BatchSize() const {
    return CTwelveDataQuote::kBatchSize;
}

QNetworkRequest CTwelveDataSource::MakeRequest(const QStringList& batch) const {
    QNetworkRequest request(CTwelveDataQuote::Url(m_base, batch));
    request.setRawHeader("Authorization", "apikey " + m_key);
    request.setRawHeader("Accept", "application/json");
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("quotegate"));
    return request;
}

CUpstreamResult CTwelveDataSource::Map(const QStringList& batch, const CUpstreamReply& reply) const {
    return CTwelveDataQuote::Map(batch, reply);
}
