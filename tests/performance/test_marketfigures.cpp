// The portfolio view with its cash, the benchmark, monthly returns, income and risk against
// portfolios worked by hand, booked as the portfolio window books them.
#include "analysis.h"
#include "cashmoves.h"
#include "explain.h"
#include "tradebook.h"

#include <QTest>

#include <cmath>
#include <functional>
#include <limits>

using Script = std::function<void(TradeBook&)>;
Q_DECLARE_METATYPE(Script)

namespace {

QDate d(int y, int m, int day) {
    return QDate(y, m, day);
}

const QString kAcme = QStringLiteral("ACME");
const QString kIndex = QStringLiteral("^IDX");
constexpr double kNull = std::numeric_limits<double>::quiet_NaN();

// A ratio to 1e-8, or none where NaN stands.
bool near(const std::optional<double>& got, double want) {
    if (std::isnan(want))
        return !got.has_value();
    return got && std::fabs(*got - want) <= 1e-8;
}
bool cent(double got, double want) {
    return std::fabs(got - want) < 0.005;
}
QByteArray shown(const std::optional<double>& v) {
    return v ? QByteArray::number(*v, 'g', 17) : QByteArray("null");
}

// Cash 2000; 10 ACME at 100 on Jan 2; 500 deposited on Jan 3, 300 withdrawn on Jan 4 (cash 1200).
// ACME closes 100, 110, 99; the index 50 on Dec 30, none on Jan 2, 55 and 44.
void depositsAndWithdrawals(TradeBook& b) {
    b.buy(d(2023, 1, 2), kAcme, 10, 100.0);
    b.other(d(2023, 1, 3), CTickerObj::Other, QString(), 500.0);
    b.other(d(2023, 1, 4), CTickerObj::Other, QString(), -300.0);
    b.close(kAcme, d(2023, 1, 2), 100.0);
    b.close(kAcme, d(2023, 1, 3), 110.0);
    b.close(kAcme, d(2023, 1, 4), 99.0);
    b.close(kIndex, d(2022, 12, 30), 50.0);
    b.close(kIndex, d(2023, 1, 3), 55.0);
    b.close(kIndex, d(2023, 1, 4), 44.0);
}

PerformanceAnalysis analyse(const Script& script, const QDate& from, const QDate& to,
                            bool indexKnown = true) {
    TradeBook b;
    script(b);
    AnalysisInput in;
    in.trades = TradesOf(b.account);
    in.moves = DepositsAndWithdrawalsOf(b.account);
    in.cashToday = b.account.m_dCash;
    in.benchmark = kIndex;
    in.benchmarkCloses = nullptr;
    in.from = from;
    in.to = to;
    const CloseSeries index = b.prices.value(kIndex);
    b.prices.remove(kIndex);
    in.prices = b.prices;
    if (indexKnown)
        in.benchmarkCloses = &index;
    return Analyse(in);
}

} // namespace

class TestMarketFigures : public QObject {
    Q_OBJECT
private slots:
    void portfolioView_data();
    void portfolioView();
    void benchmark_data();
    void benchmark();
    void monthlyAndYearly();
    void income();
    void risk_data();
    void risk();
    void explainTellsTheWay();
    void whatToFetch();
};

