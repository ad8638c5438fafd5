// The figures against portfolios worked by hand, booked as the portfolio window books them.
#include "figures.h"
#include "tradebook.h"

#include <QTest>

#include <cmath>
#include <functional>

using Script = std::function<void(TradeBook&)>;
// QTest stores each row's cell as a QVariant, so a std::function type can serve as a column only
// once it is declared a metatype.
Q_DECLARE_METATYPE(Script)

namespace {

QDate d(int y, int m, int day) {
    return QDate(y, m, day);
}

// Stands in a row for a rate that must be absent. NaN compares unequal even to itself, so totals()
// has to test it with std::isnan and never by comparison.
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

// Books the script into a fresh TradeBook, so no trades or closes carry over from one data row to
// the next, then computes the period from the book's trades and closes.
PerformanceReport run(const Script& script, const QDate& from, const QDate& to) {
    TradeBook book;
    script(book);
    return ComputePerformance(TradesOf(book.account), book.prices, from, to);
}

} // namespace

// QTest calls each private slot by itself and takes the rows of totals() and splitOfOneLot() from
// the slot of the same name ending in _data. The names must therefore stay paired.
class TestPerformanceFigures : public QObject {
    Q_OBJECT
private slots:
    void totals_data();
    void totals();
    void perHolding();
    void splitOfOneLot_data();
    void splitOfOneLot();
    void perYear();
    void periodStartsWithWhatIsHeld();
    void missingClosesUseTheLastKnown();
    void dailySeries();
};

