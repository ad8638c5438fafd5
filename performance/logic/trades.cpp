/*
 * Turns the entries of a portfolio's history into trades sorted by date. The entry's type picks
 * the kind and the fields read, since purchases, sales and splits use the same record differently;
 * entries without a known type, a date or a ticker they need are dropped on the way. TradesOf only
 * gathers the pointers, and a trade keeps the one it came from, so the history entries must
 * outlive any use of it.
 */
#include "trades.h"

#include "bookkeeping.h"
#include "entrytypes.h"
#include "tickerobj.h"
#include "userobj.h"

#include <algorithm>
#include <cmath>

namespace performance {
namespace {

// An unset date comes back as a null QDate, which the check before the push then drops.
QDate dayOf(const COleDateTime& dt) {
    if (dt.GetStatus() != COleDateTime::valid || dt.GetValue() == 0.0)
        return {};
    return dt.ToQDate();
}

} // namespace
} // namespace performance

std::vector<Trade> TradesFromHistory(const std::vector<const CTickerObj*>& history) {
    std::vector<Trade> out;
    out.reserve(history.size());
    for (const CTickerObj* r : history) {
        Trade t;
        t.entry = r;
        t.lotTime = r->m_dtPurchase.GetValue();
        t.ticker = r->m_strTicker.trimmed().toUpper();
        const EntryType* type = EntryTypeOf(r->m_nType);
        if (!type)
            continue;
        switch (type->figure) {
        case EntryFigure::Bought:
            t.kind = Trade::Buy;
            t.date = performance::dayOf(r->m_dtPurchase);
            t.shares = r->m_dShares;
            t.price = r->m_dPurchasePrice;
            t.commission = r->m_dCommission;
            break;
        case EntryFigure::Sold:
            t.kind = Trade::Sell;
            t.date = EntryDay(*r);
            t.shares = r->m_dShares;
            t.price = r->m_dSalePrice;
            t.commission = r->m_dSaleCommission;
            t.lotPrice = r->m_dPurchasePrice;
            t.sharesBefore = SharesBeforeSplit(*r); // the same copy of the holding, taken then
            break;
        case EntryFigure::Split:
            t.kind = Trade::Split;
            t.date = EntryDay(*r);
            t.shares = r->m_dShares;
            t.sharesBefore = SharesBeforeSplit(*r);
            break;
        case EntryFigure::Dividend:
        case EntryFigure::Interest:
            t.kind = type->figure == EntryFigure::Dividend ? Trade::Dividend : Trade::Interest;
            t.date = performance::dayOf(r->m_dtPurchase);
            t.amount = r->m_dProfit; // the amount an Other Entry booked
            break;
        case EntryFigure::CashMove: // the cash moves' own list
            // Moves on to the next entry of the loop, so no trade is added.
            continue;
        }
        // A dividend or interest without a ticker still counts as money; shares cannot be followed
        // without one.
        if (!t.date.isValid() ||
            ((t.kind == Trade::Buy || t.kind == Trade::Sell || t.kind == Trade::Split) && t.ticker.isEmpty()))
            continue;
        out.push_back(std::move(t));
    }
    SortTrades(out);
    return out;
}

void SortTrades(std::vector<Trade>& trades) {
    // Stable, as an unstable sort could put a sale ahead of the purchase listed before it on the
    // same day.
    std::stable_sort(trades.begin(), trades.end(),
                     [](const Trade& a, const Trade& b) { return a.date < b.date; });
}

std::vector<Trade> TradesOf(const CUserObj& account) {
    std::vector<const CTickerObj*> history;
    history.reserve(account.m_history.GetCount());
    for (const auto& r : account.m_history)
        history.push_back(r.get());
    return TradesFromHistory(history);
}
