#pragma once
// The ten columns of the stock watch list: their titles, default widths, the
// text each shows for an entry, and the sort order, read from its column table.

#include "listcolumn.h"

#include <QString>

#include <array>

class CTickerObj;
class CTimeTexts;

// Ticker, Open, LastTrade, Change, High, Low, Volume, High Alarm, Low Alarm, Last Trade Time.
inline constexpr int kWatchColumnCount = 10;
extern const std::array<CListColumn, kWatchColumnCount> kWatchColumns;
inline constexpr int kWatchChangeColumn = 3;

// The text of column (0..9) for entry; an unknown column gives the empty text.
// The number formats go through the record's buffer, so entry is not const;
// times, when given, holds the last trade times of one pass over the rows.
QString WatchCellText(CTickerObj& entry, int column, CTimeTexts* times = nullptr);

// -1, 0 or 1. Column 0 compares the tickers ignoring case, A before Z while
// direction is not 0; columns 1..9 compare the numbers and the date, low to high
// while direction is 0. Any other column makes every pair equal.
int CompareWatchEntries(const CTickerObj* a, const CTickerObj* b, int column, int direction);
