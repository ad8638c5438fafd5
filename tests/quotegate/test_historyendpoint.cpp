// GET /download/history.csv from every source, through the gateway over the loopback; the live
// sources against recorded upstream replies served on the loopback.
#include "fakeupstream.h"
#include "quoteserver.h"
#include "rawhttp.h"
#include "recorded.h"
#include "replayhistory.h"
#include "replyline.h"
#include "simulatedhistory.h"
#include "simulatedsource.h"
#include "twelvedatahistory.h"
#include "yahoohistory.h"

#include <QTest>

#include <memory>

namespace {

QByteArray Target(const QByteArray& symbol, const QByteArray& from, const QByteArray& to) {
    return "/download/history.csv?SYMBOL=" + symbol + "&from=" + from + "&to=" + to;
}

QString Segment(const CHttpRequest& r) {
    const QByteArray path = r.m_target.left(r.m_target.indexOf('?'));
    return QString::fromLatin1(QByteArray::fromPercentEncoding(path.mid(path.lastIndexOf('/') + 1)));
}

QString SymbolParameter(const CHttpRequest& r) {
    const QByteArray q = r.m_target.mid(r.m_target.indexOf("symbol=") + 7);
    return QString::fromLatin1(q.left(q.indexOf('&')));
}

} // namespace

class TestHistoryEndpoint : public QObject {
    Q_OBJECT

    QDateTime m_now = QDateTime(QDate(2026, 12, 17), QTime(14, 0), Qt::UTC);
    CGateClock Clock() {
        return [this] { return m_now; };
    }

    std::unique_ptr<CSimulatedSource> m_quotes;
    std::unique_ptr<CHistorySource> m_history;
    std::unique_ptr<CQuoteServer> m_server;
    QStringList m_log;

    void Serve(CHistorySource* pHistory) {
        m_quotes = std::make_unique<CSimulatedSource>(7, Clock());
        m_history.reset(pHistory);
        m_server = std::make_unique<CQuoteServer>(m_quotes.get(), [this](const QString& s) { m_log += s; });
        m_server->SetHistorySource(pHistory);
        QVERIFY(m_server->Listen(QHostAddress::LocalHost, 0));
    }
    CRawAnswer Ask(const QByteArray& target) {
        CRawHttp http(m_server->Port());
        http.Get(target);
        return http.Next(10000);
    }

private slots:
    void cleanup() {
        m_server.reset();
        m_history.reset();
        m_quotes.reset();
        m_log.clear();
    }

    void badRequests_data() {
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<int>("status");
        QTest::newRow("no symbol") << QByteArray("/download/history.csv?from=2024-01-02&to=2024-01-04")
                                   << 400;
        QTest::newRow("no from") << QByteArray("/download/history.csv?SYMBOL=ACME&to=2024-01-04") << 400;
        QTest::newRow("not a date") << Target("ACME", "2024-02-30", "2024-03-04") << 400;
        QTest::newRow("American date") << Target("ACME", "1/2/2024", "2024-03-04") << 400;
        QTest::newRow("from after to") << Target("ACME", "2024-01-05", "2024-01-04") << 400;
        QTest::newRow("a century") << Target("ACME", "1924-01-05", "2024-01-04") << 400;
        QTest::newRow("not a ticker") << Target("AC%3CME", "2024-01-02", "2024-01-04") << 404;
        QTest::newRow("unknown symbol") << Target("NOSUCH", "2024-01-02", "2024-01-04") << 404;
        QTest::newRow("broken file") << Target("BROKEN", "2024-01-02", "2024-01-04") << 503;
    }
    void badRequests() {
        QFETCH(QByteArray, target);
        QFETCH(int, status);
        Serve(new CReplayHistory(QStringLiteral(QUOTEGATE_TEST_DATA "/history")));
        QCOMPARE(Ask(target).m_nStatus, status);
        QVERIFY(m_log.constLast().contains(QStringLiteral("status=%1").arg(status)));
    }

