#include "bookkeeping.h"

#include "numberformat.h"
#include "sharecount.h"
#include "tickerrules.h"
#include "userobj.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace portfolio {
namespace {

// The history entries of the account of the booking batch, per ticker; its splits
// once more on their own (every purchase and every lot sold looks for them).
struct EntryIndex {
    const CUserObj* account = nullptr;
    QHash<QString, std::vector<const CTickerObj*>> byTicker;
    QHash<QString, std::vector<const CTickerObj*>> splitsByTicker;
};
EntryIndex* g_pEntryIndex = nullptr;

void NoteEntry(const CUserObj& account, const CTickerObj* entry) {
    if (g_pEntryIndex && g_pEntryIndex->account == &account) {
        g_pEntryIndex->byTicker[entry->m_strTicker].push_back(entry);
        if (entry->m_nType == CTickerObj::Split)
            g_pEntryIndex->splitsByTicker[entry->m_strTicker].push_back(entry);
    }
}

// Visits the entries that may be of ticker (only splits among them, if splitsOnly), in
// the history's order, until visit returns false: its own in a booking batch, else the
// whole history. Nothing is copied.
template <typename Visit>
void VisitEntriesOf(const CUserObj& account, const QString& ticker, bool splitsOnly, Visit visit) {
    if (g_pEntryIndex && g_pEntryIndex->account == &account) {
        const auto& index = splitsOnly ? g_pEntryIndex->splitsByTicker : g_pEntryIndex->byTicker;
        const auto found = index.constFind(ticker);
        if (found == index.cend())
            return;
        for (const CTickerObj* e : *found) {
            if (!visit(e))
                return;
        }
        return;
    }
    for (const auto& e : account.m_history) {
        if (!visit(e.get()))
            return;
    }
}

// A new history entry: a copy of record, of type.
CTickerObj* AddHistoryCopy(CUserObj& account, const CTickerObj& record, int type) {
    CTickerObj* entry = account.m_history.AddNew();
    entry->CopyFrom(record);
    entry->m_nType = type;
    NoteEntry(account, entry);
    return entry;
}

bool Bookable(double amount) {
    return std::isfinite(amount) && std::abs(amount) <= kMaxBookedAmount;
}

QString TooLarge(const QString& what) {
    return QStringLiteral("%1 is too large to book.").arg(what);
}

QDate bookedDay(const COleDateTime& dt) {
    if (dt.GetStatus() != COleDateTime::valid || dt.GetValue() == 0.0)
        return {};
    return dt.ToQDate();
}

// The product of the ratios of the holding's own splits after day.
double lotRatioAfter(const CUserObj& account, const CTickerObj& holding, const QDate& day) {
    double ratio = 1.0;
    if (!day.isValid())
        return ratio;
    for (const BookedSplit& split : SplitsAfter(account, holding.m_strTicker, day, &holding))
        ratio *= split.ratio;
    return ratio;
}

QString dayText(const QDate& day) {
    return COleDateTime(day.year(), day.month(), day.day(), 0, 0, 0).Format(COleDateTime::VAR_DATEVALUEONLY);
}

QString sharesText(double shares) {
    return FormatShareCount(shares, CNumberFormat::DecimalPoint());
}

const QString kCashTooLarge = QStringLiteral("The cash would become too large to book.");
const QString kSharesTooLarge = QStringLiteral("The number of shares is too large to book.");

// A holding of more shares than its own purchase entry bought, the splits since counted: purchases
// consolidated into it, each of its own date.
bool ConsolidatedHolding(const CUserObj& account, const CTickerObj& holding) {
    const QDate bought = bookedDay(holding.m_dtPurchase);
    bool consolidated = false;
    VisitEntriesOf(account, holding.m_strTicker, false, [&](const CTickerObj* e) {
        if (e->m_nType != CTickerObj::Purchase || e->m_strTicker != holding.m_strTicker ||
            e->m_dtPurchase.GetValue() != holding.m_dtPurchase.GetValue())
            return true;
        const double bookedNow = e->m_dShares * lotRatioAfter(account, holding, bought);
        consolidated = holding.m_dShares > bookedNow && !SameShareCount(holding.m_dShares, bookedNow);
        return false;
    });
    return consolidated;
}

// The shares of the ticker the history holds at the end of day: bought, less sold, each split
// adding what it gave.
double HistorySharesOn(const CUserObj& account, const QString& ticker, const QDate& day) {
    double shares = 0.0;
    VisitEntriesOf(account, ticker, false, [&](const CTickerObj* e) {
        if (e->m_strTicker != ticker)
            return true;
        const QDate on = EntryDay(*e);
        if (!on.isValid() || on > day)
            return true;
        if (e->m_nType == CTickerObj::Purchase)
            shares += e->m_dShares;
        else if (e->m_nType == CTickerObj::Sale)
            shares -= e->m_dShares;
        else if (e->m_nType == CTickerObj::Split && SharesBeforeSplit(*e) > 0.0)
            shares += e->m_dShares - SharesBeforeSplit(*e);
        return true;
    });
    return shares;
}

// A consolidated holding on day: no more than it holds now, nor than the history held then beside
// the ticker's other holdings bought by then.
double ConsolidatedSharesOn(const CUserObj& account, const CTickerObj& holding, const QDate& day) {
    double others = 0.0;
    for (const auto& h : account.m_holdings) {
        const QDate hBought = bookedDay(h->m_dtPurchase);
        if (h.get() != &holding && h->m_strTicker == holding.m_strTicker && hBought.isValid() &&
            hBought <= day)
            others += SharesHeldOn(account, *h, day);
    }
    return std::min(SharesHeldOn(account, holding, day),
                    HistorySharesOn(account, holding.m_strTicker, day) - others);
}

} // namespace
} // namespace portfolio

