#pragma once
// The eight columns of the history list and the texts a history entry shows in
// them. A sale shows its sale date, sale price and sale total; every other entry
// shows "0" as its sell date and its purchase price and cost.

#include "listcolumn.h"

#include <QString>

#include <array>

class CTickerObj;

inline constexpr std::array<CListColumn, 8> kHistoryColumns{{
    {u"Type", 80, u"Purchase\nDividend\nInterest"},
    {u"Purchase Date", 60, u"", true},
    {u"Sell Date", 60, u"", true},
    {.title = u"Ticker", .defaultWidth = 60, .widest = kWidestTicker, .left = true},
    {u"Shares", 70, kWidestShares},
    {u"Price", 70, kWidestMoney},
    {u"Total", 70, kWidestMoney},
    {u"Profit/Loss", 70, kWidestMoney},
}};
inline constexpr int kHistoryColumnCount = int(kHistoryColumns.size());
// The one left-aligned column.
inline constexpr int kHistoryTickerColumn = 3;

using CHistoryRowTexts = std::array<QString, kHistoryColumnCount>;

// The row of entry. An entry whose type is not 0..5 gets an empty type text and
// no other texts. "Total" of a non-sale entry stores the cost it shows
// (FormatCost), so entry is not const.
CHistoryRowTexts HistoryRowTexts(CTickerObj& entry);
