#include "recorded.h"
#include "replyformat.h"
#include "replyline.h"
#include "twelvedataquote.h"
#include "yahoochart.h"

#include <QTest>

namespace {

CUpstreamReply Reply(int nStatus, const QByteArray& body, const QByteArray& type = "application/json") {
    CUpstreamReply r;
    r.m_nStatus = nStatus;
    r.m_body = body;
    r.m_contentType = type;
    return r;
}

} // namespace

class TestUpstreamMapping : public QObject {
    Q_OBJECT
private slots:
    void yahoo_data() {
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("line"); // empty: unknown; "failed": not data
        QTest::newRow("known")
            << QStringLiteral("IBM") << 200 << Recorded("yahoo-ibm.json")
            << QByteArray("\"IBM\",243.10,\"12/17/2026\",\"2:00PM\",+1.40,241.90,244.50,240.20,3120456");
        QTest::newRow("nulls and missing fields")
            << QStringLiteral("VOD.L") << 200 << Recorded("yahoo-sparse.json")
            << QByteArray("\"VOD.L\",72.04,\"12/17/2026\",\"4:35PM\",+0.54,71.60,72.50,71.20,N/A");
        QTest::newRow("unknown") << QStringLiteral("NOSUCH") << 404 << Recorded("yahoo-unknown.json")
                                 << QByteArray();
        QTest::newRow("not JSON") << QStringLiteral("IBM") << 200 << QByteArray("IBM,1,2,3")
                                  << QByteArray("failed");
        QTest::newRow("other JSON") << QStringLiteral("IBM") << 200
                                    << QByteArray("{\"finance\":{\"result\":null}}") << QByteArray("failed");
        QTest::newRow("server error")
            << QStringLiteral("IBM") << 503 << Recorded("yahoo-unknown.json") << QByteArray("failed");
        QTest::newRow("chart without data")
            << QStringLiteral("IBM") << 200 << QByteArray("{\"chart\":{\"result\":[],\"error\":null}}")
            << QByteArray("failed");
    }
    void yahoo() {
        QFETCH(QString, symbol);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, line);
        const CUpstreamResult r = CYahooChart::Map(symbol, Reply(status, body));
        QCOMPARE(r.m_bFailed, line == "failed");
        QCOMPARE(r.m_unknown.contains(symbol), line.isEmpty());
        if (!line.isEmpty() && line != "failed") {
            QCOMPARE(CReplyFormat::Line(r.m_quotes.value(symbol)), line);
            QCOMPARE(CheckReplyLine(line, nullptr), QString());
        }
    }

    void yahooUrl() {
        const QUrl base(QStringLiteral("http://127.0.0.1:1234/"));
        QCOMPARE(CYahooChart::Url(base, QStringLiteral("^GSPC")).toString(QUrl::FullyEncoded),
                 QStringLiteral("http://127.0.0.1:1234/v8/finance/chart/%5EGSPC?interval=1d&range=1d"));
        QCOMPARE(CYahooChart::Url(base, QStringLiteral("../X")).path(QUrl::FullyEncoded),
                 QStringLiteral("/v8/finance/chart/..%2FX"));
    }

    void twelveDataBatch() {
        const QStringList batch{QStringLiteral("AAPL"), QStringLiteral("MSFT"), QStringLiteral("EUR/USD"),
                                QStringLiteral("GONE")};
        const CUpstreamResult r = CTwelveDataQuote::Map(batch, Reply(200, Recorded("twelvedata-batch.json")));
        QVERIFY(!r.m_bFailed);
        QCOMPARE(CReplyFormat::Line(r.m_quotes.value(QStringLiteral("AAPL"))),
                 QByteArray("\"AAPL\",250.42,\"12/17/2026\",\"2:00PM\",+2.52,248.10,251.00,247.30,41233411"));
        QCOMPARE(CReplyFormat::Line(r.m_quotes.value(QStringLiteral("EUR/USD"))),
                 QByteArray("\"EUR/USD\",1.0834,\"12/17/2026\",\"3:59PM\",+0.0005,1.0821,1.0867,1.0809,N/A"));
        QCOMPARE(r.m_unknown, (QSet<QString>{QStringLiteral("MSFT"), QStringLiteral("GONE")}));
    }

    void twelveDataSingle_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<bool>("known");
        QTest::newRow("quote") << Recorded("twelvedata-single.json") << false << true;
        QTest::newRow("unknown") << Recorded("twelvedata-single-unknown.json") << false << false;
        QTest::newRow("bad key") << Recorded("twelvedata-badkey.json") << true << false;
        QTest::newRow("credits spent") << Recorded("twelvedata-credits.json") << true << false;
        QTest::newRow("truncated") << Recorded("twelvedata-single.json").left(40) << true << false;
    }
    void twelveDataSingle() {
        QFETCH(QByteArray, body);
        QFETCH(bool, failed);
        QFETCH(bool, known);
        const CUpstreamResult r = CTwelveDataQuote::Map({QStringLiteral("AAPL")}, Reply(200, body));
        QCOMPARE(r.m_bFailed, failed);
        QCOMPARE(r.m_quotes.contains(QStringLiteral("AAPL")), known);
        QCOMPARE(r.m_unknown.contains(QStringLiteral("AAPL")), !failed && !known);
        if (known)
            QCOMPARE(
                CReplyFormat::Line(r.m_quotes.value(QStringLiteral("AAPL"))),
                QByteArray("\"AAPL\",250.42,\"12/17/2026\",\"2:00PM\",+2.52,248.10,251.00,247.30,41233411"));
        // Nothing of the upstream's own message reaches the log.
        QVERIFY(!r.m_strWhy.contains(QLatin1String("apikey")));
    }

    // The reply has Unix times but no offset: a zone it names wins, else New York's.
    void twelveDataExchangeTime_data() {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QByteArray>("time");
        QTest::newRow("named zone") << QByteArray(",\"timezone\":\"Europe/London\"") << QByteArray("7:00PM");
        QTest::newRow("no zone") << QByteArray() << QByteArray("2:00PM");
        QTest::newRow("unknown zone") << QByteArray(",\"timezone\":\"Mars/Olympus\"") << QByteArray("2:00PM");
    }
    void twelveDataExchangeTime() {
        QFETCH(QByteArray, zone);
        QFETCH(QByteArray, time);
        const QByteArray body = "{\"symbol\":\"VOD\",\"datetime\":\"2026-12-17\",\"timestamp\":1797534000,"
                                "\"close\":\"72.04\"" +
                                zone + "}";
        const CUpstreamResult r = CTwelveDataQuote::Map({QStringLiteral("VOD")}, Reply(200, body));
        QCOMPARE(CReplyFormat::Time(r.m_quotes.value(QStringLiteral("VOD")).m_time), time);
    }

    void twelveDataRefusesTheWholeBatch() {
        const CUpstreamResult r = CTwelveDataQuote::Map({QStringLiteral("AAPL"), QStringLiteral("MSFT")},
                                                        Reply(200, Recorded("twelvedata-credits.json")));
        QVERIFY(r.m_bFailed);
        QVERIFY(r.m_quotes.isEmpty() && r.m_unknown.isEmpty());
        QCOMPARE(r.m_strWhy, QStringLiteral("error 429"));
    }

    void twelveDataUrl() {
        const QUrl url = CTwelveDataQuote::Url(
            QUrl(QStringLiteral("http://127.0.0.1:99")),
            {QStringLiteral("AAPL"), QStringLiteral("EUR/USD"), QStringLiteral("M&M.NS")});
        QCOMPARE(url.toString(QUrl::FullyEncoded),
                 QStringLiteral("http://127.0.0.1:99/quote?symbol=AAPL,EUR/USD,M%26M.NS"));
    }

    void htmlIsNotData_data() {
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("html");
        QTest::newRow("consent page")
            << QByteArray("text/html; charset=utf-8") << Recorded("yahoo-consent.html") << true;
        QTest::newRow("page sent as JSON")
            << QByteArray("application/json") << Recorded("yahoo-consent.html") << true;
        QTest::newRow("JSON") << QByteArray("application/json") << Recorded("yahoo-ibm.json") << false;
    }
    void htmlIsNotData() {
        QFETCH(QByteArray, type);
        QFETCH(QByteArray, body);
        QFETCH(bool, html);
        QCOMPARE(Reply(200, body, type).LooksLikeHtml(), html);
    }
};

QTEST_APPLESS_MAIN(TestUpstreamMapping)
#include "test_upstreammapping.moc"
