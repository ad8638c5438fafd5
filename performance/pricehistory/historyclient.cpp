#include "historyclient.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrlQuery>

#include <algorithm>

bool ParseHistoryReply(const QByteArray& body, CloseSeries* closes) {
    for (const QByteArray& raw : body.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty() || line.startsWith("Date,"))
            continue;
        const QList<QByteArray> f = line.split(',');
        if (f.size() != 6)
            return false;
        bool ok = false;
        const QDate day = QDate::fromString(QString::fromLatin1(f[0]), Qt::ISODate);
        const double close = f[4].toDouble(&ok);
        if (!day.isValid() || !ok || close < 0.0)
            return false;
        if (!closes->empty() && closes->back().date >= day)
            return false; // the reply is oldest first, a day a line
        closes->push_back({day, close});
    }
    return true;
}

CHistoryClient::CHistoryClient(const QUrl& server, const QString& cacheFolder, const QDate& today,
                               QObject* parent)
    : QObject(parent), m_server(server), m_cache(cacheFolder), m_today(today),
      m_pNetwork(new QNetworkAccessManager(this)) {}

void CHistoryClient::Fetch(const QStringList& symbols, const QDate& from, const QDate& to) {
    m_symbols = symbols;
    m_problems.clear();
    m_nPending = 1; // held until every request is out, so an answer at once cannot finish early
    m_nTotal = 0;
    m_nDone = 0;
    for (const QString& s : symbols) {
        for (const CHistoryCache::Range& r : m_cache.Missing(s, from, to, m_today)) {
            ++m_nPending;
            ++m_nTotal;
            Ask(s, r.first, r.second);
        }
    }
    Done();
}

void CHistoryClient::Ask(const QString& symbol, const QDate& from, const QDate& to) {
    QString base = m_server.toString(QUrl::FullyEncoded);
    while (base.endsWith(u'/'))
        base.chop(1);
    QUrl url(base + QStringLiteral("/download/history.csv"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("SYMBOL"), symbol);
    query.addQueryItem(QStringLiteral("from"), from.toString(Qt::ISODate));
    query.addQueryItem(QStringLiteral("to"), to.toString(Qt::ISODate));
    url.setQuery(query);
    QNetworkRequest request(url);
    request.setTransferTimeout(kTimeoutMsecs);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    ++m_nSent;
    QNetworkReply* reply = m_pNetwork->get(request);
    connect(reply, &QNetworkReply::finished, this, [this, reply, symbol, from, to] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray body = reply->readAll();
        CloseSeries closes;
        QString error;
        if (status == 0)
            m_problems += QStringLiteral("%1: the quote server at %2 did not answer (%3)")
                              .arg(symbol, m_server.toDisplayString(), reply->errorString());
        else if (status == 404)
            m_problems += QStringLiteral("%1: the quote server has no history for it").arg(symbol);
        else if (status != 200)
            m_problems += QStringLiteral("%1: the quote server answered %2").arg(symbol).arg(status);
        else if (!ParseHistoryReply(body, &closes))
            m_problems +=
                QStringLiteral("%1: the quote server's history is not in the expected form").arg(symbol);
        else if (!m_cache.Store(symbol, closes, from, to, m_today, &error)) {
            m_problems += QStringLiteral("%1: %2").arg(symbol, error);
            CloseSeries& unsaved = m_unsaved[symbol];
            unsaved.insert(unsaved.end(), closes.begin(), closes.end());
        }
        emit Progress(++m_nDone, m_nTotal);
        Done();
    });
}

void CHistoryClient::Done() {
    if (--m_nPending > 0)
        return;
    PriceBook prices;
    for (const QString& s : std::as_const(m_symbols)) {
        CloseSeries closes = m_cache.Closes(s);
        // What could not be kept still counts for this time.
        const CloseSeries unsaved = m_unsaved.take(s);
        if (!unsaved.empty()) {
            closes.insert(closes.end(), unsaved.begin(), unsaved.end());
            std::stable_sort(closes.begin(), closes.end(),
                             [](const DailyClose& a, const DailyClose& b) { return a.date < b.date; });
        }
        prices.insert(s, closes);
    }
    m_unsaved.clear();
    emit Finished(prices, m_problems);
}

PriceBook CHistoryClient::FetchNow(const QStringList& symbols, const QDate& from, const QDate& to,
                                   QStringList* problems) {
    PriceBook result;
    QEventLoop loop;
    bool finished = false;
    const auto c =
        connect(this, &CHistoryClient::Finished, &loop, [&](const PriceBook& prices, const QStringList& p) {
            result = prices;
            *problems = p;
            finished = true;
            loop.quit();
        });
    Fetch(symbols, from, to);
    if (!finished)
        loop.exec();
    disconnect(c);
    return result;
}
