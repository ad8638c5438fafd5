// The periods of the chooser, ending on a given day.
#include "periods.h"

#include <QTest>

class TestPeriods : public QObject {
    Q_OBJECT
private slots:
    void start_data();
    void start();
    void labels();
};

void TestPeriods::start_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QDate>("expected");
    const QDate to(2024, 3, 31);
    const QDate first(2015, 7, 1);
    QTest::newRow("1M") << QStringLiteral("1M") << to << QDate(2024, 3, 1);
    QTest::newRow("3M") << QStringLiteral("3M") << to << QDate(2024, 1, 1);
    QTest::newRow("6M end of month") << QStringLiteral("6M") << to << QDate(2023, 10, 1);
    QTest::newRow("YTD") << QStringLiteral("YTD") << to << QDate(2024, 1, 1);
    QTest::newRow("1Y leap day") << QStringLiteral("1Y") << QDate(2024, 2, 29) << QDate(2023, 3, 1);
    QTest::newRow("3Y") << QStringLiteral("3Y") << to << QDate(2021, 4, 1);
    QTest::newRow("5Y") << QStringLiteral("5Y") << to << QDate(2019, 4, 1);
    QTest::newRow("All") << QStringLiteral("all") << to << first;
}

void TestPeriods::start() {
    QFETCH(QString, label);
    QFETCH(QDate, to);
    QFETCH(QDate, expected);
    Period p;
    QVERIFY(PeriodFromLabel(label, &p));
    QCOMPARE(PeriodStart(p, to, QDate(2015, 7, 1)), expected);
}

void TestPeriods::labels() {
    QStringList all;
    for (Period p : kPeriods)
        all << PeriodLabel(p);
    QCOMPARE(all.join(u' '), QStringLiteral("1M 3M 6M YTD 1Y 3Y 5Y All"));
    Period p;
    QVERIFY(!PeriodFromLabel(QStringLiteral("2W"), &p));
    // All with nothing traded yet is the one day.
    QCOMPARE(PeriodStart(Period::All, QDate(2024, 3, 31), QDate()), QDate(2024, 3, 31));
}

QTEST_APPLESS_MAIN(TestPeriods)
#include "test_periods.moc"
