#pragma once

#include "backoff.h"
#include "quotecache.h"
#include "quotesource.h"
#include "upstreamreply.h"

#include <QList>
#include <QNetworkRequest>
#include <QSet>

#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

// What the live sources share: a 60-second cache, at most four upstream requests at once, one
// upstream request for a symbol however many clients ask for it, and the backoff after a failure,
// during which quotes come from the cache or as "N/A" and nothing is sent upstream.
class CLiveSource : public CQuoteSource {
    Q_OBJECT
public:
    static constexpr int kMaxInFlight = 4;
    static constexpr int kTimeoutMsecs = 15000;

    CLiveSource(CGateClock clock, QObject* parent);
    ~CLiveSource() override;

    void Fetch(const QStringList& symbols, Done done) override;

    const CBackoff& Backoff() const { return m_backoff; }
    int InFlight() const { return int(m_inFlight.size()); }

protected:
    virtual int BatchSize() const = 0;
    virtual QNetworkRequest MakeRequest(const QStringList& batch) const = 0;
    // Called for replies that are neither refusals nor HTML pages.
    virtual CUpstreamResult Map(const QStringList& batch, const CUpstreamReply& reply) const = 0;

private:
    struct Pending {
        Answer m_lines;
        int m_nRemaining = 0;
        Done m_done;
    };
    using PendingPtr = std::shared_ptr<Pending>;

    void Pump();
    void OnFinished(QNetworkReply* pReply, const QStringList& batch);
    CUpstreamResult Check(const QStringList& batch, const CUpstreamReply& reply) const;
    // No line and not bUnknown: the symbol went unanswered for upstream trouble.
    void Give(const QString& strSymbol, const std::optional<QByteArray>& line, bool bUnknown = false);
    std::optional<QByteArray> StaleLine(const QString& strSymbol) const;

    CQuoteCache m_cache;
    CBackoff m_backoff;
    QNetworkAccessManager* m_pNetwork;
    QHash<QString, QList<PendingPtr>> m_waiting; // by symbol: queued or being fetched
    QList<QStringList> m_queue;
    QSet<QNetworkReply*> m_inFlight;
};
