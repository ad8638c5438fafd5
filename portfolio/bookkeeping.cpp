#include "bookkeeping.h"

#include "userobj.h"

namespace {

// A new history entry: a copy of record, of type.
CTickerObj* AddHistoryCopy(CUserObj& account, const CTickerObj& record, int type) {
    CTickerObj* entry = account.m_history.AddNew();
    entry->CopyFrom(record);
    entry->m_nType = type;
    return entry;
}

} // namespace

void BookPurchase(CUserObj& account, const CTickerObj& purchase) {
    AddHistoryCopy(account, purchase, CTickerObj::Purchase);
    account.m_dCash = account.m_dCash - purchase.m_dPurchasePrice * purchase.m_dShares;
    account.m_dCash = account.m_dCash - purchase.m_dCommission;
}

CTickerObj* FindHolding(const CUserObj& account, const QString& ticker) {
    for (const auto& h : account.m_holdings) {
        if (h->m_strTicker == ticker)
            return h.get();
    }
    return nullptr;
}

CTickerObj* ConsolidateHolding(CUserObj& account, std::unique_ptr<CTickerObj> purchase) {
    double shares = purchase->m_dShares;
    double cost = purchase->m_dShares * purchase->m_dPurchasePrice;
    for (int i = 0; i < account.m_holdings.GetCount();) {
        const CTickerObj* h = account.m_holdings.GetAt(i);
        if (h->m_strTicker == purchase->m_strTicker) {
            shares += h->m_dShares;
            cost += h->m_dShares * h->m_dPurchasePrice;
            account.m_holdings.RemoveAt(i);
        } else {
            ++i;
        }
    }
    purchase->m_dShares = shares;
    // No shares at all leaves nothing to weigh: the new price stands.
    if (shares != 0.0)
        purchase->m_dPurchasePrice = cost / shares;
    purchase->UpdateValues();
    return account.m_holdings.AddTail(std::move(purchase));
}

bool BookSale(CUserObj& account, CTickerObj* holding, const SaleValues& sale) {
    CTickerObj* entry = AddHistoryCopy(account, *holding, CTickerObj::Sale);
    entry->m_dShares = sale.quantity;
    entry->m_dtSale = sale.when;
    entry->m_dSaleCommission = sale.commission;
    entry->m_dSalePrice = sale.price;
    entry->m_dProfit = sale.price * sale.quantity - sale.quantity * holding->m_dPurchasePrice;

    account.m_dCash = account.m_dCash + sale.price * sale.quantity;
    account.m_dCash = account.m_dCash - sale.commission;

    if (sale.quantity == holding->m_dShares) {
        account.m_holdings.Remove(holding);
        return true;
    }
    holding->m_dShares = holding->m_dShares - sale.quantity;
    holding->UpdateValues();
    return false;
}

void BookSplit(CUserObj& account, CTickerObj* holding, const SplitValues& split) {
    CTickerObj* entry = AddHistoryCopy(account, *holding, CTickerObj::Split);
    entry->m_dShares = split.sharesAfter;
    entry->m_dtPurchase = split.purchaseDate;
    entry->m_dtSale = split.splitDate;
    entry->m_dProfit = split.shares * split.price - split.priceAfter * split.sharesAfter;
    entry->m_strComment = split.comment;

    holding->m_dPurchasePrice = split.priceAfter;
    holding->m_dShares = split.sharesAfter;
    holding->UpdateValues();
}

void BookOtherEntry(CUserObj& account, const OtherEntryValues& values) {
    CTickerObj* entry = account.m_history.AddNew();
    entry->m_nType = values.type;
    entry->m_dtPurchase = values.date;
    entry->m_strComment = values.comment;
    entry->m_strTicker = values.ticker;
    entry->m_strCompany = values.company;
    entry->m_dProfit = values.cash;
    account.m_dCash = values.cash + account.m_dCash;
}

HoldingValues GetHoldingValues(const CTickerObj& holding) {
    HoldingValues v;
    v.ticker = holding.m_strTicker;
    v.company = holding.m_strCompany;
    v.shares = holding.m_dShares;
    v.price = holding.m_dPurchasePrice;
    v.commission = ShownCommission(holding);
    v.purchaseDate = holding.m_dtPurchase;
    v.comment = holding.m_strComment;
    return v;
}

void SetHoldingValues(CTickerObj& holding, const HoldingValues& v) {
    holding.m_strTicker = v.ticker;
    holding.m_strCompany = v.company;
    holding.m_dShares = v.shares;
    holding.m_dPurchasePrice = v.price;
    holding.m_dCommission = v.commission;
    holding.m_dtPurchase = v.purchaseDate;
    holding.m_strComment = v.comment;
    holding.UpdateValues();
}

double ShownCommission(const CTickerObj& holding) {
    return holding.m_dSaleCommission > 0 ? holding.m_dSaleCommission : holding.m_dCommission;
}
