// The history cache on its own: which days are still to ask, and a file read back however it was
// left.
#include "historycache.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using Ranges = QList<CHistoryCache::Range>;
Q_DECLARE_METATYPE(Ranges)

namespace {

QDate d(int day) {
    return QDate(2024, 1, day);
}

} // namespace

class TestHistoryCache : public QObject {
    Q_OBJECT
private slots:
    void missing_data() {
        QTest::addColumn<Ranges>("asked");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<Ranges>("expected");
        // Today is the 20th throughout.
        QTest::newRow("nothing asked") << Ranges{} << d(2) << d(10) << Ranges{{d(2), d(10)}};
        QTest::newRow("all asked") << Ranges{{d(1), d(15)}} << d(2) << d(10) << Ranges{};
        QTest::newRow("a hole") << Ranges{{d(1), d(4)}, {d(8), d(15)}} << d(2) << d(10)
                                << Ranges{{d(5), d(7)}};
        QTest::newRow("both ends") << Ranges{{d(5), d(6)}} << d(2) << d(10)
                                   << Ranges{{d(2), d(4)}, {d(7), d(10)}};
        QTest::newRow("touching ranges are one")
            << Ranges{{d(2), d(5)}, {d(6), d(10)}} << d(2) << d(10) << Ranges{};
        QTest::newRow("up to today") << Ranges{{d(1), d(19)}} << d(2) << d(20) << Ranges{{d(20), d(20)}};
        QTest::newRow("today joins the last hole")
            << Ranges{{d(1), d(15)}} << d(2) << d(20) << Ranges{{d(16), d(20)}};
        QTest::newRow("beyond today") << Ranges{} << d(18) << d(25) << Ranges{{d(18), d(20)}};
        QTest::newRow("to before from") << Ranges{} << d(10) << d(2) << Ranges{};
    }
    void missing() {
        QFETCH(Ranges, asked);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(Ranges, expected);
        QTemporaryDir dir;
        CHistoryCache cache(dir.path());
        QString error;
        for (const auto& r : asked)
            QVERIFY(cache.Store(QStringLiteral("ACME"), {}, r.first, r.second, d(20), &error));
        QCOMPARE(cache.Missing(QStringLiteral("ACME"), from, to, d(20)), expected);
    }

    void readsAFileHowEverItWasLeft() {
        QTemporaryDir dir;
        QFile f(dir.filePath(QStringLiteral("ACME.csv")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("# asked 2024-01-02 2024-01-05\r\n"
                "2024-01-04,12.5\r\n"
                "2024-01-02,10\r\n"
                "2024-01-04,13.25\r\n" // the later line of a day wins
                "2024-01-03,x\r\n"     // not a number
                "2024-13-01,5\r\n"     // not a date
                "2024-01-05,-1\r\n"    // no price is below zero
                "garbage\r\n"
                "2024-01-05,14 \r\n");
        f.close();
        const CloseSeries closes = CHistoryCache(dir.path()).Closes(QStringLiteral("ACME"));
        QCOMPARE(closes.size(), size_t(3));
        QCOMPARE(closes[0].date, d(2));
        QCOMPARE(closes[0].close, 10.0);
        QCOMPARE(closes[1].date, d(4));
        QCOMPARE(closes[1].close, 13.25);
        QCOMPARE(closes[2].date, d(5));
        QCOMPARE(closes[2].close, 14.0);
        QCOMPARE(CHistoryCache(dir.path()).Missing(QStringLiteral("ACME"), d(2), d(6), d(20)),
                 (Ranges{{d(6), d(6)}}));
    }

    void storeReplacesTheRangeAndKeepsTheRest() {
        QTemporaryDir dir;
        CHistoryCache cache(dir.path());
        QString error;
        QVERIFY(cache.Store(QStringLiteral("EUR/USD"), {{d(2), 1.0}, {d(3), 2.0}, {d(4), 3.0}}, d(2), d(4),
                            d(20), &error));
        // Asked again for the 3rd and 4th: the 3rd is gone from the answer, the 4th changed.
        QVERIFY(cache.Store(QStringLiteral("EUR/USD"), {{d(4), 3.5}}, d(3), d(4), d(20), &error));
        const CloseSeries closes = cache.Closes(QStringLiteral("EUR/USD"));
        QCOMPARE(closes.size(), size_t(2));
        QCOMPARE(closes[0].close, 1.0);
        QCOMPARE(closes[1].close, 3.5);
        // A symbol's '/' never makes a folder.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("EUR_USD.csv")});
    }
};

QTEST_APPLESS_MAIN(TestHistoryCache)
#include "test_historycache.moc"
