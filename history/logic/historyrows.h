#pragma once
// The eight columns of the history list, what a history entry shows in them and
// what their export writes. A sale shows its sale date, sale price and sale
// total; every other entry shows "0" as its sell date and its purchase price
// and cost.

#include "listcolumn.h"

#include <QString>

#include <array>

class CTickerObj;

inline constexpr int kHistoryColumnCount = 8;
extern const std::array<CListColumn, kHistoryColumnCount> kHistoryColumns;
// The Ticker column, the one left-aligned.
inline constexpr int kHistoryTickerColumn = 3;

using CHistoryRowTexts = std::array<QString, kHistoryColumnCount>;

// Whether entry's type is one of 0..5; a row of any other shows no texts but
// its (empty) type, and its export line only the comment.
bool IsKnownHistoryType(const CTickerObj& entry);

// The row of entry. An entry whose type is not 0..5 gets an empty type text and
// no other texts. "Total" of a non-sale entry stores the cost it shows
// (FormatCost), so entry is not const.
CHistoryRowTexts HistoryRowTexts(CTickerObj& entry);

// The tip of a Sale row: the sale's realised figure as the figures count it
// (its stored Profit/Loss leaves the commissions out).
QString RealisedTip(double realised);
