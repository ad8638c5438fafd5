#pragma once

#include "upstreamreply.h"

#include <QStringList>
#include <QUrl>

// The batch quote endpoint: GET <base>/quote?symbol=A,B with the key in the Authorization header,
// answered with an object keyed by symbol (or, for one symbol, the quote object itself).
class CTwelveDataQuote {
public:
    static inline const QString kDefaultBase = QStringLiteral("https://api.twelvedata.com");
    static constexpr int kBatchSize = 50;

    static QUrl Url(const QUrl& base, const QStringList& batch);
    static CUpstreamResult Map(const QStringList& batch, const CUpstreamReply& reply);
};
