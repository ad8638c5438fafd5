#include "quoteapply.h"

#include "oledatetime.h"
#include "priceparse.h"
#include "quotevalue.h"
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

namespace portfolio {
namespace {

COleDateTime ParseQuoteDateTime(const QString& text) {
    COleDateTime dt;
    if (!dt.ParseDateTime(text))
        dt = COleDateTime(0.0, COleDateTime::valid);
    return dt;
}

} // namespace
} // namespace portfolio

COleDateTime QuoteDateTime(IQuoteItems& quotes) {
    return portfolio::ParseQuoteDateTime(quotes.GetDate() + QLatin1Char(' ') + quotes.GetTime());
}

COleDateTime CQuoteDateCache::Read(IQuoteItems& quotes) {
    const QString text = quotes.GetDate() + QLatin1Char(' ') + quotes.GetTime();
    auto it = m_read.constFind(text);
    if (it == m_read.constEnd())
        it = m_read.insert(text, portfolio::ParseQuoteDateTime(text));
    return *it;
}

void ApplyQuotes(CTickerList& holdings, IQuoteItems& quotes) {
    // The server writes its numbers with a point, whatever the user's locale, and
    // its volumes with thousands commas.
    CQuoteDateCache dates;
    for (const auto& h : holdings) {
        if (!quotes.SetItem(h->m_strTicker))
            continue;
        const double last = CAtof(quotes.GetLastTrade());
        if (!IsUsablePrice(last))
            continue;
        const double change = CAtof(quotes.GetChange());
        const double volume = VolumeNumber(quotes.GetVolume());
        const double open = CAtof(quotes.GetOpen());
        const double high = CAtof(quotes.GetHigh());
        const double low = CAtof(quotes.GetLow());
        // One impossible number makes the whole line doubtful: the holding keeps its last quote.
        if (!IsQuoteValue(change) || !IsQuoteValue(volume) || !IsQuoteValue(open) || !IsQuoteValue(high) ||
            !IsQuoteValue(low))
            continue;
        h->m_dLastTrade = last;
        h->m_dChange = change;
        h->m_dVolume = volume;
        h->m_dOpen = open;
        h->m_dHigh = high;
        h->m_dLow = low;
        h->m_dtLastTrade = dates.Read(quotes);
    }
}