// Each row stores a script that runs only when totals() fetches it. The values after it must
// follow the order and types of the columns added here, since QTest assigns them by position.
void TestPerformanceFigures::totals_data() {
    QTest::addColumn<Script>("script");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<double>("ttwror");
    QTest::addColumn<double>("annualised"); // none for periods of 365 days or fewer
    // Always given as a yearly rate, even for a short period; totals() converts it to the period's
    // own return before comparing.
    QTest::addColumn<double>("irr");        // the yearly rate of the cash flows
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("invested");
    QTest::addColumn<double>("realised");
    QTest::addColumn<double>("unrealised");
    QTest::addColumn<double>("dividends");
    QTest::addColumn<double>("commissions");

    // 10 at 100 plus 10 commission, a year later at 121: 1210 / 1010 over exactly 365 days.
    QTest::newRow("one purchase and a rise") << Script([](TradeBook& b) {
        // The purchase and the final value lie 365 days apart, so the yearly money-weighted rate
        // is exactly 1210 / 1010 - 1. The period counts both its ends, 366 days, which is why the
        // annualised time-weighted return takes the exponent 365 / 366 and comes out slightly
        // lower.
        b.close(QStringLiteral("ACME"), d(2023, 1, 2), 100.0);
        b.buy(d(2023, 1, 2), QStringLiteral("ACME"), 10, 100.0, 10.0);
        b.close(QStringLiteral("ACME"), d(2024, 1, 2), 121.0);
    }) << d(2023, 1, 2) << d(2024, 1, 2) << 0.198019801980198
                                             << std::pow(1210.0 / 1010.0, 365.0 / 366.0) - 1.0
                                             << 0.198019801980198 << 1210.0 << 1010.0 << 0.0 << 200.0 << 0.0
                                             << 10.0;

    // 1000/1005 on the purchase day, 1150/1000 on the dividend's, 1195/1100 on the sale's.
    QTest::newRow("purchase, dividend and sale") << Script([](TradeBook& b) {
        // The cost is 100 x 10 + 5 = 1005 and the sale brings 1200 - 5 = 1195, so 190 is realised.
        // The dividend is counted beside it, not in it, and both commissions make up the 10. The
        // period's 185 days are too few for an annualised return.
        b.close(QStringLiteral("ACME"), d(2023, 3, 1), 10.0);
        b.buy(d(2023, 3, 1), QStringLiteral("ACME"), 100, 10.0, 5.0);
        b.close(QStringLiteral("ACME"), d(2023, 6, 1), 11.0);
        b.other(d(2023, 6, 1), CTickerObj::Dividend, QStringLiteral("ACME"), 50.0);
        b.close(QStringLiteral("ACME"), d(2023, 9, 1), 12.0);
        b.sell(d(2023, 9, 1), QStringLiteral("ACME"), 100, 12.0, 5.0);
    }) << d(2023, 3, 1) << d(2023, 9, 1) << 0.243102668475802804
                                                 << kNone << 0.543407052936019512 << 0.0 << 0.0 << 190.0
                                                 << 0.0 << 50.0 << 10.0;

    // A small stake triples, then thirty times as much goes in on a day the price falls by a fifth:
    // the time-weighted return gains (3 x 0.8), the money lost (31000 in, 26400 left).
    QTest::newRow("deposit on a loss day") << Script([](TradeBook& b) {
        // The second purchase counts in the base of its own day: 110 shares at 240 are 26400
        // against 3000 + 30000, the factor 0.8. Were it added only after that day, the fall would
        // be measured against 3000 alone and the return would be far off.
        b.close(QStringLiteral("ACME"), d(2023, 1, 2), 100.0);
        b.buy(d(2023, 1, 2), QStringLiteral("ACME"), 10, 100.0);
        b.close(QStringLiteral("ACME"), d(2023, 7, 3), 300.0);
        b.buy(d(2023, 10, 2), QStringLiteral("ACME"), 100, 300.0);
        b.close(QStringLiteral("ACME"), d(2023, 10, 2), 240.0);
    }) << d(2023, 1, 2) << d(2024, 1, 2) << 1.4
                                           << std::pow(2.4, 365.0 / 366.0) - 1.0 << -0.446365201367341515
                                           << 26400.0 << 31000.0 << 0.0 << -4600.0 << 0.0 << 0.0;

    // 2 for 1: 20 shares at the unadjusted 55, later 60.
    QTest::newRow("split") << Script([](TradeBook& b) {
        // The split must double the shares on the day the close halves: 10 x 110 on May 31 and 20
        // x 55 on June 1 are both 1100, a factor of 1. If the shares changed a day off, a gain or
        // loss of half the value would appear.
        b.close(QStringLiteral("ACME"), d(2023, 1, 2), 100.0);
        b.buy(d(2023, 1, 2), QStringLiteral("ACME"), 10, 100.0);
        b.close(QStringLiteral("ACME"), d(2023, 5, 31), 110.0);
        b.split(d(2023, 6, 1), QStringLiteral("ACME"), 2.0);
        b.close(QStringLiteral("ACME"), d(2023, 6, 1), 55.0);
        b.close(QStringLiteral("ACME"), d(2024, 1, 2), 60.0);
    }) << d(2023, 1, 2) << d(2024, 1, 2)
                           << 0.2 << std::pow(1.2, 365.0 / 366.0) - 1.0 << 0.2 << 1200.0 << 1000.0 << 0.0
                           << 200.0 << 0.0 << 0.0;

    // Everything sold before the period, the closes going on.
    QTest::newRow("nothing held") << Script([](TradeBook& b) {
        // The gain of 119 - 101 = 18 was realised in 2022 and must not show in 2023, nor may the
        // close of 30 give value to shares already sold. With no flows in the period there is no
        // money-weighted rate, while the time-weighted return is 0.
        b.close(QStringLiteral("ACME"), d(2022, 1, 3), 10.0);
        b.buy(d(2022, 1, 3), QStringLiteral("ACME"), 10, 10.0, 1.0);
        b.sell(d(2022, 2, 1), QStringLiteral("ACME"), 10, 12.0, 1.0);
        b.close(QStringLiteral("ACME"), d(2023, 6, 1), 30.0);
    }) << d(2023, 1, 1) << d(2023, 12, 31)
                                  << 0.0 << kNone << kNone << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;

    // No trades and no closes must give zeros and absent rates rather than a failure.
    QTest::newRow("empty history") << Script([](TradeBook&) {}) << d(2023, 1, 1) << d(2023, 1, 31) << 0.0
                                   << kNone << kNone << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
}

