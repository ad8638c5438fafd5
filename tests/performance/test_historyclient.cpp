// Daily closes fetched from the gateway on the loopback and kept in the cache folder: a day already
// asked is never asked again, and without the server the cache still answers.
#include "historyclient.h"
#include "loopbackport.h"
#include "quoteserver.h"
#include "replayhistory.h"
#include "simulatedsource.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// The day handed to each client as today is also the last day in the served file, so a range
// ending on 10 January includes the one day that is asked again each time.
const QDate kToday(2024, 1, 10);

// One row for each calendar day from 2 to 10 January, closing at ten plus the day of the month: 3
// January closes at 13. A list of closes therefore shows which days came back. There is no row for
// 1 January, though some tests ask for it.
QByteArray Days() {
    QByteArray text = "Date,Open,High,Low,Close,Volume\r\n";
    for (int d = 2; d <= 10; ++d)
        text +=
            QStringLiteral("2024-01-%1,1,1,1,%2,100\r\n").arg(d, 2, 10, QChar(u'0')).arg(10 + d).toLatin1();
    return text;
}

} // namespace

// Each test starts from an emptied folder and a new server. Clients made within one test share
// Cache(), so what one has kept is there for the next, while m_asked counts the requests that
// reached the server.
class TestHistoryClient : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // The server is given plain pointers to the two sources, so it is declared after them and is
    // destroyed before them.
    std::unique_ptr<CSimulatedSource> m_quotes;
    std::unique_ptr<CReplayHistory> m_history;
    std::unique_ptr<CQuoteServer> m_server;
    QStringList m_asked; // the gateway's log of history requests

    // Only the path: init() does not create this folder. One test relies on that and puts a plain
    // file there.
    QString Cache() const { return m_dir.filePath(QStringLiteral("cache")); }
    // Listen() must have succeeded before, since the port is known only then.
    QUrl Server() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server->Port())); }

    // Drops the dates and keeps the order, so a missing, doubled or misplaced day shows up in the
    // comparison.
    static QList<double> Closes(const CloseSeries& s) {
        QList<double> out;
        for (const DailyClose& c : s)
            out += c.close;
        return out;
    }

