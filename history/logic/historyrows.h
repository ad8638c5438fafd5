#pragma once
// The eight columns of the history list, what a history entry shows in them, how
// they sort and what their export writes. A sale shows its sale date, sale price
// and sale total; every other entry shows "0" as its sell date and its purchase
// price; its total is its cost, for a dividend, interest or other entry the
// amount booked, and for a split nothing (a split spends no money).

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

// The day an entry happened, as the figures count it: a sale's or split's own date (its purchase date
// where an older file left that empty), the purchase date of every other entry.
double HistoryEntryDate(const CTickerObj& entry);
// The history list's order: by column in direction (none for column -1), then by each entry's own
// date, then as the entries were booked (their index in the history).
int CompareHistoryEntries(const CTickerObj& a, int aIndex, const CTickerObj& b, int bIndex, int column,
                          int direction);
// What the entry's comment reads: its own, or for a split its ratio and date ("2 for 1 stock split on
// 3/4/2001", the date as 2001-03-04 for an export) and the user's words after them. The stored
// comment is not changed.
QString HistoryComment(const CTickerObj& entry, bool isoDate = false);

// The row of entry. An entry whose type is not 0..5 gets an empty type text and
// no other texts. "Total" of a non-sale entry stores the cost it shows
// (FormatCost), so entry is not const.
CHistoryRowTexts HistoryRowTexts(CTickerObj& entry);

// The tip of a Sale row: the sale's realised figure as the figures count it
// (its stored Profit/Loss leaves the commissions out).
QString RealisedTip(double realised);