    void replayServesTheRange() {
        Serve(new CReplayHistory(QStringLiteral(QUOTEGATE_TEST_DATA "/history")));
        const CRawAnswer a = Ask(Target("acme", "2024-01-03", "2024-01-10"));
        QCOMPARE(a.m_nStatus, 200);
        QCOMPARE(a.Header("Content-Type"), QByteArray("text/csv"));
        QCOMPARE(a.m_body, QByteArray("Date,Open,High,Low,Close,Volume\r\n"
                                      "2024-01-03,10.25,10.75,10.00,10.50,1200\r\n"
                                      "2024-01-04,10.50,10.60,10.10,10.20,900\r\n"));
        // A range without trading days is an empty history, not an error.
        QCOMPARE(Ask(Target("ACME", "2023-01-01", "2023-12-31")).m_body,
                 QByteArray("Date,Open,High,Low,Close,Volume\r\n"));
    }

    // Many symbols over one range in one round trip: a part for each, in the order asked.
    void listOfSymbols() {
        Serve(new CReplayHistory(QStringLiteral(QUOTEGATE_TEST_DATA "/history")));
        const CRawAnswer a = Ask(
            "/download/history.csv?SYMBOLS=acme,NOSUCH,AC%3CME,BROKEN,ACME&from=2024-01-03&to=2024-01-04");
        QCOMPARE(a.m_nStatus, 200);
        QCOMPARE(a.Header("Content-Type"), QByteArray("text/csv"));
        const QList<QByteArray> lines = a.m_body.split('\n');
        QCOMPARE(lines.value(0), QByteArray("# ACME 200\r"));
        QCOMPARE(lines.value(1), QByteArray("Date,Open,High,Low,Close,Volume\r"));
        QCOMPARE(lines.value(2), QByteArray("2024-01-03,10.25,10.75,10.00,10.50,1200\r"));
        QCOMPARE(lines.value(3), QByteArray("2024-01-04,10.50,10.60,10.10,10.20,900\r"));
        QCOMPARE(lines.value(4), QByteArray("# NOSUCH 404 No history for NOSUCH\r"));
        QVERIFY2(lines.value(5).startsWith("# AC") && lines.value(5).contains(" 404 No history for "),
                 lines.value(5).constData());
        QVERIFY2(lines.value(6).startsWith("# BROKEN 503 "), lines.value(6).constData());
        QCOMPARE(lines.size(), 8);
        QCOMPARE(Ask("/download/history.csv?SYMBOLS=&from=2024-01-03&to=2024-01-04").m_nStatus, 400);
        QByteArray many = "/download/history.csv?SYMBOLS=A0";
        for (int i = 1; i <= 200; ++i)
            many += ",A" + QByteArray::number(i);
        QCOMPARE(Ask(many + "&from=2024-01-03&to=2024-01-04").m_nStatus, 400);
    }

    void simulatedEndsOnTodaysQuote() {
        Serve(new CSimulatedHistory(7, Clock()));
        const CRawAnswer a = Ask(Target("IBM", "2026-12-01", "2026-12-31"));
        QCOMPARE(a.m_nStatus, 200);
        const QList<QByteArray> lines = a.m_body.trimmed().split('\n');
        QCOMPARE(lines.size(), 1 + 17); // the header, then every day up to today
        QVERIFY(lines.at(1).startsWith("2026-12-01,"));
        QVERIFY(lines.last().startsWith("2026-12-17,"));

        CQuoteSource::Lines quote;
        m_quotes->Fetch({QStringLiteral("IBM")}, [&](const CQuoteSource::Lines& l) { quote = l; });
        CReplyFields q;
        QCOMPARE(CheckReplyLine(quote.value(QStringLiteral("IBM")), &q), QString());
        const auto close = [](const QByteArray& line) { return line.trimmed().split(',').at(4).toDouble(); };
        QCOMPARE(close(lines.last()), q.Last());
        QCOMPARE(close(lines.at(lines.size() - 2)), std::round((q.Last() - q.Change()) * 100) / 100);
        for (const QByteArray& line : lines.mid(1)) {
            const QList<QByteArray> f = line.trimmed().split(',');
            QVERIFY2(f.at(3).toDouble() <= f.at(1).toDouble() && f.at(1).toDouble() <= f.at(2).toDouble(),
                     line.constData());
            QVERIFY2(f.at(3).toDouble() <= f.at(4).toDouble() && f.at(4).toDouble() <= f.at(2).toDouble(),
                     line.constData());
        }
    }

