/*
 * Checks how the live quote sources fetch, keep and give up, by running them against fake
 * upstreams on the loopback that serve recorded replies. A test sets the canned answer for a key,
 * asks through FetchNow, then looks at the returned lines, at the requests the upstream counted
 * and at the state of the backoff. Time is the member m_now, which the sources and the cache read
 * through Clock(), so minutes of ageing and waiting pass by assignment. Only the network side runs
 * in real time. The backoff and the cache are also tested alone, at the exact edges of their
 * limits.
 */
#include "fakeupstream.h"
#include "quotecache.h"
#include "recorded.h"
#include "replyline.h"
#include "twelvedatasource.h"
#include "yahoosource.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// What the recorded Yahoo reply for IBM has to become. The date and time in it come from the
// recording and not from the clock: a fetch made more than a minute later on m_now still has to
// give this same line.
const QByteArray kIbmLine = "\"IBM\",243.10,\"12/17/2026\",\"2:00PM\",+1.40,241.90,244.50,240.20,3120456";

// Turns a request into the key of its canned answer: "/v8/finance/chart/IBM?interval=1d&range=1d"
// gives "IBM". The query is cut off before the last slash is looked for, and decoding comes last,
// so an encoded slash stays part of the symbol.
QString LastSegment(const CHttpRequest& r) {
    const QByteArray path = r.m_target.left(r.m_target.indexOf('?'));
    return QString::fromLatin1(QByteArray::fromPercentEncoding(path.mid(path.lastIndexOf('/') + 1)));
}

} // namespace

class TestLiveSource : public QObject {
    Q_OBJECT

    QDateTime m_now = QDateTime(QDate(2026, 12, 17), QTime(14, 0), Qt::UTC);
    // Reads m_now at each call, so a test that moves m_now ages the cache and shortens the wait of
    // a source that already exists.
    CGateClock Clock() {
        return [this] { return m_now; };
    }

    // Makes the asynchronous Fetch look like a plain call. The answer may come within Fetch or
    // later from the event loop, and the flag covers both; the fake upstream needs that same loop
    // to reply.
    static CQuoteSource::Lines FetchNow(CQuoteSource& source, const QStringList& symbols) {
        bool bDone = false;
        CQuoteSource::Lines lines;
        source.Fetch(symbols, [&](const CQuoteSource::Lines& l) {
            lines = l;
            bDone = true;
        });
        // A timeout returns no lines, just as a source with nothing to say does. The warning is
        // what tells the two apart in the test output.
        if (!QTest::qWaitFor([&bDone] { return bDone; }, 30000))
            qWarning("no answer from the source");
        return lines;
    }

    // Puts the body before the type, unlike the struct it fills, so that the usual JSON answers
    // can leave the type out.
    static CFakeUpstream::Canned Canned(int nStatus, const QByteArray& body,
                                        const QByteArray& type = "application/json") {
        return CFakeUpstream::Canned{nStatus, type, body};
    }

    static void AddYahoo(CFakeUpstream& upstream) {
        upstream.Set(QStringLiteral("IBM"), Canned(200, Recorded("yahoo-ibm.json")));
        upstream.Set(QStringLiteral("NOSUCH"), Canned(404, Recorded("yahoo-unknown.json")));
    }

private slots:
    // Qt Test calls this before every test function and data row. Many of them move the clock, and
    // the next one must not start from there.
    void init() { m_now = QDateTime(QDate(2026, 12, 17), QTime(14, 0), Qt::UTC); }

    void backoffDoublesUpToFiveMinutes() {
        CBackoff backoff(Clock());
        QVERIFY(!backoff.Active());
        QList<int> delays;
        for (int i = 0; i < 9; ++i) {
            backoff.Failed();
            QVERIFY(backoff.Active());
            // Several requests can be under way when the upstream starts to fail. If each failure
            // counted, four of them would raise the wait from 5 to 40 seconds at once.
            backoff.Failed(); // a second failure while waiting does not count
            delays += backoff.DelaySecs();
            // One second before the end the wait still holds, and at exactly DelaySecs() it is
            // over. Each round therefore ends with the backoff inactive, so the next failure
            // counts.
            m_now = m_now.addSecs(backoff.DelaySecs() - 1);
            QVERIFY(backoff.Active());
            m_now = m_now.addSecs(1);
            QVERIFY(!backoff.Active());
        }
        // Doubling from 5 gives 160 at the sixth failure; the seventh would be 320 and is held at
        // 300, where it stays. A success afterwards starts the row again at 5.
        QCOMPARE(delays, (QList<int>{5, 10, 20, 40, 80, 160, 300, 300, 300}));
        backoff.Succeeded();
        backoff.Failed();
        QCOMPARE(backoff.DelaySecs(), 5);
    }

