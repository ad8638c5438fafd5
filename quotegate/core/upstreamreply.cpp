#include "upstreamreply.h"

#include <QMetaEnum>
#include <QNetworkReply>

CUpstreamReply CUpstreamReply::From(QNetworkReply* pReply) {
    CUpstreamReply reply;
    reply.m_nStatus = pReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    reply.m_contentType = pReply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    reply.m_body = pReply->readAll();
    if (pReply->error() == QNetworkReply::InsecureRedirectError ||
        pReply->attribute(QNetworkRequest::RedirectionTargetAttribute).isValid()) {
        // Sent elsewhere and not followed: what came is no answer.
        reply = CUpstreamReply();
        reply.m_strNetworkError = QStringLiteral("a redirect to another host, not followed");
    } else if (pReply->error() != QNetworkReply::NoError) {
        reply.m_strNetworkError = QString::fromLatin1(
            QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(pReply->error()));
    }
    return reply;
}

bool CUpstreamReply::LooksLikeHtml() const {
    if (m_contentType.toLower().contains("html"))
        return true;
    const QByteArray start = m_body.left(512).trimmed();
    return start.startsWith('<');
}

CUpstreamResult CUpstreamResult::Failure(const QString& strWhy) {
    CUpstreamResult r;
    r.m_bFailed = true;
    r.m_strWhy = strWhy;
    return r;
}
