#include "historyrequest.h"
#include "tickerrules.h"

#include <QHash>

CHistoryRequest CHistoryRequest::Parse(const QByteArray& method, const QByteArray& target) {
    CHistoryRequest r;
    const auto refuse = [&r](int nStatus, const QString& strProblem) {
        r.m_nStatus = nStatus;
        r.m_strProblem = strProblem;
        return r;
    };
    const qsizetype nQuery = target.indexOf('?');
    const QByteArray path = nQuery < 0 ? target : target.left(nQuery);
    const QByteArray query = nQuery < 0 ? QByteArray() : target.mid(nQuery + 1);
    if (path != kPath)
        return refuse(404, QStringLiteral("No such page"));
    if (method != "GET")
        return refuse(405, QStringLiteral("Only GET is answered here"));

    QHash<QByteArray, QByteArray> fields;
    for (const QByteArray& pair : query.split('&')) {
        const qsizetype nEq = pair.indexOf('=');
        const QByteArray key = (nEq < 0 ? pair : pair.left(nEq)).toLower();
        if (!fields.contains(key))
            fields.insert(key, QByteArray::fromPercentEncoding(nEq < 0 ? QByteArray() : pair.mid(nEq + 1)));
    }
    if (fields.contains("symbols")) {
        r.m_bList = true;
        for (const QByteArray& s : fields.value("symbols").split(',')) {
            const QString symbol = CTickerRules::Normalized(QString::fromLatin1(s));
            if (!symbol.isEmpty() && !r.m_symbols.contains(symbol))
                r.m_symbols += symbol;
        }
        if (r.m_symbols.isEmpty())
            return refuse(400, QStringLiteral("SYMBOLS is empty"));
        if (r.m_symbols.size() > kMaxSymbols)
            return refuse(400, QStringLiteral("More than %1 symbols in one request").arg(kMaxSymbols));
    } else {
        r.m_strSymbol = CTickerRules::Normalized(QString::fromLatin1(fields.value("symbol")));
        if (r.m_strSymbol.isEmpty())
            return refuse(400, QStringLiteral("SYMBOL is missing"));
        if (!CTickerRules::IsValid(r.m_strSymbol))
            return refuse(404, QStringLiteral("No history for %1").arg(CTickerRules::Cleaned(r.m_strSymbol)));
    }
    r.m_from = QDate::fromString(QString::fromLatin1(fields.value("from")), QStringLiteral("yyyy-MM-dd"));
    r.m_to = QDate::fromString(QString::fromLatin1(fields.value("to")), QStringLiteral("yyyy-MM-dd"));
    if (!r.m_from.isValid() || !r.m_to.isValid())
        return refuse(400, QStringLiteral("from and to must be dates as YYYY-MM-DD"));
    if (r.m_to < r.m_from)
        return refuse(400, QStringLiteral("from is after to"));
    if (r.m_from.addYears(kMaxYears) < r.m_to)
        return refuse(400, QStringLiteral("The range is longer than %1 years").arg(kMaxYears));
    return r;
}