    void yahooKnownAndUnknown() {
        CFakeUpstream upstream(LastSegment);
        AddYahoo(upstream);
        CYahooSource source(upstream.Base(), Clock());
        const CQuoteSource::Lines lines = FetchNow(source, {QStringLiteral("IBM"), QStringLiteral("NOSUCH")});
        QCOMPARE(lines.value(QStringLiteral("IBM")), kIbmLine);
        // An unknown symbol is left out of the lines and not given an empty one. Its 404 is a
        // proper answer from the upstream, so it must not start the backoff, as the last check of
        // this test confirms.
        QVERIFY(!lines.contains(QStringLiteral("NOSUCH")));
        QCOMPARE(upstream.m_requests.size(), 2);
        for (const CHttpRequest& r : std::as_const(upstream.m_requests)) {
            QVERIFY(r.m_target.startsWith("/v8/finance/chart/"));
            QVERIFY(r.m_target.endsWith("?interval=1d&range=1d"));
            QVERIFY(r.Header("User-Agent").startsWith("Mozilla/5.0 ("));
        }
        QVERIFY(!source.Backoff().Active());
    }

    void quotesAreKeptForAMinute() {
        CFakeUpstream upstream(LastSegment);
        AddYahoo(upstream);
        CYahooSource source(upstream.Base(), Clock());
        const QStringList both{QStringLiteral("IBM"), QStringLiteral("NOSUCH")};
        FetchNow(source, both);
        m_now = m_now.addSecs(59);
        QCOMPARE(FetchNow(source, both).value(QStringLiteral("IBM")), kIbmLine);
        QCOMPARE(upstream.m_requests.size(), 2); // unknown symbols are kept too
        // Now 61 seconds after the first fetch. Both entries are too old, the known and the
        // unknown one, so both are asked for again: 2 + 2 = 4 requests.
        m_now = m_now.addSecs(2);
        FetchNow(source, both);
        QCOMPARE(upstream.m_requests.size(), 4);
    }

    // Fresh means younger than a minute: at 59 s the cache answers, at exactly 60 s it asks again.
    void cacheAgeEdge_data() {
        QTest::addColumn<int>("age");
        QTest::addColumn<bool>("fresh");
        QTest::newRow("59 s") << 59 << true;
        QTest::newRow("60 s") << 60 << false;
        QTest::newRow("0 s") << 0 << true;
        // The clock was set back after the quote was put. A negative age doesn't count as fresh;
        // otherwise the entry could be served until the clock caught up and a further minute
        // passed.
        QTest::newRow("from the future") << -1 << false;
    }
    void cacheAgeEdge() {
        QFETCH(int, age);
        QFETCH(bool, fresh);
        CQuoteCache cache(Clock());
        CQuote q;
        q.m_strTicker = QStringLiteral("IBM");
        cache.Put(QStringLiteral("IBM"), q);
        m_now = m_now.addSecs(age);
        QCOMPARE(cache.Fresh(QStringLiteral("IBM")).has_value(), fresh);
        // Any ignores the age. It is what a source can fall back on while the upstream refuses.
        QVERIFY(cache.Any(QStringLiteral("IBM")).has_value());
    }

    // The cache holds up to 20000 tickers; the next one first drops what is no longer fresh, and
    // starts over when everything still is.
    void cacheSizeEdge_data() {
        QTest::addColumn<int>("stale"); // entries fetched a minute before the others
        QTest::addColumn<int>("fresh");
        QTest::addColumn<int>("after"); // entries once one more is put
        QTest::addColumn<bool>("firstFreshKept");
        // 19999 and one more make exactly 20000, which still fits, so nothing is dropped.
        QTest::newRow("19999, then one more") << 0 << 19999 << 20000 << true;
        // The cache is full and no entry is old enough to go, so all of them are dropped and only
        // the new one remains.
        QTest::newRow("20000 fresh, then one more: over") << 0 << 20000 << 1 << false;
        // Also full, but half of it is stale: 20000 - 10000 + 1 = 10001 remain, and the fresh
        // entries survive.
        QTest::newRow("10000 stale and 10000 fresh") << 10000 << 10000 << 10001 << true;
    }
    void cacheSizeEdge() {
        QFETCH(int, stale);
        QFETCH(int, fresh);
        QFETCH(int, after);
        QFETCH(bool, firstFreshKept);
        CQuoteCache cache(Clock());
        CQuote q;
        for (int i = 0; i < stale; ++i)
            cache.Put(QStringLiteral("S%1").arg(i), q);
        // Exactly the age at which an entry stops being fresh, so the S entries are stale while
        // the F entries put next are new.
        m_now = m_now.addSecs(60);
        for (int i = 0; i < fresh; ++i)
            cache.Put(QStringLiteral("F%1").arg(i), q);
        // Filling up to 20000 must not drop anything, not even stale entries. Only the put that
        // goes over the limit does.
        QCOMPARE(cache.Size(), stale + fresh);
        cache.Put(QStringLiteral("LAST"), q);
        QCOMPARE(cache.Size(), after);
        QVERIFY(cache.Fresh(QStringLiteral("LAST")));
        QCOMPARE(cache.Any(QStringLiteral("F0")).has_value(), firstFreshKept);
        QVERIFY(!cache.Any(QStringLiteral("S0")));
    }

