// How a daily series is thinned for a chart: every day up to the limit of points, then every
// second (third, ...) day, the last day always drawn.
#include "chartdata.h"

#include <QTest>

class TestChartData : public QObject {
    Q_OBJECT

private slots:
    void thinnedAtTheLimit_data() {
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("secondDay"); // the day of the second point
        QTest::newRow("599 days") << 599 << 599 << 1;
        QTest::newRow("exactly 600 days") << 600 << 600 << 1;
        QTest::newRow("601 days") << 601 << 301 << 2;
        QTest::newRow("602 days: the last day added") << 602 << 302 << 2;
    }
    void thinnedAtTheLimit() {
        QFETCH(int, days);
        QFETCH(int, points);
        QFETCH(int, secondDay);
        const QDate from(2026, 1, 1);
        std::vector<double> values;
        for (int i = 0; i < days; ++i)
            values.push_back(100.0 + i);
        const QList<QPointF> thinned = ThinnedDaily(from, values, 600);
        QCOMPARE(thinned.size(), points);
        QCOMPARE(thinned.first(), QPointF(ChartX(from), 100.0));
        QCOMPARE(thinned.at(1), QPointF(ChartX(from.addDays(secondDay)), 100.0 + secondDay));
        QCOMPARE(thinned.last(), QPointF(ChartX(from.addDays(days - 1)), 100.0 + days - 1));

        CloseSeries closes;
        for (int i = 0; i < days; ++i)
            closes.push_back({from.addDays(i), 100.0 + i});
        const QList<QPointF> closed = ThinnedCloses(closes, from, from.addDays(days - 1), 600);
        QCOMPARE(closed, thinned);
    }
};

QTEST_APPLESS_MAIN(TestChartData)
#include "test_chartdata.moc"
