#include "bookkeeping.h"

#include "sharecount.h"
#include "userobj.h"

#include <cmath>

namespace {

// A new history entry: a copy of record, of type.
CTickerObj* AddHistoryCopy(CUserObj& account, const CTickerObj& record, int type) {
    CTickerObj* entry = account.m_history.AddNew();
    entry->CopyFrom(record);
    entry->m_nType = type;
    return entry;
}

bool Bookable(double amount) {
    return std::isfinite(amount) && std::abs(amount) <= kMaxBookedAmount;
}

QString TooLarge(const QString& what) {
    return QStringLiteral("%1 is too large to book.").arg(what);
}

const QString kCashTooLarge = QStringLiteral("The cash would become too large to book.");
const QString kSharesTooLarge = QStringLiteral("The number of shares is too large to book.");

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
    // The shown count of 0.30000000000000004 shares is 0.3: selling it sells them all.
    const bool all = SameShareCount(sale.quantity, holding->m_dShares);
    const double q = all ? holding->m_dShares : sale.quantity;
    CTickerObj* entry = AddHistoryCopy(account, *holding, CTickerObj::Sale);
    entry->m_dShares = q;
    entry->m_dtSale = sale.when;
    entry->m_dSaleCommission = sale.commission;
    entry->m_dSalePrice = sale.price;
    entry->m_dProfit = sale.price * q - q * holding->m_dPurchasePrice;

    account.m_dCash = account.m_dCash + sale.price * q;
    account.m_dCash = account.m_dCash - sale.commission;

    if (all) {
        account.m_holdings.Remove(holding);
        return true;
    }
    holding->m_dShares = holding->m_dShares - q;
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

QString PurchaseRefusal(const CUserObj& account, const CTickerObj& purchase) {
    const double cost = purchase.m_dPurchasePrice * purchase.m_dShares;
    if (!Bookable(purchase.m_dShares))
        return kSharesTooLarge;
    if (!Bookable(cost) || !Bookable(purchase.m_dCommission))
        return TooLarge(QStringLiteral("The cost of this purchase"));
    if (!Bookable(account.m_dCash - cost - purchase.m_dCommission))
        return kCashTooLarge;
    return QString();
}

QString SaleRefusal(const CUserObj& account, const CTickerObj& holding, const SaleValues& sale) {
    const double proceeds = sale.price * sale.quantity;
    if (!Bookable(proceeds) || !Bookable(proceeds - sale.quantity * holding.m_dPurchasePrice))
        return QStringLiteral("The proceeds of this sale are too large to book.");
    if (!Bookable(account.m_dCash + proceeds - sale.commission))
        return kCashTooLarge;
    return QString();
}

QString SplitRefusal(const SplitValues& split) {
    if (!Bookable(split.sharesAfter))
        return kSharesTooLarge;
    if (!Bookable(split.priceAfter * split.sharesAfter) || !Bookable(split.shares * split.price))
        return TooLarge(QStringLiteral("The cost after the split"));
    return QString();
}

QString OtherEntryRefusal(const CUserObj& account, const OtherEntryValues& entry) {
    if (!Bookable(entry.cash))
        return TooLarge(QStringLiteral("The amount"));
    if (!Bookable(entry.cash + account.m_dCash))
        return kCashTooLarge;
    return QString();
}

QString HoldingRefusal(const HoldingValues& values) {
    if (!Bookable(values.shares))
        return kSharesTooLarge;
    if (!Bookable(values.shares * values.price) || !Bookable(values.commission))
        return TooLarge(QStringLiteral("The cost of this holding"));
    return QString();
}

QString CashRefusal(double cash) {
    return Bookable(cash) ? QString() : TooLarge(QStringLiteral("The cash"));
}
