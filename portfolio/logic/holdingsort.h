#pragma once
// The sort order of the portfolio list. Direction 0 sorts numbers and dates from
// low to high and the Ticker column from Z to A; direction 1 the other way round.
// A column outside 0..8 makes every pair equal.

class CTickerObj;

// -1, 0 or 1 for the two holdings by column 0 "Ticker" .. 8 "Last Trade Time".
int CompareHoldings(const CTickerObj* a, const CTickerObj* b, int column, int direction);
