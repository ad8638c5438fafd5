#pragma once
// The portfolio list's nine columns, read by the window, its sort, its printout
// and the export of its holdings.

#include "listcolumn.h"

#include <array>

inline constexpr int kPortfolioColumnCount = 9;
extern const std::array<CListColumn, kPortfolioColumnCount> kPortfolioColumns;