    // As on the live sources: a ticker the market's quotes do not know has no history.
    void simulatedUnknownTickers_data() {
        QTest::addColumn<QByteArray>("symbol");
        QTest::newRow("NOSUCH") << QByteArray("NOSUCH");
        QTest::newRow("ZZZZ") << QByteArray("ZZZZ");
        QTest::newRow("lower case") << QByteArray("nosuch");
    }
    void simulatedUnknownTickers() {
        QFETCH(QByteArray, symbol);
        Serve(new CSimulatedHistory(7, Clock()));
        const CRawAnswer a = Ask(Target(symbol, "2026-12-01", "2026-12-17"));
        QCOMPARE(a.m_nStatus, 404);
        QVERIFY(!a.m_body.contains("2026-12-01"));
        QCOMPARE(Ask(Target("IBM", "2026-12-01", "2026-12-17")).m_nStatus, 200);
    }

    void simulatedFollowsTheSeed() {
        CSimulatedHistory a(7, Clock()), b(7, Clock()), c(8, Clock());
        const auto body = [](CHistorySource& s) {
            QByteArray text;
            s.FetchHistory(QStringLiteral("IBM"), QDate(2020, 1, 1), QDate(2020, 3, 1),
                           [&](const CHistoryResult& r) {
                               for (const CHistoryBar& bar : r.m_bars)
                                   text += QByteArray::number(bar.m_dClose) + ' ';
                           });
            return text;
        };
        QVERIFY(!body(a).isEmpty());
        QCOMPARE(body(a), body(b));
        QVERIFY(body(a) != body(c));
    }

    void yahooUndoesItsSplitAdjustment() {
        CFakeUpstream upstream(Segment);
        upstream.Set(QStringLiteral("NVDX"), {200, "application/json", Recorded("yahoo-history-split.json")});
        upstream.Set(QStringLiteral("NOSUCH"), {404, "application/json", Recorded("yahoo-unknown.json")});
        Serve(new CYahooHistory(upstream.Base()));
        const CRawAnswer a = Ask(Target("NVDX", "2024-06-03", "2024-06-07"));
        QCOMPARE(a.m_nStatus, 200);
        // 4 for 1 on the 6th: the days before it at four times the adjusted price, a quarter of the
        // volume; the day without trades left out.
        QCOMPARE(a.m_body, QByteArray("Date,Open,High,Low,Close,Volume\r\n"
                                      "2024-06-03,398.00,402.00,396.00,400.00,10000000\r\n"
                                      "2024-06-04,401.00,406.00,399.00,404.00,11000000\r\n"
                                      "2024-06-06,102.00,103.75,101.25,103.00,11000000\r\n"
                                      "2024-06-07,103.50,105.00,103.00,104.25,12000000\r\n"));
        QCOMPARE(upstream.m_requests.size(), 1);
        QVERIFY(upstream.m_requests.at(0).m_target.endsWith(
            "?period1=1717372800&period2=1717804800&interval=1d&events=split"));
        QCOMPARE(Ask(Target("NOSUCH", "2024-06-03", "2024-06-07")).m_nStatus, 404);
    }

    void twelveDataDailySeries() {
        CFakeUpstream upstream(SymbolParameter);
        upstream.Set(QStringLiteral("IBM"),
                     {200, "application/json", Recorded("twelvedata-timeseries.json")});
        upstream.Set(QStringLiteral("NOSUCH"),
                     {200, "application/json", Recorded("twelvedata-single-unknown.json")});
        upstream.Set(QStringLiteral("MSFT"), {429, "application/json", Recorded("twelvedata-credits.json")});
        Serve(new CTwelveDataHistory(upstream.Base(), "k3y"));
        const CRawAnswer a = Ask(Target("IBM", "2024-01-02", "2024-01-04"));
        QCOMPARE(a.m_nStatus, 200);
        QCOMPARE(a.m_body, QByteArray("Date,Open,High,Low,Close,Volume\r\n"
                                      "2024-01-02,162.83,163.29,161.89,163.13,3231900\r\n"
                                      "2024-01-03,162.26,162.75,160.98,161.00,3978900\r\n"
                                      "2024-01-04,160.97,162.50,160.89,161.17,2973200\r\n"));
        const CHttpRequest& asked = upstream.m_requests.at(0);
        QCOMPARE(asked.m_target, QByteArray("/time_series?symbol=IBM&interval=1day&start_date=2024-01-02"
                                            "&end_date=2024-01-04&order=ASC&outputsize=5000&adjust=none"));
        QCOMPARE(asked.Header("Authorization"), QByteArray("apikey k3y"));
        QCOMPARE(Ask(Target("NOSUCH", "2024-01-02", "2024-01-04")).m_nStatus, 404);
        QCOMPARE(Ask(Target("MSFT", "2024-01-02", "2024-01-04")).m_nStatus, 503);
    }