    void oneUpstreamRequestForManyAskers() {
        CFakeUpstream upstream(LastSegment);
        AddYahoo(upstream);
        // Keeps the first request open while the other two askers arrive, so they have to join it
        // and can't be served from the cache.
        upstream.SetDelay(50);
        CYahooSource source(upstream.Base(), Clock());
        int nAnswers = 0;
        for (int i = 0; i < 3; ++i) {
            source.Fetch({QStringLiteral("IBM")}, [&nAnswers](const CQuoteSource::Lines& l) {
                // Adds 1 only for the right line, so reaching 3 means that every asker got the
                // quote and not merely a callback.
                nAnswers += l.value(QStringLiteral("IBM")) == kIbmLine;
            });
        }
        QVERIFY(QTest::qWaitFor([&nAnswers] { return nAnswers == 3; }, 30000));
        QCOMPARE(upstream.m_requests.size(), 1);
    }

    void atMostFourAtOnce() {
        CFakeUpstream upstream(LastSegment);
        AddYahoo(upstream);
        // The delay makes the requests overlap. If each were answered at once, the upstream might
        // never hold four together and the check of the maximum would show little.
        upstream.SetDelay(40);
        CYahooSource source(upstream.Base(), Clock());
        QStringList symbols{QStringLiteral("IBM")};
        for (int i = 0; i < 10; ++i)
            symbols += QStringLiteral("NOSUCH%1").arg(i);
        for (int i = 0; i < 10; ++i)
            upstream.Set(QStringLiteral("NOSUCH%1").arg(i), Canned(404, Recorded("yahoo-unknown.json")));
        const CQuoteSource::Lines lines = FetchNow(source, symbols);
        QCOMPARE(upstream.m_requests.size(), 11);
        // Exactly four: the limit is kept, and it is also used, so the 11 requests don't go out
        // one after another.
        QCOMPARE(upstream.m_nMostHeld, 4);
        QCOMPARE(lines.size(), 1);
        QCOMPARE(source.InFlight(), 0);
    }

    // A refusal: the last good quote meanwhile, no upstream request until the wait is over, and a
    // wait that doubles with every refusal.
    void refusalBacksOffAndServesTheCache() {
        CFakeUpstream upstream(LastSegment);
        AddYahoo(upstream);
        CYahooSource source(upstream.Base(), Clock());
        QSignalSpy notes(&source, &CQuoteSource::Note);
        FetchNow(source, {QStringLiteral("IBM")});

        upstream.Set(QStringLiteral("IBM"), Canned(429, "Too Many Requests", "text/plain"));
        // Past the minute for which the first quote is fresh. Without this step the cache would
        // answer and the 429 would never be met.
        m_now = m_now.addSecs(61);
        QCOMPARE(FetchNow(source, {QStringLiteral("IBM")}).value(QStringLiteral("IBM")), kIbmLine);
        QCOMPARE(upstream.m_requests.size(), 2);
        QVERIFY(source.Backoff().Active());
        QCOMPARE(source.Backoff().DelaySecs(), 5);
        QCOMPARE(notes.size(), 1);
        QVERIFY(notes[0][0].toString().contains(QLatin1String("429")));

        // Four of the five seconds have passed. IBM comes from the cache although it is stale, and
        // MSFT, never fetched, is missing; the request count shows that neither went upstream.
        m_now = m_now.addSecs(4);
        const CQuoteSource::Lines waiting = FetchNow(source, {QStringLiteral("IBM"), QStringLiteral("MSFT")});
        QCOMPARE(waiting.value(QStringLiteral("IBM")), kIbmLine);
        QVERIFY(!waiting.contains(QStringLiteral("MSFT"))); // never fetched: "N/A"
        QCOMPARE(upstream.m_requests.size(), 2);

        // The fifth second ends the wait, so the source asks again. The 429 is still set, and this
        // second refusal in a row doubles the wait to 10.
        m_now = m_now.addSecs(1);
        FetchNow(source, {QStringLiteral("IBM")});
        QCOMPARE(upstream.m_requests.size(), 3);
        QCOMPARE(source.Backoff().DelaySecs(), 10);

        upstream.Set(QStringLiteral("IBM"), Canned(200, Recorded("yahoo-ibm.json")));
        // The doubled wait is over and the upstream is well again. One good answer clears the
        // backoff, back to a delay of 0, and the recovery gets a note of its own.
        m_now = m_now.addSecs(10);
        QCOMPARE(FetchNow(source, {QStringLiteral("IBM")}).value(QStringLiteral("IBM")), kIbmLine);
        QVERIFY(!source.Backoff().Active());
        QCOMPARE(source.Backoff().DelaySecs(), 0);
        QVERIFY(notes.last()[0].toString().contains(QLatin1String("again")));
    }

