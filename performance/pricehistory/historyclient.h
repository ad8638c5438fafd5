#pragma once
// Daily closes from the quote server's history, kept in the cache: only the days never asked and
// each symbol's tail (the days after its last close) go to the server, the symbols that want the
// same days in one request; when the server cannot be reached the closes come from the cache alone
// and the problem is told. A reply is bounded in size and time; one beyond either is refused whole.

#include "closeseries.h"
#include "historycache.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

class CHistoryClient : public QObject {
    Q_OBJECT
public:
    using Range = CHistoryCache::Range;
    static constexpr int kTimeoutMsecs = 20000;  // without a byte
    static constexpr int kDeadlineMsecs = 60000; // for a whole reply
    // A reply may take this, and this much more for each day and symbol asked.
    static constexpr qint64 kReplyBaseBytes = 64 * 1024;
    static constexpr qint64 kReplyBytesPerDay = 200;
    static constexpr int kMaxSymbolsPerRequest = 100;

    // today: the first day that is not final yet.
    CHistoryClient(const QUrl& server, const QString& cacheFolder, const QDate& today,
                   QObject* parent = nullptr);

    // Closes of every symbol over from..to, from the cache and what the server adds; Finished once
    // all are in. One fetch at a time.
    void Fetch(const QStringList& symbols, const QDate& from, const QDate& to);
    bool Busy() const { return m_nPending > 0; }
    // The same, waiting in a local event loop (for the command line).
    PriceBook FetchNow(const QStringList& symbols, const QDate& from, const QDate& to, QStringList* problems);

    // The time a whole reply may take (tests shorten it).
    void SetReplyDeadline(int msecs) { m_nDeadlineMsecs = msecs; }
    // After Finished: the days of each symbol the server was asked for and did not give.
    const QHash<QString, QList<Range>>& Unanswered() const { return m_unanswered; }

    const CHistoryCache& Cache() const { return m_cache; }
    int RequestsSent() const { return m_nSent; }

signals:
    // problems: one text per symbol the server could not give, empty when all went well.
    void Finished(const PriceBook& prices, const QStringList& problems);
    void Progress(int done, int total);

private:
    void Ask(const QStringList& symbols, const Range& range);
    void OnReply(QNetworkReply* reply, const QStringList& symbols, const Range& range, const QByteArray& body,
                 int refusal);
    // One symbol's answer: kept, or the problem told.
    void Take(const QString& symbol, const Range& range, int status, const QByteArray& body,
              const QString& failure);
    void Done();

    QUrl m_server;
    CHistoryCache m_cache;
    QDate m_today;
    QNetworkAccessManager* m_pNetwork;
    QStringList m_symbols;
    QStringList m_problems;
    QHash<QString, CHistoryCache::Kept> m_kept; // read once a fetch, then kept up to date
    QHash<QString, QList<Range>> m_unanswered;
    int m_nDeadlineMsecs = kDeadlineMsecs;
    int m_nPending = 0;
    int m_nTotal = 0;
    int m_nDone = 0;
    int m_nSent = 0;
};

// Parses a history reply's lines (Date,Open,High,Low,Close,Volume) into closes; false at a line
// that is not of that form or whose close is no price (not finite, or beyond what any market
// trades at), with the reason in why.
bool ParseHistoryReply(const QByteArray& body, CloseSeries* closes, QString* why = nullptr);

// The sections of an answer to a list of symbols ("# SYMBOL STATUS [reason]", then for 200 the
// symbol's lines): status and lines (or reason) by symbol; false when it is not of that form.
struct HistorySection {
    int status = 0;
    QByteArray body;
};
bool SplitHistorySections(const QByteArray& answer, QHash<QString, HistorySection>* sections);
