#pragma once

#include "quote.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>

class QNetworkReply;

// What came back from a live source for one upstream request.
struct CUpstreamReply {
    int m_nStatus = 0; // 0: no HTTP answer at all
    QByteArray m_contentType;
    QByteArray m_body;
    QString m_strNetworkError; // never holds the request address

    // The finished reply's status, type, body and network error.
    static CUpstreamReply From(QNetworkReply* pReply);

    // An HTML page (a consent or proof-of-work page, an error page) is not data, whatever its status.
    bool LooksLikeHtml() const;
};

// The upstream's answer about each symbol of a request. A symbol in neither set was not answered:
// it is served from the cache, or as "N/A", while the source backs off.
struct CUpstreamResult {
    QHash<QString, CQuote> m_quotes;
    QSet<QString> m_unknown;
    bool m_bFailed = false;
    QString m_strWhy; // for the log

    static CUpstreamResult Failure(const QString& strWhy);
};
