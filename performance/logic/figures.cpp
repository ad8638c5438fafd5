#include "figures.h"

#include "irr.h"
#include "lots.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace performance {
namespace {

// One ticker's shares, cost and returns while the days are walked.
struct Position {
    QString ticker;
    CloseCursor closes;
    double tradePrice = 0.0;
    bool traded = false;
    LotBook lots;
    double shares = 0.0;
    double cost = 0.0;
    double valuePrev = 0.0;
    double sharesPrev = 0.0; // at the last close
    double in = 0.0;         // put in today
    double out = 0.0;        // taken out today
    double growth = 1.0;
    std::vector<CashFlow> flows;
    Figures figures;

    double Price(const QDate& day) {
        const bool known = closes.AdvanceTo(day);
        return known ? closes.Last() : (traded ? tradePrice : 0.0);
    }
    // The same inside the period, where a day held without a close is counted.
    double PriceInPeriod(const QDate& day) {
        const bool known = closes.AdvanceTo(day);
        if (!known && shares != 0.0) {
            if (!unpricedFrom.isValid())
                unpricedFrom = day;
            unpricedTo = day;
            ++unpricedDays;
        }
        return known ? closes.Last() : (traded ? tradePrice : 0.0);
    }
    int unpricedDays = 0;
    QDate unpricedFrom, unpricedTo;
};

// Applies one trade to its position; money is counted only when `counted` (inside the period).
void apply(const Trade& t, Position* p, Figures* total, YearFigures* year, bool counted) {
    const auto count = [&](double Figures::*field, double YearFigures::*yearField, double amount) {
        if (!counted)
            return;
        if (p)
            p->figures.*field += amount;
        total->*field += amount;
        year->*yearField += amount;
    };
    switch (t.kind) {
    case Trade::Buy: {
        const double in = t.price * t.shares + t.commission;
        p->lots.Buy(t);
        p->shares = p->lots.Shares();
        p->cost = p->lots.Cost();
        p->in += in;
        p->tradePrice = t.price;
        p->traded = true;
        count(&Figures::commissions, &YearFigures::commissions, t.commission);
        break;
    }
    case Trade::Sell: {
        const double out = t.price * t.shares - t.commission;
        // The cost of the lot sold, its purchase commission pro rata: the sale's one realised figure.
        const double soldCost = p->lots.Sell(t);
        p->shares = p->lots.Shares();
        p->cost = p->lots.Cost();
        if (p->shares <= 1e-12) {
            p->shares = 0.0;
            p->cost = 0.0;
        }
        p->out += out;
        p->tradePrice = t.price;
        p->traded = true;
        count(&Figures::realised, &YearFigures::realised, RealisedOf(t, soldCost));
        count(&Figures::commissions, &YearFigures::commissions, t.commission);
        break;
    }
    case Trade::Split: {
        // The split lot's shares after it carry the same cost; a trade price before it no longer
        // applies. Other lots of the ticker keep their shares until their own split entries.
        const bool lotKnown = t.sharesBefore > 0.0 && t.sharesBefore <= p->shares * (1.0 + 1e-9);
        const double before = lotKnown ? t.sharesBefore : p->shares;
        if (before > 0.0 && t.shares > 0.0 && p->traded)
            p->tradePrice *= before / t.shares;
        p->lots.Split(t);
        p->shares = p->lots.Shares();
        break;
    }
    case Trade::Dividend:
        if (p)
            p->out += t.amount;
        count(&Figures::dividends, &YearFigures::dividends, t.amount);
        break;
    case Trade::Interest:
        if (p)
            p->out += t.amount;
        count(&Figures::interest, &YearFigures::interest, t.amount);
        break;
    }
}

void finish(Figures* f, double growth, std::vector<CashFlow>* flows, double valueEnd, int days) {
    f->ttwror = growth - 1.0;
    flows->push_back({double(days), valueEnd});
    const std::optional<double> rate = SolveIrr(*flows);
    // A yearly rate of a few days' gain is a huge number that says nothing: over a short period
    // only the period's own return is given.
    if (rate)
        f->irr = std::expm1(days / 365.0 * std::log1p(*rate));
    if (days > 365) {
        f->ttwrorAnnualised = std::pow(growth, 365.0 / days) - 1.0;
        f->irrAnnualised = rate;
    }
}

void addFlow(std::vector<CashFlow>* flows, int day, double amount) {
    if (amount != 0.0)
        flows->push_back({double(day), amount});
}

// One computation of a report: its three phases share the positions, the portfolio's flows
// and the trade not yet applied.
class FiguresWalk {
public:
    FiguresWalk(const std::vector<Trade>& trades, const PriceBook& prices, PerformanceReport* report)
        : m_trades(trades), m_report(*report) {
        for (const Trade& t : trades) {
            if (t.ticker.isEmpty() || m_index.contains(t.ticker))
                continue;
            m_index.insert(t.ticker, int(m_positions.size()));
            Position p;
            p.ticker = t.ticker;
            const auto it = prices.constFind(t.ticker);
            p.closes = CloseCursor(it == prices.constEnd() ? nullptr : &*it);
            m_positions.push_back(std::move(p));
        }
    }

