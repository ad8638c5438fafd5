#include "holdingsort.h"

#include "portfoliocolumns.h"

int CompareHoldings(const CTickerObj* a, const CTickerObj* b, int column, int direction) {
    return CompareByColumn(kPortfolioColumns, a, b, column, direction);
}
