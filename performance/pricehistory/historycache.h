#pragma once
// Daily closes kept on disk, one folder per quote server below the user's cache folder: for each
// symbol a file of the days fetched and the ranges they were asked for, so a day already asked is
// never asked again. Days before today are final; today's close changes while the market trades,
// so today is kept for an offline start but never counted as asked.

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

    explicit CHistoryCache(const QString& folder);
    // The folder for a quote server: <cache>/history/<host>_<port>.
    static QString FolderFor(const QUrl& server);
    // The folder for the source a gateway names (<cache>/history/simulate-seed-1, .../yahoo), so that
    // one source's closes are never read for another's and a gateway on a new port finds its own;
    // a server that names no source has the folder of its address.
    static QString FolderFor(const CQuoteSourceId& source, const QUrl& server);

    const QString& Folder() const { return m_folder; }
    // The closes kept, oldest first.
    CloseSeries Closes(const QString& symbol) const;
    // The parts of from..to that were never asked (today always is, when in the range).
    QList<Range> Missing(const QString& symbol, const QDate& from, const QDate& to, const QDate& today) const;
    // Merges the days of a reply that answered from..to; false with the reason when the file could
    // not be written (the old one then stays as it was).
    bool Store(const QString& symbol, const CloseSeries& closes, const QDate& from, const QDate& to,
               const QDate& today, QString* error);

private:
    struct Kept {
        QList<Range> asked;
        CloseSeries closes;
    };
    QString PathOf(const QString& symbol) const;
    Kept Read(const QString& symbol) const;

    QString m_folder;
};
