#include "holdingsort.h"

#include "tickerobj.h"

namespace {

int Ascending(double a, double b) {
    if (a < b)
        return -1;
    if (a > b)
        return 1;
    return 0;
}

} // namespace

int CompareHoldings(const CTickerObj* a, const CTickerObj* b, int column, int direction) {
    if (column == 0) {
        // Flag 1 gives A before Z.
        const int r = a->m_strTicker.compare(b->m_strTicker, Qt::CaseInsensitive);
        const int sign = r < 0 ? -1 : (r > 0 ? 1 : 0);
        return direction ? sign : -sign;
    }
    double x = 0.0;
    double y = 0.0;
    switch (column) {
    case 1:
        x = a->m_dShares, y = b->m_dShares;
        break;
    case 2:
        x = a->m_dPurchasePrice, y = b->m_dPurchasePrice;
        break;
    case 3:
        x = a->m_dCost, y = b->m_dCost;
        break;
    case 4:
        x = a->m_dLastTrade, y = b->m_dLastTrade;
        break;
    case 5:
        x = a->m_dChange, y = b->m_dChange;
        break;
    case 6:
        x = a->m_dValue, y = b->m_dValue;
        break;
    case 7:
        x = a->m_dProfit, y = b->m_dProfit;
        break;
    case 8:
        x = a->m_dtLastTrade.m_dt, y = b->m_dtLastTrade.m_dt;
        break;
    default:
        return 0;
    }
    const int r = Ascending(x, y);
    return direction ? -r : r;
}
