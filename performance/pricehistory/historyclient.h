#pragma once
// Daily closes from the quote server's history, kept in the cache: only the days never asked go to
// the server, one request per symbol and missing range; when the server cannot be reached the
// closes come from the cache alone and the problem is told.

#include "closeseries.h"
#include "historycache.h"

#include <QObject>
#include <QStringList>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;

class CHistoryClient : public QObject {
    Q_OBJECT
public:
    static constexpr int kTimeoutMsecs = 20000;

    // today: the first day that is not final yet.
    CHistoryClient(const QUrl& server, const QString& cacheFolder, const QDate& today,
                   QObject* parent = nullptr);

    // Closes of every symbol over from..to, from the cache and what the server adds; Finished once
    // all are in. One fetch at a time.
    void Fetch(const QStringList& symbols, const QDate& from, const QDate& to);
    bool Busy() const { return m_nPending > 0; }
    // The same, waiting in a local event loop (for the command line).
    PriceBook FetchNow(const QStringList& symbols, const QDate& from, const QDate& to, QStringList* problems);

    const CHistoryCache& Cache() const { return m_cache; }
    int RequestsSent() const { return m_nSent; }

signals:
    // problems: one text per symbol the server could not give, empty when all went well.
    void Finished(const PriceBook& prices, const QStringList& problems);
    void Progress(int done, int total);

private:
    void Ask(const QString& symbol, const QDate& from, const QDate& to);
    void Done();

    QUrl m_server;
    CHistoryCache m_cache;
    QDate m_today;
    QNetworkAccessManager* m_pNetwork;
    QStringList m_symbols;
    QStringList m_problems;
    QHash<QString, CloseSeries> m_unsaved; // fetched, but the cache could not keep them
    int m_nPending = 0;
    int m_nTotal = 0;
    int m_nDone = 0;
    int m_nSent = 0;
};

// Parses a history reply's lines (Date,Open,High,Low,Close,Volume) into closes; false at a line
// that is not of that form.
bool ParseHistoryReply(const QByteArray& body, CloseSeries* closes);
