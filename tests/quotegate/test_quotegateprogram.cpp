/*
 * Runs the quotegate program as a separate process and checks what a user or a calling program
 * sees of it: exit codes, error output, HTTP answers and request log. Tests of a serving gateway
 * listen on port 0, learn the real port from WaitListening, and then talk to it through CRawHttp.
 * Tests of a refused start only wait for the process to end and read its exit code and message.
 * The log comes through a pipe and may lag behind the answers, so log checks wait for a late line
 * first.
 */
#include "fakeupstream.h"
#include "gateprocess.h"
#include "rawhttp.h"
#include "recorded.h"
#include "replyline.h"

#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

class TestQuoteGateProgram : public QObject {
    Q_OBJECT
private slots:
    void help() {
        CGateRun run({QStringLiteral("--help")});
        QVERIFY(run.Process().waitForFinished(5000));
        QCOMPARE(run.Process().exitCode(), 0);
        QVERIFY(run.Process().readAllStandardOutput().startsWith("Usage: quotegate"));
    }

    // Exit code 2 stands for a command line the program cannot use, as opposed to 1 when the
    // address cannot be opened.
    void badCommandLine() {
        CGateRun run({QStringLiteral("--source"), QStringLiteral("nowhere")});
        QVERIFY(run.Process().waitForFinished(5000));
        QCOMPARE(run.Process().exitCode(), 2);
        QVERIFY(run.Errors().contains(QLatin1String("quotegate: unknown source nowhere")));
    }

    void portInUse() {
        QTcpServer taken;
        // Port 0 lets the system pick a free port, which this server then holds for the whole
        // test, so the gateway is certain to find it taken.
        QVERIFY(taken.listen(QHostAddress::LocalHost, 0));
        CGateRun run({QStringLiteral("--source"), QStringLiteral("simulate"), QStringLiteral("--listen"),
                      QStringLiteral("127.0.0.1:%1").arg(taken.serverPort())});
        QVERIFY(run.Process().waitForFinished(5000));
        QCOMPARE(run.Process().exitCode(), 1);
        QVERIFY(run.Errors().contains(QLatin1String("quotegate: cannot listen on 127.0.0.1:")));
    }