void TestMarketFigures::portfolioView_data() {
    QTest::addColumn<Script>("script");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<double>("valueStart");
    QTest::addColumn<double>("valueEnd");
    QTest::addColumn<double>("deposits");
    QTest::addColumn<double>("withdrawals");
    QTest::addColumn<double>("ttwror");
    QTest::addColumn<double>("ttwrorAnnualised");
    QTest::addColumn<double>("irr");
    QTest::addColumn<double>("irrAnnualised");

    // Cash worked back from 1200: 1500, 1000, day 0 2000. V = 2000, 2000, 2600, 2190; factors 1,
    // 2600 / 2500, (2190 + 300) / 2600: 1.04 x 0.9576923... = 0.996. IRR: -2000 x^3 - 500 x + 2490 = 0
    // with x the daily factor, the period's return x^3 - 1.
    QTest::newRow("deposit and withdrawal")
        << Script(depositsAndWithdrawals) << d(2023, 1, 2) << d(2023, 1, 4) << 2000.0 << 2190.0 << 500.0
        << 300.0 << -0.004 << kNull << -0.004614837141259542 << kNull;
    // No trades at all: the cash alone, neither growing nor shrinking.
    QTest::newRow("no trades") << Script([](TradeBook&) {}) << d(2023, 1, 1) << d(2023, 1, 31) << 2000.0
                               << 2000.0 << 0.0 << 0.0 << 0.0 << kNull << 0.0 << kNull;
    // Only cash, and a deposit: V 2000 then 2500, the deposit's day 2500 / (2000 + 500).
    QTest::newRow("only cash") << Script([](TradeBook& b) {
        b.other(d(2023, 1, 10), CTickerObj::Other, QString(), 500.0);
    }) << d(2023, 1, 1) << d(2023, 1, 31)
                               << 2000.0 << 2500.0 << 500.0 << 0.0 << 0.0 << kNull << 0.0 << kNull;
    // Portfolio Properties set the cash to 5000 with no entry: the difference is cash held from day 0,
    // which the purchase of Jan 2 brings to 6000. 10 x 100 -> 10 x 120: 6200 / 6000.
    QTest::newRow("unrecorded cash from day 0") << Script([](TradeBook& b) {
        b.buy(d(2023, 1, 2), kAcme, 10, 100.0);
        b.account.m_dCash = 5000.0;
        b.close(kAcme, d(2023, 1, 2), 100.0);
        b.close(kAcme, d(2023, 1, 3), 120.0);
    }) << d(2023, 1, 2) << d(2023, 1, 3) << 6000.0
                                                << 6200.0 << 0.0 << 0.0 << 6200.0 / 6000.0 - 1.0 << kNull
                                                << 6200.0 / 6000.0 - 1.0 << kNull;
    // Two years (731 days, from and to counted), held throughout with 1000 cash beside: 2000 -> 2210.
    // The yearly rates: 1.105^(365 / 731) - 1 for both.
    QTest::newRow("two years") << Script([](TradeBook& b) {
        b.buy(d(2022, 12, 1), kAcme, 10, 100.0);
        b.close(kAcme, d(2022, 12, 30), 100.0);
        b.close(kAcme, d(2024, 12, 31), 121.0);
    }) << d(2023, 1, 1) << d(2024, 12, 31)
                               << 2000.0 << 2210.0 << 0.0 << 0.0 << 0.105
                               << std::pow(1.105, 365.0 / 731.0) - 1.0 << 0.105
                               << std::pow(1.105, 365.0 / 731.0) - 1.0;
}

void TestMarketFigures::portfolioView() {
    QFETCH(Script, script);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(double, valueStart);
    QFETCH(double, valueEnd);
    QFETCH(double, deposits);
    QFETCH(double, withdrawals);
    QFETCH(double, ttwror);
    QFETCH(double, ttwrorAnnualised);
    QFETCH(double, irr);
    QFETCH(double, irrAnnualised);
    const PortfolioViewFigures p = analyse(script, from, to).portfolio;
    QVERIFY2(cent(p.valueStart, valueStart), QByteArray::number(p.valueStart));
    QVERIFY2(cent(p.valueEnd, valueEnd), QByteArray::number(p.valueEnd));
    QVERIFY(cent(p.deposits, deposits));
    QVERIFY(cent(p.withdrawals, withdrawals));
    QVERIFY2(near(p.rates.ttwror, ttwror), shown(p.rates.ttwror));
    QVERIFY2(near(p.rates.ttwrorAnnualised, ttwrorAnnualised), shown(p.rates.ttwrorAnnualised));
    QVERIFY2(near(p.rates.irr, irr), shown(p.rates.irr));
    QVERIFY2(near(p.rates.irrAnnualised, irrAnnualised), shown(p.rates.irrAnnualised));
}

