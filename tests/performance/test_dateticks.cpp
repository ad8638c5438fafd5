// Where the date axis puts its ticks and what it calls them.
#include "dateticks.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Checks the tick labels of a date axis for spans from one day to twenty years. Each row gives a
// span, the highest number of ticks allowed and the labels expected, and the test compares labels
// in the order the ticks come, not their positions. The margins at the two ends are tested apart,
// with a call that passes them itself.
class TestDateTicks : public QObject {
    Q_OBJECT

private slots:
    void ticks_data() {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<int>("most");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("a few days") << QDate(2027, 1, 1) << QDate(2027, 1, 4) << 8
                                    << QStringList{u"1 Jan"_s, u"2 Jan"_s, u"3 Jan"_s, u"4 Jan"_s};
        QTest::newRow("YTD in early January, one day")
            << QDate(2027, 1, 1) << QDate(2027, 1, 2) << 8 << QStringList{u"1 Jan"_s, u"2 Jan"_s};
        // Daily ticks would be 31, above the 6 allowed, so the step is 7 days counted from the
        // start: 5 Dec plus four weeks gives 2 Jan.
        QTest::newRow("a month in weeks")
            << QDate(2026, 12, 5) << QDate(2027, 1, 4) << 6
            << QStringList{u"5 Dec"_s, u"12 Dec"_s, u"19 Dec"_s, u"26 Dec"_s, u"2 Jan"_s};
        // The quarter that begins on 1 Jan 2026 starts before the span does, so the first label is
        // Apr 2026.
        QTest::newRow("a year in quarters")
            << QDate(2026, 1, 5) << QDate(2027, 1, 4) << 6
            << QStringList{u"Apr 2026"_s, u"Jul 2026"_s, u"Oct 2026"_s, u"Jan 2027"_s};
        QTest::newRow("a year in months")
            << QDate(2026, 7, 14) << QDate(2026, 12, 31) << 12
            << QStringList{u"Aug 2026"_s, u"Sep 2026"_s, u"Oct 2026"_s, u"Nov 2026"_s, u"Dec 2026"_s};
        QTest::newRow("five years") << QDate(2022, 1, 5) << QDate(2027, 1, 4) << 6
                                    << QStringList{u"2023"_s, u"2024"_s, u"2025"_s, u"2026"_s, u"2027"_s};
        // The years are multiples of five, not steps counted from 2006.
        QTest::newRow("twenty years in fives") << QDate(2006, 3, 1) << QDate(2026, 3, 1) << 5
                                               << QStringList{u"2010"_s, u"2015"_s, u"2020"_s, u"2025"_s};
    }
    void ticks() {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(int, most);
        QFETCH(QStringList, labels);
        QStringList got;
        for (const DateTick& t : DateTicks(from, to, most))
            got << t.label;
        QCOMPARE(got, labels);
    }

    void edgesKeepTheirLabelsWhole() {
        // No tick within 3 days of the start nor 10 of the end.
        QStringList got;
        for (const DateTick& t : DateTicks(QDate(2027, 1, 1), QDate(2027, 1, 31), 31, 3.0, 10.0))
            got << t.label;
        // A tick exactly on a margin stays: 4 Jan is 3 days after the start, 21 Jan is 10 days
        // before the end.
        QCOMPARE(got.first(), u"4 Jan"_s);
        QCOMPARE(got.last(), u"21 Jan"_s);
    }
};

QTEST_GUILESS_MAIN(TestDateTicks)
#include "test_dateticks.moc"
