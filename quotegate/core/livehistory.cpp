#include "livehistory.h"
#include "historyformat.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

CLiveHistory::CLiveHistory(QObject* parent)
    : CHistorySource(parent), m_pNetwork(new QNetworkAccessManager(this)) {
    // Another host gets nothing of ours, the key least of all.
    m_pNetwork->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
}

CLiveHistory::~CLiveHistory() {
    for (QNetworkReply* pReply : std::as_const(m_inFlight)) {
        disconnect(pReply, nullptr, this, nullptr);
        pReply->abort();
        delete pReply;
    }
}

void CLiveHistory::FetchHistory(const QString& strSymbol, const QDate& from, const QDate& to, Done done) {
    QNetworkRequest request = MakeRequest(strSymbol, from, to);
    request.setTransferTimeout(kTimeoutMsecs);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    QNetworkReply* pReply = m_pNetwork->get(request);
    m_inFlight.insert(pReply);
    connect(pReply, &QNetworkReply::finished, this,
            [=, this] { OnFinished(pReply, strSymbol, from, to, done); });
}

void CLiveHistory::OnFinished(QNetworkReply* pReply, const QString& strSymbol, const QDate& from,
                              const QDate& to, const Done& done) {
    m_inFlight.remove(pReply);
    pReply->deleteLater();

    const CUpstreamReply reply = CUpstreamReply::From(pReply);

    CHistoryResult r;
    if (reply.m_nStatus == 0)
        r = CHistoryResult::Failed(QStringLiteral("no answer (%1)").arg(reply.m_strNetworkError));
    else if (reply.m_nStatus == 429)
        r = CHistoryResult::Failed(QStringLiteral("refused with status 429"));
    else if (reply.LooksLikeHtml())
        r = CHistoryResult::Failed(
            QStringLiteral("an HTML page instead of history data (status %1)").arg(reply.m_nStatus));
    else
        r = Map(strSymbol, reply);

    if (r.m_nStatus == 200) {
        r.m_bars = CHistoryFormat::InRange(r.m_bars, from, to);
        QMap<QDate, CHistoryBar>& kept = m_kept[strSymbol];
        for (const CHistoryBar& b : std::as_const(r.m_bars))
            kept.insert(b.m_date, b);
    } else if (r.m_nStatus == 503) {
        emit Note(QStringLiteral("upstream trouble with the history of %1: %2").arg(strSymbol, r.m_strWhy));
        const auto it = m_kept.constFind(strSymbol);
        if (it != m_kept.constEnd()) {
            QList<CHistoryBar> bars;
            for (auto b = it->lowerBound(from); b != it->constEnd() && b.key() <= to; ++b)
                bars.append(*b);
            if (!bars.isEmpty()) {
                r = CHistoryResult();
                r.m_bars = bars;
            }
        }
    }
    done(r);
}