void TestMarketFigures::benchmark_data() {
    QTest::addColumn<Script>("script");
    QTest::addColumn<bool>("known");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<double>("ttwror");
    QTest::addColumn<double>("sameMoneyValue");
    QTest::addColumn<double>("sameMoneyIrr");
    QTest::addColumn<QStringList>("missingDays");
    QTest::addColumn<QString>("problem");

    // Day 0's close is Dec 30's 50, the end's 44: -12 %. The purchase of 1000 buys 20 units at the last
    // close known on Jan 2 (50), worth 880 at the end; -1000 on day 1 and +880 on day 3 give
    // (1 + r)^(2 / 365) = 0.88, the period's own return 0.88^(3 / 2) - 1. ACME closed on Jan 2, the
    // index did not.
    QTest::newRow("same money") << Script(depositsAndWithdrawals) << true << d(2023, 1, 2) << -0.12 << 880.0
                                << -0.17448682627107637 << QStringList{QStringLiteral("2023-01-02")}
                                << QString();
    QTest::newRow("unknown to the server")
        << Script(depositsAndWithdrawals) << false << d(2023, 1, 2) << kNull << kNull << kNull
        << QStringList() << QStringLiteral("the quote server has no prices of the benchmark ^IDX");
    QTest::newRow("no close on or before day 0")
        << Script(depositsAndWithdrawals) << true << d(2022, 12, 30) << kNull << kNull << kNull
        << QStringList() << QStringLiteral("the benchmark ^IDX has no close on or before 2022-12-29");
}

void TestMarketFigures::benchmark() {
    QFETCH(Script, script);
    QFETCH(bool, known);
    QFETCH(QDate, from);
    QFETCH(double, ttwror);
    QFETCH(double, sameMoneyValue);
    QFETCH(double, sameMoneyIrr);
    QFETCH(QStringList, missingDays);
    QFETCH(QString, problem);
    const PerformanceAnalysis a = analyse(script, from, d(2023, 1, 4), known);
    const BenchmarkFigures& b = a.benchmark;
    QCOMPARE(b.symbol, kIndex);
    QCOMPARE(b.problem, problem);
    QVERIFY2(near(b.ttwror, ttwror), shown(b.ttwror));
    QVERIFY(!b.ttwrorAnnualised); // a period of days
    if (std::isnan(sameMoneyValue))
        QVERIFY(!b.sameMoneyValue);
    else
        QVERIFY2(b.sameMoneyValue && cent(*b.sameMoneyValue, sameMoneyValue), shown(b.sameMoneyValue));
    QVERIFY2(near(b.sameMoneyIrr, sameMoneyIrr), shown(b.sameMoneyIrr));
    QStringList days;
    for (const QDate& day : b.missingDays)
        days += day.toString(Qt::ISODate);
    QCOMPARE(days, missingDays);
    // The portfolio's figures stand without the benchmark.
    if (from == d(2023, 1, 2))
        QVERIFY(near(a.portfolio.rates.ttwror, -0.004));
}

