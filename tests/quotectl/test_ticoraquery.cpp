// ticora-query, the command-line host, run as a program against the test server.

#include "registryhive.h"
#include "testquoteserver.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Result {
    int exitCode = -1;
    QList<QByteArray> lines;
    QString err;
};

} // namespace

class TestTicoraQuery : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    CTestQuoteServer m_server;

    QString Hive() const { return m_dir.filePath(u"classes.json"_qs); }

    void Run(const QStringList& args, Result& r, const QString& output = QString()) {
        QProcess p;
        if (!output.isEmpty())
            p.setStandardOutputFile(output);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"TAVINEL_CLASSES_HIVE"_qs, Hive());
        env.insert(u"XDG_CONFIG_HOME"_qs, m_dir.filePath(u"config"_qs));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(TICORA_QUERY), args);
        QVERIFY(p.waitForStarted());
        // The server answers from this process: keep its events going while waiting.
        QTRY_COMPARE_WITH_TIMEOUT(p.state(), QProcess::NotRunning, 30000);
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.lines = p.readAllStandardOutput().split('\n');
        r.lines.removeAll(QByteArray());
        r.err = QString::fromUtf8(p.readAllStandardError());
    }

    // Runs a command that must succeed, then reads the class registry it left.
    void RunAndRead(const QStringList& args, CRegistryHive& hive) {
        Result r;
        Run(args, r);
        QCOMPARE(r.exitCode, 0);
        QVERIFY(hive.Load());
    }