    void notDataBacksOff_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("why");
        // The status alone would pass as success. The source also has to see that it got a page
        // and not quotes, and to say so in its note.
        QTest::newRow("HTML page with status 200")
            << 200 << QByteArray("text/html; charset=utf-8") << Recorded("yahoo-consent.html")
            << QStringLiteral("HTML");
        QTest::newRow("server error")
            << 502 << QByteArray("text/plain") << QByteArray("Bad Gateway") << QStringLiteral("status 502");
        // Status and type are both right here, so only reading the body can tell that it is no
        // chart.
        QTest::newRow("garbage") << 200 << QByteArray("application/json") << QByteArray("\x01\x02 not json")
                                 << QStringLiteral("not a chart");
    }
    void notDataBacksOff() {
        QFETCH(int, status);
        QFETCH(QByteArray, type);
        QFETCH(QByteArray, body);
        QFETCH(QString, why);
        CFakeUpstream upstream(LastSegment);
        upstream.Set(QStringLiteral("IBM"), Canned(status, body, type));
        CYahooSource source(upstream.Base(), Clock());
        QSignalSpy notes(&source, &CQuoteSource::Note);
        // Nothing was fetched before, so there is no older quote to fall back on and the answer is
        // empty.
        QVERIFY(FetchNow(source, {QStringLiteral("IBM")}).isEmpty());
        QVERIFY(source.Backoff().Active());
        QCOMPARE(notes.size(), 1);
        QVERIFY2(notes[0][0].toString().contains(why), qPrintable(notes[0][0].toString()));
    }

    void noAnswerBacksOff() {
        quint16 nPort = 0;
        {
            // Takes a port and gives it back at the end of the scope, so that nothing listens
            // there when the source connects. The port number has to be read before that.
            CFakeUpstream closed(LastSegment);
            nPort = quint16(closed.Base().port());
        }
        CYahooSource source(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(nPort)), Clock());
        QSignalSpy notes(&source, &CQuoteSource::Note);
        QVERIFY(FetchNow(source, {QStringLiteral("IBM")}).isEmpty());
        QVERIFY(source.Backoff().Active());
        QVERIFY(notes[0][0].toString().contains(QLatin1String("no answer")));
        // The note says that there was no answer but leaves out the address that was tried.
        QVERIFY(!notes[0][0].toString().contains(QLatin1String("127.0.0.1")));
    }

    void twelveDataBatchWithTheKeyInAHeader() {
        // The key is the first six characters of the target, "/quote", because one request carries
        // all the symbols and no single one of them could choose the answer.
        CFakeUpstream upstream([](const CHttpRequest& r) { return QString::fromLatin1(r.m_target.left(6)); });
        upstream.Set(QStringLiteral("/quote"), Canned(200, Recorded("twelvedata-batch.json")));
        CTwelveDataSource source(upstream.Base(), "k3yT0p_secret", Clock());
        const CQuoteSource::Lines lines =
            FetchNow(source, {QStringLiteral("AAPL"), QStringLiteral("MSFT"), QStringLiteral("EUR/USD")});
        QCOMPARE(upstream.m_requests.size(), 1);
        const CHttpRequest& r = upstream.m_requests[0];
        QCOMPARE(r.m_target, QByteArray("/quote?symbol=AAPL,MSFT,EUR/USD"));
        QCOMPARE(r.Header("Authorization"), QByteArray("apikey k3yT0p_secret"));
        // Three symbols were asked for and two have lines. MSFT has no usable quote in the
        // recorded batch and is left out, without spoiling the other two.
        QCOMPARE(lines.size(), 2);
        // CheckReplyLine returns an empty string for a well-formed line, otherwise text that shows
        // up in the failed comparison. The parsed fields aren't needed here, hence nullptr.
        QCOMPARE(CheckReplyLine(lines.value(QStringLiteral("AAPL")), nullptr), QString());
        QCOMPARE(CheckReplyLine(lines.value(QStringLiteral("EUR/USD")), nullptr), QString());
        QVERIFY(!lines.contains(QStringLiteral("MSFT")));
    }

    // An upstream that sends the gateway elsewhere is not followed there: the
    // other host never sees a request, nor the key.
    void redirectToAnotherHostIsNotFollowed_data() {
        QTest::addColumn<bool>("twelveData");
        QTest::addColumn<int>("status");
        QTest::newRow("Twelve Data, 302") << true << 302;
        QTest::newRow("Twelve Data, 307") << true << 307;
        QTest::newRow("Twelve Data, 301") << true << 301;
        QTest::newRow("Yahoo, 302") << false << 302;
    }
    void redirectToAnotherHostIsNotFollowed() {
        QFETCH(bool, twelveData);
        QFETCH(int, status);
        CFakeUpstream other([](const CHttpRequest&) { return QStringLiteral("any"); });
        // The other host would give a good quote for AAPL. A source that followed the redirect
        // would return a line, so the empty result below can't be blamed on a bad answer there.
        other.Set(QStringLiteral("any"), Canned(200, Recorded("twelvedata-batch.json")));
        QUrl elsewhere = other.Base();
        // Changes the host name but keeps the port, so the address still reaches the second fake
        // upstream and a followed redirect would be counted there.
        elsewhere.setHost(QStringLiteral("localhost"));
        elsewhere.setPath(QStringLiteral("/quote"));
        elsewhere.setQuery(QStringLiteral("symbol=AAPL"));
        CFakeUpstream upstream([](const CHttpRequest&) { return QStringLiteral("any"); });
        upstream.SetRedirect(QStringLiteral("any"), status, elsewhere.toEncoded());
        std::unique_ptr<CLiveSource> source;
        if (twelveData)
            source = std::make_unique<CTwelveDataSource>(upstream.Base(), "k3yT0p_secret", Clock());
        else
            source = std::make_unique<CYahooSource>(upstream.Base(), Clock());
        QSignalSpy notes(source.get(), &CQuoteSource::Note);
        QVERIFY(FetchNow(*source, {QStringLiteral("AAPL")}).isEmpty());
        QCOMPARE(upstream.m_requests.size(), 1);
        QCOMPARE(other.m_requests.size(), 0);
        // A redirect is handled like any other failure: it starts the wait and produces one note
        // that names the cause.
        QVERIFY(source->Backoff().Active());
        QCOMPARE(notes.size(), 1);
        QVERIFY2(notes[0][0].toString().contains(QLatin1String("redirect")),
                 qPrintable(notes[0][0].toString()));
    }

    void twelveDataRefusals_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("credits spent") << Recorded("twelvedata-credits.json");
        QTest::newRow("bad key") << Recorded("twelvedata-badkey.json");
    }
    void twelveDataRefusals() {
        QFETCH(QByteArray, body);
        CFakeUpstream upstream([](const CHttpRequest&) { return QStringLiteral("any"); });
        upstream.Set(QStringLiteral("any"), Canned(200, Recorded("twelvedata-single.json")));
        CTwelveDataSource source(upstream.Base(), "k3yT0p_secret", Clock());
        QSignalSpy notes(&source, &CQuoteSource::Note);
        QVERIFY(FetchNow(source, {QStringLiteral("AAPL")}).contains(QStringLiteral("AAPL")));

        // The refusal comes with HTTP status 200, so it can be told from a quote only by its body.
        upstream.Set(QStringLiteral("any"), Canned(200, body));
        // At exactly 60 seconds AAPL is no longer fresh and has to be asked for again. That
        // request meets the refusal, after which AAPL comes from the cache and IBM, never fetched,
        // is missing.
        m_now = m_now.addSecs(60);
        const CQuoteSource::Lines lines = FetchNow(source, {QStringLiteral("AAPL"), QStringLiteral("IBM")});
        QVERIFY(lines.contains(QStringLiteral("AAPL"))); // from the cache
        QVERIFY(!lines.contains(QStringLiteral("IBM")));
        QVERIFY(source.Backoff().Active());
        QCOMPARE(notes.size(), 1);
        // Notes are meant to be read by people, so the key must not turn up in one, not even when
        // the upstream complains about the key itself.
        QVERIFY(!notes[0][0].toString().contains(QLatin1String("k3yT0p_secret")));
    }
};

QTEST_GUILESS_MAIN(TestLiveSource)
#include "test_livesource.moc"