// 10 X at 100 on Jan 30; closes 100, 110, 99, 108.9 to Feb 2 and none after, so March has no close.
// A dividend of 5 on Feb 15 and interest of 2 on Mar 1 leave the holdings view on days valued 1089.
void TestMarketFigures::monthlyAndYearly() {
    const PerformanceAnalysis a = analyse(
        [](TradeBook& b) {
            b.buy(d(2023, 1, 30), kAcme, 10, 100.0);
            b.other(d(2023, 2, 15), CTickerObj::Dividend, kAcme, 5.0);
            b.other(d(2023, 3, 1), CTickerObj::Interest, QString(), 2.0);
            b.close(kAcme, d(2023, 1, 30), 100.0);
            b.close(kAcme, d(2023, 1, 31), 110.0);
            b.close(kAcme, d(2023, 2, 1), 99.0);
            b.close(kAcme, d(2023, 2, 2), 108.9);
        },
        d(2023, 1, 30), d(2023, 3, 5));
    const std::vector<MonthReturn>& m = a.monthly.months;
    QCOMPARE(int(m.size()), 3);
    QCOMPARE(m[0].month, 1);
    QCOMPARE(m[0].first, d(2023, 1, 30)); // cut to the period
    QVERIFY(near(m[0].ttwror, 0.1));
    QCOMPARE(m[1].month, 2);
    QVERIFY2(near(m[1].ttwror, 0.9 * 1.1 * 1094.0 / 1089.0 - 1.0), QByteArray::number(m[1].ttwror));
    QCOMPARE(m[2].month, 3);
    QCOMPARE(m[2].last, d(2023, 3, 5));
    QVERIFY(near(m[2].ttwror, 1091.0 / 1089.0 - 1.0)); // no close: only the interest taken out
    QCOMPARE(int(a.monthly.years.size()), 1);
    QCOMPARE(a.monthly.years[0].year, 2023);
    QVERIFY(near(a.monthly.years[0].ttwror, 1.1 * 0.9 * 1.1 * 1094.0 / 1089.0 * 1091.0 / 1089.0 - 1.0));

    // A month with no close and nothing booked is 0, and a year is its months chained.
    const PerformanceAnalysis quiet = analyse(
        [](TradeBook& b) {
            b.buy(d(2022, 11, 1), kAcme, 10, 100.0);
            b.close(kAcme, d(2022, 11, 30), 100.0);
            b.close(kAcme, d(2023, 2, 1), 90.0);
        },
        d(2022, 12, 1), d(2023, 2, 1));
    QCOMPARE(int(quiet.monthly.months.size()), 3);
    QVERIFY(near(quiet.monthly.months[0].ttwror, 0.0));
    QVERIFY(near(quiet.monthly.months[2].ttwror, -0.1));
    QCOMPARE(int(quiet.monthly.years.size()), 2);
    QVERIFY(near(quiet.monthly.years[0].ttwror, 0.0));
    QVERIFY(near(quiet.monthly.years[1].ttwror, -0.1));
}

void TestMarketFigures::income() {
    // The trailing twelve months end at `to` (Mar 5, 2023): Mar 6, 2022 .. Mar 5, 2023, before `from`.
    const PerformanceAnalysis a = analyse(
        [](TradeBook& b) {
            b.buy(d(2022, 1, 3), kAcme, 10, 100.0, 10.0);
            b.buy(d(2022, 1, 3), QStringLiteral("GONE"), 1, 50.0);
            b.other(d(2022, 3, 5), CTickerObj::Dividend, kAcme, 4.0); // one day too early
            b.other(d(2022, 3, 6), CTickerObj::Dividend, kAcme, 3.0);
            b.other(d(2022, 6, 1), CTickerObj::Dividend, QStringLiteral("GONE"), 1.5);
            b.sell(d(2022, 7, 1), QStringLiteral("GONE"), 1, 50.0);
            b.other(d(2023, 2, 15), CTickerObj::Dividend, kAcme, 5.0);
            b.other(d(2023, 2, 20), CTickerObj::Interest, QString(), 0.25);
            b.other(d(2023, 3, 1), CTickerObj::Interest, QString(), 2.0);
        },
        d(2023, 1, 1), d(2023, 3, 5));
    const IncomeFigures& f = a.income;
    QCOMPARE(f.trailingFrom, d(2022, 3, 6));
    QVERIFY(cent(f.trailing12m, 3.0 + 1.5 + 5.0 + 0.25 + 2.0));
    QCOMPARE(int(f.byMonth.size()), 2); // the period's months with income only
    QCOMPARE(f.byMonth[0].month, 2);
    QVERIFY(cent(f.byMonth[0].dividends, 5.0));
    QVERIFY(cent(f.byMonth[0].interest, 0.25));
    QCOMPARE(f.byMonth[1].month, 3);
    QVERIFY(cent(f.byMonth[1].dividends, 0.0));
    QVERIFY(cent(f.byMonth[1].interest, 2.0));
    QCOMPARE(int(f.perHolding.size()), 2);
    QCOMPARE(f.perHolding[0].ticker, kAcme);
    QVERIFY(cent(f.perHolding[0].dividends12m, 8.0));
    QVERIFY(near(f.perHolding[0].yieldOnCost, 8.0 / 1010.0)); // the purchase commission is cost
    QCOMPARE(f.perHolding[1].ticker, QStringLiteral("GONE"));
    QVERIFY(cent(f.perHolding[1].dividends12m, 1.5));
    QVERIFY(!f.perHolding[1].yieldOnCost); // nothing held at the end
}

