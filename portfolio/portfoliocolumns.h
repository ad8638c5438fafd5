#pragma once
// The titles of the portfolio list's nine columns, shared by the window, its
// printout and the export of its holdings.

#include <array>

inline constexpr std::array<const char16_t*, 9> kPortfolioColumnTitles{
    u"Ticker", u"Shares",     u"Pur Price",   u"Pur Cost",        u"Curr Price",
    u"Change", u"Curr Value", u"Profit/Loss", u"Last Trade Time",
};