    // What the period starts with: every trade before it, valued at the close before its first day.
    void StartBeforePeriod(const QDate& from) {
        YearFigures unused;
        Figures before;
        const std::vector<Trade>& trades = m_trades;
        size_t next = m_next;
        for (; next < trades.size() && trades[next].date < from; ++next) {
            Position* p = PositionOf(trades[next]);
            if (p || trades[next].kind == Trade::Dividend || trades[next].kind == Trade::Interest)
                apply(trades[next], p, &before, &unused, false);
        }
        m_next = next;
        const QDate day0 = from.addDays(-1);
        for (Position& p : m_positions) {
            p.valuePrev = p.shares * p.Price(day0);
            p.sharesPrev = p.shares;
            p.in = p.out = 0.0;
            m_valuePrev += p.valuePrev;
            addFlow(&p.flows, 0, -p.valuePrev);
        }
        addFlow(&m_flows, 0, -m_valuePrev);
        m_report.valueStart = m_valuePrev;
    }

    // Each day of the period: its trades, then every position at the day's close.
    void WalkDays(const QDate& from, int days) {
        m_report.dailyValue.reserve(days);
        m_report.dailyInvested.reserve(days);
        m_report.dailyIn.reserve(days);
        m_report.dailyOut.reserve(days);
        m_report.dailyGrowth.reserve(days);
        m_report.dailyClosed.reserve(days);
        // In locals: the vectors written each day could otherwise alias them, and the members
        // would be read again after every write.
        const std::vector<Trade>& trades = m_trades;
        PerformanceReport& report = m_report;
        std::vector<Position>& positions = m_positions;
        std::vector<CashFlow>& flows = m_flows;
        double valuePrev = m_valuePrev;
        double growth = m_growth;
        size_t next = m_next;
        QDate day = from;
        for (int t = 1; t <= days; ++t, day = day.addDays(1)) {
            double in = 0.0, out = 0.0;
            for (; next < trades.size() && trades[next].date == day; ++next) {
                const Trade& trade = trades[next];
                Position* p = PositionOf(trade);
                if (!p && trade.kind != Trade::Dividend && trade.kind != Trade::Interest)
                    continue;
                if (!p) { // interest or a dividend of no holding: the portfolio's alone
                    out += trade.amount;
                    apply(trade, nullptr, &report.total, &report.years[day.year()], true);
                    continue;
                }
                apply(trade, p, &report.total, &report.years[day.year()], true);
            }
            double value = 0.0, invested = 0.0;
            bool closed = false;
            for (Position& p : positions) {
                if (!closed && (p.sharesPrev != 0.0 || p.shares != 0.0))
                    closed = p.closes.ClosedOn(day);
                const double v = p.shares * p.PriceInPeriod(day);
                if (p.valuePrev + p.in != 0.0)
                    p.growth *= (v + p.out) / (p.valuePrev + p.in);
                addFlow(&p.flows, t, p.out - p.in);
                in += p.in;
                out += p.out;
                p.valuePrev = v;
                p.sharesPrev = p.shares;
                p.in = p.out = 0.0;
                value += v;
                invested += p.cost;
            }
            const double factor = valuePrev + in != 0.0 ? (value + out) / (valuePrev + in) : 1.0;
            growth *= factor;
            addFlow(&flows, t, out - in);
            report.dailyIn.push_back(in);
            report.dailyOut.push_back(out);
            report.dailyGrowth.push_back(factor);
            report.dailyClosed.push_back(closed ? 1 : 0);
            valuePrev = value;
            report.dailyValue.push_back(value);
            report.dailyInvested.push_back(invested);
        }
        m_next = next;
        m_valuePrev = valuePrev;
        m_growth = growth;
    }

    // The figures at the period's end, per holding and in total.
    void Finish(int days) {
        m_report.total.value = m_valuePrev;
        for (Position& p : m_positions) {
            p.figures.value = p.valuePrev;
            p.figures.invested = p.cost;
            p.figures.unrealised = p.valuePrev - p.cost;
            finish(&p.figures, p.growth, &p.flows, p.valuePrev, days);
            m_report.total.invested += p.cost;
            m_report.holdings.push_back(
                {p.ticker, p.shares, p.figures, p.unpricedDays, p.unpricedFrom, p.unpricedTo});
        }
        m_report.total.unrealised = m_report.total.value - m_report.total.invested;
        finish(&m_report.total, m_growth, &m_flows, m_report.total.value, days);
        std::sort(m_report.holdings.begin(), m_report.holdings.end(),
                  [](const HoldingFigures& a, const HoldingFigures& b) { return a.ticker < b.ticker; });
    }

private:
    Position* PositionOf(const Trade& t) {
        const auto it = m_index.constFind(t.ticker);
        return it == m_index.constEnd() ? nullptr : &m_positions[*it];
    }

    const std::vector<Trade>& m_trades;
    PerformanceReport& m_report;
    std::vector<Position> m_positions;
    QHash<QString, int> m_index;
    size_t m_next = 0;             // the first trade not yet applied
    std::vector<CashFlow> m_flows; // the portfolio's
    double m_valuePrev = 0.0;      // at the last close
    double m_growth = 1.0;
};

} // namespace
} // namespace performance

PerformanceReport ComputePerformance(const std::vector<Trade>& trades, const PriceBook& prices,
                                     const QDate& from, const QDate& to) {
    PerformanceReport report;
    report.from = from;
    report.to = to;
    if (!from.isValid() || !to.isValid() || to < from)
        return report;
    const int days = int(from.daysTo(to)) + 1;
    performance::FiguresWalk walk(trades, prices, &report);
    walk.StartBeforePeriod(from);
    walk.WalkDays(from, days);
    walk.Finish(days);
    return report;
}