void TestMarketFigures::risk_data() {
    QTest::addColumn<Script>("script");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<double>("volatility");
    QTest::addColumn<double>("maxDrawdown");
    QTest::addColumn<QDate>("peak");
    QTest::addColumn<QDate>("trough");

    // Returns 0, 0.1, -0.1, 0.1 on the four days with a close (mean 0.025, squares summing to 0.0275):
    // sqrt(0.0275 / 3) x sqrt(252). The index 1, 1.1, 0.99, 1.089: the fall from 1.1 to 0.99.
    QTest::newRow("rise and fall") << Script([](TradeBook& b) {
        b.buy(d(2023, 1, 30), kAcme, 10, 100.0);
        b.close(kAcme, d(2023, 1, 30), 100.0);
        b.close(kAcme, d(2023, 1, 31), 110.0);
        b.close(kAcme, d(2023, 2, 1), 99.0);
        b.close(kAcme, d(2023, 2, 2), 108.9);
    }) << d(2023, 1, 30) << d(2023, 2, 28)
                                   << std::sqrt(0.0275 / 3.0 * 252.0) << 0.1 << d(2023, 1, 31)
                                   << d(2023, 2, 1);
    // Held from before the period, falling at once: the peak is day 0, the day before `from`.
    // Returns -0.1 and 0.95 / 0.9 - 1: their spread times sqrt(252).
    QTest::newRow("peak on day 0") << Script([](TradeBook& b) {
        b.buy(d(2022, 12, 1), kAcme, 10, 100.0);
        b.close(kAcme, d(2022, 12, 30), 100.0);
        b.close(kAcme, d(2023, 1, 2), 90.0);
        b.close(kAcme, d(2023, 1, 3), 95.0);
    }) << d(2023, 1, 2) << d(2023, 1, 3)
                                   << std::fabs(-0.1 - (0.95 / 0.9 - 1.0)) / std::sqrt(2.0) * std::sqrt(252.0)
                                   << 0.1 << d(2023, 1, 1) << d(2023, 1, 2);
    // Rising only: no fall, no dates; one day with a close gives no spread.
    QTest::newRow("no fall") << Script([](TradeBook& b) {
        b.buy(d(2022, 12, 1), kAcme, 10, 100.0);
        b.close(kAcme, d(2022, 12, 30), 100.0);
        b.close(kAcme, d(2023, 1, 3), 105.0);
    }) << d(2023, 1, 2) << d(2023, 1, 10)
                             << kNull << 0.0 << QDate() << QDate();
    // Nothing held: no day counts.
    QTest::newRow("only cash") << Script([](TradeBook&) {}) << d(2023, 1, 1) << d(2023, 12, 31) << kNull
                               << 0.0 << QDate() << QDate();
}

void TestMarketFigures::risk() {
    QFETCH(Script, script);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(double, volatility);
    QFETCH(double, maxDrawdown);
    QFETCH(QDate, peak);
    QFETCH(QDate, trough);
    const RiskFigures r = analyse(script, from, to).risk;
    QVERIFY2(near(r.volatility, volatility), shown(r.volatility));
    QVERIFY2(near(r.maxDrawdown, maxDrawdown), QByteArray::number(r.maxDrawdown));
    QCOMPARE(r.peak, peak);
    QCOMPARE(r.trough, trough);
}

