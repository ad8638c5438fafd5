/*
 * Checks how CQuoteGateProcess finds, starts, judges and ends the quote gateway of a running
 * program, using the real gateway binary on loopback ports. A typical test prepares a gate,
 * attaches signal spies, calls Start, waits for Ready or Failed, and then looks at the state, the
 * serving address and the notice. The spies have to exist before Start, or an early signal would
 * be lost. The fixture's port and address are renewed before every test, so tests do not meet each
 * other's listeners. The owner checks at ListenerOwner are tested separately with made-up kernel
 * tables, and then against real sockets.
 */
#include "gateprocess.h"
#include "loopbackport.h"
#include "quotegateprocess.h"
#include "rawhttp.h"

#include <QFile>
#include <QProcess>
#include <QScopeGuard>

#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <csignal>
#include <unistd.h>

class TestQuoteGateProcess : public QObject {
    Q_OBJECT

    quint16 m_nPort = 0;
    // The same port as m_nPort in URL form. Tests hand it to the gate as the default address and
    // usually to Start as well, which is what makes the gate treat the request as local.
    QString m_strAddress;

    // Must run before Start. It replaces the built-in default address with the fresh port, so a
    // gateway the user already runs on the usual port neither disturbs the test nor is disturbed
    // by it. A test that needs another program calls SetProgram again afterwards.
    void Prepare(CQuoteGateProcess& gate) {
        gate.SetDefaultAddress(m_strAddress);
        gate.SetProgram(QStringLiteral(QUOTEGATE_PROGRAM));
    }

private slots:
    // Qt Test calls init before each test function and again before each data row, so every row
    // gets its own port. The port is only found here, not held: a test that wants it occupied has
    // to listen on it itself.
    void init() {
        m_nPort = FreeLoopbackPort();
        m_strAddress = QStringLiteral("http://127.0.0.1:%1").arg(m_nPort);
    }

