// The history cache on its own: which days are still to ask, and a file read back however it was
// left.
#include "historycache.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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
        QTest::addColumn<QList<int>>("closes"); // the days of January with a close kept
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<Ranges>("expected");
        // Today is the 20th throughout.
        QTest::newRow("nothing kept") << Ranges{} << QList<int>{} << d(2) << d(10) << Ranges{{d(2), d(10)}};
        QTest::newRow("to before the last close asks nothing")
            << Ranges{{d(1), d(15)}} << QList<int>{1, 15} << d(2) << d(10) << Ranges{};
        QTest::newRow("a hole") << Ranges{{d(1), d(4)}, {d(8), d(15)}} << QList<int>{2, 15} << d(2) << d(10)
                                << Ranges{{d(5), d(7)}};
        QTest::newRow("both ends") << Ranges{{d(5), d(6)}} << QList<int>{6} << d(2) << d(10)
                                   << Ranges{{d(2), d(4)}, {d(7), d(10)}};
        QTest::newRow("touching ranges are one")
            << Ranges{{d(2), d(5)}, {d(6), d(10)}} << QList<int>{10} << d(2) << d(10) << Ranges{};
        // A server a day behind answered the 14th and 15th with nothing: they are asked again.
        QTest::newRow("the days after the last close")
            << Ranges{{d(1), d(15)}} << QList<int>{13} << d(2) << d(15) << Ranges{{d(14), d(15)}};
        QTest::newRow("asked without a close: all again")
            << Ranges{{d(1), d(15)}} << QList<int>{} << d(2) << d(10) << Ranges{{d(2), d(10)}};
        QTest::newRow("up to today") << Ranges{{d(1), d(19)}} << QList<int>{19} << d(2) << d(20)
                                     << Ranges{{d(20), d(20)}};
        QTest::newRow("today's close kept is asked again")
            << Ranges{{d(1), d(19)}} << QList<int>{19, 20} << d(2) << d(20) << Ranges{{d(20), d(20)}};
        QTest::newRow("today joins the last hole")
            << Ranges{{d(1), d(15)}} << QList<int>{15} << d(2) << d(20) << Ranges{{d(16), d(20)}};
        QTest::newRow("beyond today") << Ranges{} << QList<int>{} << d(18) << d(25) << Ranges{{d(18), d(20)}};
        QTest::newRow("to before from") << Ranges{} << QList<int>{} << d(10) << d(2) << Ranges{};
    }
    void missing() {
        QFETCH(Ranges, asked);
        QFETCH(QList<int>, closes);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(Ranges, expected);
        QTemporaryDir dir;
        CHistoryCache cache(dir.path());
        QString error;
        for (const auto& r : asked) {
            CloseSeries days;
            for (int day : closes) {
                if (d(day) >= r.first && d(day) <= r.second)
                    days.push_back({d(day), 10.0 + day});
            }
            QVERIFY(cache.Store(QStringLiteral("ACME"), days, r.first, r.second, d(20), &error));
        }
        if (closes.contains(20)) // today's close, kept while it trades
            QVERIFY(cache.Store(QStringLiteral("ACME"), {{d(20), 30.0}}, d(20), d(20), d(20), &error));
        QCOMPARE(cache.Missing(QStringLiteral("ACME"), from, to, d(20)), expected);
    }

    // Written by hand or by two copies of the program at once: lines of any order, the later line
    // of a day wins, a close below zero is a close (futures trade there).
    void readsLinesInAnyOrder() {
        QTemporaryDir dir;
        QFile f(dir.filePath(QStringLiteral("ACME.csv")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("# asked 2024-01-02 2024-01-05\r\n"
                "2024-01-04,12.5\r\n"
                "2024-01-02,10\r\n"
                "2024-01-04,13.25\r\n"
                "\r\n"
                "2024-01-05,-37.63\r\n"
                "2024-01-03,11\n");
        f.close();
        const CloseSeries closes = CHistoryCache(dir.path()).Closes(QStringLiteral("ACME"));
        QCOMPARE(closes.size(), size_t(4));
        QCOMPARE(closes[0].date, d(2));
        QCOMPARE(closes[0].close, 10.0);
        QCOMPARE(closes[1].close, 11.0);
        QCOMPARE(closes[2].date, d(4));
        QCOMPARE(closes[2].close, 13.25);
        QCOMPARE(closes[3].date, d(5));
        QCOMPARE(closes[3].close, -37.63);
        QCOMPARE(CHistoryCache(dir.path()).Missing(QStringLiteral("ACME"), d(2), d(6), d(20)),
                 (Ranges{{d(6), d(6)}}));
    }

    // A file that is no cache file is dropped, said once, and its days asked again.
    void damagedFileIsDroppedOnce_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("why");
        const QByteArray good = "# asked 2024-01-02 2024-01-05\n2024-01-02,10\n";
        QTest::newRow("garbage") << good + "garbage\n" << QStringLiteral("its lines are damaged");
        QTest::newRow("not a number") << good + "2024-01-03,x\n" << QStringLiteral("its lines are damaged");
        QTest::newRow("not a date") << good + "2024-13-01,5\n" << QStringLiteral("its lines are damaged");
        QTest::newRow("infinite") << good + "2024-01-03,inf\n" << QStringLiteral("its lines are damaged");
        QTest::newRow("cut short") << good + "2024-01-03,1" << QStringLiteral("its lines are damaged");
        QTest::newRow("asked line cut")
            << QByteArray("# asked 2024-01-02\n") << QStringLiteral("its lines are damaged");
        QTest::newRow("a device") << QByteArray("/dev/zero") << QStringLiteral("it is not a regular file");
        QTest::newRow("too large") << QByteArray() << QStringLiteral("it is larger than a cache file can be");
    }
    void damagedFileIsDroppedOnce() {
        QFETCH(QByteArray, text);
        QFETCH(QString, why);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ACME.csv"));
        if (text.startsWith("/dev/")) {
            QVERIFY(QFile::link(QString::fromLatin1(text), path));
        } else {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            if (text.isEmpty()) // 17 MB of holes: larger than any cache file
                QVERIFY(f.resize(17 * 1024 * 1024));
            f.write(text);
        }
        CHistoryCache cache(dir.path());
        const CHistoryCache::Kept kept = cache.Load(QStringLiteral("ACME"));
        QVERIFY(kept.closes.empty());
        QVERIFY(kept.asked.isEmpty());
        QVERIFY2(kept.dropped.contains(why), qPrintable(kept.dropped));
        QVERIFY2(kept.dropped.contains(QDir::toNativeSeparators(path)), qPrintable(kept.dropped));
        QVERIFY(!QFileInfo(path).exists() && !QFileInfo(path).isSymLink());
        if (text.startsWith("/dev/"))
            QVERIFY(QFileInfo(QStringLiteral("/dev/zero")).exists());
        // Once: the next read finds no file and says nothing.
        QCOMPARE(cache.Load(QStringLiteral("ACME")).dropped, QString());
        QCOMPARE(cache.Missing(QStringLiteral("ACME"), d(2), d(5), d(20)), (Ranges{{d(2), d(5)}}));
    }

    // A reply after the last close adds to the file's end; one that brings nothing new leaves the
    // file alone; one that takes a kept day away writes it anew.
    void tailIsAppended() {
        QTemporaryDir dir;
        CHistoryCache cache(dir.path());
        QString error;
        const QString path = dir.filePath(QStringLiteral("ACME.csv"));
        QVERIFY(cache.Store(QStringLiteral("ACME"), {{d(2), 1.0}, {d(3), 2.0}}, d(2), d(3), d(20), &error));
        const auto bytes = [&path] {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        const QByteArray first = bytes();
        QVERIFY(!first.isEmpty());
        QVERIFY(cache.Store(QStringLiteral("ACME"), {{d(4), 3.0}, {d(5), -1.5}}, d(4), d(5), d(20), &error));
        const QByteArray second = bytes();
        QVERIFY(second.size() > first.size());
        QVERIFY(second.startsWith(first));
        QVERIFY(cache.Store(QStringLiteral("ACME"), {{d(4), 3.0}, {d(5), -1.5}}, d(4), d(5), d(20), &error));
        QCOMPARE(bytes(), second);
        // Today's close changes while it trades: the later line wins.
        QVERIFY(cache.Store(QStringLiteral("ACME"), {{d(20), 7.0}}, d(20), d(20), d(20), &error));
        QVERIFY(cache.Store(QStringLiteral("ACME"), {{d(20), 7.5}}, d(20), d(20), d(20), &error));
        QVERIFY(bytes().startsWith(second));
        CloseSeries closes = cache.Closes(QStringLiteral("ACME"));
        QCOMPARE(closes.size(), size_t(5));
        QCOMPARE(closes.back().close, 7.5);
        // The 3rd gone from a reply for the 3rd to the 4th.
        QVERIFY(cache.Store(QStringLiteral("ACME"), {{d(4), 3.0}}, d(3), d(4), d(20), &error));
        closes = cache.Closes(QStringLiteral("ACME"));
        QCOMPARE(closes.size(), size_t(4));
        QCOMPARE(closes[1].date, d(4));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("ACME.csv")});
    }

    // Today's close, kept run after run while it trades, does not pile up in the file.
    void todaysCloseDoesNotPileUp() {
        QTemporaryDir dir;
        CHistoryCache cache(dir.path());
        QString error;
        QVERIFY(cache.Store(QStringLiteral("ACME"), {{d(2), 1.0}, {d(3), 2.0}}, d(2), d(19), d(20), &error));
        for (int run = 1; run <= 300; ++run) {
            CHistoryCache::Kept kept = cache.Load(QStringLiteral("ACME"));
            QVERIFY(cache.Store(QStringLiteral("ACME"), &kept, {{d(20), 10.0 + run}}, d(20), d(20), d(20),
                                &error));
        }
        QFile f(dir.filePath(QStringLiteral("ACME.csv")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const qsizetype lines = f.readAll().count('\n');
        QVERIFY2(lines < 100, qPrintable(QString::number(lines))); // 300 runs appended would be 303
        const CloseSeries closes = cache.Closes(QStringLiteral("ACME"));
        QCOMPARE(closes.size(), size_t(3));
        QCOMPARE(closes.back().close, 310.0);
        QCOMPARE(cache.Missing(QStringLiteral("ACME"), d(2), d(20), d(20)), (Ranges{{d(20), d(20)}}));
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