void TestPerformanceFigures::totals() {
    QFETCH(Script, script);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    const Figures f = run(script, from, to).total;
    QFETCH(double, ttwror);
    QFETCH(double, annualised);
    QFETCH(double, irr);
    QVERIFY2(std::fabs(f.ttwror - ttwror) < 1e-10, qPrintable(QString::number(f.ttwror, 'g', 17)));
    if (std::isnan(annualised)) {
        QVERIFY(!f.ttwrorAnnualised);
    } else {
        // A failed QVERIFY returns from the test, so the dereference that follows is not reached
        // with an empty optional.
        QVERIFY(f.ttwrorAnnualised);
        QVERIFY2(std::fabs(*f.ttwrorAnnualised - annualised) < 1e-10,
                 qPrintable(QString::number(*f.ttwrorAnnualised, 'g', 17)));
    }
    // The period's own money-weighted return is the yearly rate over the period's days; the yearly
    // rate itself only for periods longer than a year.
    const int days = int(from.daysTo(to)) + 1;
    if (std::isnan(irr)) {
        QVERIFY(!f.irr);
        QVERIFY(!f.irrAnnualised);
    } else {
        QVERIFY(f.irr);
        // Turns the row's yearly rate into the period's own return. For the 185 days of the
        // dividend row, 0.5434 a year becomes 1.5434^(185 / 365) - 1, about 0.246.
        const double own = std::pow(1.0 + irr, days / 365.0) - 1.0;
        // The tolerance is wider than the 1e-10 used for the time-weighted return, which is a
        // plain product of factors, while this rate comes from solving an equation.
        QVERIFY2(std::fabs(*f.irr - own) < 1e-8, qPrintable(QString::number(*f.irr, 'g', 17)));
        QCOMPARE(bool(f.irrAnnualised), days > 365);
        if (f.irrAnnualised)
            QVERIFY2(std::fabs(*f.irrAnnualised - irr) < 1e-8,
                     qPrintable(QString::number(*f.irrAnnualised, 'g', 17)));
    }
    QFETCH(double, value);
    QFETCH(double, invested);
    QFETCH(double, realised);
    QFETCH(double, unrealised);
    QFETCH(double, dividends);
    QFETCH(double, commissions);
    // QCOMPARE allows doubles a small relative difference, which is nothing at all where zero is
    // expected: those sums must be exactly 0.
    QCOMPARE(f.value, value);
    QCOMPARE(f.invested, invested);
    QCOMPARE(f.realised, realised);
    QCOMPARE(f.unrealised, unrealised);
    QCOMPARE(f.dividends, dividends);
    QCOMPARE(f.commissions, commissions);
}

void TestPerformanceFigures::perHolding() {
    // One rises a tenth, the other falls a tenth: the whole stays where it was; interest is the
    // portfolio's own.
    TradeBook b;
    b.close(QStringLiteral("UP"), d(2024, 2, 1), 100.0);
    b.close(QStringLiteral("DOWN"), d(2024, 2, 1), 200.0);
    b.buy(d(2024, 2, 1), QStringLiteral("UP"), 10, 100.0);
    b.buy(d(2024, 2, 1), QStringLiteral("DOWN"), 5, 200.0);
    b.close(QStringLiteral("UP"), d(2024, 3, 1), 110.0);
    b.close(QStringLiteral("DOWN"), d(2024, 3, 1), 180.0);
    b.other(d(2024, 3, 1), CTickerObj::Interest, QString(), 20.0);
    // Money booked as Other is neither income nor a holding's flow here: the 999 must leave the
    // value at 2000 and the return at 0.01.
    b.other(d(2024, 3, 1), CTickerObj::Other, QString(), 999.0);
    const PerformanceReport r =
        ComputePerformance(TradesOf(b.account), b.prices, d(2024, 2, 1), d(2024, 3, 1));

    QCOMPARE(r.holdings.size(), size_t(2));
    // The holdings come sorted by ticker, not in the order of purchase, since UP was bought first.
    QCOMPARE(r.holdings[0].ticker, QStringLiteral("DOWN"));
    QCOMPARE(r.holdings[0].shares, 5.0);
    QVERIFY(std::fabs(r.holdings[0].figures.ttwror + 0.1) < 1e-10);
    QCOMPARE(r.holdings[0].figures.unrealised, -100.0);
    // Interest booked without a ticker appears in the total alone and is not spread over the
    // holdings.
    QCOMPARE(r.holdings[0].figures.interest, 0.0);
    QCOMPARE(r.holdings[1].ticker, QStringLiteral("UP"));
    QVERIFY(std::fabs(r.holdings[1].figures.ttwror - 0.1) < 1e-10);
    QCOMPARE(r.holdings[1].figures.value, 1100.0);
    QCOMPARE(r.total.value, 2000.0);
    QCOMPARE(r.total.interest, 20.0);
    // 2020 / 2000 on the last day.
    QVERIFY(std::fabs(r.total.ttwror - 0.01) < 1e-10);
}

