#include "historyrows.h"

#include "tickerobj.h"

CHistoryRowTexts HistoryRowTexts(CTickerObj& entry) {
    CHistoryRowTexts texts;
    texts[0] = entry.GetTypeName();
    if (entry.m_nType < CTickerObj::Purchase || entry.m_nType > CTickerObj::Other)
        return texts;
    const bool sale = entry.m_nType == CTickerObj::Sale;
    texts[1] = entry.m_dtPurchase.Format();
    texts[2] = sale ? entry.m_dtSale.Format() : QStringLiteral("0");
    texts[3] = entry.m_strTicker;
    texts[4] = entry.FormatShares();
    texts[5] = sale ? entry.FormatSalePrice() : entry.FormatPurchasePrice();
    texts[6] = sale ? entry.FormatSaleTotal() : entry.FormatCost();
    texts[7] = entry.FormatProfit();
    return texts;
}