void BookPurchase(CUserObj& account, CTickerObj& purchase) {
    const std::vector<BookedSplit> splits =
        SplitsAfter(account, purchase.m_strTicker, portfolio::bookedDay(purchase.m_dtPurchase));
    portfolio::AddHistoryCopy(account, purchase, CTickerObj::Purchase);
    account.m_dCash = account.m_dCash - purchase.m_dPurchasePrice * purchase.m_dShares;
    account.m_dCash = account.m_dCash - purchase.m_dCommission;
    for (const BookedSplit& split : splits) {
        // Booked as the Split dialog books one, so the lot's entry is a copy of it before.
        purchase.UpdateValues();
        BookSplit(account, &purchase,
                  {purchase.m_dShares, purchase.m_dPurchasePrice,
                   RoundShareCount(purchase.m_dShares * split.ratio), purchase.m_dPurchasePrice / split.ratio,
                   purchase.m_dtPurchase, split.when, split.comment});
    }
}

QDate EntryDay(const CTickerObj& entry) {
    if (entry.m_nType == CTickerObj::Sale || entry.m_nType == CTickerObj::Split) {
        const QDate own = portfolio::bookedDay(entry.m_dtSale);
        if (own.isValid())
            return own;
    }
    return portfolio::bookedDay(entry.m_dtPurchase);
}

double SharesBeforeSplit(const CTickerObj& entry) {
    if (!(entry.m_dCost > 0.0) || !(entry.m_dPurchasePrice > 0.0) || !std::isfinite(entry.m_dCost))
        return 0.0;
    const double shares = entry.m_dCost / entry.m_dPurchasePrice;
    return std::isfinite(shares) ? shares : 0.0;
}

CBookingBatch::CBookingBatch(const CUserObj& account) {
    if (portfolio::g_pEntryIndex)
        return; // one batch at a time: an inner one changes nothing
    portfolio::g_pEntryIndex = new portfolio::EntryIndex{&account, {}, {}};
    m_bOwner = true;
    for (const auto& e : account.m_history)
        portfolio::NoteEntry(account, e.get());
}

CBookingBatch::~CBookingBatch() {
    if (m_bOwner) {
        delete portfolio::g_pEntryIndex;
        portfolio::g_pEntryIndex = nullptr;
    }
}

std::vector<BookedSplit> SplitsAfter(const CUserObj& account, const QString& ticker, const QDate& day,
                                     const CTickerObj* lot) {
    std::vector<std::pair<QDate, BookedSplit>> found;
    if (!day.isValid())
        return {};
    portfolio::VisitEntriesOf(account, ticker, true, [&](const CTickerObj* e) {
        if (e->m_nType != CTickerObj::Split || e->m_strTicker != ticker)
            return true;
        if (lot && e->m_dtPurchase.GetValue() != lot->m_dtPurchase.GetValue())
            return true;
        const QDate on = EntryDay(*e);
        const double before = SharesBeforeSplit(*e);
        if (!on.isValid() || on <= day || !(before > 0.0) || !(e->m_dShares > 0.0))
            return true;
        // One split gives an entry per lot: each split day counts once.
        if (std::any_of(found.begin(), found.end(), [&](const auto& f) { return f.first == on; }))
            return true;
        const COleDateTime when = portfolio::bookedDay(e->m_dtSale).isValid() ? e->m_dtSale : e->m_dtPurchase;
        found.push_back({on, {when, e->m_dShares / before, e->m_strComment}});
        return true;
    });
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<BookedSplit> out;
    for (auto& f : found)
        out.push_back(std::move(f.second));
    return out;
}

