#include "numberformat.h"
#include "tickerobj.h"
#include "watchrows.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestWatchRows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void cleanup() { CNumberFormat::SetDecimalPoint(QLatin1Char('.')); }
    void columns();
    void texts();
    void changeSign_data();
    void changeSign();
    void decimalComma();
    void sort_data();
    void sort();
};

void TestWatchRows::columns() {
    QStringList titles;
    QList<int> widths;
    for (const CListColumn& c : kWatchColumns) {
        titles << QString::fromUtf16(c.title);
        widths << c.defaultWidth;
    }
    QCOMPARE(titles, (QStringList{u"Ticker"_s, u"Open"_s, u"LastTrade"_s, u"Change"_s, u"High"_s, u"Low"_s,
                                  u"Volume"_s, u"High Alarm"_s, u"Low Alarm"_s, u"Last Trade Time"_s}));
    QCOMPARE(widths, (QList<int>{60, 60, 60, 60, 70, 70, 70, 70, 70, 100}));
}

void TestWatchRows::texts() {
    CTickerObj e;
    e.m_strTicker = u"IBM"_s;
    e.m_dOpen = 101.5;
    e.m_dLastTrade = 102.257;
    e.m_dChange = -0.5;
    e.m_dHigh = 103;
    e.m_dLow = -1.25;
    e.m_dVolume = 1234567.9;
    e.m_dHighAlarm = 110;
    e.m_dLowAlarm = 90.126;
    e.m_dtLastTrade = COleDateTime(2001, 2, 3, 16, 1, 0);
    QStringList texts;
    for (int c = 0; c < kWatchColumnCount; ++c)
        texts << WatchCellText(e, c);
    QCOMPARE(texts,
             (QStringList{u"IBM"_s, u"$ 101.50"_s, u"102.26"_s, u"-0.50"_s, u"$ 103.00"_s, u"$ -1.25"_s,
                          u"1,234,567"_s, u"$ 110.00"_s, u"$ 90.13"_s, e.m_dtLastTrade.Format()}));
    QVERIFY2(texts[9].contains(u"2001"_s), qPrintable(texts[9]));
    QCOMPARE(WatchCellText(e, 10), QString());
    QCOMPARE(WatchCellText(e, -1), QString());
    // A never-quoted entry: the zero date shows as the platform shows it.
    CTickerObj fresh;
    QCOMPARE(WatchCellText(fresh, 9), COleDateTime(0.0).Format());
    QCOMPARE(WatchCellText(fresh, 0), QString());
}

void TestWatchRows::changeSign_data() {
    QTest::addColumn<double>("change");
    QTest::addColumn<QString>("text");
    QTest::newRow("gain") << 1.25 << u"+1.25"_s;
    QTest::newRow("loss") << -0.5 << u"-0.50"_s;
    QTest::newRow("zero") << 0.0 << u"0.00"_s;
    QTest::newRow("tiny gain rounds to zero") << 0.001 << u"+0.00"_s;
}

void TestWatchRows::changeSign() {
    QFETCH(double, change);
    QFETCH(QString, text);
    CTickerObj e;
    e.m_dChange = change;
    QCOMPARE(SignedChangeText(e), text);
    QCOMPARE(WatchCellText(e, kWatchChangeColumn), text);
}

void TestWatchRows::decimalComma() {
    CNumberFormat::SetDecimalPoint(QLatin1Char(','));
    CTickerObj e;
    e.m_dChange = 2.5;
    e.m_dVolume = 1000;
    QCOMPARE(WatchCellText(e, 3), u"+2,50"_s);
    QCOMPARE(WatchCellText(e, 6), u"1,000"_s); // the thousands comma stays
}

void TestWatchRows::sort_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("expected"); // compare(a, b)

    // a: "abc", every number 1, the date 1; b: "ABD", every number 2, the date 2.
    QTest::newRow("ticker, flag 1: A to Z") << 0 << 1 << -1;
    QTest::newRow("ticker, flag 0: Z to A") << 0 << 0 << 1;
    for (int c = 1; c <= 9; ++c) {
        const QByteArray name = QString::fromUtf16(kWatchColumns[size_t(c)].title).toUtf8();
        QTest::newRow(QByteArray(name + ", flag 0: low to high").constData()) << c << 0 << -1;
        QTest::newRow(QByteArray(name + ", flag 1: high to low").constData()) << c << 1 << 1;
    }
    QTest::newRow("column 10 compares equal") << 10 << 0 << 0;
    QTest::newRow("column -1 compares equal") << -1 << 1 << 0;
}

void TestWatchRows::sort() {
    QFETCH(int, column);
    QFETCH(int, direction);
    QFETCH(int, expected);

    CTickerObj a, b;
    a.m_strTicker = u"abc"_s;
    b.m_strTicker = u"ABD"_s;
    for (auto [r, v] : {std::pair{&a, 1.0}, std::pair{&b, 2.0}}) {
        r->m_dOpen = r->m_dLastTrade = r->m_dChange = r->m_dHigh = r->m_dLow = v;
        r->m_dVolume = r->m_dHighAlarm = r->m_dLowAlarm = v;
        r->m_dtLastTrade = COleDateTime(v);
    }
    QCOMPARE(CompareWatchEntries(&a, &b, column, direction), expected);
    QCOMPARE(CompareWatchEntries(&b, &a, column, direction), -expected);
    QCOMPARE(CompareWatchEntries(&a, &a, column, direction), 0);

    // Only the key of the column counts: change it alone and the order follows.
    if (column >= 1 && column <= 8) {
        CTickerObj c;
        c.m_dOpen = c.m_dLastTrade = c.m_dChange = c.m_dHigh = c.m_dLow = 5;
        c.m_dVolume = c.m_dHighAlarm = c.m_dLowAlarm = 5;
        CTickerObj d;
        d.m_dOpen = d.m_dLastTrade = d.m_dChange = d.m_dHigh = d.m_dLow = 5;
        d.m_dVolume = d.m_dHighAlarm = d.m_dLowAlarm = 5;
        QCOMPARE(CompareWatchEntries(&c, &d, column, 0), 0);
        double* keys[] = {&d.m_dOpen, &d.m_dLastTrade, &d.m_dChange,    &d.m_dHigh,
                          &d.m_dLow,  &d.m_dVolume,    &d.m_dHighAlarm, &d.m_dLowAlarm};
        *keys[column - 1] = 6;
        QCOMPARE(CompareWatchEntries(&c, &d, column, 0), -1);
    }
}

QTEST_APPLESS_MAIN(TestWatchRows)
#include "test_watchrows.moc"
