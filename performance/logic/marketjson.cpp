/*
 * Turns the finished analysis into JSON objects and arrays, one helper per section, and
 * AddAnalysisToJson hangs them on the caller's object. Each number passes through cents or rate,
 * or their optional forms, so money is rounded, rates keep their digits, and whatever is absent or
 * not finite becomes null. Keys are inserted in any case, so a reader finds null or an empty array
 * instead of a gap.
 */
#include "marketjson.h"

#include "moneyrounding.h"

#include <QJsonArray>

#include <cmath>

namespace performance {
namespace {

// RoundedCents hands NaN and infinity back unchanged, so testing its result catches them; JSON has
// no number for either.
QJsonValue cents(double v) {
    const double r = RoundedCents(v);
    return std::isfinite(r) ? QJsonValue(r) : QJsonValue(QJsonValue::Null);
}
// An empty optional and a value that is not finite both end as null, so the output does not tell
// them apart.
QJsonValue centsOrNull(const std::optional<double>& v) {
    return v ? cents(*v) : QJsonValue(QJsonValue::Null);
}
// Left unrounded here: a rate of 0.123456 cut to cents would read 0.12.
QJsonValue rate(double v) {
    return std::isfinite(v) ? QJsonValue(v) : QJsonValue(QJsonValue::Null);
}
QJsonValue rateOrNull(const std::optional<double>& v) {
    return v ? rate(*v) : QJsonValue(QJsonValue::Null);
}
// An invalid date becomes null, where toString would give an empty string.
QJsonValue dateOrNull(const QDate& d) {
    return d.isValid() ? QJsonValue(d.toString(Qt::ISODate)) : QJsonValue(QJsonValue::Null);
}

// The two values and the flows are money, while the four returns are fractions, 0.05 for 5 %.
QJsonObject portfolioJson(const PortfolioViewFigures& p) {
    QJsonObject o;
    o.insert(QStringLiteral("value_start"), cents(p.valueStart));
    o.insert(QStringLiteral("value_end"), cents(p.valueEnd));
    o.insert(QStringLiteral("deposits"), cents(p.deposits));
    o.insert(QStringLiteral("withdrawals"), cents(p.withdrawals));
    o.insert(QStringLiteral("ttwror"), rate(p.rates.ttwror));
    o.insert(QStringLiteral("ttwror_annualised"), rateOrNull(p.rates.ttwrorAnnualised));
    o.insert(QStringLiteral("irr"), rateOrNull(p.rates.irr));
    o.insert(QStringLiteral("irr_annualised"), rateOrNull(p.rates.irrAnnualised));
    return o;
}

// The symbol is written even when the figures beside it are null, and missing_days keeps the order
// it was given in.
QJsonObject benchmarkJson(const BenchmarkFigures& b) {
    QJsonObject o;
    o.insert(QStringLiteral("symbol"), b.symbol);
    o.insert(QStringLiteral("ttwror"), rateOrNull(b.ttwror));
    o.insert(QStringLiteral("ttwror_annualised"), rateOrNull(b.ttwrorAnnualised));
    o.insert(QStringLiteral("same_money_value"), centsOrNull(b.sameMoneyValue));
    o.insert(QStringLiteral("same_money_irr"), rateOrNull(b.sameMoneyIrr));
    QJsonArray missing;
    for (const QDate& d : b.missingDays)
        missing.append(d.toString(Qt::ISODate));
    o.insert(QStringLiteral("missing_days"), missing);
    return o;
}

// Months form an array, which keeps their oldest-first order, while holdings form an object keyed
// by ticker. The yearly rows and the trailing entries of the figures are not written.
QJsonObject incomeJson(const IncomeFigures& f) {
    QJsonObject o;
    QJsonArray months;
    for (const MonthIncome& m : f.byMonth) {
        QJsonObject row;
        row.insert(QStringLiteral("year"), m.year);
        row.insert(QStringLiteral("month"), m.month);
        row.insert(QStringLiteral("dividends"), cents(m.dividends));
        row.insert(QStringLiteral("interest"), cents(m.interest));
        months.append(row);
    }
    o.insert(QStringLiteral("by_month"), months);
    o.insert(QStringLiteral("trailing_12m"), cents(f.trailing12m));
    QJsonObject holdings;
    for (const HoldingIncome& h : f.perHolding) {
        QJsonObject row;
        row.insert(QStringLiteral("dividends_12m"), cents(h.dividends12m));
        // Comes from the unrounded dividends and cost, so dividing the printed cents can differ in
        // the last digits.
        row.insert(QStringLiteral("yield_on_cost"), rateOrNull(h.yieldOnCost));
        holdings.insert(h.ticker, row);
    }
    o.insert(QStringLiteral("per_holding"), holdings);
    return o;
}

// Peak and trough are separate nulls, so a drawdown can be written without its dates.
QJsonObject riskJson(const RiskFigures& r) {
    QJsonObject o;
    o.insert(QStringLiteral("volatility"), rateOrNull(r.volatility));
    o.insert(QStringLiteral("max_drawdown"), rate(r.maxDrawdown));
    o.insert(QStringLiteral("max_drawdown_peak"), dateOrNull(r.peak));
    o.insert(QStringLiteral("max_drawdown_trough"), dateOrNull(r.trough));
    return o;
}

} // namespace
} // namespace performance

// json must point to an object; a key already there under one of these names is replaced.
void AddAnalysisToJson(const PerformanceAnalysis& a, QJsonObject* json) {
    json->insert(QStringLiteral("portfolio"), performance::portfolioJson(a.portfolio));
    json->insert(QStringLiteral("benchmark"), performance::benchmarkJson(a.benchmark));
    QJsonArray months, years;
    for (const MonthReturn& m : a.monthly.months) {
        QJsonObject row;
        row.insert(QStringLiteral("year"), m.year);
        row.insert(QStringLiteral("month"), m.month);
        row.insert(QStringLiteral("ttwror"), performance::rate(m.ttwror));
        months.append(row);
    }
    for (const YearReturn& y : a.monthly.years) {
        QJsonObject row;
        row.insert(QStringLiteral("year"), y.year);
        row.insert(QStringLiteral("ttwror"), performance::rate(y.ttwror));
        years.append(row);
    }
    json->insert(QStringLiteral("monthly"), months);
    json->insert(QStringLiteral("yearly"), years);
    json->insert(QStringLiteral("income"), performance::incomeJson(a.income));
    json->insert(QStringLiteral("risk"), performance::riskJson(a.risk));
}
