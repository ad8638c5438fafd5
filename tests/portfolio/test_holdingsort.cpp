#include "holdingsort.h"
#include "tickerobj.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestHoldingSort : public QObject {
    Q_OBJECT
private slots:
    // a holds the smaller key in every column but the ticker, where it is "a" < "B".
    void everyColumnBothWays_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("direction");
        QTest::addColumn<int>("result");
        for (int c = 1; c <= 8; ++c) {
            QTest::addRow("column %d ascending", c) << c << 0 << -1;
            QTest::addRow("column %d descending", c) << c << 1 << 1;
        }
        QTest::newRow("ticker flag 1: A before Z") << 0 << 1 << -1;
        QTest::newRow("ticker flag 0: Z before A") << 0 << 0 << 1;
        QTest::newRow("column 9 compares equal") << 9 << 0 << 0;
        QTest::newRow("column -1 compares equal") << -1 << 1 << 0;
        QTest::newRow("column 1000 compares equal") << 1000 << 0 << 0;
    }
    void everyColumnBothWays() {
        QFETCH(int, column);
        QFETCH(int, direction);
        QFETCH(int, result);
        CTickerObj a, b;
        a.m_strTicker = u"a"_s;
        b.m_strTicker = u"B"_s;
        double* fa[] = {&a.m_dShares, &a.m_dPurchasePrice, &a.m_dCost,  &a.m_dLastTrade,
                        &a.m_dChange, &a.m_dValue,         &a.m_dProfit};
        double* fb[] = {&b.m_dShares, &b.m_dPurchasePrice, &b.m_dCost,  &b.m_dLastTrade,
                        &b.m_dChange, &b.m_dValue,         &b.m_dProfit};
        for (int i = 0; i < 7; ++i) {
            // Larger in every other column, so only the sorted one decides.
            *fa[i] = i + 1 == column ? -5 : 100;
            *fb[i] = i + 1 == column ? 3 : -100;
        }
        a.m_dtLastTrade = COleDateTime(column == 8 ? 1000.0 : 9000.0);
        b.m_dtLastTrade = COleDateTime(column == 8 ? 2000.0 : 10.0);
        QCOMPARE(CompareHoldings(&a, &b, column, direction), result);
        QCOMPARE(CompareHoldings(&b, &a, column, direction), -result);
    }

    void equalKeysCompareEqual() {
        CTickerObj a, b;
        a.m_strTicker = u"ibm"_s;
        b.m_strTicker = u"IBM"_s;
        a.m_dShares = b.m_dShares = 4;
        for (int direction : {0, 1}) {
            QCOMPARE(CompareHoldings(&a, &b, 0, direction), 0);
            QCOMPARE(CompareHoldings(&a, &b, 1, direction), 0);
        }
    }
};

QTEST_APPLESS_MAIN(TestHoldingSort)
#include "test_holdingsort.moc"
