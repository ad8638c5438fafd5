/*
 * Picks the dated, non-zero cash moves out of an account's history and states what one trade does
 * to the cash. The account version only gathers pointers and hands them to the list version, which
 * filters and sorts.
 */
#include "cashmoves.h"

#include "entrytypes.h"
#include "tickerobj.h"
#include "userobj.h"

#include <algorithm>
#include <cmath>

std::vector<CashMove> DepositsAndWithdrawals(const std::vector<const CTickerObj*>& history) {
    std::vector<CashMove> out;
    for (const CTickerObj* r : history) {
        const EntryType* type = EntryTypeOf(r->m_nType);
        // An entry counts only with a usable date and amount; a date value of 0 is taken as no
        // date.
        if (!type || type->figure != EntryFigure::CashMove ||
            r->m_dtPurchase.GetStatus() != COleDateTime::valid || r->m_dtPurchase.GetValue() == 0.0 ||
            !std::isfinite(r->m_dProfit) || r->m_dProfit == 0.0)
            continue;
        out.push_back({r->m_dtPurchase.ToQDate(), r->m_dProfit}); // the amount an Other Entry booked
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const CashMove& a, const CashMove& b) { return a.date < b.date; });
    return out;
}

std::vector<CashMove> DepositsAndWithdrawalsOf(const CUserObj& account) {
    std::vector<const CTickerObj*> history;
    history.reserve(size_t(account.m_history.GetCount()));
    for (const auto& r : account.m_history)
        history.push_back(r.get());
    return DepositsAndWithdrawals(history);
}

// 10 shares at 5 with a commission of 1 give -51 when bought, 49 when sold.
double CashChangeOf(const Trade& t) {
    switch (t.kind) {
    case Trade::Buy:
        return -(t.price * t.shares) - t.commission;
    case Trade::Sell:
        return t.price * t.shares - t.commission;
    case Trade::Dividend:
    case Trade::Interest:
        return t.amount;
    case Trade::Split:
        break;
    }
    return 0.0;
}
