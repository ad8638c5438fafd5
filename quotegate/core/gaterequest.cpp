#include "gaterequest.h"
#include "tickerrules.h"

#include <optional>

CQuoteRequest CQuoteRequest::Refused(int nStatus, const QString& strProblem, const QStringList& tickers) {
    CQuoteRequest r;
    r.m_nStatus = nStatus;
    r.m_strProblem = strProblem;
    r.m_tickers = tickers;
    return r;
}

CQuoteRequest CQuoteRequest::Parse(const QByteArray& method, const QByteArray& target) {
    const qsizetype nQuery = target.indexOf('?');
    const QByteArray path = nQuery < 0 ? target : target.left(nQuery);
    const QByteArray query = nQuery < 0 ? QByteArray() : target.mid(nQuery + 1);

    if (path != kPath)
        return Refused(404, QStringLiteral("No such page; quotes are at /download/quotes.csv"));
    if (method != "GET")
        return Refused(405, QStringLiteral("Only GET is answered here"));
    if (query.size() > kMaxQueryBytes)
        return Refused(400, QStringLiteral("The query is longer than %1 bytes").arg(kMaxQueryBytes));

    std::optional<QByteArray> symbols;
    for (const QByteArray& pair : query.split('&')) {
        const qsizetype nEq = pair.indexOf('=');
        const QByteArray key = nEq < 0 ? pair : pair.left(nEq);
        if (key.compare("SYMBOLS", Qt::CaseInsensitive) == 0 && !symbols)
            symbols = QByteArray::fromPercentEncoding(nEq < 0 ? QByteArray() : pair.mid(nEq + 1));
    }
    if (!symbols)
        return Refused(400, QStringLiteral("SYMBOLS is missing"));

    QStringList tickers;
    for (const QByteArray& entry : symbols->split(',')) {
        const QString str = CTickerRules::Normalized(QString::fromLatin1(entry));
        if (!str.isEmpty())
            tickers += str;
    }
    if (tickers.isEmpty())
        return Refused(400, QStringLiteral("SYMBOLS names no ticker"));
    if (tickers.size() > kMaxTickers)
        return Refused(400, QStringLiteral("More than %1 tickers in one request").arg(kMaxTickers), tickers);

    CQuoteRequest r;
    r.m_tickers = tickers;
    return r;
}
