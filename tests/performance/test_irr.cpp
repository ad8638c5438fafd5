// The money-weighted rate against flows whose rate is known.
#include "irr.h"

#include <QTest>

#include <cmath>

using Flows = std::vector<CashFlow>;
Q_DECLARE_METATYPE(Flows)

class TestIrr : public QObject {
    Q_OBJECT
private slots:
    void rate_data();
    void rate();
};

void TestIrr::rate_data() {
    QTest::addColumn<Flows>("flows");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<double>("expected");
    QTest::newRow("a tenth in a year") << Flows{{0, -100}, {365, 110}} << true << 0.1;
    QTest::newRow("halved in two years") << Flows{{0, -100}, {730, 50}} << true << std::sqrt(0.5) - 1.0;
    QTest::newRow("doubled in a month")
        << Flows{{0, -1}, {30, 2}} << true << std::pow(2.0, 365.0 / 30.0) - 1.0;
    QTest::newRow("nothing gained") << Flows{{0, -100}, {100, 100}} << true << 0.0;
    // -100 + 230/(1+r) - 132/(1+r)^2 = 0 at 10 % and at 20 %: the one nearer to zero.
    QTest::newRow("two rates") << Flows{{0, -100}, {365, 230}, {730, -132}} << true << 0.1;
    QTest::newRow("only money in") << Flows{{0, -100}, {30, -50}} << false << 0.0;
    QTest::newRow("only money out") << Flows{{0, 100}} << false << 0.0;
    QTest::newRow("no flows") << Flows{} << false << 0.0;
    // -100 + 50x - 10x^2 stays below zero for every x = 1 / (1 + r).
    QTest::newRow("no rate answers") << Flows{{0, -100}, {365, 50}, {730, -10}} << false << 0.0;
    // A loss of almost everything: Newton's first steps would leave -100 %.
    QTest::newRow("nearly all lost") << Flows{{0, -1000}, {365, 1}} << true << -0.999;
}

void TestIrr::rate() {
    QFETCH(Flows, flows);
    QFETCH(bool, exists);
    QFETCH(double, expected);
    const std::optional<double> r = SolveIrr(flows);
    QCOMPARE(bool(r), exists);
    if (exists)
        QVERIFY2(std::fabs(*r - expected) <= 1e-8 * std::max(1.0, std::fabs(expected)),
                 qPrintable(QString::number(*r, 'g', 17)));
}

QTEST_APPLESS_MAIN(TestIrr)
#include "test_irr.moc"
