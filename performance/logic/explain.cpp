/*
 * Explains single figures of a finished analysis: the value, the formula in words, the dates and
 * values it spans, the flows behind it and notes. keyRows pairs every key with a function that
 * fills an Explanation through a Builder; ExplainableKeys lists the keys, and Explain runs the
 * function of the one asked for. ExplanationText and ExplanationCsv then print the filled result
 * without looking at the analysis again. Apart from the holdings rates, which are worked out anew
 * from the report's daily series, the figures are read from the analysis as they stand.
 */
#include "explain.h"

#include "csvwriter.h"
#include "periodrates.h"

#include <cmath>
#include <functional>

namespace performance {
namespace {

QString isoOf(const QDate& d) {
    return d.toString(Qt::ISODate);
}

// The kind is used as an index, so kNames must keep the order of the kinds in Trade and grow with
// them. A trade without a ticker gets the bare name: "Interest" beside "Purchase ACME".
QString tradeName(const Trade& t) {
    static const char* const kNames[] = {"Purchase", "Sale", "Split", "Dividend", "Interest"};
    const QString name = QString::fromLatin1(kNames[t.kind]);
    return t.ticker.isEmpty() ? name : name + u' ' + t.ticker;
}

// The holdings view's flows of the period: purchases in, sales, dividends and interest out.
std::vector<ExplainedFlow> holdingsFlows(const PerformanceAnalysis& a, const QString& ticker = QString()) {
    // An empty ticker means every trade of the period; a given one limits the list to that
    // holding.
    std::vector<ExplainedFlow> flows;
    for (const Trade& t : a.trades) {
        // Both ends of the period count. A split moves no cash and would only show as a flow of 0.
        if (t.date < a.report.from || t.date > a.report.to || t.kind == Trade::Split)
            continue;
        if (!ticker.isEmpty() && t.ticker != ticker)
            continue;
        // The sign is turned to the holdings' side: a purchase of 10 at 5 with a commission of 1
        // shows as 51, the same sale as -49, a dividend of 20 as -20.
        flows.push_back({t.date, -CashChangeOf(t), tradeName(t)});
    }
    return flows;
}

// Amounts keep the sign they have in the portfolio view, where money coming in is positive, so
// these lists and the holdings' flows read the same way.
std::vector<ExplainedFlow> depositFlows(const PerformanceAnalysis& a) {
    std::vector<ExplainedFlow> flows;
    for (const CashMove& m : a.portfolio.flows)
        flows.push_back(
            {m.date, m.amount, m.amount > 0.0 ? QStringLiteral("Deposit") : QStringLiteral("Withdrawal")});
    return flows;
}

// The holdings view's rates, made as every view makes them.
PeriodRates holdingsRates(const PerformanceReport& r) {
    // The factors multiply to the period's whole growth: 1.10 and 0.95 make 1.045, a return of 4.5
    // %. Without any days the growth stays 1.
    double growth = 1.0;
    for (double g : r.dailyGrowth)
        growth *= g;
    // These flows carry the investor's sign, the opposite of holdingsFlows: the value of day 0
    // goes in as a negative amount at time 0, and what is taken out is positive. Mixing the two
    // conventions would turn the rate around.
    std::vector<CashFlow> flows;
    if (r.valueStart != 0.0)
        flows.push_back({0.0, -r.valueStart});
    // Index 0 is the day `from`, which is day 1 of the flows, since day 0 is the day before it.
    // Purchases and sales of one day are netted: 300 in and 100 out make a single flow of -200.
    for (size_t t = 0; t < r.dailyIn.size(); ++t) {
        if (r.dailyOut[t] - r.dailyIn[t] != 0.0)
            flows.push_back({double(t + 1), r.dailyOut[t] - r.dailyIn[t]});
    }
    // The value at the end counts as taken out on the last day, so a report of 31 days places it
    // at time 31. It has to be there even when it is 0.
    flows.push_back({double(r.dailyValue.size()), r.dailyValue.empty() ? 0.0 : r.dailyValue.back()});
    return RatesOf(growth, flows, int(r.dailyValue.size()));
}

// These words are shared by the holdings, portfolio, benchmark and monthly rows. They describe
// arithmetic done elsewhere, so a change to how a rate is computed has to be followed here.
const QString kTtwrorWords = QStringLiteral(
    "time-weighted return: each day's factor (value at its close + money taken out that day) / (value at "
    "the close before + money put in that day), chained over the period's days, minus 1");
// By this formula a return of 21 % over 730 days is 1.21^(365 / 730) - 1, or 10 % a year.
const QString kAnnualWords = QStringLiteral(
    "the yearly rate of the period's return: (1 + return)^(365 / days) - 1, given only for periods over 365 "
    "days (from and to counted)");
// For example, 100 put in on day 0 and 121 taken out on day 730 solve to r = 10 %, and the
// period's own return is 1.10^2 - 1 = 21 %.
const QString kIrrWords = QStringLiteral(
    "money-weighted return: the yearly rate r at which the value of day 0 put in, each flow on its day and "
    "the value at the end taken out sum to nothing (each discounted by (1 + r)^(days / 365)), turned into "
    "the period's own return (1 + r)^(days / 365) - 1");
const QString kIrrAnnualWords = QStringLiteral(
    "the yearly rate r the money-weighted return solves for, given only for periods over 365 days (from and "
    "to counted)");

// Handed to a row's function to be filled. It refers to the analysis instead of copying it, so it
// must not outlive it; the explanation in e is its own and is copied out at the end.
struct Builder {
    const PerformanceAnalysis& a;
    Explanation e;
    // Start values are closes, so a period from 2024-01-02 starts with the value at the close of
    // 2024-01-01.
    QDate day0() const { return a.report.from.addDays(-1); }
    // For figures that cover the whole period; rows about a month, the income window or a drawdown
    // set their own dates instead.
    void span(double start, double end) {
        e.startDate = day0();
        e.startValue = start;
        e.endDate = a.report.to;
        e.endValue = end;
    }
};

using Maker = std::function<void(Builder&)>;

// The function runs only for the key asked for, so listing the keys fills no explanation.
struct KeyRow {
    QString key;
    Maker make;
};

// Builds the rows in the order ExplainableKeys shows them. The makers run after this function has
// returned: those that capture by value hold copies of the figures, loop variables included, while
// the holdings' money getters still read the report, so the analysis must outlive the rows.
std::vector<KeyRow> keyRows(const PerformanceAnalysis& a) {
    std::vector<KeyRow> rows;
    const PerformanceReport& r = a.report;
    // A report without days has no last value, so its end is shown as 0.
    const double holdEnd = r.dailyValue.empty() ? 0.0 : r.dailyValue.back();
    // Adds one row for the holdings as a whole. The value arrives as a function and is read only
    // when the row is made; withFlows decides whether the period's trades are listed beside it.
    // Value and Unrealised are the two rows that leave them out.
    const auto holdings = [&](const char* key, const char* title, const QString& words, bool money,
                              std::function<std::optional<double>()> value, bool withFlows) {
        // The copies taken here include title as a bare pointer, so callers must pass string
        // literals or other text that lives on.
        rows.push_back({QString::fromLatin1(key), [=](Builder& b) {
                            b.e.title = QString::fromLatin1(title);
                            b.e.formula = words;
                            b.e.money = money;
                            b.e.value = value();
                            b.span(b.a.report.valueStart, holdEnd);
                            if (withFlows)
                                b.e.flows = holdingsFlows(b.a);
                            // The whole list is shown, because a gap in any one ticker touches the
                            // total.
                            b.e.missingDays = b.a.missingPrices;
                            b.e.notes +=
                                QStringLiteral("holdings view: securities only, the cash takes no part");
                        }});
    };
    // Worked out once and copied into the four rate rows below, so they all come from the same
    // flows and growth.
    const PeriodRates hr = holdingsRates(r);
    holdings(
        "value", "Value",
        QStringLiteral("the shares held at the end times their last close on or before `to`"), true,
        [&] { return std::optional<double>(r.total.value); }, false);
    holdings(
        "invested", "Invested",
        QStringLiteral("the cost of the shares held at the end, purchase commissions included"), true,
        [&] { return std::optional<double>(r.total.invested); }, true);
    holdings(
        "irr", "IRR (holdings)", kIrrWords, false, [=] { return hr.irr; }, true);
    holdings(
        "irr_annualised", "IRR per year (holdings)", kIrrAnnualWords, false, [=] { return hr.irrAnnualised; },
        true);
    holdings(
        "ttwror", "TTWROR (holdings)", kTtwrorWords, false, [=] { return std::optional<double>(hr.ttwror); },
        true);
    holdings(
        "ttwror_annualised", "TTWROR per year (holdings)", kAnnualWords, false,
        [=] { return hr.ttwrorAnnualised; }, true);
    holdings(
        "realised", "Realised",
        QStringLiteral("each sale's proceeds less its commission and the cost of the shares sold"), true,
        [&] { return std::optional<double>(r.total.realised); }, true);
    holdings(
        "unrealised", "Unrealised", QStringLiteral("value at the end minus the cost of the shares then held"),
        true, [&] { return std::optional<double>(r.total.unrealised); }, false);
    holdings(
        "dividends", "Dividends", QStringLiteral("the Dividend entries of the period, summed"), true,
        [&] { return std::optional<double>(r.total.dividends); }, true);
    holdings(
        "interest", "Interest", QStringLiteral("the Interest entries of the period, summed"), true,
        [&] { return std::optional<double>(r.total.interest); }, true);
    holdings(
        "commissions", "Commissions",
        QStringLiteral("the commissions of the period's purchases and sales, summed"), true,
        [&] { return std::optional<double>(r.total.commissions); }, true);

    // Each holding, its own flows beside it.
    for (const HoldingFigures& h : r.holdings) {
        const Figures& hf = h.figures;
        // Adds one row for a single holding under a key such as "per_holding.ACME.irr". Here the
        // value is passed directly, since the report already has each holding's figures.
        const auto holding = [&](const char* key, const char* title, const QString& words, bool money,
                                 std::optional<double> value) {
            rows.push_back(
                {QStringLiteral("per_holding.%1.%2").arg(h.ticker, QLatin1String(key)), [=](Builder& b) {
                     b.e.title = QStringLiteral("%1 of %2").arg(QLatin1String(title), h.ticker);
                     b.e.formula = words;
                     b.e.money = money;
                     b.e.value = value;
                     // Only the end is given; the start date and start value are left as they
                     // were.
                     b.e.endDate = b.a.report.to;
                     b.e.endValue = hf.value;
                     b.e.flows = holdingsFlows(b.a, h.ticker);
                     // The space after the ticker is part of the match: with ticker "AB" the entry
                     // "ABC 2024-01-02/2024-01-05" is passed over, which a bare prefix would let
                     // in.
                     for (const QString& m : b.a.missingPrices) {
                         if (m.startsWith(h.ticker + u' '))
                             b.e.missingDays += m;
                     }
                     b.e.notes += QStringLiteral("%1 shares held at the end").arg(h.shares, 0, 'g', 12);
                 }});
        };
        holding("value", "Value",
                QStringLiteral("the shares held at the end times the last close on or before `to`"), true,
                hf.value);
        holding("invested", "Invested",
                QStringLiteral("the cost of the shares held at the end, purchase commissions included"), true,
                hf.invested);
        holding("irr", "IRR", kIrrWords + QStringLiteral(", with this holding's flows alone"), false, hf.irr);
        holding("ttwror", "TTWROR",
                kTtwrorWords + QStringLiteral(", with this holding's value and flows alone"), false,
                hf.ttwror);
        holding("realised", "Realised",
                QStringLiteral("each sale's proceeds less its commission and the cost of the shares sold"),
                true, hf.realised);
        holding("unrealised", "Unrealised",
                QStringLiteral("value at the end minus the cost of the shares then held"), true,
                hf.unrealised);
        holding("dividends", "Dividends", QStringLiteral("its Dividend entries of the period, summed"), true,
                hf.dividends);
        holding("interest", "Interest", QStringLiteral("its Interest entries of the period, summed"), true,
                hf.interest);
        holding("commissions", "Commissions",
                QStringLiteral("the commissions of its purchases and sales in the period"), true,
                hf.commissions);
    }

    // The portfolio view.
    const PortfolioViewFigures& p = a.portfolio;
    // Adds one row for the securities and the cash together. Start and end are the portfolio's
    // values, and the flows are deposits and withdrawals instead of trades, because a purchase
    // only moves money from cash to shares inside this view.
    const auto portfolio = [&](const char* key, const char* title, const QString& words, bool money,
                               std::optional<double> value) {
        rows.push_back(
            {QStringLiteral("portfolio.") + QString::fromLatin1(key), [=](Builder& b) {
                 b.e.title = QString::fromLatin1(title);
                 b.e.formula = words;
                 b.e.money = money;
                 b.e.value = value;
                 b.span(p.valueStart, p.valueEnd);
                 b.e.flows = depositFlows(b.a);
                 b.e.missingDays = b.a.missingPrices;
                 // The two cash amounts let a reader split the start and end values into cash and
                 // holdings.
                 b.e.notes +=
                     QStringLiteral("portfolio view: holdings value + cash at each close; cash at the "
                                    "start %1, at the end %2, worked back from today's cash and the history")
                         .arg(p.cashStart, 0, 'f', 2)
                         .arg(p.cashEnd, 0, 'f', 2);
                 b.e.notes += QStringLiteral(
                     "flows: the Other entries of type Other only (a deposit counts from the start of "
                     "its day, a withdrawal leaves at its end); dividends, interest and commissions stay "
                     "inside");
             }});
    };
    portfolio("value_start", "Value at the start (portfolio)",
              QStringLiteral("holdings value + cash at the close of day 0, the day before `from`"), true,
              p.valueStart);
    portfolio("value_end", "Value at the end (portfolio)",
              QStringLiteral("holdings value + cash at the close of `to`"), true, p.valueEnd);
    portfolio("deposits", "Deposits",
              QStringLiteral("the period's Other entries of type Other with a positive amount, summed"), true,
              p.deposits);
    portfolio(
        "withdrawals", "Withdrawals",
        QStringLiteral(
            "the period's Other entries of type Other with a negative amount, summed as a positive number"),
        true, p.withdrawals);
    // The same words as in the holdings view, but the value and the flows they speak of are the
    // portfolio's, so the two returns can differ for the same period.
    portfolio("ttwror", "TTWROR (portfolio)", kTtwrorWords, false, p.rates.ttwror);
    portfolio("ttwror_annualised", "TTWROR per year (portfolio)", kAnnualWords, false,
              p.rates.ttwrorAnnualised);
    portfolio("irr", "IRR (portfolio)", kIrrWords, false, p.rates.irr);
    portfolio("irr_annualised", "IRR per year (portfolio)", kIrrAnnualWords, false, p.rates.irrAnnualised);

    // The benchmark.
    const BenchmarkFigures& bm = a.benchmark;
    // Adds one row for the benchmark. shadow selects what stands beside the figure: money in the
    // shadow holding with its trades, or the two plain closes behind the price return.
    const auto benchmark = [&](const char* key, const char* title, const QString& words, bool money,
                               std::optional<double> value, bool shadow) {
        rows.push_back({QStringLiteral("benchmark.") + QString::fromLatin1(key), [=](Builder& b) {
                            b.e.title = QString::fromLatin1(title) + QStringLiteral(" (%1)").arg(bm.symbol);
                            b.e.formula = words;
                            b.e.money = money;
                            b.e.value = value;
                            // When the benchmark could not be computed, the value is unset and
                            // this note tells why.
                            if (!bm.problem.isEmpty())
                                b.e.notes += bm.problem;
                            if (shadow) {
                                // Without a computed value the end is shown as 0, while the figure
                                // itself still reads as none.
                                b.span(bm.startValue, bm.sameMoneyValue.value_or(0.0));
                                for (const ShadowTrade& s : bm.shadow) {
                                    // The first purchase is dated day 0 and already stands as the
                                    // start value; listing it as a flow too would count that money
                                    // twice.
                                    if (s.date > b.day0())
                                        b.e.flows.push_back({s.date, s.amount,
                                                             QStringLiteral("%1 %2 units at %3")
                                                                 .arg(s.units >= 0.0 ? QStringLiteral("buy")
                                                                                     : QStringLiteral("sell"))
                                                                 .arg(std::fabs(s.units), 0, 'g', 10)
                                                                 .arg(s.close, 0, 'g', 10)});
                                }
                                // An empty shadow list has no first purchase, so the units at the
                                // start fall back to 0.
                                b.e.notes +=
                                    QStringLiteral("the shadow holding starts with %1 units bought at %2 "
                                                   "and ends with %3 units at %4")
                                        .arg(bm.shadow.empty() ? 0.0 : bm.shadow.front().units, 0, 'g', 10)
                                        .arg(bm.startClose, 0, 'g', 10)
                                        .arg(bm.units, 0, 'g', 10)
                                        .arg(bm.endClose, 0, 'g', 10);
                            } else if (bm.startDate.isValid()) {
                                // These are the dates of the closes really used, which can lie
                                // before day 0 or `to`: with day 0 on a Sunday the start may be
                                // the Friday before.
                                b.e.startDate = bm.startDate;
                                b.e.startValue = bm.startClose;
                                b.e.endDate = bm.endDate;
                                b.e.endValue = bm.endClose;
                            }
                            // The benchmark's own gaps are listed here, not those of the holdings,
                            // in the form "SYMBOL 2024-01-05" with one entry a day.
                            for (const QDate& d : bm.missingDays)
                                b.e.missingDays += bm.symbol + u' ' + isoOf(d);
                        }});
    };
    benchmark("ttwror", "Benchmark return",
              QStringLiteral(
                  "the benchmark's last close on or before `to` over its close on or before day 0, minus "
                  "1 (price return, unadjusted)"),
              false, bm.ttwror, false);
    benchmark("ttwror_annualised", "Benchmark return per year", kAnnualWords, false, bm.ttwrorAnnualised,
              false);
    // For example, 20 units bought on day 0 and 5 more for a later inflow are worth 25 x 66 = 1650
    // at a last close of 66.
    benchmark(
        "same_money_value", "Same money in the benchmark",
        QStringLiteral("a shadow holding that buys the benchmark with the holdings' value of day 0 at its "
                       "close, then at each day's close buys it with every inflow of the holdings view "
                       "(purchases) and sells it for every outflow (sales, dividends, interest); its units "
                       "at the end times the last close"),
        true, bm.sameMoneyValue, true);
    benchmark("same_money_irr", "IRR of the same money in the benchmark",
              kIrrWords + QStringLiteral(", with the shadow holding's value at the end"), false,
              bm.sameMoneyIrr, true);

    // Months and years.
    for (const MonthReturn& m : a.monthly.months) {
        // The month is padded to two digits, so March 2024 is "monthly.2024-03"; a key without the
        // zero is not found.
        rows.push_back(
            {QStringLiteral("monthly.%1-%2").arg(m.year).arg(m.month, 2, 10, QChar(u'0')), [=](Builder& b) {
                 b.e.title = QStringLiteral("Return of %1-%2").arg(m.year).arg(m.month, 2, 10, QChar(u'0'));
                 b.e.formula = kTtwrorWords + QStringLiteral(", over the month's days inside the period");
                 b.e.value = m.ttwror;
                 // Positions in dailyValue, counted from `from`: in a period from 2024-01-10, the
                 // first of February is 22. Both days must lie inside the period, or the index
                 // would leave the list.
                 const qint64 first = b.a.report.from.daysTo(m.first), last = b.a.report.from.daysTo(m.last);
                 // A month that begins with the period has -1 as the position before it, which is
                 // day 0 and held in valueStart.
                 const auto valueAt = [&](qint64 i) {
                     return i < 0 ? b.a.report.valueStart : b.a.report.dailyValue[size_t(i)];
                 };
                 b.e.startDate = m.first.addDays(-1);
                 // The value at the close before the month's first day: for position 22 this is
                 // position 21, the last day of January in the example above.
                 b.e.startValue = valueAt(first - 1);
                 b.e.endDate = m.last;
                 b.e.endValue = valueAt(last);
                 // Takes the trades of the whole period and keeps those inside this month, both
                 // ends included.
                 for (const ExplainedFlow& f : holdingsFlows(b.a)) {
                     if (f.date >= m.first && f.date <= m.last)
                         b.e.flows.push_back(f);
                 }
                 b.e.missingDays = b.a.missingPrices;
             }});
    }
    for (const YearReturn& y : a.monthly.years) {
        // Shows the months in its notes instead of dates, values and flows. Months returning 0.10
        // and -0.05 chain to 1.10 x 0.95 - 1 = 0.045.
        rows.push_back({QStringLiteral("yearly.%1").arg(y.year), [=](Builder& b) {
                            b.e.title = QStringLiteral("Return of %1").arg(y.year);
                            b.e.formula =
                                QStringLiteral("the year's monthly returns chained: the product of (1 + "
                                               "month's return), minus 1");
                            b.e.value = y.ttwror;
                            // Only the year's months inside the period appear, since the analysis
                            // has no others.
                            for (const MonthReturn& m : b.a.monthly.months) {
                                if (m.year == y.year)
                                    b.e.notes += QStringLiteral("%1-%2: %3")
                                                     .arg(m.year)
                                                     .arg(m.month, 2, 10, QChar(u'0'))
                                                     .arg(m.ttwror, 0, 'g', 12);
                            }
                            b.e.missingDays = b.a.missingPrices;
                        }});
    }

    // Income.
    const IncomeFigures& inc = a.income;
    // The window is that of the trailing income, so it need not match the period: with a short
    // period it starts before `from`.
    rows.push_back({QStringLiteral("income.trailing_12m"), [=](Builder& b) {
                        b.e.title = QStringLiteral("Income of the trailing twelve months");
                        b.e.formula =
                            QStringLiteral("the dividends and interest dated in the 365 days ending at "
                                           "`to`, summed");
                        b.e.money = true;
                        b.e.value = inc.trailing12m;
                        b.e.startDate = inc.trailingFrom;
                        b.e.endDate = inc.trailingTo;
                        // Income is shown as received, with a positive sign for a normal payment;
                        // in holdingsFlows the same dividend is negative because it leaves the
                        // holdings.
                        for (const Trade& t : inc.trailingEntries)
                            b.e.flows.push_back({t.date, t.amount, tradeName(t)});
                    }});
    for (const HoldingIncome& h : inc.perHolding) {
        const QString base = QStringLiteral("income.per_holding.") + h.ticker;
        // Fills the dates and dividend flows that both rows of this holding share. Interest is
        // left out even when it carries the ticker, because both figures are made from dividends
        // alone.
        const auto entries = [=](Builder& b) {
            b.e.startDate = inc.trailingFrom;
            b.e.endDate = inc.trailingTo;
            for (const Trade& t : inc.trailingEntries) {
                if (t.kind == Trade::Dividend && t.ticker == h.ticker)
                    b.e.flows.push_back({t.date, t.amount, tradeName(t)});
            }
        };
        // The captured helper is copied into the row together with the income figures it reads.
        rows.push_back({base + QStringLiteral(".dividends_12m"), [=](Builder& b) {
                            b.e.title =
                                QStringLiteral("Dividends of %1, trailing twelve months").arg(h.ticker);
                            b.e.formula = QStringLiteral(
                                "its Dividend entries dated in the 365 days ending at `to`, summed");
                            b.e.money = true;
                            b.e.value = h.dividends12m;
                            entries(b);
                        }});
        // Dividends of 40 on a cost of 1000 give 0.04. The value is a ratio and may be unset.
        rows.push_back({base + QStringLiteral(".yield_on_cost"), [=](Builder& b) {
                            b.e.title = QStringLiteral("Yield on cost of %1").arg(h.ticker);
                            b.e.formula =
                                QStringLiteral("its dividends of the trailing twelve months over its cost "
                                               "at the period's end (purchase commissions included); "
                                               "none when nothing is held then");
                            b.e.value = h.yieldOnCost;
                            entries(b);
                            // Both parts of the ratio are written out, so the yield can be checked
                            // by hand and an unset yield shows its cost.
                            b.e.notes += QStringLiteral("dividends %1 over cost %2")
                                             .arg(h.dividends12m, 0, 'f', 2)
                                             .arg(h.cost, 0, 'f', 2);
                        }});
    }

    // Risk.
    const RiskFigures& rk = a.risk;
    // The root of 252 is about 15.87, so a daily deviation of 0.01 comes to about 0.159 a year.
    rows.push_back({QStringLiteral("risk.volatility"), [=](Builder& b) {
                        b.e.title = QStringLiteral("Volatility");
                        b.e.formula =
                            QStringLiteral("the sample standard deviation of the holdings view's daily "
                                           "returns (factor - 1) on the days a ticker held that day had "
                                           "a close of its own, times sqrt(252)");
                        b.e.value = rk.volatility;
                        // The number of days tells how much the figure rests on; days without a
                        // close of a held ticker are not among them.
                        b.e.notes += QStringLiteral("%1 days counted, their mean daily return %2")
                                         .arg(rk.daysCounted)
                                         .arg(rk.meanDaily, 0, 'g', 12);
                        b.e.missingDays = b.a.missingPrices;
                    }});
    // Shared by the three drawdown rows. An index that peaks at 1.25 and falls to 1.00 gives 1 -
    // 1.00 / 1.25 = 0.20.
    const auto drawdown = [=](Builder& b) {
        b.e.title = QStringLiteral("Maximum drawdown");
        b.e.formula =
            QStringLiteral("the largest fall of the holdings view's cumulative return index (1 on day 0, "
                           "times each day's factor) from an earlier peak: 1 - trough / peak; 0 without "
                           "a fall");
        b.e.value = rk.maxDrawdown;
        // Without a fall there is no peak date, and the start and end stay unset. Otherwise the
        // values are index levels around 1, not money.
        if (rk.peak.isValid()) {
            b.e.startDate = rk.peak;
            b.e.startValue = rk.peakIndex;
            b.e.endDate = rk.trough;
            b.e.endValue = rk.troughIndex;
        }
        b.e.missingDays = b.a.missingPrices;
    };
    rows.push_back({QStringLiteral("risk.max_drawdown"), drawdown});
    // The answer is the start date, so the value is cleared. drawdown has to run first: it writes
    // its own title and value, which would otherwise replace the ones set here.
    rows.push_back({QStringLiteral("risk.max_drawdown_peak"), [=](Builder& b) {
                        drawdown(b);
                        b.e.title = QStringLiteral("Peak before the maximum drawdown");
                        b.e.value.reset();
                    }});
    // Works like the peak row, with the answer in the end date.
    rows.push_back({QStringLiteral("risk.max_drawdown_trough"), [=](Builder& b) {
                        drawdown(b);
                        b.e.title = QStringLiteral("Trough of the maximum drawdown");
                        b.e.value.reset();
                    }});
    return rows;
}

// Money gets two decimals, other figures up to 12 significant digits: 1234.5 reads "1234.50" as
// money and "1234.5" otherwise. An unset value becomes a word, so it cannot be taken for 0.
QString numberText(const std::optional<double>& v, bool money) {
    if (!v)
        return QStringLiteral("none");
    return money ? QString::number(*v, 'f', 2) : QString::number(*v, 'g', 12);
}

} // namespace
} // namespace performance

