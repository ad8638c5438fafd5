#pragma once

#include "gateclock.h"
#include "quote.h"

#include <QHash>

#include <optional>

// The live sources' quotes by ticker, with the time each was fetched. A quote is fresh for 60 seconds;
// an older one is still served while the upstream is backed off.
class CQuoteCache {
public:
    static constexpr int kFreshSecs = 60;
    static constexpr int kMaxEntries = 20000;

    explicit CQuoteCache(CGateClock clock);

    // m_bKnown false: the upstream said it has no such symbol.
    struct Entry {
        CQuote m_quote;
        bool m_bKnown = false;
        QDateTime m_fetched;
    };

    void Put(const QString& strSymbol, const CQuote& quote);
    void PutUnknown(const QString& strSymbol);
    std::optional<Entry> Fresh(const QString& strSymbol) const;
    std::optional<Entry> Any(const QString& strSymbol) const;
    int Size() const { return int(m_entries.size()); }

private:
    void MakeRoom();

    CGateClock m_clock;
    QHash<QString, Entry> m_entries;
};
