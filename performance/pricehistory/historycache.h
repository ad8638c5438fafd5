#pragma once
// Daily closes kept on disk, one folder per quote server below the user's cache folder: for each
// symbol a file of the days fetched and the ranges they were asked for. Days before today are final;
// today's close changes while the market trades, so today is kept for an offline start but never
// counted as asked. A file is read once a fetch and grows by appending what a reply adds; only a
// reply that takes away a kept day writes it whole again. It is a cache: a file that cannot be read
// as one is dropped and its days fetched again.

#include "closeseries.h"
#include "quotesourceid.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QUrl>

#include <utility>

class CHistoryCache {
public:
    using Range = std::pair<QDate, QDate>; // both days included
    // Ten years of days take some 150 KB; a file far beyond any history is no cache file.
    static constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;
    // Replaced lines a file may carry before it is written anew (and a quarter of its days).
    static constexpr int kMinSupersededToCompact = 64;

    // What one symbol's file holds.
    struct Kept {
        QList<Range> asked; // merged, oldest first
        CloseSeries closes; // oldest first, one a day
        QString dropped;    // why the file was dropped as damaged (then empty otherwise)
        int superseded = 0; // lines of the file a later line of the same day or range replaced
    };

    explicit CHistoryCache(const QString& folder);
    // The folder for a quote server: <cache>/history/<host>_<port>.
    static QString FolderFor(const QUrl& server);
    // The folder for the source a gateway names (<cache>/history/simulate-seed-1, .../yahoo), so that
    // one source's closes are never read for another's and a gateway on a new port finds its own;
    // a server that names no source has the folder of its address.
    static QString FolderFor(const CQuoteSourceId& source, const QUrl& server);

    const QString& Folder() const { return m_folder; }

    // The file of a symbol read; a file that is no regular file, too large or not of the cache's
    // lines is removed and `dropped` says so.
    Kept Load(const QString& symbol) const;
    // The closes kept, oldest first.
    CloseSeries Closes(const QString& symbol) const { return Load(symbol).closes; }

    // What to ask the server for over from..to: the days never asked, and the tail: every day
    // after the last close kept (from today's close on when that is the last one) up to `to`,
    // so a day a server did not have yet is asked again. Nothing beyond today.
    static QList<Range> Missing(const Kept& kept, const QDate& from, const QDate& to, const QDate& today);
    QList<Range> Missing(const QString& symbol, const QDate& from, const QDate& to,
                         const QDate& today) const {
        return Missing(Load(symbol), from, to, today);
    }

    // Merges the days of a reply that answered from..to into `kept` and its file; false with the
    // reason when the file could not be written (kept then holds the days all the same).
    bool Store(const QString& symbol, Kept* kept, const CloseSeries& closes, const QDate& from,
               const QDate& to, const QDate& today, QString* error);
    bool Store(const QString& symbol, const CloseSeries& closes, const QDate& from, const QDate& to,
               const QDate& today, QString* error) {
        Kept kept = Load(symbol);
        return Store(symbol, &kept, closes, from, to, today, error);
    }

private:
    QString PathOf(const QString& symbol) const;

    QString m_folder;
};
