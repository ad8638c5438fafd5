#pragma once

#include "upstreamreply.h"

#include <QUrl>

// The keyless chart endpoint: one symbol a request,
// GET <base>/v8/finance/chart/<SYMBOL>?interval=1d&range=1d, answered with JSON.
class CYahooChart {
public:
    static inline const QString kDefaultBase = QStringLiteral("https://query1.finance.yahoo.com");
    static QUrl Url(const QUrl& base, const QString& strSymbol);
    static CUpstreamResult Map(const QString& strSymbol, const CUpstreamReply& reply);
};
