#include "gaterequest.h"
#include "historyrequest.h"

#include "manytickers.h"

#include <QTest>

class TestQuoteRequest : public QObject {
    Q_OBJECT
private slots:
    void parse_data() {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("tickers");
        const QByteArray path = "/download/quotes.csv";
        QTest::newRow("two") << QByteArray("GET") << path + "?SYMBOLS=IBM,MSFT&format=sl&ext=.csv" << 200
                             << QStringList{QStringLiteral("IBM"), QStringLiteral("MSFT")};
        QTest::newRow("lower case, blanks, empty entries")
            << QByteArray("GET") << path + "?SYMBOLS=ibm,,%20msft%20," << 200
            << QStringList{QStringLiteral("IBM"), QStringLiteral("MSFT")};
        QTest::newRow("duplicates kept")
            << QByteArray("GET") << path + "?SYMBOLS=A,B,A" << 200
            << QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("A")};
        QTest::newRow("encoded index") << QByteArray("GET") << path + "?format=sl&SYMBOLS=%5EGSPC" << 200
                                       << QStringList{QStringLiteral("^GSPC")};
        QTest::newRow("exactly 200") << QByteArray("GET") << path + "?SYMBOLS=" + ManyTickers(200) << 200
                                     << QStringList();
        QTest::newRow("no SYMBOLS") << QByteArray("GET") << path + "?format=sl&ext=.csv" << 400
                                    << QStringList();
        QTest::newRow("no query") << QByteArray("GET") << path << 400 << QStringList();
        QTest::newRow("empty SYMBOLS")
            << QByteArray("GET") << path + "?SYMBOLS=,,&format=sl" << 400 << QStringList();
        QTest::newRow("201 tickers") << QByteArray("GET") << path + "?SYMBOLS=" + ManyTickers(201) << 400
                                     << QStringList();
        QTest::newRow("query of exactly 8 KiB")
            << QByteArray("GET") << path + "?SYMBOLS=IBM&x=" + QByteArray(8192 - 14, 'x') << 200
            << QStringList{QStringLiteral("IBM")};
        QTest::newRow("query one byte over 8 KiB")
            << QByteArray("GET") << path + "?SYMBOLS=IBM&x=" + QByteArray(8193 - 14, 'x') << 400
            << QStringList();
        QTest::newRow("9 KiB query") << QByteArray("GET")
                                     << path + "?SYMBOLS=IBM&x=" + QByteArray(9 * 1024, 'x') << 400
                                     << QStringList();
        QTest::newRow("unknown path")
            << QByteArray("GET") << QByteArray("/quotes?SYMBOLS=IBM") << 404 << QStringList();
        QTest::newRow("path with a suffix")
            << QByteArray("GET") << path + "x?SYMBOLS=IBM" << 404 << QStringList();
        QTest::newRow("POST") << QByteArray("POST") << path + "?SYMBOLS=IBM" << 405 << QStringList();
        QTest::newRow("HEAD") << QByteArray("HEAD") << path + "?SYMBOLS=IBM" << 405 << QStringList();
        QTest::newRow("POST elsewhere") << QByteArray("POST") << QByteArray("/") << 404 << QStringList();
    }
    void parse() {
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, target);
        QFETCH(int, status);
        QFETCH(QStringList, tickers);
        const CQuoteRequest r = CQuoteRequest::Parse(method, target);
        QCOMPARE(r.Status(), status);
        QCOMPARE(r.Problem().isEmpty(), status == 200);
        if (!tickers.isEmpty())
            QCOMPARE(r.Tickers(), tickers);
    }

    void tooManyTickersAreCounted() {
        const CQuoteRequest r =
            CQuoteRequest::Parse("GET", "/download/quotes.csv?SYMBOLS=" + ManyTickers(201));
        QCOMPARE(r.Status(), 400);
        QCOMPARE(r.TickerCount(), 201);
        QCOMPARE(
            CQuoteRequest::Parse("GET", "/download/quotes.csv?SYMBOLS=" + ManyTickers(200)).TickerCount(),
            200);
    }

    // A ticker of up to 32 characters is served; one longer, or a range over 60 years, is refused.
    void historyLimits_data() {
        QTest::addColumn<QByteArray>("symbol");
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<int>("status");
        QTest::newRow("32-character ticker") << QByteArray(32, 'A') << QByteArray("2024-01-04") << 200;
        QTest::newRow("33-character ticker") << QByteArray(33, 'A') << QByteArray("2024-01-04") << 404;
        QTest::newRow("exactly 60 years") << QByteArray("IBM") << QByteArray("1964-01-04") << 200;
        QTest::newRow("60 years and a day") << QByteArray("IBM") << QByteArray("1964-01-03") << 400;
    }
    void historyLimits() {
        QFETCH(QByteArray, symbol);
        QFETCH(QByteArray, from);
        QFETCH(int, status);
        const CHistoryRequest r = CHistoryRequest::Parse("GET", "/download/history.csv?SYMBOL=" + symbol +
                                                                    "&from=" + from + "&to=2024-01-04");
        QCOMPARE(r.Status(), status);
        if (status == 200)
            QCOMPARE(r.Symbol(), QString::fromLatin1(symbol));
    }
};

QTEST_APPLESS_MAIN(TestQuoteRequest)
#include "test_gaterequest.moc"
