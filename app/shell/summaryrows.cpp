#include "summaryrows.h"

#include "numberformat.h"
#include "userobj.h"

CSummary PortfolioSummary(const CUserObj& user) {
    CSummary out;
    double total = 0.0;
    double totalValue = 0.0;
    for (const auto& h : user.m_holdings) {
        out.m_rows.push_back({h->m_strTicker, CNumberFormat::Dollars(h->m_dProfit)});
        // Accumulated in list order, value minus cost per holding.
        total += h->m_dShares * h->m_dLastTrade - h->m_dShares * h->m_dPurchasePrice;
        totalValue += h->m_dShares * h->m_dLastTrade;
    }
    // Also without holdings: a new portfolio's cash is what it is worth.
    out.m_strTotal = CNumberFormat::Dollars(total);
    out.m_strTotalValue = CNumberFormat::Dollars(totalValue);
    out.m_strGrandTotal = CNumberFormat::Dollars(totalValue + user.m_dCash);
    out.m_rows.push_back({QStringLiteral("Total"), out.m_strTotal});
    out.m_rows.push_back({QStringLiteral("Total Value"), out.m_strTotalValue});
    out.m_rows.push_back({QStringLiteral("Cash"), CNumberFormat::Dollars(user.m_dCash)});
    out.m_rows.push_back({kSummarySeparator, kSummarySeparator});
    out.m_rows.push_back({QStringLiteral("Grand Total"), out.m_strGrandTotal});
    return out;
}

CSummary HistorySummary(const CUserObj& user) {
    CSummary out;
    double total = 0.0;
    for (const auto& h : user.m_history) {
        out.m_rows.push_back({h->m_strTicker, CNumberFormat::Dollars(h->m_dProfit)});
        if (h->m_dProfit != 0.0)
            total += h->m_dProfit;
    }
    if (user.m_history.IsEmpty()) {
        out.m_rows.push_back({kSummarySeparator, QString()});
        out.m_rows.push_back({QStringLiteral("Total"), QString()});
        return out;
    }
    out.m_strTotal = CNumberFormat::Dollars(total);
    out.m_rows.push_back({kSummarySeparator, kSummarySeparator});
    out.m_rows.push_back({QStringLiteral("Total"), out.m_strTotal});
    return out;
}

CSummary WatchSummary(const CUserObj& user) {
    CSummary out;
    out.m_rows.push_back({QStringLiteral("Symbols"), QString()});
    out.m_rows.push_back({kSummarySeparator, kSummarySeparator});
    out.m_rows.push_back({QStringLiteral("Total"), QString::number(user.m_holdings.GetCount())});
    return out;
}