    // A history upstream that sends the gateway to another host is not followed:
    // that host never sees the request or the key.
    void redirectToAnotherHostIsNotFollowed_data() {
        QTest::addColumn<bool>("twelveData");
        QTest::newRow("Twelve Data") << true;
        QTest::newRow("Yahoo") << false;
    }
    void redirectToAnotherHostIsNotFollowed() {
        QFETCH(bool, twelveData);
        CFakeUpstream other([](const CHttpRequest&) { return QStringLiteral("any"); });
        other.Set(QStringLiteral("any"), {200, "application/json", Recorded("twelvedata-timeseries.json")});
        QUrl elsewhere = other.Base();
        elsewhere.setHost(QStringLiteral("localhost"));
        elsewhere.setPath(QStringLiteral("/time_series"));
        CFakeUpstream upstream([](const CHttpRequest&) { return QStringLiteral("any"); });
        upstream.SetRedirect(QStringLiteral("any"), 302, elsewhere.toEncoded());
        if (twelveData)
            Serve(new CTwelveDataHistory(upstream.Base(), "k3y"));
        else
            Serve(new CYahooHistory(upstream.Base()));
        QCOMPARE(Ask(Target("IBM", "2024-01-02", "2024-01-04")).m_nStatus, 503);
        QCOMPARE(upstream.m_requests.size(), 1);
        QCOMPARE(other.m_requests.size(), 0);
    }

    void upstreamFailureServesWhatIsKept() {
        CFakeUpstream upstream(SymbolParameter);
        upstream.Set(QStringLiteral("IBM"),
                     {200, "application/json", Recorded("twelvedata-timeseries.json")});
        Serve(new CTwelveDataHistory(upstream.Base(), "k3y"));
        QCOMPARE(Ask(Target("IBM", "2024-01-02", "2024-01-04")).m_nStatus, 200);
        upstream.Set(QStringLiteral("IBM"), {500, "text/html", "<html>down</html>"});
        const CRawAnswer kept = Ask(Target("IBM", "2024-01-03", "2024-01-31"));
        QCOMPARE(kept.m_nStatus, 200);
        QCOMPARE(kept.m_body, QByteArray("Date,Open,High,Low,Close,Volume\r\n"
                                         "2024-01-03,162.26,162.75,160.98,161.00,3978900\r\n"
                                         "2024-01-04,160.97,162.50,160.89,161.17,2973200\r\n"));
        QCOMPARE(upstream.m_requests.size(), 2);
        QVERIFY(m_log.join(u'\n').contains(QStringLiteral("upstream trouble with the history of IBM")));
        // Nothing kept for these days.
        QCOMPARE(Ask(Target("IBM", "2023-01-02", "2023-01-31")).m_nStatus, 503);
    }

    void noHistorySource() {
        m_quotes = std::make_unique<CSimulatedSource>(7, Clock());
        m_server = std::make_unique<CQuoteServer>(m_quotes.get(), [this](const QString& s) { m_log += s; });
        QVERIFY(m_server->Listen(QHostAddress::LocalHost, 0));
        QCOMPARE(Ask(Target("IBM", "2024-01-02", "2024-01-04")).m_nStatus, 503);
        // The quotes are where they were.
        QCOMPARE(Ask("/download/quotes.csv?SYMBOLS=IBM").m_nStatus, 200);
    }
};

QTEST_GUILESS_MAIN(TestHistoryEndpoint)
#include "test_historyendpoint.moc"