// Builds all rows just to read their keys, which keeps this list and what Explain accepts the
// same. The keys depend on the analysis: holdings, months and years bring their own.
QStringList ExplainableKeys(const PerformanceAnalysis& a) {
    QStringList keys;
    for (const performance::KeyRow& row : performance::keyRows(a))
        keys += row.key;
    return keys;
}

// Returns false for an unknown key and leaves *out as it was. The rows are built anew on each
// call, so a caller explaining many keys pays for the whole list every time.
bool Explain(const PerformanceAnalysis& a, const QString& key, Explanation* out) {
    for (const performance::KeyRow& row : performance::keyRows(a)) {
        if (row.key != key)
            continue;
        performance::Builder b{a, {}};
        // The makers never set the key, so it is filled in here for all of them.
        b.e.key = key;
        row.make(b);
        *out = b.e;
        return true;
    }
    return false;
}

// Writes one line per item, with flows and missing days indented below their headings. Start and
// end lines appear only with a valid date.
QString ExplanationText(const Explanation& e) {
    // Giving arg() all three texts at once fills the places in one pass, so a percent sign with a
    // digit inside a title or key is not taken for another place.
    QString s =
        QStringLiteral("%1 (%2): %3\n").arg(e.title, e.key, performance::numberText(e.value, e.money));
    s += QStringLiteral("How: %1\n").arg(e.formula);
    if (e.startDate.isValid())
        s += QStringLiteral("Start: %1 %2\n")
                 .arg(performance::isoOf(e.startDate),
                      e.startValue ? performance::numberText(e.startValue, e.money) : QString());
    if (e.endDate.isValid())
        s += QStringLiteral("End: %1 %2\n")
                 .arg(performance::isoOf(e.endDate),
                      e.endValue ? performance::numberText(e.endValue, e.money) : QString());
    s += QStringLiteral("Flows: %1\n")
             .arg(e.flows.empty() ? QStringLiteral("none") : QString::number(e.flows.size()));
    // Flows are money even when the figure is a rate, so they get two decimals whatever e.money
    // says.
    for (const ExplainedFlow& f : e.flows)
        s += QStringLiteral("  %1 %2 %3\n")
                 .arg(performance::isoOf(f.date), QString::number(f.amount, 'f', 2), f.what);
    s += QStringLiteral("Days without prices: %1\n")
             .arg(e.missingDays.isEmpty() ? QStringLiteral("none") : QString());
    for (const QString& d : e.missingDays)
        s += QStringLiteral("  %1\n").arg(d);
    for (const QString& n : e.notes)
        s += QStringLiteral("Note: %1\n").arg(n);
    // An empty last part leaves a space before the line's end, as in "Start: 2024-01-01 " without
    // a value or the heading above a list of missing days. This removes it.
    s.replace(QStringLiteral(" \n"), QStringLiteral("\n"));
    return s;
}

