#include "numberformat.h"
#include "recordfields.h"
#include "stocklist.h"

#include <QTest>

class TestStockList : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { CNumberFormat::SetDecimalPoint(QLatin1Char('.')); }

    void dataIsCountThenRecords() {
        CTickerObj a;
        CTickerObj b;
        a.m_strTicker = QStringLiteral("IBM");
        a.m_dHighAlarm = 150;
        b.m_strTicker = QStringLiteral("T");
        b.m_dtStart = COleDateTime(5.0, COleDateTime::null);
        const QByteArray data = StockListData({&b, &a});
        QCOMPARE(data.left(4), QByteArray::fromHex("02000000"));
        QCOMPARE(data.size(), 4 + 188 + 190);
        bool ok = false;
        const auto records = ReadStockList(data, &ok);
        QVERIFY(ok);
        QCOMPARE(int(records.size()), 2);
        QCOMPARE(StoredFields(*records[0]), StoredFields(b));
        QCOMPARE(StoredFields(*records[1]), StoredFields(a));
    }

    void damagedDataGivesNothing_data() {
        QTest::addColumn<QByteArray>("data");
        CTickerObj a;
        const QByteArray good = StockListData({&a});
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("record cut") << good.chopped(1);
        QTest::newRow("count too large") << QByteArray::fromHex("FFFFFF7F") + good.mid(4);
    }
    void damagedDataGivesNothing() {
        QFETCH(QByteArray, data);
        bool ok = true;
        QVERIFY(ReadStockList(data, &ok).empty());
        QVERIFY(!ok);
    }

    void plainText() {
        CTickerObj a;
        a.m_strTicker = QStringLiteral("IBM");
        a.m_dOpen = 10;
        a.m_dLastTrade = 12.5;
        a.m_dChange = -0.25;
        a.m_dHigh = 13;
        a.m_dLow = 9.5;
        a.m_dVolume = 1234567;
        CTickerObj b;
        b.m_strTicker = QStringLiteral("T");
        const QString expected =
            QStringLiteral("IBM\t$ 10.00\t12.50\t-0.25\t$ 13.00\t$ 9.50\t1,234,567\t12.50\t\r\n"
                           "T\t$ 0.00\t0.00\t0.00\t$ 0.00\t$ 0.00\t0\t0.00\t\r\n");
        QCOMPARE(StockListText({&a, &b}), expected);
        CNumberFormat::SetDecimalPoint(QLatin1Char(','));
        QVERIFY(StockListText({&a}).startsWith(QStringLiteral("IBM\t$ 10,00\t12,50\t")));
    }
};

QTEST_APPLESS_MAIN(TestStockList)
#include "test_stocklist.moc"
