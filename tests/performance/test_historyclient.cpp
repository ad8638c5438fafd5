// Daily closes fetched from the gateway on the loopback and kept in the cache folder: a day already
// asked is never asked again, and without the server the cache still answers.
#include "historyclient.h"
#include "loopbackport.h"
#include "quoteserver.h"
#include "replayhistory.h"
#include "simulatedsource.h"
#include "testquoteserver.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Runs the history client against a gateway on the loopback, or against a scripted server for
// replies that need exact control, and checks the closes handed back, the problems told and the
// number of requests sent. CSV files in the history folder feed the gateway, and its log fills
// m_asked. Clients made within one test share a cache folder, so a later client sees what an
// earlier one kept. Each client is given its today as a fixed date, so the results do not hang on
// the clock.
const QDate kToday(2024, 1, 10);

// The close encodes the day, 10 + d, so a wrong or shifted day shows in the numbers: the 2nd
// closes at 12, the 10th at 20. There is no row for the 1st, which lets a test ask for a day that
// has no close.
QByteArray Days() {
    QByteArray text = "Date,Open,High,Low,Close,Volume\r\n";
    for (int d = 2; d <= 10; ++d)
        text +=
            QStringLiteral("2024-01-%1,1,1,1,%2,100\r\n").arg(d, 2, 10, QChar(u'0')).arg(10 + d).toLatin1();
    return text;
}

} // namespace

// The folder lives as long as the test object, while the sources and the server are built anew
// around each test function by init() and cleanup().
class TestHistoryClient : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<CSimulatedSource> m_quotes;
    std::unique_ptr<CReplayHistory> m_history;
    std::unique_ptr<CQuoteServer> m_server;
    QStringList m_asked; // the gateway's log of history requests

    QString Cache() const { return m_dir.filePath(QStringLiteral("cache")); }
    // The port is known only once m_server listens, so this is called after init() has got that
    // far.
    QUrl Server() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server->Port())); }

    // Replaces a symbol's history while the gateway runs. A QVERIFY that fails here returns from
    // this helper only; the calling test is marked failed but goes on.
    void WriteHistory(const QString& symbol, const QByteArray& text) {
        QFile f(m_dir.filePath(QStringLiteral("history/%1.csv").arg(symbol)));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }

    // Drops the dates and keeps the order of the series, so one comparison covers the values,
    // their count and their order. With the rows of Days(), {13, 14, 15} means the 3rd to the 5th.
    static QList<double> Closes(const CloseSeries& s) {
        QList<double> out;
        for (const DailyClose& c : s)
            out += c.close;
        return out;
    }