void TestPerformanceFigures::splitOfOneLot_data() {
    QTest::addColumn<bool>("splitFirst");
    QTest::addColumn<bool>("splitSecond");
    QTest::addColumn<double>("shares");
    QTest::addColumn<double>("value");
    // Two lots of 10 and 30 ACME bought apart, 2 for 1, then a close of 60.
    QTest::newRow("both lots split") << true << true << 80.0 << 4800.0;
    // Only the lot that was split doubles: 2 x 10 + 30 = 50 shares, worth 3000 at 60. Splitting
    // the second instead gives 10 + 2 x 30 = 70.
    QTest::newRow("the first lot alone") << true << false << 50.0 << 3000.0;
    QTest::newRow("the second lot alone") << false << true << 70.0 << 4200.0;
    QTest::newRow("neither") << false << false << 40.0 << 2400.0;
}

void TestPerformanceFigures::splitOfOneLot() {
    QFETCH(bool, splitFirst);
    QFETCH(bool, splitSecond);
    TradeBook b;
    b.close(QStringLiteral("ACME"), d(2023, 1, 2), 100.0);
    // The pointer picks the lot to split later. It is used after the second purchase is booked, so
    // a further booking must leave it valid.
    CTickerObj* first = b.buyLot(d(2023, 1, 2), QStringLiteral("ACME"), 10, 100.0);
    CTickerObj* second = b.buyLot(d(2023, 2, 1), QStringLiteral("ACME"), 30, 100.0);
    // This overload of split takes a single lot, where the split row of totals_data() names the
    // ticker.
    if (splitFirst)
        b.split(d(2023, 6, 1), first, 2.0);
    if (splitSecond)
        b.split(d(2023, 6, 1), second, 2.0);
    b.close(QStringLiteral("ACME"), d(2023, 6, 1), 60.0);
    const PerformanceReport r =
        ComputePerformance(TradesOf(b.account), b.prices, d(2023, 1, 2), d(2023, 6, 30));
    QCOMPARE(r.holdings.size(), size_t(1));
    QFETCH(double, shares);
    QFETCH(double, value);
    QCOMPARE(r.holdings[0].shares, shares);
    QCOMPARE(r.total.value, value);
    // The cost stays what was paid, split or not.
    QCOMPARE(r.total.invested, 4000.0);
}

void TestPerformanceFigures::perYear() {
    TradeBook b;
    // The cost of 100 x 10 + 7 = 1007 is carried at 10.07 a share, so each sale of 50 later takes
    // 503.5 of it. The 7 itself belongs to 2022 and stays out of the commissions of 2023.
    b.buy(d(2022, 12, 30), QStringLiteral("ACME"), 100, 10.0, 7.0);
    // This dividend falls one day before the period and the interest below on its first day, so
    // the pair fixes the boundary: the first is left out, the second counted.
    b.other(d(2022, 12, 31), CTickerObj::Dividend, QStringLiteral("ACME"), 30.0);
    b.other(d(2023, 1, 1), CTickerObj::Interest, QString(), 4.0);
    b.sell(d(2023, 3, 1), QStringLiteral("ACME"), 50, 12.0, 3.0);
    b.other(d(2023, 6, 1), CTickerObj::Dividend, QStringLiteral("ACME"), 15.0);
    b.sell(d(2024, 3, 1), QStringLiteral("ACME"), 50, 9.0, 3.0);
    // A period from the second year on leaves the first out, but the cost carried into it stays.
    const PerformanceReport r = ComputePerformance(TradesOf(b.account), {}, d(2023, 1, 1), d(2024, 12, 31));

    QCOMPARE(r.years.size(), size_t(2));
    QVERIFY(!r.years.count(2022));
    const YearFigures y23 = r.years.at(2023);
    // 50 x 12 - 3 against half of 1007.
    QCOMPARE(y23.realised, 597.0 - 503.5);
    QCOMPARE(y23.dividends, 15.0);
    QCOMPARE(y23.interest, 4.0);
    QCOMPARE(y23.commissions, 3.0);
    const YearFigures y24 = r.years.at(2024);
    // 50 x 9 - 3 = 447 against the remaining 503.5, a loss of 56.5.
    QCOMPARE(y24.realised, 447.0 - 503.5);
    QCOMPARE(y24.dividends, 0.0);
    QCOMPARE(y24.commissions, 3.0);
    QCOMPARE(r.total.realised, 597.0 - 503.5 + 447.0 - 503.5);
    QCOMPARE(r.total.dividends, 15.0);
    QCOMPARE(r.total.commissions, 6.0);
}

