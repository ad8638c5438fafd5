#include "livesource.h"
#include "replyformat.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

CLiveSource::CLiveSource(CGateClock clock, QObject* parent)
    : CQuoteSource(parent), m_cache(clock), m_backoff(clock), m_pNetwork(new QNetworkAccessManager(this)) {
    // Another host gets nothing of ours, the key least of all.
    m_pNetwork->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
}

CLiveSource::~CLiveSource() {
    // Replies still under way must not report into a half-destroyed source.
    for (QNetworkReply* pReply : std::as_const(m_inFlight)) {
        disconnect(pReply, nullptr, this, nullptr);
        pReply->abort();
        delete pReply;
    }
}

std::optional<QByteArray> CLiveSource::StaleLine(const QString& strSymbol) const {
    const auto entry = m_cache.Any(strSymbol);
    if (entry && entry->m_bKnown)
        return CReplyFormat::Line(entry->m_quote);
    return std::nullopt;
}

void CLiveSource::Fetch(const QStringList& symbols, Done done) {
    auto pending = std::make_shared<Pending>();
    pending->m_done = std::move(done);
    QStringList needed;
    for (const QString& s : symbols) {
        if (const auto entry = m_cache.Fresh(s)) {
            if (entry->m_bKnown)
                pending->m_lines.insert(s, CReplyFormat::Line(entry->m_quote));
        } else if (m_backoff.Active()) {
            if (const auto line = StaleLine(s))
                pending->m_lines.insert(s, *line);
            else
                ++pending->m_lines.m_nUnavailable;
        } else {
            ++pending->m_nRemaining;
            auto it = m_waiting.find(s);
            if (it == m_waiting.end()) {
                m_waiting.insert(s, {pending});
                needed += s;
            } else {
                it->append(pending);
            }
        }
    }
    for (qsizetype i = 0; i < needed.size(); i += BatchSize())
        m_queue.append(needed.mid(i, BatchSize()));
    if (pending->m_nRemaining == 0) {
        pending->m_done(pending->m_lines);
        return;
    }
    Pump();
}

void CLiveSource::Pump() {
    while (m_inFlight.size() < kMaxInFlight && !m_queue.isEmpty()) {
        const QStringList batch = m_queue.takeFirst();
        if (m_backoff.Active()) {
            for (const QString& s : batch)
                Give(s, StaleLine(s));
            continue;
        }
        QNetworkRequest request = MakeRequest(batch);
        request.setTransferTimeout(kTimeoutMsecs);
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        QNetworkReply* pReply = m_pNetwork->get(request);
        m_inFlight.insert(pReply);
        connect(pReply, &QNetworkReply::finished, this, [this, pReply, batch] { OnFinished(pReply, batch); });
    }
}

CUpstreamResult CLiveSource::Check(const QStringList& batch, const CUpstreamReply& reply) const {
    if (reply.m_nStatus == 0)
        return CUpstreamResult::Failure(QStringLiteral("no answer (%1)").arg(reply.m_strNetworkError));
    if (reply.m_nStatus == 429)
        return CUpstreamResult::Failure(QStringLiteral("refused with status 429"));
    if (reply.LooksLikeHtml())
        return CUpstreamResult::Failure(
            QStringLiteral("an HTML page instead of quote data (status %1)").arg(reply.m_nStatus));
    return Map(batch, reply);
}

void CLiveSource::OnFinished(QNetworkReply* pReply, const QStringList& batch) {
    m_inFlight.remove(pReply);
    pReply->deleteLater();

    const CUpstreamReply reply = CUpstreamReply::From(pReply);

    const CUpstreamResult result = Check(batch, reply);
    if (result.m_bFailed) {
        const bool bWasActive = m_backoff.Active();
        m_backoff.Failed();
        if (!bWasActive)
            emit Note(QStringLiteral("upstream trouble: %1; no upstream requests for %2 s")
                          .arg(result.m_strWhy)
                          .arg(m_backoff.DelaySecs()));
    } else {
        if (m_backoff.DelaySecs() > 0)
            emit Note(QStringLiteral("upstream answers again"));
        m_backoff.Succeeded();
    }
    for (auto it = result.m_quotes.constBegin(); it != result.m_quotes.constEnd(); ++it)
        m_cache.Put(it.key(), *it);
    for (const QString& s : result.m_unknown)
        m_cache.PutUnknown(s);

    for (const QString& s : batch) {
        if (result.m_quotes.contains(s))
            Give(s, CReplyFormat::Line(result.m_quotes.value(s)));
        else if (result.m_unknown.contains(s))
            Give(s, std::nullopt, true);
        else
            Give(s, StaleLine(s));
    }
    Pump();
}

void CLiveSource::Give(const QString& strSymbol, const std::optional<QByteArray>& line, bool bUnknown) {
    const QList<PendingPtr> waiting = m_waiting.take(strSymbol);
    for (const PendingPtr& p : waiting) {
        if (line)
            p->m_lines.insert(strSymbol, *line);
        else if (!bUnknown)
            ++p->m_lines.m_nUnavailable;
        if (--p->m_nRemaining == 0)
            p->m_done(p->m_lines);
    }
}