    // The rows fix what counts as the same address: surrounding blanks, letter case and a trailing
    // slash are ignored, while another port is not. The name localhost does not match either,
    // although it normally leads to the same machine.
    void defaultLocalAddress_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("local");
        QTest::newRow("default") << QStringLiteral("http://127.0.0.1:8701") << true;
        QTest::newRow("trailing slash") << QStringLiteral("http://127.0.0.1:8701/") << true;
        QTest::newRow("blanks and case") << QStringLiteral(" HTTP://127.0.0.1:8701 ") << true;
        QTest::newRow("other port") << QStringLiteral("http://127.0.0.1:8702") << false;
        QTest::newRow("host name") << QStringLiteral("http://localhost:8701") << false;
        QTest::newRow("remote") << QStringLiteral("http://quotes.example.com") << false;
        QTest::newRow("empty") << QString() << false;
    }
    void defaultLocalAddress() {
        QFETCH(QString, address);
        QFETCH(bool, local);
        QCOMPARE(CQuoteGateProcess::IsDefaultLocal(address), local);
    }

    // A server elsewhere needs no gateway, so Start settles on NotNeeded at once and neither
    // signal follows.
    void otherServerStartsNothing() {
        CQuoteGateProcess gate;
        Prepare(gate);
        QSignalSpy ready(&gate, &CQuoteGateProcess::Ready);
        QSignalSpy failed(&gate, &CQuoteGateProcess::Failed);
        gate.Start(QStringLiteral("http://quotes.example.com"), QStringLiteral("yahoo"));
        QCOMPARE(gate.GetState(), CQuoteGateProcess::State::NotNeeded);
        // Runs the event loop for a moment, so that a signal sent late would still be caught by
        // the spies.
        QTest::qWait(50);
        QVERIFY(ready.isEmpty() && failed.isEmpty());
        QVERIFY(!LoopbackAnswers(m_nPort));
    }

    void startsServesAndStops() {
        CQuoteGateProcess gate;
        Prepare(gate);
        QSignalSpy ready(&gate, &CQuoteGateProcess::Ready);
        QSignalSpy failed(&gate, &CQuoteGateProcess::Failed);
        gate.Start(m_strAddress, QStringLiteral("simulate"));
        // The failure text is read only when the failed spy holds something; indexing an empty spy
        // would crash the test instead of reporting the timeout.
        QVERIFY2(ready.wait(30000), failed.isEmpty() ? "" : qPrintable(failed[0][0].toString()));
        QCOMPARE(gate.GetState(), CQuoteGateProcess::State::Running);
        QVERIFY(gate.IsSimulated());

        CRawHttp http(m_nPort);
        http.Get("/download/quotes.csv?SYMBOLS=IBM&format=sl&ext=.csv");
        const CRawAnswer a = http.Next();
        QCOMPARE(a.m_nStatus, 200);
        QVERIFY(a.m_body.startsWith("\"IBM\","));

        // Stop has to finish the job before it returns: the state and the closed port are checked
        // straight after it, with no event loop in between.
        gate.Stop();
        QCOMPARE(gate.GetState(), CQuoteGateProcess::State::Idle);
        QVERIFY(!LoopbackAnswers(m_nPort));
        QVERIFY(failed.isEmpty());
    }

    // Uses a heap object so that the moment of destruction can be chosen. The destructor must end
    // the child process itself, without a call to Stop, and the port must be closed once delete
    // returns.
    void endsItsGatewayWhenDestroyed() {
        auto* pGate = new CQuoteGateProcess;
        Prepare(*pGate);
        QSignalSpy ready(pGate, &CQuoteGateProcess::Ready);
        pGate->Start(m_strAddress, QStringLiteral("simulate"));
        QVERIFY(ready.wait(30000));
        QVERIFY(LoopbackAnswers(m_nPort));
        delete pGate;
        QVERIFY(!LoopbackAnswers(m_nPort));
    }

    // What listens on the default address already is used only when it is this user's and serves the
    // source asked for; otherwise our own gateway serves on a free port, and the notice says why.
    void aGatewayAlreadyThere_data() {
        QTest::addColumn<QStringList>("there"); // quotegate's arguments; empty: a server that says nothing
        QTest::addColumn<bool>("otherUser");
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("used");
        QTest::addColumn<QByteArray>("serving");
        QTest::addColumn<QString>("notice");
        // The seed 5 tells the gateway that was there from one the gate starts itself, which
        // reports seed=1. So "simulate; seed=5" in a row's expected source proves that the
        // existing gateway was taken.
        const QStringList simulate5{QStringLiteral("--source"), QStringLiteral("simulate"),
                                    QStringLiteral("--seed"), QStringLiteral("5")};
        QTest::newRow("this user's, the source asked for")
            << simulate5 << false << QStringLiteral("simulate") << true << QByteArray("simulate; seed=5")
            << QString();
        QTest::newRow("this user's, another source")
            << simulate5 << false << QStringLiteral("yahoo") << false
            << QByteArray("yahoo; base=http://127.0.0.1:%1") // the test's dead upstream
            << QStringLiteral(
                   "The quote gateway at 127.0.0.1:%1 serves the simulated market (seed 5), not Yahoo "
                   "Finance as the settings ask: Tavinel uses its own at 127.0.0.1:%2 for this run.");
        QTest::newRow("another user's, the source asked for")
            << simulate5 << true << QStringLiteral("simulate") << false << QByteArray("simulate; seed=1")
            << QStringLiteral(
                   "The quote gateway at 127.0.0.1:%1 belongs to another user: Tavinel uses its own at "
                   "127.0.0.1:%2 for this run.");
        QTest::newRow("a server that names no source")
            << QStringList() << false << QStringLiteral("simulate") << false << QByteArray("simulate; seed=1")
            << QStringLiteral(
                   "The server at 127.0.0.1:%1 does not say which quote source it serves: Tavinel uses "
                   "its own at 127.0.0.1:%2 for this run.");
    }
    void aGatewayAlreadyThere() {
        QFETCH(QStringList, there);
        QFETCH(bool, otherUser);
        QFETCH(QString, source);
        QFETCH(bool, used);
        QFETCH(QByteArray, serving);
        QFETCH(QString, notice);
        // A live source asks nothing beyond the loopback here.
        const quint16 nDead = FreeLoopbackPort();
        // Set before any gateway starts, because a child process gets its environment at launch.
        // Nothing listens on the dead port, so the yahoo row fails quickly instead of reaching the
        // internet.
        qputenv("QUOTEGATE_YAHOO_URL", QByteArray("http://127.0.0.1:") + QByteArray::number(nDead));
        // Only the yahoo row contains the placeholder; the other rows pass through unchanged.
        serving.replace("%1", QByteArray::number(nDead));
        // Stands in for a foreign server: it accepts connections but never answers, so the gate
        // cannot learn a source from it. It is declared outside the branch to keep listening until
        // the test ends.
        QTcpServer silent;
        std::unique_ptr<CGateRun> run;
        if (there.isEmpty()) {
            QVERIFY(silent.listen(QHostAddress::LocalHost, m_nPort));
        } else {
            run = std::make_unique<CGateRun>(
                there + QStringList{QStringLiteral("--listen"), QStringLiteral("127.0.0.1:%1").arg(m_nPort)});
            // The other gateway must be listening before the gate looks at the address; otherwise
            // the gate would find the port free and the row would test nothing.
            QCOMPARE(run->WaitListening(), m_nPort);
        }
        CQuoteGateProcess gate;
        Prepare(gate);
        // Replaces the real owner lookup, so the row for another user needs no second account. In
        // the other rows the real lookup runs, and it finds this user's process.
        if (otherUser)
            gate.SetOwnerCheck([](quint16) { return ListenerOwner::Owner::Other; });
        QSignalSpy ready(&gate, &CQuoteGateProcess::Ready);
        QSignalSpy failed(&gate, &CQuoteGateProcess::Failed);
        gate.Start(m_strAddress, source);
        QVERIFY2(ready.wait(30000), failed.isEmpty() ? "" : qPrintable(failed[0][0].toString()));
        QCOMPARE(gate.GetState(),
                 used ? CQuoteGateProcess::State::External : CQuoteGateProcess::State::Running);
        QCOMPARE(gate.ServingSource().ToHeader(), serving);
        QCOMPARE(gate.IsSimulated(), serving.startsWith("simulate"));
        const QUrl url(gate.ServingAddress());
        QCOMPARE(url.host(), QStringLiteral("127.0.0.1"));
        // The serving port equals the default one exactly when the existing gateway is used; in
        // the other rows the gate must have moved to a different port.
        QCOMPARE(url.port() == m_nPort, used);
        // The first placeholder takes the occupied port and the second the port of our own
        // gateway, known only after the start. An empty expected notice means the gate must stay
        // silent.
        QCOMPARE(gate.Notice(), notice.isEmpty() ? QString() : notice.arg(m_nPort).arg(url.port()));
        // The quotes come from the gateway that serves, and it says which source it is.
        CRawHttp http(quint16(url.port()));
        http.Get("/download/quotes.csv?SYMBOLS=IBM&format=sl&ext=.csv");
        // Only the header is compared, not the status, since the yahoo row has a dead upstream and
        // no quotes to give. The source must be named even then.
        QCOMPARE(http.Next(30000).Header("X-Quote-Source"), serving);
        gate.Stop();
        // Stop ends only a gateway the gate started itself. When an external one was used, the
        // serving port is the default port, which must go on answering.
        if (!used)
            QVERIFY(!LoopbackAnswers(quint16(url.port())));
        QVERIFY(LoopbackAnswers(m_nPort)); // what was there stays
        qunsetenv("QUOTEGATE_YAHOO_URL");
    }

    // A real second user: only root may start a program as another user, so only then.
    void anotherUsersGatewayIsNeverUsed() {
        if (::geteuid() != 0)
            QSKIP("needs root to run a gateway as a second user (nobody, uid 65534)");
        QProcess other;
        other.setProgram(QStringLiteral("setpriv"));
        other.setArguments({QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                            QStringLiteral("--clear-groups"), QStringLiteral(QUOTEGATE_PROGRAM),
                            QStringLiteral("--source"), QStringLiteral("simulate"),
                            QStringLiteral("--listen"), QStringLiteral("127.0.0.1:%1").arg(m_nPort)});
        other.start();
        QVERIFY(other.waitForStarted(30000));
        // Also ends when the process dies, so a gateway that cannot run under that user leads to a
        // skip with its error text instead of a 30-second wait.
        QVERIFY(QTest::qWaitFor(
            [&] { return LoopbackAnswers(m_nPort) || other.state() == QProcess::NotRunning; }, 30000));
        if (other.state() == QProcess::NotRunning)
            QSKIP(qPrintable(QStringLiteral("the gateway cannot run as nobody here: ") +
                             QString::fromLocal8Bit(other.readAllStandardError())));
        // Confirms the real lookup sees the second user before the gate relies on it; no owner
        // check is replaced in this test.
        QCOMPARE(ListenerOwner::OfPort(m_nPort), ListenerOwner::Owner::Other);

        CQuoteGateProcess gate;
        Prepare(gate);
        QSignalSpy ready(&gate, &CQuoteGateProcess::Ready);
        gate.Start(m_strAddress, QStringLiteral("simulate"));
        QVERIFY(ready.wait(30000));
        QCOMPARE(gate.GetState(), CQuoteGateProcess::State::Running);
        QVERIFY(QUrl(gate.ServingAddress()).port() != m_nPort);
        QVERIFY(gate.Notice().contains(QLatin1String("belongs to another user")));
        gate.Stop();
        other.terminate();
        QVERIFY(other.waitForFinished(30000));
    }

    // The kernel's table as /proc/net/tcp and tcp6 write it.
    void listenerOwners_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QList<uint>>("uids");
        const QByteArray head =
            "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid\n";
        // Builds a header line and one entry; only the local address, the state and the uid, which
        // is the eighth field, vary between rows.
        const auto row = [&](const char* local, const char* state, const char* uid) -> QByteArray {
            return head + "   0: " + local + " 00000000:0000 " + state +
                   " 00000000:00000000 00:00000000 00000000  " + uid +
                   "        0 548110 1 0000 100 0 0 10 0\n";
        };
        QTest::newRow("127.0.0.1, listening") << row("0100007F:21FD", "0A", "1000") << QList<uint>{1000};
        QTest::newRow("any address") << row("00000000:21FD", "0A", "33") << QList<uint>{33};
        QTest::newRow("another port") << row("0100007F:21FE", "0A", "1000") << QList<uint>{};
        QTest::newRow("connected, not listening") << row("0100007F:21FD", "01", "1000") << QList<uint>{};
        QTest::newRow("another interface") << row("0501A8C0:21FD", "0A", "1000") << QList<uint>{};
        QTest::newRow("::1") << row("00000000000000000000000001000000:21FD", "0A", "7") << QList<uint>{7};
        QTest::newRow(":: (any)") << row("00000000000000000000000000000000:21FD", "0A", "8")
                                  << QList<uint>{8};
        QTest::newRow("::ffff:127.0.0.1")
            << row("0000000000000000FFFF00000100007F:21FD", "0A", "9") << QList<uint>{9};
        QTest::newRow("IPv6 of another interface")
            << row("B80D0120000000000000000001000000:21FD", "0A", "9") << QList<uint>{};
    }
    void listenerOwners() {
        QFETCH(QByteArray, line);
        QFETCH(QList<uint>, uids);
        QCOMPARE(ListenerOwner::ListeningUids(line, 8701), uids);
    }

    // A port is Mine only if every listener on it has the given uid: {1000, 1001} against 1000
    // gives Other because of the single stranger. With no listener found the answer is Unknown,
    // not Mine.
    void ownerOfTheListeners() {
        QCOMPARE(ListenerOwner::OwnerOf({1000}, 1000), ListenerOwner::Owner::Mine);
        QCOMPARE(ListenerOwner::OwnerOf({1000, 1000}, 1000), ListenerOwner::Owner::Mine);
        QCOMPARE(ListenerOwner::OwnerOf({1000, 1001}, 1000), ListenerOwner::Owner::Other);
        QCOMPARE(ListenerOwner::OwnerOf({}, 1000), ListenerOwner::Owner::Unknown);
        // This test's own listening socket, from the running system's tables.
        QTcpServer mine;
        QVERIFY(mine.listen(QHostAddress::LocalHost, m_nPort));
        QCOMPARE(ListenerOwner::OfPort(m_nPort), ListenerOwner::Owner::Mine);
    }

    // Another copy of the program, started at the same moment, may take the default address between
    // the look and the start: the gateway it started is looked at as one that was there already.
    void anotherCopyTakesTheAddressFirst() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The script writes the other gateway's process id here, so that the test can end it
        // later; the log beside it shows when that gateway listens.
        const QString winner = dir.filePath(QStringLiteral("winner.pid"));
        const QString log = dir.filePath(QStringLiteral("winner.log"));
        // Starts the other copy's gateway on the default address, waits until it listens, then runs
        // ours as asked.
        const QString script = dir.filePath(QStringLiteral("quotegate"));
        QFile f(script);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The wait loop tries 600 times with 0.05 seconds between, about 30 seconds, and then
        // exits with 3. The final exec replaces the shell by the gateway, so the process the gate
        // started is the gateway itself and gets the gate's arguments unchanged.
        f.write(
            QStringLiteral("#!/bin/sh\n"
                           "\"%1\" --source simulate --listen 127.0.0.1:%2 2>\"%3\" &\n"
                           "echo $! > \"%4\"\n"
                           "n=0; until grep -q listening \"%3\"; do n=$((n+1)); [ $n -gt 600 ] && exit 3; "
                           "sleep 0.05; done\n"
                           "exec \"%1\" \"$@\"\n")
                .arg(QStringLiteral(QUOTEGATE_PROGRAM))
                .arg(m_nPort)
                .arg(log, winner)
                .toLocal8Bit());
        // Closing flushes the script to disk and must come before it is run, as Linux refuses to
        // execute a file that is still open for writing.
        f.close();
        QVERIFY(f.setPermissions(f.permissions() | QFileDevice::ExeOwner));
        // Runs on every way out, including a failed check, because the other gateway is no child
        // of the gate and would outlive the test. It is declared after the directory and is
        // therefore destroyed first, while the pid file still exists.
        const auto endWinner = qScopeGuard([&] {
            QFile pid(winner);
            if (pid.open(QIODevice::ReadOnly))
                ::kill(pid.readAll().trimmed().toInt(), SIGTERM);
        });

        CQuoteGateProcess gate;
        Prepare(gate);
        // Overrides the program set by Prepare. The port is still free when Start looks, and gets
        // taken only once the script runs.
        gate.SetProgram(script);
        QSignalSpy ready(&gate, &CQuoteGateProcess::Ready);
        QSignalSpy failed(&gate, &CQuoteGateProcess::Failed);
        gate.Start(m_strAddress, QStringLiteral("simulate"));
        QVERIFY2(ready.wait(30000), failed.isEmpty() ? "" : qPrintable(failed[0][0].toString()));
        QVERIFY(failed.isEmpty());
        // Our own gateway could not take the address, yet that is no failure: the winner is this
        // user's and serves the simulated source, so the gate uses it as External.
        QCOMPARE(gate.GetState(), CQuoteGateProcess::State::External);
        QCOMPARE(gate.ServingAddress(), m_strAddress);
        QVERIFY(gate.IsSimulated());
    }

    // An empty program keeps the real gateway from Prepare. The rows cover a program that is
    // missing, a source name the gate does not accept, and a gateway that starts but exits with an
    // error.
    void failures_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("message");
        QTest::newRow("no program") << QStringLiteral("/nonexistent/quotegate") << QStringLiteral("yahoo")
                                    << QStringLiteral(
                                           "The quote gateway /nonexistent/quotegate was not found.");
        QTest::newRow("unknown source")
            << QString() << QStringLiteral("replay") << QStringLiteral("Unknown quote source \"replay\".");
        QTest::newRow("gateway gives up")
            << QString() << QStringLiteral("twelvedata")
            << QStringLiteral("The quote gateway stopped: --source twelvedata needs an "
                              "API key");
    }
    void failures() {
        QFETCH(QString, program);
        QFETCH(QString, source);
        QFETCH(QString, message);
        // No key anywhere the gateway would look.
        QTemporaryDir home;
        // Changes this process's own environment, which a child inherits by default. The empty
        // home directory and the removed variables keep a developer's real key from letting the
        // twelvedata row succeed.
        qputenv("HOME", home.path().toLocal8Bit());
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("TWELVEDATA_API_KEY");

        CQuoteGateProcess gate;
        Prepare(gate);
        if (!program.isEmpty())
            gate.SetProgram(program);
        QSignalSpy failed(&gate, &CQuoteGateProcess::Failed);
        gate.Start(m_strAddress, source);
        // Failed may be emitted inside Start, before the wait begins. QSignalSpy::wait counts only
        // signals that arrive while it waits, so the size has to be checked first.
        QVERIFY(failed.size() == 1 || failed.wait(30000));
        // The expected text is only a beginning, since the gateway's own error may go on after it.
        QVERIFY2(failed[0][0].toString().startsWith(message), qPrintable(failed[0][0].toString()));
        QCOMPARE(gate.GetState(), CQuoteGateProcess::State::Failed);
    }
};

// The guiless main gives the tests a QCoreApplication, whose event loop the signals and processes
// need, without asking for a display.
QTEST_GUILESS_MAIN(TestQuoteGateProcess)
#include "test_quotegateprocess.moc"