void TestPerformanceFigures::periodStartsWithWhatIsHeld() {
    // Bought long before: the period starts from the value at the close before its first day.
    TradeBook b;
    b.buy(d(2020, 5, 5), QStringLiteral("ACME"), 10, 50.0, 10.0);
    // The last close before the period is three days older than its first day, and must still be
    // found to value the start at 1000.
    b.close(QStringLiteral("ACME"), d(2023, 12, 29), 100.0);
    b.close(QStringLiteral("ACME"), d(2024, 1, 2), 105.0);
    const PerformanceReport r =
        ComputePerformance(TradesOf(b.account), b.prices, d(2024, 1, 1), d(2024, 1, 31));
    QVERIFY(std::fabs(r.total.ttwror - 0.05) < 1e-10);
    // The cost is still the 510 paid in 2020, not the 1000 at which the period starts. Unrealised
    // gain is measured from that cost, 1050 - 510 = 540, though the period's return is only 5 %.
    QCOMPARE(r.total.invested, 510.0);
    QCOMPARE(r.total.unrealised, 540.0);
    QCOMPARE(r.total.commissions, 0.0);
    // -1000 at the start, +1050 31 days later: 5 % for the period, no yearly rate for a month.
    QVERIFY(r.total.irr);
    QVERIFY(std::fabs(*r.total.irr - 0.05) < 1e-8);
    QVERIFY(!r.total.irrAnnualised);
    QVERIFY(!r.total.ttwrorAnnualised);
}

void TestPerformanceFigures::missingClosesUseTheLastKnown() {
    // No close at all: the purchase price stands in; a later close takes over.
    TradeBook b;
    b.buy(d(2024, 1, 10), QStringLiteral("NEW"), 4, 25.0);
    b.close(QStringLiteral("NEW"), d(2024, 1, 20), 30.0);
    const PerformanceReport r =
        ComputePerformance(TradesOf(b.account), b.prices, d(2024, 1, 10), d(2024, 1, 25));
    QCOMPARE(r.dailyValue.front(), 100.0);
    // Index 0 is Jan 10, so index 9 is Jan 19, the last day valued at the purchase price, 4 x 25.
    // Index 10 is Jan 20, whose close of 30 applies from that day on and not backwards.
    QCOMPARE(r.dailyValue[9], 100.0);
    QCOMPARE(r.dailyValue[10], 120.0);
    QCOMPARE(r.dailyValue.back(), 120.0);
}

void TestPerformanceFigures::dailySeries() {
    TradeBook b;
    b.close(QStringLiteral("ACME"), d(2024, 1, 2), 10.0);
    b.close(QStringLiteral("ACME"), d(2024, 1, 3), 12.0);
    b.buy(d(2024, 1, 2), QStringLiteral("ACME"), 10, 10.0, 2.0);
    b.sell(d(2024, 1, 4), QStringLiteral("ACME"), 5, 12.0);
    const PerformanceReport r =
        ComputePerformance(TradesOf(b.account), b.prices, d(2024, 1, 1), d(2024, 1, 4));
    // One entry for each day from Jan 1 to Jan 4, beginning with 0 before the purchase. Jan 4 has
    // no close, so the 5 shares left are valued at the 12 of Jan 3.
    QCOMPARE(r.dailyValue, (std::vector<double>{0.0, 100.0, 120.0, 60.0}));
    // The purchase commission is part of the cost, hence 102, and selling half the shares takes
    // away half of it, whatever the sale price.
    QCOMPARE(r.dailyInvested, (std::vector<double>{0.0, 102.0, 102.0, 51.0}));
}

QTEST_APPLESS_MAIN(TestPerformanceFigures)
#include "test_performancefigures.moc"
