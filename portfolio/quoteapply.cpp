#include "quoteapply.h"

#include "oledatetime.h"
#include "priceparse.h"
#include "tickerlist.h"

QString BuildTickerList(const CTickerList& records) {
    QString list;
    const int count = records.GetCount();
    for (int i = 0; i < count; ++i) {
        list += records.GetAt(i)->m_strTicker;
        if (i + 1 < count)
            list += QLatin1Char(',');
    }
    return list;
}

namespace {

COleDateTime ParseQuoteDateTime(const QString& text) {
    COleDateTime dt;
    if (!dt.ParseDateTime(text))
        dt = COleDateTime(0.0, COleDateTime::valid);
    return dt;
}

} // namespace

COleDateTime QuoteDateTime(IQuoteItems& quotes) {
    return ParseQuoteDateTime(quotes.GetDate() + QLatin1Char(' ') + quotes.GetTime());
}

COleDateTime CQuoteDateCache::Read(IQuoteItems& quotes) {
    const QString text = quotes.GetDate() + QLatin1Char(' ') + quotes.GetTime();
    auto it = m_read.constFind(text);
    if (it == m_read.constEnd())
        it = m_read.insert(text, ParseQuoteDateTime(text));
    return *it;
}

void ApplyQuotes(CTickerList& holdings, IQuoteItems& quotes) {
    // The server writes its numbers with a point, whatever the user's locale, and
    // its volumes with thousands commas.
    CQuoteDateCache dates;
    for (const auto& h : holdings) {
        if (!quotes.SetItem(h->m_strTicker))
            continue;
        h->m_dLastTrade = CAtof(quotes.GetLastTrade());
        h->m_dChange = CAtof(quotes.GetChange());
        h->m_dVolume = VolumeNumber(quotes.GetVolume());
        h->m_dOpen = CAtof(quotes.GetOpen());
        h->m_dHigh = CAtof(quotes.GetHigh());
        h->m_dLow = CAtof(quotes.GetLow());
        h->m_dtLastTrade = dates.Read(quotes);
    }
}