void TestMarketFigures::explainTellsTheWay() {
    const PerformanceAnalysis a = analyse(depositsAndWithdrawals, d(2023, 1, 2), d(2023, 1, 4));
    QVERIFY(ExplainableKeys(a).contains(QStringLiteral("portfolio.irr")));
    QVERIFY(ExplainableKeys(a).contains(QStringLiteral("monthly.2023-01")));
    Explanation e;
    QVERIFY(!Explain(a, QStringLiteral("portfolio.nothing"), &e));
    QVERIFY(Explain(a, QStringLiteral("portfolio.ttwror"), &e));
    QVERIFY(near(e.value, -0.004));
    QCOMPARE(e.startDate, d(2023, 1, 1));
    QVERIFY(e.startValue && cent(*e.startValue, 2000.0));
    QCOMPARE(e.endDate, d(2023, 1, 4));
    QVERIFY(e.endValue && cent(*e.endValue, 2190.0));
    QCOMPARE(int(e.flows.size()), 2);
    QCOMPARE(e.flows[0].date, d(2023, 1, 3));
    QCOMPARE(e.flows[0].amount, 500.0);
    QCOMPARE(e.flows[0].what, QStringLiteral("Deposit"));
    QCOMPARE(e.flows[1].amount, -300.0);
    QCOMPARE(e.flows[1].what, QStringLiteral("Withdrawal"));

    // The holdings view's flows are its purchases and sales; the benchmark's, the shadow's purchases.
    QVERIFY(Explain(a, QStringLiteral("ttwror"), &e));
    QVERIFY(near(e.value, -0.01)); // 1000 -> 1100 -> 990
    QCOMPARE(int(e.flows.size()), 1);
    QCOMPARE(e.flows[0].what, QStringLiteral("Purchase ACME"));
    QCOMPARE(e.flows[0].amount, 1000.0);
    QVERIFY(Explain(a, QStringLiteral("benchmark.ttwror"), &e));
    QCOMPARE(e.startDate, d(2022, 12, 30));
    QCOMPARE(*e.startValue, 50.0);
    QCOMPARE(*e.endValue, 44.0);
    QCOMPARE(e.missingDays, QStringList{QStringLiteral("^IDX 2023-01-02")});

    QVERIFY(Explain(a, QStringLiteral("per_holding.ACME.value"), &e));
    QVERIFY(e.value && cent(*e.value, 990.0));
    QCOMPARE(int(e.flows.size()), 1);

    QVERIFY(Explain(a, QStringLiteral("benchmark.ttwror"), &e));
    const QString text = ExplanationText(e);
    QVERIFY2(text.contains(QStringLiteral("Start: 2022-12-30 50\n")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("  ^IDX 2023-01-02\n")), qPrintable(text));
    QVERIFY(Explain(a, QStringLiteral("portfolio.deposits"), &e));
    const QByteArray csv = ExplanationCsv(e);
    QVERIFY2(csv.startsWith("Item,Date,Amount,Text\r\nFigure,,500.00,portfolio.deposits: Deposits\r\n"),
             csv.constData());
    QVERIFY2(csv.contains("Flow,2023-01-03,500.00,Deposit\r\nFlow,2023-01-04,-300.00,Withdrawal\r\n"),
             csv.constData());
}

// The holdings' tickers and the benchmark, from before day 0 so its close then is known.
void TestMarketFigures::whatToFetch() {
    TradeBook b;
    b.buy(d(2023, 1, 2), kAcme, 10, 100.0);
    b.other(d(2023, 2, 1), CTickerObj::Interest, QStringLiteral("BANK"), 1.0);
    b.other(d(2023, 3, 1), CTickerObj::Dividend, QStringLiteral("DIVI"), 1.0);
    const std::vector<Trade> trades = TradesOf(b.account);
    QCOMPARE(SymbolsToFetch(trades, kIndex), (QStringList{kAcme, QStringLiteral("DIVI"), kIndex}));
    QCOMPARE(SymbolsToFetch(trades, kAcme), (QStringList{kAcme, QStringLiteral("DIVI")}));
    QCOMPARE(FetchStart(trades, d(2023, 1, 2)), d(2022, 12, 23));
    QCOMPARE(FetchStart(trades, d(2024, 1, 1)), d(2023, 1, 2));
    QCOMPARE(FetchStart({}, d(2024, 1, 1)), d(2023, 12, 22));
}

QTEST_GUILESS_MAIN(TestMarketFigures)
#include "test_marketfigures.moc"
