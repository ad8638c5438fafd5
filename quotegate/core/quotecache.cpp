#include "quotecache.h"

CQuoteCache::CQuoteCache(CGateClock clock) : m_clock(std::move(clock)) {}

void CQuoteCache::Put(const QString& strSymbol, const CQuote& quote) {
    MakeRoom();
    m_entries.insert(strSymbol, Entry{quote, true, m_clock()});
}

void CQuoteCache::PutUnknown(const QString& strSymbol) {
    MakeRoom();
    CQuote q;
    q.m_strTicker = strSymbol;
    m_entries.insert(strSymbol, Entry{q, false, m_clock()});
}

std::optional<CQuoteCache::Entry> CQuoteCache::Fresh(const QString& strSymbol) const {
    const auto it = m_entries.constFind(strSymbol);
    if (it == m_entries.constEnd())
        return std::nullopt;
    const qint64 nAge = it->m_fetched.secsTo(m_clock());
    if (nAge < 0 || nAge >= kFreshSecs)
        return std::nullopt;
    return *it;
}

std::optional<CQuoteCache::Entry> CQuoteCache::Any(const QString& strSymbol) const {
    const auto it = m_entries.constFind(strSymbol);
    if (it == m_entries.constEnd())
        return std::nullopt;
    return *it;
}

void CQuoteCache::MakeRoom() {
    if (m_entries.size() < kMaxEntries)
        return;
    // Drop what is no longer fresh; if everything is fresh, start over rather than grow without end.
    const QDateTime now = m_clock();
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (it->m_fetched.secsTo(now) >= kFreshSecs)
            it = m_entries.erase(it);
        else
            ++it;
    }
    if (m_entries.size() >= kMaxEntries)
        m_entries.clear();
}
