#include "lots.h"

#include "userobj.h"

#include <algorithm>
#include <cmath>

namespace performance {
namespace {

// Share counts that are one another's within the rounding of sums of six-decimal counts.
bool lotCovers(double held, double wanted) {
    return held >= wanted - 1e-9 * std::max(1.0, std::abs(wanted));
}

bool samePrice(double a, double b) {
    return std::abs(a - b) <= 1e-9 * std::max(1.0, std::max(std::abs(a), std::abs(b)));
}

} // namespace
} // namespace performance

void LotBook::Buy(const Trade& t) {
    m_lots.push_back({t.lotTime, t.shares, t.price * t.shares + t.commission, t.price, {}});
}

double LotBook::Take(size_t i, double q) {
    Lot& lot = m_lots[i];
    if (!(lot.shares > 0.0))
        return 0.0;
    if (q >= lot.shares - 1e-9 * std::max(1.0, lot.shares)) {
        const double cost = lot.cost;
        m_lots.erase(m_lots.begin() + std::ptrdiff_t(i));
        return cost;
    }
    const double cost = lot.cost * (q / lot.shares);
    lot.cost -= cost;
    lot.shares -= q;
    return cost;
}

double LotBook::Sell(const Trade& t) {
    if (!(t.shares > 0.0))
        return 0.0;
    // The lot the sale entry was copied from: its purchase time, and its price or (a price edited
    // since) its shares. A consolidated holding is more than its newest lot: it sells the oldest.
    std::ptrdiff_t named = -1;
    for (size_t i = 0; i < m_lots.size() && named < 0; ++i) {
        const Lot& lot = m_lots[i];
        if (lot.time != t.lotTime || !performance::lotCovers(lot.shares, t.shares))
            continue;
        if (performance::samePrice(lot.price, t.lotPrice) ||
            (t.sharesBefore > 0.0 && performance::lotCovers(lot.shares, t.sharesBefore) &&
             performance::lotCovers(t.sharesBefore, lot.shares)))
            named = std::ptrdiff_t(i);
    }
    if (named >= 0)
        return Take(size_t(named), t.shares);
    double left = t.shares;
    double cost = 0.0;
    while (left > 1e-12 && !m_lots.empty()) {
        // Lots of no shares (a purchase of none) keep their cost; they are not sold.
        size_t i = 0;
        while (i < m_lots.size() && !(m_lots[i].shares > 0.0))
            ++i;
        if (i == m_lots.size())
            break;
        const double q = std::min(left, m_lots[i].shares);
        left -= q;
        cost += Take(i, q);
    }
    return cost;
}

void LotBook::Scale(Lot& lot, double factor, const QDate& day) {
    lot.shares *= factor;
    lot.price /= factor;
    lot.splitOn = day;
}

void LotBook::Split(const Trade& t) {
    if (!(t.shares > 0.0))
        return;
    // The lot the split entry names, once per split day.
    for (Lot& lot : m_lots) {
        if (lot.time == t.lotTime && lot.splitOn != t.date && lot.shares > 0.0) {
            const double before = t.sharesBefore > 0.0 ? t.sharesBefore : lot.shares;
            Scale(lot, t.shares / before, t.date);
            return;
        }
    }
    const double held = Shares();
    if (!(held > 0.0))
        return;
    // No lot of its own (a consolidated holding): without the shares before, every lot becomes
    // the entry's shares; with them, the newest lots that hold that many take the ratio.
    if (!(t.sharesBefore > 0.0) || !performance::lotCovers(held, t.sharesBefore)) {
        for (Lot& lot : m_lots)
            Scale(lot, t.shares / held, t.date);
        return;
    }
    const double factor = t.shares / t.sharesBefore;
    double left = t.sharesBefore;
    for (size_t i = m_lots.size(); i-- > 0 && left > 1e-12;) {
        Lot& lot = m_lots[i];
        if (!(lot.shares > 0.0))
            continue;
        if (lot.shares > left) {
            // Part of this lot was in the split holding: it becomes a lot of its own.
            Lot part = lot;
            part.shares = left;
            part.cost = lot.cost * (left / lot.shares);
            lot.cost -= part.cost;
            lot.shares -= left;
            Scale(part, factor, t.date);
            m_lots.insert(m_lots.begin() + std::ptrdiff_t(i) + 1, part);
            break;
        }
        left -= lot.shares;
        Scale(lot, factor, t.date);
    }
}

double LotBook::Shares() const {
    double shares = 0.0;
    for (const Lot& lot : m_lots)
        shares += lot.shares;
    return shares;
}

double LotBook::Cost() const {
    double cost = 0.0;
    for (const Lot& lot : m_lots)
        cost += lot.cost;
    return cost;
}

double RealisedOf(const Trade& sale, double soldCost) {
    return sale.price * sale.shares - sale.commission - soldCost;
}

QHash<const CTickerObj*, double> RealisedBySale(const CUserObj& account) {
    QHash<const CTickerObj*, double> out;
    QHash<QString, LotBook> books;
    for (const Trade& t : TradesOf(account)) {
        switch (t.kind) {
        case Trade::Buy:
            books[t.ticker].Buy(t);
            break;
        case Trade::Sell:
            out.insert(t.entry, RealisedOf(t, books[t.ticker].Sell(t)));
            break;
        case Trade::Split:
            books[t.ticker].Split(t);
            break;
        default:
            break;
        }
    }
    return out;
}