private slots:
    void init() {
        QVERIFY(m_dir.isValid());
        // Without this the cache of the test before would still be there, and the request counts
        // would come out too low.
        QDir(m_dir.path()).removeRecursively();
        // Makes the removed top folder again along with the history folder. The cache folder is
        // left out on purpose: the client has to make it, or a test puts something else in its
        // place.
        QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("history"))));
        QFile f(m_dir.filePath(QStringLiteral("history/ACME.csv")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(Days());
        f.close();
        m_quotes = std::make_unique<CSimulatedSource>(1, SystemClock());
        m_history = std::make_unique<CReplayHistory>(m_dir.filePath(QStringLiteral("history")));
        m_asked.clear();
        // The log adds one entry for each history request, not for each symbol, so a list of four
        // symbols counts as 1.
        m_server = std::make_unique<CQuoteServer>(m_quotes.get(), [this](const QString& s) { m_asked += s; });
        m_server->SetHistorySource(m_history.get());
        // Port 0 lets the system pick a free port, so test runs side by side do not collide.
        QVERIFY(m_server->Listen(QHostAddress::LocalHost, 0));
    }
    void cleanup() {
        // The server goes first because it was given plain pointers to both sources, which must
        // outlive it.
        m_server.reset();
        m_history.reset();
        m_quotes.reset();
    }

    void secondOpenAsksNothing() {
        QStringList problems;
        {
            // The inner scope ends the first client before the second is made, so what the second
            // knows can come only from the cache folder.
            CHistoryClient first(Server(), Cache(), kToday);
            const PriceBook p =
                first.FetchNow({QStringLiteral("ACME")}, QDate(2024, 1, 3), QDate(2024, 1, 5), &problems);
            QCOMPARE(Closes(p.value(QStringLiteral("ACME"))), (QList<double>{13, 14, 15}));
        }
        QCOMPARE(problems, QStringList());
        QCOMPARE(m_asked.size(), 1);

        CHistoryClient second(Server(), Cache(), kToday);
        const PriceBook p =
            second.FetchNow({QStringLiteral("ACME")}, QDate(2024, 1, 3), QDate(2024, 1, 5), &problems);
        QCOMPARE(Closes(p.value(QStringLiteral("ACME"))), (QList<double>{13, 14, 15}));
        // Still the one request of the first client: all three days came from the file.
        QCOMPARE(m_asked.size(), 1);

        // A wider range asks only the days around what is kept, today always again.
        m_asked.clear();
        second.FetchNow({QStringLiteral("ACME")}, QDate(2024, 1, 1), QDate(2024, 1, 10), &problems);
        QCOMPARE(problems, QStringList());
        // The 3rd to the 5th are kept, which leaves two holes, the 1st to the 2nd and the 6th to
        // the 10th, with one request for each.
        QCOMPARE(m_asked.size(), 2);
        second.FetchNow({QStringLiteral("ACME")}, QDate(2024, 1, 1), QDate(2024, 1, 9), &problems);
        // The 1st has no close but was asked for, and later closes are kept, so it counts as
        // answered and the range up to the 9th needs no request.
        QCOMPARE(m_asked.size(), 2);
        const PriceBook all =
            second.FetchNow({QStringLiteral("ACME")}, QDate(2024, 1, 1), QDate(2024, 1, 10), &problems);
        // The range now ends today, and today's close can still change, so that one day is asked
        // for again.
        QCOMPARE(m_asked.size(), 3);
        QCOMPARE(Closes(all.value(QStringLiteral("ACME"))),
                 (QList<double>{12, 13, 14, 15, 16, 17, 18, 19, 20}));
    }

    void offlineDrawsFromTheCache() {
        QStringList problems;
        CHistoryClient online(Server(), Cache(), kToday);
        online.FetchNow({QStringLiteral("ACME")}, QDate(2024, 1, 2), QDate(2024, 1, 6), &problems);

        // A port on which nothing listens, so a request sent there fails.
        const QUrl dead(QStringLiteral("http://127.0.0.1:%1").arg(FreeLoopbackPort()));
        CHistoryClient offline(dead, Cache(), kToday);
        PriceBook p =
            offline.FetchNow({QStringLiteral("ACME")}, QDate(2024, 1, 2), QDate(2024, 1, 6), &problems);
        // No problem is told because no request was needed: every day of the range is already
        // kept.
        QCOMPARE(problems, QStringList());
        QCOMPARE(Closes(p.value(QStringLiteral("ACME"))), (QList<double>{12, 13, 14, 15, 16}));

        // Days never fetched: the problem is told, what is kept still comes.
        p = offline.FetchNow({QStringLiteral("ACME")}, QDate(2024, 1, 2), QDate(2024, 1, 8), &problems);
        QCOMPARE(problems.size(), 1);
        QVERIFY2(problems.at(0).startsWith(QStringLiteral("ACME: the quote server at http://127.0.0.1:")),
                 qPrintable(problems.at(0)));
        QCOMPARE(Closes(p.value(QStringLiteral("ACME"))), (QList<double>{12, 13, 14, 15, 16}));
        // And they are asked again once the server is back.
        CHistoryClient back(Server(), Cache(), kToday);
        m_asked.clear();
        p = back.FetchNow({QStringLiteral("ACME")}, QDate(2024, 1, 2), QDate(2024, 1, 8), &problems);
        // The failed days were not marked as asked, so the 7th and 8th go out in one request and
        // make the five kept closes seven.
        QCOMPARE(m_asked.size(), 1);
        QCOMPARE(Closes(p.value(QStringLiteral("ACME"))).size(), 7);
    }

    void unknownAndBrokenReplies_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("problem");
        // An empty file column means that no NEWCO.csv is written, so the gateway does not know
        // the symbol.
        QTest::newRow("unknown") << QByteArray()
                                 << QStringLiteral("NEWCO: the quote server has no history for it");
        // The open price x cannot be read as a number, and the gateway answers the request with an
        // error instead of a shortened history.
        QTest::newRow("broken") << QByteArray("Date,Open,High,Low,Close,Volume\r\n2024-01-02,x,1,1,1,1\r\n")
                                << QStringLiteral("NEWCO: the quote server answered 503");
    }
    void unknownAndBrokenReplies() {
        QFETCH(QByteArray, file);
        QFETCH(QString, problem);
        if (!file.isEmpty()) {
            QFile f(m_dir.filePath(QStringLiteral("history/NEWCO.csv")));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(file);
        }
        QStringList problems;
        CHistoryClient client(Server(), Cache(), kToday);
        // ACME travels along to show that one bad symbol costs the others nothing: the one problem
        // names NEWCO, and ACME's closes arrive.
        const PriceBook p = client.FetchNow({QStringLiteral("NEWCO"), QStringLiteral("ACME")},
                                            QDate(2024, 1, 2), QDate(2024, 1, 3), &problems);
        QCOMPARE(problems, QStringList{problem});
        QVERIFY(p.value(QStringLiteral("NEWCO")).empty());
        QCOMPARE(Closes(p.value(QStringLiteral("ACME"))), (QList<double>{12, 13}));
        // Nothing was kept as asked for it, so it is asked again.
        m_asked.clear();
        client.FetchNow({QStringLiteral("NEWCO")}, QDate(2024, 1, 2), QDate(2024, 1, 3), &problems);
        QCOMPARE(m_asked.size(), 1);
    }

    void cacheFolderIsTheUsersCache() {
        // Test mode turns the standard locations to folders of their own, away from the user's
        // real cache. It stays on for the rest of the process.
        QStandardPaths::setTestModeEnabled(true);
        const QString folder = CHistoryCache::FolderFor(QUrl(QStringLiteral("http://127.0.0.1:8701")));
        // Host and port both go into the folder name, with the colon turned into an underscore, so
        // two servers on one host do not share a cache.
        QCOMPARE(folder, QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
                             QStringLiteral("/history/127.0.0.1_8701"));
        QVERIFY(folder.startsWith(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)));
    }

    void unwritableCacheChangesNothing() {
        // A file where the folder should be: the closes still come, the problem is told.
        QFile blocker(Cache());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QStringList problems;
        CHistoryClient client(Server(), Cache(), kToday);
        const PriceBook p =
            client.FetchNow({QStringLiteral("ACME")}, QDate(2024, 1, 2), QDate(2024, 1, 3), &problems);
        QCOMPARE(problems.size(), 1);
        QVERIFY2(problems.at(0).startsWith(QStringLiteral("ACME: Cannot make the folder")),
                 qPrintable(problems.at(0)));
        // The client must not clear the way by deleting or replacing a file it did not make.
        QVERIFY(QFileInfo(Cache()).isFile());
        QCOMPARE(Closes(p.value(QStringLiteral("ACME"))), (QList<double>{12, 13}));
    }

    // A server a day behind: on the 10th its history ends on the 8th, the 9th comes a day late. The
    // next run asks for the days after the last close kept, so the 9th is not missing for good.
    void laggingServerIsAskedForTheTail() {
        QByteArray lagging = "Date,Open,High,Low,Close,Volume\r\n";
        for (int d = 2; d <= 8; ++d)
            lagging += QStringLiteral("2024-01-%1,1,1,1,%2,100\r\n")
                           .arg(d, 2, 10, QChar(u'0'))
                           .arg(10 + d)
                           .toLatin1();
        WriteHistory(QStringLiteral("ACME"), lagging);
        QStringList problems;
        {
            CHistoryClient first(Server(), Cache(), kToday);
            const PriceBook p =
                first.FetchNow({QStringLiteral("ACME")}, QDate(2024, 1, 2), QDate(2024, 1, 9), &problems);
            // The 2nd to the 8th give seven closes. The 9th was asked for too but had none, and a
            // day after the last close kept does not count as settled.
            QCOMPARE(Closes(p.value(QStringLiteral("ACME"))).size(), 7);
        }
        // The server is not restarted, so the next request has to be answered from the rewritten
        // file.
        WriteHistory(QStringLiteral("ACME"), Days()); // the 9th is in now
        m_asked.clear();
        // The next run is a day later, on the 11th, which makes the 9th a past day whose close is
        // no longer expected to change.
        CHistoryClient second(Server(), Cache(), kToday.addDays(1));
        const PriceBook p =
            second.FetchNow({QStringLiteral("ACME")}, QDate(2024, 1, 2), QDate(2024, 1, 9), &problems);
        QCOMPARE(problems, QStringList());
        // One request for the 9th alone; the seven closes before it come from the cache.
        QCOMPARE(m_asked.size(), 1);
        QCOMPARE(Closes(p.value(QStringLiteral("ACME"))), (QList<double>{12, 13, 14, 15, 16, 17, 18, 19}));
        // Up to a day before the last close kept: nothing to ask.
        m_asked.clear();
        CHistoryClient third(Server(), Cache(), kToday.addDays(1));
        third.FetchNow({QStringLiteral("ACME")}, QDate(2024, 1, 2), QDate(2024, 1, 8), &problems);
        // The last close kept is now the 9th, so a range that ends on the 8th lies wholly before
        // it.
        QCOMPARE(m_asked.size(), 0);
    }

    // The tails of many symbols go in one round trip; a symbol the server does not know is told.
    void tailsOfManySymbolsInOneRequest() {
        for (const QString& s : {QStringLiteral("BETA"), QStringLiteral("GAMMA")})
            WriteHistory(s, Days());
        const QStringList symbols{QStringLiteral("ACME"), QStringLiteral("BETA"), QStringLiteral("GAMMA"),
                                  QStringLiteral("NOSUCH")};
        QStringList problems;
        CHistoryClient client(Server(), Cache(), kToday);
        PriceBook p = client.FetchNow(symbols, QDate(2024, 1, 2), QDate(2024, 1, 5), &problems);
        QCOMPARE(m_asked.size(), 1);
        QCOMPARE(client.RequestsSent(), 1);
        QCOMPARE(problems, QStringList{QStringLiteral("NOSUCH: the quote server has no history for it")});
        for (const QString& s : {QStringLiteral("ACME"), QStringLiteral("BETA"), QStringLiteral("GAMMA")})
            QCOMPARE(Closes(p.value(s)), (QList<double>{12, 13, 14, 15}));
        // The days that got no answer stay listed by symbol, here NOSUCH with the whole range
        // asked for.
        QCOMPARE(client.Unanswered().value(QStringLiteral("NOSUCH")),
                 (QList<CHistoryCache::Range>{{QDate(2024, 1, 2), QDate(2024, 1, 5)}}));
        // Later: each symbol's days after the 5th, again in one request.
        p = client.FetchNow(symbols, QDate(2024, 1, 2), QDate(2024, 1, 8), &problems);
        // The three known symbols each lack the 6th to the 8th and can share a request. NOSUCH has
        // nothing kept and lacks the 2nd to the 8th, a different range, so it needs its own: 1 + 2
        // = 3.
        QCOMPARE(m_asked.size(), 3); // the three tails together, NOSUCH for all its days
        QCOMPARE(Closes(p.value(QStringLiteral("GAMMA"))), (QList<double>{12, 13, 14, 15, 16, 17, 18}));
    }

    // A server that takes one symbol a request (400 to a list) is asked one by one.
    void serverOfOneSymbolARequest() {
        CTestQuoteServer old;
        QVERIFY(old.Listen());
        // The queued answer is used up by the first request, the one with the list; the requests
        // after it get the default answer.
        old.QueueAnswer(CTestQuoteServer::Answer::WithStatus(400));
        old.SetDefaultAnswer(CTestQuoteServer::Answer::WithBody(Days()));
        QStringList problems;
        CHistoryClient client(QUrl(old.BaseUrl()), Cache(), kToday);
        const PriceBook p = client.FetchNow({QStringLiteral("ACME"), QStringLiteral("BETA")},
                                            QDate(2024, 1, 2), QDate(2024, 1, 3), &problems);
        QCOMPARE(problems, QStringList());
        // The refused list, then one request each for ACME and BETA.
        QCOMPARE(old.RequestCount(), 3);
        // The ampersand shows that the symbol ends there: a list such as ACME,BETA would not
        // match.
        QVERIFY(old.Requests().at(1).target.contains("SYMBOL=ACME&"));
        QVERIFY(old.Requests().at(2).target.contains("SYMBOL=BETA&"));
        // The server sent the 2nd to the 10th whatever was asked, and only the two days asked for
        // come back.
        QCOMPARE(Closes(p.value(QStringLiteral("BETA"))), (QList<double>{12, 13}));
    }

    // A close that is no price refuses the whole reply: nothing of it is kept, the ticker is named.
    void closeThatIsNoPriceRefusesTheReply_data() {
        QTest::addColumn<QByteArray>("close");
        QTest::newRow("inf") << QByteArray("inf");
        QTest::newRow("nan") << QByteArray("nan");
        QTest::newRow("-inf") << QByteArray("-inf");
        // This one is a finite double, so a test for infinity and NaN alone would let it through;
        // the next row lies beyond what a double can hold.
        QTest::newRow("1e308") << QByteArray("1e308");
        QTest::newRow("1e400") << QByteArray("1e400");
    }
    void closeThatIsNoPriceRefusesTheReply() {
        QFETCH(QByteArray, close);
        CTestQuoteServer server;
        QVERIFY(server.Listen());
        // The bad close stands between two good rows, so keeping either the rows before it or the
        // rows after it would show.
        server.SetDefaultAnswer(CTestQuoteServer::Answer::WithBody(
            "Date,Open,High,Low,Close,Volume\r\n2024-01-02,1,1,1,12,100\r\n2024-01-03,1,1,1," + close +
            ",100\r\n2024-01-04,1,1,1,-3.5,100\r\n"));
        QStringList problems;
        CHistoryClient client(QUrl(server.BaseUrl()), Cache(), kToday);
        const PriceBook p =
            client.FetchNow({QStringLiteral("ACME")}, QDate(2024, 1, 2), QDate(2024, 1, 4), &problems);
        QCOMPARE(problems.size(), 1);
        QVERIFY2(problems.at(0).startsWith(QStringLiteral("ACME: the quote server's history has a close that "
                                                          "is no price (") +
                                           QString::fromLatin1(close) + QStringLiteral(" on 2024-01-03)")),
                 qPrintable(problems.at(0)));
        QVERIFY(p.value(QStringLiteral("ACME")).empty());
        QVERIFY(CHistoryCache(Cache()).Closes(QStringLiteral("ACME")).empty());
        // The whole range stays open as one piece, which is why the next fetch asks for it again.
        QCOMPARE(client.Unanswered().value(QStringLiteral("ACME")).size(), 1);
        // Fixed at the server: asked again, and a close below zero is a close.
        server.SetDefaultAnswer(CTestQuoteServer::Answer::WithBody(
            "Date,Open,High,Low,Close,Volume\r\n2024-01-02,1,1,1,12,100\r\n2024-01-04,1,1,1,-3.5,100\r\n"));
        const PriceBook again =
            client.FetchNow({QStringLiteral("ACME")}, QDate(2024, 1, 2), QDate(2024, 1, 4), &problems);
        // The list held a problem before this call and is empty after it, so FetchNow replaces its
        // contents instead of adding to them.
        QCOMPARE(problems, QStringList());
        QCOMPARE(Closes(again.value(QStringLiteral("ACME"))), (QList<double>{12, -3.5}));
    }

    // A reply larger than any history, or one that never ends, is refused whole.
    void boundedReplies_data() {
        QTest::addColumn<bool>("trickle");
        QTest::newRow("oversized") << false;
        QTest::newRow("trickling") << true;
    }
    void boundedReplies() {
        QFETCH(bool, trickle);
        CTestQuoteServer server;
        QVERIFY(server.Listen());
        // Four days asked: 64 KB and 800 bytes may come. 2 MB of days is beyond; so is a reply
        // trickling in pieces 100 ms apart for a minute, against a deadline of 1 s.
        QByteArray body = Days();
        if (!trickle) {
            // The row repeats one day that was asked for, so it is the size of the reply that goes
            // beyond the bound, not its dates.
            while (body.size() < 2 * 1024 * 1024)
                body += "2024-01-05,1,1,1,15,100\r\n";
        }
        CTestQuoteServer::Answer answer = CTestQuoteServer::Answer::WithBody(body);
        if (trickle) {
            answer.mode = CTestQuoteServer::Mode::Pieces;
            // 600 pieces at 100 ms make 60 s. Data keeps arriving all that time, so a limit on
            // silence alone would not end the reply; the deadline has to cover the whole of it.
            answer.pieces = 600;
            answer.delayMs = 100;
        }
        server.SetDefaultAnswer(answer);
        CHistoryClient client(QUrl(server.BaseUrl()), Cache(), kToday);
        // The deadline is in milliseconds; the problem text gives it as 1 s.
        client.SetReplyDeadline(1000);
        // The spy is attached before Fetch so that the signal cannot be missed. It carries the
        // closes first and the problems second.
        QSignalSpy finished(&client, &CHistoryClient::Finished);
        client.Fetch({QStringLiteral("ACME")}, QDate(2024, 1, 2), QDate(2024, 1, 5));
        // The wait is satisfied by a signal that comes while it runs, so Fetch has to return
        // before Finished is sent. Its 30 s are half of what the trickling reply takes, so a
        // client that sat through all of it would fail here.
        QVERIFY(finished.wait(30000));
        const QStringList problems = finished.at(0).at(1).toStringList();
        QCOMPARE(problems.size(), 1);
        const QString expected = trickle
                                     ? QStringLiteral("ACME: the quote server's history reply did not come "
                                                      "in 1 s; none of it was kept")
                                     : QStringLiteral("ACME: the quote server's history reply was larger "
                                                      "than any history is; none of it was kept");
        QCOMPARE(problems.at(0), expected);
        QVERIFY(finished.at(0).at(0).value<PriceBook>().value(QStringLiteral("ACME")).empty());
        // Not even an empty file may be left, for a refused reply must not count as an answer for
        // those days.
        QVERIFY(!QFileInfo::exists(Cache() + QStringLiteral("/ACME.csv")));
    }

    // A cache file that is a link to a device is never read; it is dropped, told once, fetched again.
    void deviceAsCacheFile() {
        QVERIFY(QDir().mkpath(Cache()));
        // Reading this device never reaches an end, so the client has to look at the kind of file
        // before it reads.
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), Cache() + QStringLiteral("/ACME.csv")));
        QStringList problems;
        CHistoryClient client(Server(), Cache(), kToday);
        PriceBook p =
            client.FetchNow({QStringLiteral("ACME")}, QDate(2024, 1, 2), QDate(2024, 1, 3), &problems);
        QCOMPARE(problems.size(), 1);
        QVERIFY2(
            problems.at(0).startsWith(QStringLiteral("ACME: the kept price history ")) &&
                problems.at(0).endsWith(QStringLiteral("(it is not a regular file); it is fetched again")),
            qPrintable(problems.at(0)));
        QCOMPARE(Closes(p.value(QStringLiteral("ACME"))), (QList<double>{12, 13}));
        QVERIFY(QFileInfo(Cache() + QStringLiteral("/ACME.csv")).isFile());
        // isFile() follows links, so this second check shows that a new file took the link's place
        // and the closes were not written through it.
        QVERIFY(!QFileInfo(Cache() + QStringLiteral("/ACME.csv")).isSymLink());
        p = client.FetchNow({QStringLiteral("ACME")}, QDate(2024, 1, 2), QDate(2024, 1, 3), &problems);
        // The second fetch reads the new file, so the dropped one is not told again.
        QCOMPARE(problems, QStringList());
        QCOMPARE(Closes(p.value(QStringLiteral("ACME"))), (QList<double>{12, 13}));
    }
};

QTEST_GUILESS_MAIN(TestHistoryClient)
#include "test_historyclient.moc"
