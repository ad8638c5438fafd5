#include "loopbackport.h"
#include "quotegateprocess.h"
#include "rawhttp.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

class TestQuoteGateProcess : public QObject {
    Q_OBJECT

    quint16 m_nPort = 0;
    QString m_strAddress;

    void Prepare(CQuoteGateProcess& gate) {
        gate.SetDefaultAddress(m_strAddress);
        gate.SetProgram(QStringLiteral(QUOTEGATE_PROGRAM));
    }

private slots:
    void init() {
        m_nPort = FreeLoopbackPort();
        m_strAddress = QStringLiteral("http://127.0.0.1:%1").arg(m_nPort);
    }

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

    void otherServerStartsNothing() {
        CQuoteGateProcess gate;
        Prepare(gate);
        QSignalSpy ready(&gate, &CQuoteGateProcess::Ready);
        QSignalSpy failed(&gate, &CQuoteGateProcess::Failed);
        gate.Start(QStringLiteral("http://quotes.example.com"), QStringLiteral("yahoo"));
        QCOMPARE(gate.GetState(), CQuoteGateProcess::State::NotNeeded);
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
        QVERIFY2(ready.wait(30000), failed.isEmpty() ? "" : qPrintable(failed[0][0].toString()));
        QCOMPARE(gate.GetState(), CQuoteGateProcess::State::Running);
        QVERIFY(gate.IsSimulated());

        CRawHttp http(m_nPort);
        http.Get("/download/quotes.csv?SYMBOLS=IBM&format=sl&ext=.csv");
        const CRawAnswer a = http.Next();
        QCOMPARE(a.m_nStatus, 200);
        QVERIFY(a.m_body.startsWith("\"IBM\","));

        gate.Stop();
        QCOMPARE(gate.GetState(), CQuoteGateProcess::State::Idle);
        QVERIFY(!LoopbackAnswers(m_nPort));
        QVERIFY(failed.isEmpty());
    }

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

    void usesAServerThatIsAlreadyThere() {
        QTcpServer there;
        QVERIFY(there.listen(QHostAddress::LocalHost, m_nPort));
        CQuoteGateProcess gate;
        Prepare(gate);
        QSignalSpy ready(&gate, &CQuoteGateProcess::Ready);
        gate.Start(m_strAddress, QStringLiteral("simulate"));
        QVERIFY(ready.wait(30000));
        QCOMPARE(gate.GetState(), CQuoteGateProcess::State::External);
        QVERIFY(!gate.IsSimulated());
        gate.Stop();
        QVERIFY(there.isListening());
    }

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
        qputenv("HOME", home.path().toLocal8Bit());
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("TWELVEDATA_API_KEY");

        CQuoteGateProcess gate;
        Prepare(gate);
        if (!program.isEmpty())
            gate.SetProgram(program);
        QSignalSpy failed(&gate, &CQuoteGateProcess::Failed);
        gate.Start(m_strAddress, source);
        QVERIFY(failed.size() == 1 || failed.wait(30000));
        QVERIFY2(failed[0][0].toString().startsWith(message), qPrintable(failed[0][0].toString()));
        QCOMPARE(gate.GetState(), CQuoteGateProcess::State::Failed);
    }
};

QTEST_GUILESS_MAIN(TestQuoteGateProcess)
#include "test_quotegateprocess.moc"