private slots:
    void init() {
        QVERIFY(m_dir.isValid());
        // Takes the whole folder away, with the cache an earlier test left in it; the next line
        // creates it again together with the history folder.
        QDir(m_dir.path()).removeRecursively();
        QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("history"))));
        QFile f(m_dir.filePath(QStringLiteral("history/ACME.csv")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(Days());
        f.close();
        m_quotes = std::make_unique<CSimulatedSource>(1, SystemClock());
        m_history = std::make_unique<CReplayHistory>(m_dir.filePath(QStringLiteral("history")));
        m_asked.clear();
        m_server = std::make_unique<CQuoteServer>(m_quotes.get(), [this](const QString& s) { m_asked += s; });
        m_server->SetHistorySource(m_history.get());
        // Port 0 lets the system pick a free port.
        QVERIFY(m_server->Listen(QHostAddress::LocalHost, 0));
    }
    void cleanup() {
        // The server goes first because it still points to the other two.
        m_server.reset();
        m_history.reset();
        m_quotes.reset();
    }

    void secondOpenAsksNothing() {
        QStringList problems;
        {
            // The first client ends with this block, so the second starts with nothing but the
            // folder they share.
            CHistoryClient first(Server(), Cache(), kToday);
            const PriceBook p =
                first.FetchNow({QStringLiteral("ACME")}, QDate(2024, 1, 3), QDate(2024, 1, 5), &problems);
            QCOMPARE(Closes(p.value(QStringLiteral("ACME"))), (QList<double>{13, 14, 15}));
        }
        QCOMPARE(problems, QStringList());
        // Three days cost one request: the range is asked as a whole, not day by day.
        QCOMPARE(m_asked.size(), 1);

        CHistoryClient second(Server(), Cache(), kToday);
        const PriceBook p =
            second.FetchNow({QStringLiteral("ACME")}, QDate(2024, 1, 3), QDate(2024, 1, 5), &problems);
        QCOMPARE(Closes(p.value(QStringLiteral("ACME"))), (QList<double>{13, 14, 15}));
        QCOMPARE(m_asked.size(), 1);

        // A wider range asks only the days around what is kept, today always again.
        m_asked.clear();
        // With 3 to 5 January kept, 1 to 2 and 6 to 10 January are left over, hence two requests.
        second.FetchNow({QStringLiteral("ACME")}, QDate(2024, 1, 1), QDate(2024, 1, 10), &problems);
        QCOMPARE(problems, QStringList());
        QCOMPARE(m_asked.size(), 2);
        // The count stays at two although 1 January had no close: a day the server answered
        // without a row counts as asked too.
        second.FetchNow({QStringLiteral("ACME")}, QDate(2024, 1, 1), QDate(2024, 1, 9), &problems);
        QCOMPARE(m_asked.size(), 2);
        // Of this range only 10 January, today, is asked again, which makes the third request.
        const PriceBook all =
            second.FetchNow({QStringLiteral("ACME")}, QDate(2024, 1, 1), QDate(2024, 1, 10), &problems);
        QCOMPARE(m_asked.size(), 3);
        // Nine closes, 2 to 10 January: the pieces from the separate requests join in date order,
        // and today's close appears once though it was fetched twice.
        QCOMPARE(Closes(all.value(QStringLiteral("ACME"))),
                 (QList<double>{12, 13, 14, 15, 16, 17, 18, 19, 20}));
    }

    void offlineDrawsFromTheCache() {
        QStringList problems;
        // This client is still alive while the next one reads the folder, so the closes must be on
        // disk when FetchNow returns, not only when the client ends.
        CHistoryClient online(Server(), Cache(), kToday);
        online.FetchNow({QStringLiteral("ACME")}, QDate(2024, 1, 2), QDate(2024, 1, 6), &problems);

        const QUrl dead(QStringLiteral("http://127.0.0.1:%1").arg(FreeLoopbackPort()));
        CHistoryClient offline(dead, Cache(), kToday);
        PriceBook p =
            offline.FetchNow({QStringLiteral("ACME")}, QDate(2024, 1, 2), QDate(2024, 1, 6), &problems);
        // The whole range is kept and lies before today, so the dead address does not matter and
        // no problem is told.
        QCOMPARE(problems, QStringList());
        QCOMPARE(Closes(p.value(QStringLiteral("ACME"))), (QList<double>{12, 13, 14, 15, 16}));

        // Days never fetched: the problem is told, what is kept still comes.
        p = offline.FetchNow({QStringLiteral("ACME")}, QDate(2024, 1, 2), QDate(2024, 1, 8), &problems);
        // Two days are missing, 7 and 8 January, but the ticker gets a single problem.
        QCOMPARE(problems.size(), 1);
        QVERIFY2(problems.at(0).startsWith(QStringLiteral("ACME: the quote server at http://127.0.0.1:")),
                 qPrintable(problems.at(0)));
        QCOMPARE(Closes(p.value(QStringLiteral("ACME"))), (QList<double>{12, 13, 14, 15, 16}));
        // And they are asked again once the server is back.
        CHistoryClient back(Server(), Cache(), kToday);
        m_asked.clear();
        // The failed attempt must not mark 7 and 8 January as asked. They are adjacent, so one
        // request brings both, and with the five kept days that makes seven closes.
        p = back.FetchNow({QStringLiteral("ACME")}, QDate(2024, 1, 2), QDate(2024, 1, 8), &problems);
        QCOMPARE(m_asked.size(), 1);
        QCOMPARE(Closes(p.value(QStringLiteral("ACME"))).size(), 7);
    }

    void unknownAndBrokenReplies_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("problem");
        // Empty bytes mean that no file is written at all, which is how the server comes to know
        // nothing of the ticker.
        QTest::newRow("unknown") << QByteArray()
                                 << QStringLiteral("NEWCO: the quote server has no history for it");
        // The file exists, but its opening price is not a number.
        QTest::newRow("broken") << QByteArray("Date,Open,High,Low,Close,Volume\r\n2024-01-02,x,1,1,1,1\r\n")
                                << QStringLiteral("NEWCO: the quote server answered 503");
    }
    void unknownAndBrokenReplies() {
        QFETCH(QByteArray, file);
        QFETCH(QString, problem);
        if (!file.isEmpty()) {
            QFile f(m_dir.filePath(QStringLiteral("history/NEWCO.csv")));
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The file is closed, and so written out, at the end of this block, before the client
            // asks for it.
            f.write(file);
        }
        QStringList problems;
        CHistoryClient client(Server(), Cache(), kToday);
        // The failing ticker is asked first, so its problem must not keep ACME from being fetched.
        const PriceBook p = client.FetchNow({QStringLiteral("NEWCO"), QStringLiteral("ACME")},
                                            QDate(2024, 1, 2), QDate(2024, 1, 3), &problems);
        QCOMPARE(problems, QStringList{problem});
        // An absent ticker and one with an empty series both pass here, since value() gives an
        // empty series for a missing key.
        QVERIFY(p.value(QStringLiteral("NEWCO")).empty());
        QCOMPARE(Closes(p.value(QStringLiteral("ACME"))), (QList<double>{12, 13}));
        // Nothing was kept as asked for it, so it is asked again.
        m_asked.clear();
        client.FetchNow({QStringLiteral("NEWCO")}, QDate(2024, 1, 2), QDate(2024, 1, 3), &problems);
        QCOMPARE(m_asked.size(), 1);
    }

    void cacheFolderIsTheUsersCache() {
        // Test mode moves the standard locations away from the user's real folders.
        QStandardPaths::setTestModeEnabled(true);
        const QString folder = CHistoryCache::FolderFor(QUrl(QStringLiteral("http://127.0.0.1:8701")));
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
        // The client must leave the file that is in its way alone, neither deleting nor replacing
        // it.
        QVERIFY(QFileInfo(Cache()).isFile());
        QCOMPARE(Closes(p.value(QStringLiteral("ACME"))), (QList<double>{12, 13}));
    }
};

// Sockets need an application object and its event loop, but nothing here needs a screen.
QTEST_GUILESS_MAIN(TestHistoryClient)
#include "test_historyclient.moc"