    // Serves, logs one line per request, and ends cleanly on SIGINT and SIGTERM.
    void servesLogsAndStops_data() {
        QTest::addColumn<int>("signal");
        QTest::addColumn<QString>("name");
        QTest::newRow("SIGTERM") << int(SIGTERM) << QStringLiteral("SIGTERM");
        QTest::newRow("SIGINT") << int(SIGINT) << QStringLiteral("SIGINT");
    }
    void servesLogsAndStops() {
        QFETCH(int, signal);
        QFETCH(QString, name);
        CGateRun run({QStringLiteral("--source"), QStringLiteral("simulate"), QStringLiteral("--seed"),
                      QStringLiteral("3"), QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0")});
        // A port of 0 means the gateway never reported that it listens; its error output then
        // explains the failure.
        const quint16 nPort = run.WaitListening();
        QVERIFY2(nPort != 0, qPrintable(run.Errors()));

        CRawHttp http(nPort);
        http.Get("/download/quotes.csv?SYMBOLS=IBM,MSFT,^GSPC&format=sl&ext=.csv");
        const CRawAnswer a = http.Next();
        QCOMPARE(a.m_nStatus, 200);
        QList<QByteArray> lines;
        // Both SplitReply and CheckReplyLine return an empty string when nothing is wrong and a
        // description of the problem otherwise, so a failed comparison prints the reason.
        QCOMPARE(SplitReply(a.m_body, &lines), QString());
        QCOMPARE(lines.size(), 3);
        for (const QByteArray& line : lines)
            QCOMPARE(CheckReplyLine(line, nullptr), QString());
        http.Get("/nothing");
        QCOMPARE(http.Next().m_nStatus, 404);

        // The 404 request came second, so once its line is in the log the line of the first
        // request is there too, and the pattern below can be matched without waiting.
        QVERIFY(run.WaitErrorsContain(QStringLiteral("tickers=0 status=404")));
        // The three symbols asked for must be logged as tickers=3. The leading line break requires
        // earlier output, so the request line cannot be the first one.
        QVERIFY(QRegularExpression(
                    QStringLiteral("\\n\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3} tickers=3 "
                                   "status=200 ms=\\d+\\n"))
                    .match(run.Errors())
                    .hasMatch());

        ::kill(pid_t(run.Process().processId()), signal);
        QVERIFY(run.Process().waitForFinished(5000));
        // A process killed by an unhandled signal would be reported as CrashExit. NormalExit with
        // code 0 therefore shows that the gateway caught the signal and shut down by itself.
        QCOMPARE(run.Process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(run.Process().exitCode(), 0);
        QVERIFY(run.Errors().contains(QStringLiteral("quotegate: stopping (%1)").arg(name)));
    }

    // A symbol missing from the recorded file still gets a full line of nine fields, with N/A for
    // each value and quotes kept around date and time, so a client can parse it like the others.
    void replayFile() {
        CGateRun run({QStringLiteral("--source"), QStringLiteral("replay"),
                      QStringLiteral(QUOTEGATE_TEST_DATA "/replay.csv"), QStringLiteral("--listen"),
                      QStringLiteral("127.0.0.1:0")});
        const quint16 nPort = run.WaitListening();
        QVERIFY2(nPort != 0, qPrintable(run.Errors()));
        CRawHttp http(nPort);
        http.Get("/download/quotes.csv?SYMBOLS=MSFT,NOSUCH&format=sl&ext=.csv");
        QCOMPARE(
            http.Next().m_body,
            QByteArray("\"MSFT\",120.10,\"11/10/1998\",\"4:00PM\",-1.20,121.00,122.50,119.75,22334455\r\n"
                       "\"NOSUCH\",N/A,\"N/A\",\"N/A\",N/A,N/A,N/A,N/A,N/A\r\n"));
    }

    // The source is named on every answer and at /status, with what tells one market from another.
    void namesItsSource_data() {
        // The header is the short form of the source, and the detail a fragment expected in the
        // JSON of /status. Without a seed on the command line the header must still name the one
        // in use, seed=1.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<QString>("detail");
        QTest::newRow("simulated market")
            << QStringList{QStringLiteral("--source"), QStringLiteral("simulate"), QStringLiteral("--seed"),
                           QStringLiteral("42")}
            << QByteArray("simulate; seed=42") << QStringLiteral("\"seed\":\"42\"");
        QTest::newRow("simulated market, no seed")
            << QStringList{QStringLiteral("--source"), QStringLiteral("simulate")}
            << QByteArray("simulate; seed=1") << QStringLiteral("\"name\":\"simulate\"");
        QTest::newRow("replay") << QStringList{QStringLiteral("--source"), QStringLiteral("replay"),
                                               QStringLiteral(QUOTEGATE_TEST_DATA "/replay.csv")}
                                << QByteArray("replay; file=" QUOTEGATE_TEST_DATA "/replay.csv")
                                << QStringLiteral("\"file\":\"" QUOTEGATE_TEST_DATA "/replay.csv\"");
        // The upstream is a loopback address, so the row does not depend on a live service.
        QTest::newRow("live source, another upstream")
            << QStringList{QStringLiteral("--source"), QStringLiteral("yahoo"), QStringLiteral("--yahoo-url"),
                           QStringLiteral("http://127.0.0.1:9")}
            << QByteArray("yahoo; base=http://127.0.0.1:9") << QStringLiteral("\"name\":\"yahoo\"");
    }
    void namesItsSource() {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, header);
        QFETCH(QString, detail);
        CGateRun run(args + QStringList{QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0")});
        const quint16 nPort = run.WaitListening();
        QVERIFY2(nPort != 0, qPrintable(run.Errors()));
        CRawHttp http(nPort);
        // Covers a quote request, an unknown path and a history request. Their statuses may
        // differ, so a non-zero status only proves that an answer came; the header must be the
        // same on all three.
        for (const QByteArray& target :
             {QByteArray("/download/quotes.csv?SYMBOLS=NOSUCH&format=sl&ext=.csv"), QByteArray("/nothing"),
              QByteArray("/download/history.csv?SYMBOL=NOSUCH&from=2024-01-02&to=2024-01-04")}) {
            http.Get(target);
            const CRawAnswer a = http.Next(30000);
            QVERIFY2(a.m_nStatus != 0, target.constData());
            QCOMPARE(a.Header("X-Quote-Source"), header);
        }
        http.Get("/status");
        const CRawAnswer status = http.Next(30000);
        QCOMPARE(status.m_nStatus, 200);
        QCOMPARE(status.Header("X-Quote-Source"), header);
        QCOMPARE(status.Header("Content-Type"), QByteArray("application/json"));
        const QString body = QString::fromUtf8(status.m_body);
        // The status body has to repeat exactly the text of the header, so a program may read the
        // source from either place.
        QVERIFY2(body.contains(QStringLiteral("\"source\":\"%1\"").arg(QString::fromLatin1(header))),
                 qPrintable(body));
        QVERIFY2(body.contains(detail), qPrintable(body));
    }

    // The file lies in a new, empty directory and so cannot exist. The gateway must give up before
    // it serves, which is why no listening address is passed.
    void missingReplayFile() {
        QTemporaryDir dir;
        CGateRun run(
            {QStringLiteral("--source"), QStringLiteral("replay"), dir.filePath(QStringLiteral("none.csv"))});
        QVERIFY(run.Process().waitForFinished(5000));
        QCOMPARE(run.Process().exitCode(), 2);
        QVERIFY(run.Errors().contains(QLatin1String("quotegate: cannot read ")));
    }

    // The key reaches the upstream in its header and nowhere else: not the address, not the log.
    void twelveDataKeyStaysSecret() {
        // Every request is mapped to the same key, so whatever the gateway asks for, it gets the
        // one canned refusal set below.
        CFakeUpstream upstream([](const CHttpRequest&) { return QStringLiteral("any"); });
        // The HTTP status is 200, so the gateway can learn of the refusal only from the body; the
        // error 401 expected in the log comes from there.
        upstream.Set(QStringLiteral("any"),
                     CFakeUpstream::Canned{200, "application/json", Recorded("twelvedata-badkey.json")});
        // Starts from the system environment so that the program keeps the variables it needs to
        // run. The key is passed here and not as an argument.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TWELVEDATA_API_KEY"), QStringLiteral("Zq9secretKey"));
        env.insert(QStringLiteral("QUOTEGATE_TWELVEDATA_URL"), upstream.Base().toString());
        CGateRun run({QStringLiteral("--source"), QStringLiteral("twelvedata"), QStringLiteral("--listen"),
                      QStringLiteral("127.0.0.1:0")},
                     env);
        const quint16 nPort = run.WaitListening();
        QVERIFY2(nPort != 0, qPrintable(run.Errors()));
        CRawHttp http(nPort);
        http.Get("/download/quotes.csv?SYMBOLS=AAPL,MSFT&format=sl&ext=.csv");
        const CRawAnswer a = http.Next();
        // A refused key leaves nothing to answer with: a failure, not a reply of "N/A" lines.
        QCOMPARE(a.m_nStatus, 503);
        QCOMPARE(
            a.m_body,
            QByteArray("503 Service Unavailable: The quote source does not answer; try again later\r\n"));
        // Two symbols lead to a single upstream request, and the refusal is not followed by a
        // retry. The count also has to be checked before the first request is indexed.
        QCOMPARE(upstream.m_requests.size(), 1);
        QCOMPARE(upstream.m_requests[0].Header("Authorization"), QByteArray("apikey Zq9secretKey"));
        QVERIFY(!upstream.m_requests[0].m_target.contains("Zq9secretKey"));
        // Waits until the refusal has been logged; only then does the absence of the key in the
        // next check mean something, as that message is the likeliest place for it to appear.
        QVERIFY(run.WaitErrorsContain(QStringLiteral("upstream trouble: error 401")));
        QVERIFY(!run.Errors().contains(QLatin1String("Zq9secretKey")));
    }
};

QTEST_GUILESS_MAIN(TestQuoteGateProgram)
#include "test_quotegateprogram.moc"