double SharesHeldOn(const CUserObj& account, const CTickerObj& holding, const QDate& day) {
    return holding.m_dShares / portfolio::lotRatioAfter(account, holding, day);
}

bool SaleSellsAll(const CUserObj& account, const CTickerObj& holding, const SaleValues& sale) {
    return SameShareCount(sale.quantity, SharesHeldOn(account, holding, portfolio::bookedDay(sale.when)));
}

std::vector<SalePart> PlanSale(const CUserObj& account, const QString& ticker, const SaleValues& sale,
                               QString* refusal, const std::vector<CTickerObj*>* holdingsOfTicker) {
    const QDate day = portfolio::bookedDay(sale.when);
    std::vector<std::pair<const CTickerObj*, double>> lots; // with the shares held on the sale date
    double held = 0.0;
    std::vector<CTickerObj*> all;
    if (!holdingsOfTicker) {
        for (const auto& h : account.m_holdings)
            all.push_back(h.get());
    }
    for (const CTickerObj* h : holdingsOfTicker ? *holdingsOfTicker : all) {
        if (h->m_strTicker != ticker)
            continue;
        const QDate bought = portfolio::bookedDay(h->m_dtPurchase);
        if (day.isValid() && bought.isValid() && bought > day)
            continue;
        lots.push_back({h, SharesHeldOn(account, *h, day)});
        held += lots.back().second;
    }
    std::stable_sort(lots.begin(), lots.end(), [](const auto& a, const auto& b) {
        return a.first->m_dtPurchase.GetValue() < b.first->m_dtPurchase.GetValue();
    });
    std::vector<SalePart> parts;
    if (sale.quantity > held && !SameShareCount(sale.quantity, held)) {
        if (refusal)
            *refusal =
                day.isValid()
                    ? QStringLiteral("Only %1 shares of %2 were bought on or before %3, %4 to sell.")
                          .arg(portfolio::sharesText(held), ticker, portfolio::dayText(day),
                               portfolio::sharesText(sale.quantity))
                    : QStringLiteral("Only %1 shares of %2 are held, %3 to sell.")
                          .arg(portfolio::sharesText(held), ticker, portfolio::sharesText(sale.quantity));
        return parts;
    }
    double left = sale.quantity;
    double fee = sale.commission;
    for (const auto& [h, shares] : lots) {
        if (left <= 0.0 || SameShareCount(left, 0.0))
            break;
        const double q = left >= shares || SameShareCount(left, shares) ? shares : left;
        left -= q;
        parts.push_back({const_cast<CTickerObj*>(h), {q, sale.price, fee, sale.when}});
        fee = 0.0;
    }
    return parts;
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
    // The lot as it was on the sale date: before the splits it has had since.
    const double ratio = portfolio::lotRatioAfter(account, *holding, portfolio::bookedDay(sale.when));
    const double held = holding->m_dShares / ratio;
    const double priceThen = holding->m_dPurchasePrice * ratio;
    // The shown count of 0.30000000000000004 shares is 0.3: selling it sells them all.
    const bool all = SameShareCount(sale.quantity, held);
    const double q = all ? held : sale.quantity;
    CTickerObj* entry = portfolio::AddHistoryCopy(account, *holding, CTickerObj::Sale);
    entry->m_dShares = q;
    entry->m_dtSale = sale.when;
    entry->m_dSaleCommission = sale.commission;
    entry->m_dSalePrice = sale.price;
    if (ratio != 1.0) {
        entry->m_dPurchasePrice = priceThen;
        entry->m_dCost = held * priceThen;
    }
    entry->m_dProfit = sale.price * q - q * priceThen;

    account.m_dCash = account.m_dCash + sale.price * q;
    account.m_dCash = account.m_dCash - sale.commission;

    if (all) {
        account.m_holdings.Remove(holding);
        return true;
    }
    holding->m_dShares =
        ratio == 1.0 ? holding->m_dShares - q : RoundShareCount(holding->m_dShares - q * ratio);
    holding->UpdateValues();
    return false;
}

void BookSplit(CUserObj& account, CTickerObj* holding, const SplitValues& split) {
    CTickerObj* entry = portfolio::AddHistoryCopy(account, *holding, CTickerObj::Split);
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
    portfolio::NoteEntry(account, entry);
}

