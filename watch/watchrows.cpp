#include "watchrows.h"

#include "holdingsort.h"
#include "tickerobj.h"

namespace {

// The sort key of the numeric columns 1..8.
constexpr std::array<double CTickerObj::*, 8> kNumberKeys{
    &CTickerObj::m_dOpen, &CTickerObj::m_dLastTrade, &CTickerObj::m_dChange,    &CTickerObj::m_dHigh,
    &CTickerObj::m_dLow,  &CTickerObj::m_dVolume,    &CTickerObj::m_dHighAlarm, &CTickerObj::m_dLowAlarm,
};

} // namespace

QString WatchCellText(CTickerObj& entry, int column) {
    switch (column) {
    case 0:
        return entry.m_strTicker;
    case 1:
        return entry.FormatOpen();
    case 2:
        return entry.FormatLastTrade();
    case 3:
        return SignedChangeText(entry);
    case 4:
        return entry.FormatHigh();
    case 5:
        return entry.FormatLow();
    case 6:
        return entry.FormatVolume();
    case 7:
        return entry.FormatHighAlarm();
    case 8:
        return entry.FormatLowAlarm();
    case 9:
        return entry.m_dtLastTrade.Format();
    default:
        return QString();
    }
}

int CompareWatchEntries(const CTickerObj* a, const CTickerObj* b, int column, int direction) {
    // The Ticker column is ordered as in the portfolio list.
    if (column == 0)
        return CompareHoldings(a, b, 0, direction);
    int r = 0;
    if (column >= 1 && column <= 8)
        r = Ascending(a->*kNumberKeys[size_t(column - 1)], b->*kNumberKeys[size_t(column - 1)]);
    else if (column == 9)
        r = Ascending(a->m_dtLastTrade.m_dt, b->m_dtLastTrade.m_dt);
    return direction ? -r : r;
}
