#pragma once
// The portfolio list's nine columns; their titles are shared by the window, its
// printout and the export of its holdings.

#include "listcolumn.h"

#include <array>

inline constexpr std::array<CListColumn, 9> kPortfolioColumns{{
    {u"Ticker", 60, kWidestTicker},
    {u"Shares", 60, kWidestShares},
    {u"Pur Price", 60, kWidestMoney},
    {u"Pur Cost", 60, kWidestMoney},
    {u"Curr Price", 70, kWidestPrice},
    {u"Change", 70, kWidestChange},
    {u"Curr Value", 70, kWidestMoney},
    {u"Profit/Loss", 70, kWidestMoney},
    {u"Last Trade Time", 70, u"", true},
}};

inline constexpr std::array<const char16_t*, 9> kPortfolioColumnTitles = [] {
    std::array<const char16_t*, 9> titles{};
    for (size_t i = 0; i < titles.size(); ++i)
        titles[i] = kPortfolioColumns[i].title;
    return titles;
}();
