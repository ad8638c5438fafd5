#include "gatewaystatus.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>

CGatewayStatus::CGatewayStatus(QObject* parent)
    : QObject(parent), m_pNetwork(new QNetworkAccessManager(this)) {}

CGatewayStatus::~CGatewayStatus() {
    Abort();
}

void CGatewayStatus::Abort() {
    if (!m_pReply)
        return;
    m_pReply->disconnect(this);
    m_pReply->abort();
    m_pReply->deleteLater();
    m_pReply = nullptr;
}

void CGatewayStatus::Ask(const QUrl& server, int nMsecs) {
    Abort();
    QUrl url = server;
    QString path = url.path();
    while (path.endsWith(u'/'))
        path.chop(1);
    url.setPath(path + QLatin1String(CQuoteSourceId::kStatusPath));
    url.setQuery(QString());
    QNetworkRequest request(url);
    // Another server's redirect would name that server's source, not this one's.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setTransferTimeout(nMsecs);
    m_pReply = m_pNetwork->get(request);
    connect(m_pReply, &QNetworkReply::finished, this, [this] {
        QNetworkReply* reply = m_pReply;
        m_pReply = nullptr;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const CQuoteSourceId id = status == 200
                                      ? CQuoteSourceId::Parse(reply->rawHeader(CQuoteSourceId::kHeader))
                                      : CQuoteSourceId();
        reply->deleteLater();
        emit Answered(id);
    });
}

CQuoteSourceId CGatewayStatus::AskNow(const QUrl& server, int nMsecs) {
    CGatewayStatus status;
    QEventLoop loop;
    CQuoteSourceId answer;
    connect(&status, &CGatewayStatus::Answered, &loop, [&](const CQuoteSourceId& id) {
        answer = id;
        loop.quit();
    });
    status.Ask(server, nMsecs);
    loop.exec();
    return answer;
}
