#include "upstreamreply.h"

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
