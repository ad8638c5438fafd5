#pragma once
// The ten columns of the stock watch list: their titles, default widths, the
// text each shows for an entry, and the sort order.

#include "listcolumn.h"

#include <QString>

#include <array>

class CTickerObj;

// Ticker, Open, LastTrade, Change, High, Low, Volume, High Alarm, Low Alarm, Last Trade Time.
inline constexpr std::array<CListColumn, 10> kWatchColumns{{
    {.title = u"Ticker", .defaultWidth = 60, .widest = kWidestTicker, .left = true, .highFirst = true},
    {u"Open", 60, kWidestMoney},
    {u"LastTrade", 60, kWidestPrice},
    {u"Change", 60, kWidestChange},
    {u"High", 70, kWidestMoney},
    {u"Low", 70, kWidestMoney},
    {u"Volume", 70, kWidestVolume},
    {u"High Alarm", 70, kWidestMoney},
    {u"Low Alarm", 70, kWidestMoney},
    {u"Last Trade Time", 100, u"", true},
}};
inline constexpr int kWatchColumnCount = int(kWatchColumns.size());
inline constexpr int kWatchChangeColumn = 3;
inline constexpr int kWatchTimeColumn = 9;

// The text of column (0..9) for entry; an unknown column gives the empty text.
// The number formats go through the record's buffer, so entry is not const.
QString WatchCellText(CTickerObj& entry, int column);

// -1, 0 or 1. Column 0 compares the tickers ignoring case, A before Z while
// direction is not 0; columns 1..9 compare the numbers and the date, low to high
// while direction is 0. Any other column makes every pair equal.
int CompareWatchEntries(const CTickerObj* a, const CTickerObj* b, int column, int direction);