private slots:
    void initTestCase() { QVERIFY(m_server.Listen()); }

    void notRegistered() {
        Result r;
        Run({u"IBM"_qs}, r);
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(u"not registered"_qs), qPrintable(r.err));
        QVERIFY(r.lines.isEmpty());
    }

    void registerTheLibraryBesideIt() {
        CRegistryHive hive(Hive());
        RunAndRead({u"--register"_qs}, hive);
        const QString beside = QFileInfo(QStringLiteral(TICORA_QUERY)).absolutePath() + u"/libticora.so"_qs;
        QCOMPARE(hive.StringValue(u"CLSID\\{1138B53D-6B1E-11D1-B954-0000F654E814}\\InprocServer32"_qs),
                 beside);
    }

    void quotesAsJson() {
        m_server.SetMissing(u"NOPE"_qs);
        Result r;
        Run({u"--server"_qs, m_server.BaseUrl(), u"IBM,msft"_qs, u"NOPE"_qs}, r);
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.lines.size(), 3);
        QJsonParseError error;
        const QJsonObject ibm = QJsonDocument::fromJson(r.lines[0], &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        const QList<QByteArray> parts = CTestQuoteServer::DefaultLine(u"IBM"_qs).split(',');
        QCOMPARE(ibm.keys().size(), 9);
        QCOMPARE(ibm.value(u"Ticker"_qs).toString(), u"IBM"_qs);
        QCOMPARE(ibm.value(u"LastTrade"_qs).toString(), QString::fromLatin1(parts[1]));
        QCOMPARE(ibm.value(u"Date"_qs).toString(), u"11/10/1998"_qs);
        QCOMPARE(ibm.value(u"Time"_qs).toString(), u"4:01PM"_qs);
        QCOMPARE(ibm.value(u"Change"_qs).toString(), QString::fromLatin1(parts[4]));
        QCOMPARE(ibm.value(u"Open"_qs).toString(), QString::fromLatin1(parts[5]));
        QCOMPARE(ibm.value(u"High"_qs).toString(), QString::fromLatin1(parts[6]));
        QCOMPARE(ibm.value(u"Low"_qs).toString(), QString::fromLatin1(parts[7]));
        QCOMPARE(ibm.value(u"Volume"_qs).toString().remove(QLatin1Char(',')), QString::fromLatin1(parts[8]));
        // The keys come in the order of the properties.
        QVERIFY(r.lines[0].startsWith("{\"Ticker\": \"IBM\", \"LastTrade\": "));
        QVERIFY(r.lines[0].indexOf("\"Low\"") < r.lines[0].indexOf("\"Volume\""));
        // The reply's tickers are stored upper-cased, so the lower-case one as given finds none.
        QCOMPARE(r.lines[1], QByteArray("{\"Ticker\": \"msft\", \"found\": false}"));
        QCOMPARE(r.lines[2], QByteArray("{\"Ticker\": \"NOPE\", \"found\": false}"));
        // The quotes' request; the source is asked after it (GET /status).
        const QList<CTestQuoteServer::Request> asked = m_server.Requests();
        QVERIFY(asked.size() >= 2);
        QCOMPARE(asked.at(asked.size() - 2).tickers, (QStringList{u"IBM"_qs, u"msft"_qs, u"NOPE"_qs}));
        QCOMPARE(asked.last().target, QByteArray("/status"));
        QVERIFY2(r.err.contains(u"note: the server does not say which quote source it serves"_qs),
                 qPrintable(r.err));
    }

    void quotesToAFullDiskFail() {
        Result r;
        Run({u"--server"_qs, m_server.BaseUrl(), u"IBM"_qs}, r, u"/dev/full"_qs);
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.endsWith(u"\nticora-query: cannot write: No space left on device\n"_qs),
                 qPrintable(r.err));
    }

    void failedRequest() {
        m_server.QueueAnswer(CTestQuoteServer::Answer::WithStatus(500));
        Result r;
        Run({u"--server"_qs, m_server.BaseUrl(), u"IBM"_qs}, r);
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(u"0x800C0008"_qs), qPrintable(r.err));
        QVERIFY(r.lines.isEmpty());
    }

    void timeout() {
        m_server.QueueAnswer(CTestQuoteServer::Answer::Silent());
        Result r;
        Run({u"--server"_qs, m_server.BaseUrl(), u"--timeout"_qs, u"200"_qs, u"IBM"_qs}, r);
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(u"0x800C000B"_qs), qPrintable(r.err));
    }

    // A wrong command line is told apart from a failed request (1) by its exit status.
    void wrongCommandLine_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown option") << QStringList{u"--bogus-option"_qs, u"IBM"_qs}
                                        << u"ticora-query: Unknown option 'bogus-option'."_qs;
        QTest::newRow("ftp server")
            << QStringList{u"--server"_qs, u"ftp://example.com"_qs, u"IBM"_qs}
            << u"ticora-query: not a quote server address: ftp://example.com (0x80070057)"_qs;
        QTest::newRow("file server")
            << QStringList{u"--server"_qs, u"file:///etc"_qs, u"IBM"_qs}
            << u"ticora-query: not a quote server address: file:///etc (0x80070057)"_qs;
        QTest::newRow("zero timeout")
            << QStringList{u"--timeout"_qs, u"0"_qs, u"IBM"_qs}
            << u"ticora-query: --timeout wants a positive number of milliseconds"_qs;
        QTest::newRow("both registrations")
            << QStringList{u"--register"_qs, u"--unregister"_qs}
            << u"ticora-query: --register and --unregister exclude each other"_qs;
    }
    void wrongCommandLine() {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        const int requests = m_server.Requests().size();
        Result r;
        Run(args, r);
        QCOMPARE(r.exitCode, 2);
        // The reason, then the short use.
        QCOMPARE(r.err.section(u'\n', 0, 0), message);
        QVERIFY2(r.err.contains(u"\nUsage: ticora-query [--server URL]"_qs), qPrintable(r.err));
        QVERIFY(r.lines.isEmpty());
        QCOMPARE(m_server.Requests().size(), requests);
    }

    void noTickersShowsTheUseOnStandardError() {
        Result r;
        Run({}, r);
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.startsWith(u"Usage: ticora-query "_qs), qPrintable(r.err));
        QVERIFY(r.lines.isEmpty());
    }

    void unreachableServerFailsWithItsCode() {
        Result r;
        Run({u"--server"_qs, u"http://127.0.0.1:1"_qs, u"IBM"_qs}, r);
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.err.trimmed(), u"ticora-query: the request failed with 0x800C0004"_qs);
    }

    void unregister() {
        CRegistryHive hive(Hive());
        RunAndRead({u"--unregister"_qs}, hive);
        QCOMPARE(hive.AllKeys(), QStringList{u"CLSID"_qs});
    }
};

QTEST_GUILESS_MAIN(TestTicoraQuery)
#include "test_ticoraquery.moc"
