#include "simulatedhistory.h"

CSimulatedHistory::CSimulatedHistory(quint64 nSeed, CGateClock clock, QObject* parent)
    : CHistorySource(parent), m_clock(clock), m_market(nSeed, clock) {}

void CSimulatedHistory::FetchHistory(const QString& strSymbol, const QDate& from, const QDate& to,
                                     Done done) {
    // A ticker the market's quotes answer "N/A" for has no history either, as on the live sources.
    if (!CSimulatedMarket::Lists(strSymbol)) {
        done(CHistoryResult::Unknown(strSymbol));
        return;
    }
    const QDateTime now = m_clock();
    const QDate today = now.date();
    CHistoryResult r;
    const QDate last = std::min(to, today.addDays(-1));
    if (from <= last)
        r.m_bars.reserve(from.daysTo(last) + 2);
    for (QDate d = from; d <= last; d = d.addDays(1))
        r.m_bars.append(m_market.DayBar(strSymbol, d));
    if (from <= today && today <= to) {
        const CQuote q = m_market.QuoteAt(strSymbol, today, now.time());
        const double dLast = q.m_dLast.value_or(0.0);
        r.m_bars.append({today, q.m_dOpen.value_or(dLast), q.m_dHigh.value_or(dLast),
                         q.m_dLow.value_or(dLast), dLast, q.m_nVolume.value_or(0)});
    }
    done(r);
}