void BookCashChange(CUserObj& account, double cash, const COleDateTime& today) {
    const double change = cash - account.m_dCash;
    if (std::abs(change) >= 0.005) {
        COleDateTime day;
        day.SetDate(today.GetYear(), today.GetMonth(), today.GetDay());
        BookOtherEntry(account, {CTickerObj::Other, QString(), QString(), change, day,
                                 change > 0 ? QStringLiteral("Deposit (Portfolio Properties)")
                                            : QStringLiteral("Withdrawal (Portfolio Properties)")});
    }
    account.m_dCash = cash; // as typed, without the sum's rounding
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
    if (!portfolio::Bookable(purchase.m_dShares))
        return portfolio::kSharesTooLarge;
    if (!portfolio::Bookable(cost) || !portfolio::Bookable(purchase.m_dCommission))
        return portfolio::TooLarge(QStringLiteral("The cost of this purchase"));
    if (!portfolio::Bookable(account.m_dCash - cost - purchase.m_dCommission))
        return portfolio::kCashTooLarge;
    return QString();
}

QString SaleDateRefusal(const CUserObj& account, const CTickerObj& holding, const SaleValues& sale) {
    // Only shares bought by the sale's date can be sold on it.
    const QDate day = portfolio::bookedDay(sale.when);
    const QDate bought = portfolio::bookedDay(holding.m_dtPurchase);
    if (day.isValid() && bought.isValid() && portfolio::ConsolidatedHolding(account, holding)) {
        // Its date is its newest purchase's: what it held on the day is in the history.
        const double held = portfolio::ConsolidatedSharesOn(account, holding, day);
        if (sale.quantity > held && !SameShareCount(sale.quantity, held))
            return QStringLiteral("Only %1 shares of %2 were held on %3, %4 to sell.")
                .arg(portfolio::sharesText(std::max(held, 0.0)), holding.m_strTicker, portfolio::dayText(day),
                     portfolio::sharesText(sale.quantity));
        return QString();
    }
    if (day.isValid() && bought.isValid() && bought > day)
        return QStringLiteral("These shares of %1 were bought on %2: none of them can be sold on %3.")
            .arg(holding.m_strTicker, portfolio::dayText(bought), portfolio::dayText(day));
    if (day.isValid()) {
        const double held = SharesHeldOn(account, holding, day);
        if (sale.quantity > held && !SameShareCount(sale.quantity, held))
            return QStringLiteral("Only %1 shares of %2 were held on %3, %4 to sell.")
                .arg(portfolio::sharesText(held), holding.m_strTicker, portfolio::dayText(day),
                     portfolio::sharesText(sale.quantity));
    }
    return QString();
}

QString SaleRefusal(const CUserObj& account, const CTickerObj& holding, const SaleValues& sale) {
    if (QString why = SaleDateRefusal(account, holding, sale); !why.isEmpty())
        return why;
    const double proceeds = sale.price * sale.quantity;
    if (!portfolio::Bookable(proceeds) ||
        !portfolio::Bookable(proceeds - sale.quantity * holding.m_dPurchasePrice))
        return QStringLiteral("The proceeds of this sale are too large to book.");
    if (!portfolio::Bookable(account.m_dCash + proceeds - sale.commission))
        return portfolio::kCashTooLarge;
    return QString();
}

QString SplitRefusal(const SplitValues& split) {
    if (!portfolio::Bookable(split.sharesAfter))
        return portfolio::kSharesTooLarge;
    if (!portfolio::Bookable(split.priceAfter * split.sharesAfter) ||
        !portfolio::Bookable(split.shares * split.price))
        return portfolio::TooLarge(QStringLiteral("The cost after the split"));
    return QString();
}

QString OtherEntryRefusal(const CUserObj& account, const OtherEntryValues& entry) {
    if (!portfolio::Bookable(entry.cash))
        return portfolio::TooLarge(QStringLiteral("The amount"));
    if (!portfolio::Bookable(entry.cash + account.m_dCash))
        return portfolio::kCashTooLarge;
    return QString();
}

QString OptionalTickerRefusal(const QString& ticker) {
    if (ticker.isEmpty() || CTickerRules::IsValid(CTickerRules::Normalized(ticker)))
        return QString();
    return QStringLiteral("\"%1\" is not a ticker: a ticker has up to %2 letters, digits and . - ^ = / _ & : "
                          "and no spaces.")
        .arg(ticker)
        .arg(CTickerRules::kMaxLength);
}

QString HoldingRefusal(const HoldingValues& values) {
    if (!portfolio::Bookable(values.shares))
        return portfolio::kSharesTooLarge;
    if (!portfolio::Bookable(values.shares * values.price) || !portfolio::Bookable(values.commission))
        return portfolio::TooLarge(QStringLiteral("The cost of this holding"));
    return QString();
}

QString CashRefusal(double cash) {
    return portfolio::Bookable(cash) ? QString() : portfolio::TooLarge(QStringLiteral("The cash"));
}