// Puts the same content into four fixed columns, where the first names the kind of row and unused
// cells stay empty, so every row has the same width.
QByteArray ExplanationCsv(const Explanation& e) {
    CCsvWriter csv;
    csv.AddRow(
        {QStringLiteral("Item"), QStringLiteral("Date"), QStringLiteral("Amount"), QStringLiteral("Text")});
    // An unset value gives an empty cell here, not the word "none" of the text form, so the amount
    // column holds numbers only.
    const auto number = [&](const std::optional<double>& v) {
        return !v ? QString() : e.money ? CCsvWriter::Amount(*v) : CCsvWriter::Number(*v);
    };
    csv.AddRow(
        {QStringLiteral("Figure"), QString(), number(e.value), e.key + QStringLiteral(": ") + e.title});
    csv.AddRow({QStringLiteral("Formula"), QString(), QString(), e.formula});
    if (e.startDate.isValid())
        csv.AddRow(
            {QStringLiteral("Start"), performance::isoOf(e.startDate), number(e.startValue), QString()});
    if (e.endDate.isValid())
        csv.AddRow({QStringLiteral("End"), performance::isoOf(e.endDate), number(e.endValue), QString()});
    // As in the text form, a flow is written as an amount of money even beside a rate.
    for (const ExplainedFlow& f : e.flows)
        csv.AddRow(
            {QStringLiteral("Flow"), performance::isoOf(f.date), CCsvWriter::Amount(f.amount), f.what});
    // A missing stretch is one text, ticker and days together, so it goes into the text column and
    // the date column stays empty.
    for (const QString& d : e.missingDays)
        csv.AddRow({QStringLiteral("Missing prices"), QString(), QString(), d});
    for (const QString& n : e.notes)
        csv.AddRow({QStringLiteral("Note"), QString(), QString(), n});
    return csv.ToUtf8();
}
