#include "gateoptions.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

CGateOptions ParseArgs(const QStringList& args, const QProcessEnvironment& env = QProcessEnvironment()) {
    return CGateOptions::Parse(QStringList{QStringLiteral("quotegate")} + args, env);
}

QString WriteFile(const QTemporaryDir& dir, const QString& strName, const QByteArray& content) {
    QFile f(dir.filePath(strName));
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(content);
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return f.fileName();
}

} // namespace

class TestGateOptions : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void defaults() {
        const CGateOptions o = ParseArgs({});
        QCOMPARE(int(o.m_outcome), int(CGateOptions::Outcome::Run));
        QCOMPARE(o.m_address, QHostAddress(QHostAddress::LocalHost));
        QCOMPARE(o.m_nPort, quint16(8701));
        QCOMPARE(o.m_strSource, QStringLiteral("yahoo"));
        QCOMPARE(o.m_yahooBase, QUrl(QStringLiteral("https://query1.finance.yahoo.com")));
    }

    void listen_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("port");
        QTest::newRow("loopback") << QStringLiteral("127.0.0.1:9000") << true << QStringLiteral("127.0.0.1")
                                  << 9000;
        QTest::newRow("any free port")
            << QStringLiteral("127.0.0.1:0") << true << QStringLiteral("127.0.0.1") << 0;
        QTest::newRow("IPv6") << QStringLiteral("[::1]:8701") << true << QStringLiteral("::1") << 8701;
        QTest::newRow("all") << QStringLiteral("0.0.0.0:80") << true << QStringLiteral("0.0.0.0") << 80;
        QTest::newRow("no port") << QStringLiteral("127.0.0.1") << false << QString() << 0;
        QTest::newRow("port too big") << QStringLiteral("127.0.0.1:70000") << false << QString() << 0;
        QTest::newRow("host name") << QStringLiteral("localhost:8701") << false << QString() << 0;
        QTest::newRow("no host") << QStringLiteral(":8701") << false << QString() << 0;
    }
    void listen() {
        QFETCH(QString, value);
        QFETCH(bool, ok);
        QFETCH(QString, address);
        QFETCH(int, port);
        const CGateOptions o = ParseArgs(
            {QStringLiteral("--listen"), value, QStringLiteral("--source"), QStringLiteral("simulate")});
        QCOMPARE(o.m_outcome == CGateOptions::Outcome::Run, ok);
        if (ok) {
            QCOMPARE(o.m_address, QHostAddress(address));
            QCOMPARE(int(o.m_nPort), port);
        } else {
            QVERIFY(o.m_strText.contains(QLatin1String("--listen wants ADDR:PORT")));
        }
    }

    void sources_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("error"); // empty: runs
        QTest::newRow("simulate") << QStringList{QStringLiteral("--source"), QStringLiteral("simulate")}
                                  << QString();
        QTest::newRow("simulate with seed")
            << QStringList{QStringLiteral("--source"), QStringLiteral("simulate"), QStringLiteral("--seed"),
                           QStringLiteral("42")}
            << QString();
        QTest::newRow("bad seed") << QStringList{QStringLiteral("--source"), QStringLiteral("simulate"),
                                                 QStringLiteral("--seed"), QStringLiteral("x")}
                                  << QStringLiteral("--seed wants a whole number, not x");
        QTest::newRow("seed elsewhere") << QStringList{QStringLiteral("--seed"), QStringLiteral("4")}
                                        << QStringLiteral("--seed belongs to --source simulate");
        QTest::newRow("replay") << QStringList{QStringLiteral("--source"), QStringLiteral("replay"),
                                               QStringLiteral("q.csv")}
                                << QString();
        QTest::newRow("replay without file")
            << QStringList{QStringLiteral("--source"), QStringLiteral("replay")}
            << QStringLiteral("--source replay wants the file to serve: --source "
                              "replay FILE");
        QTest::newRow("stray argument")
            << QStringList{QStringLiteral("--source"), QStringLiteral("yahoo"), QStringLiteral("x")}
            << QStringLiteral("unexpected argument x");
        QTest::newRow("unknown source")
            << QStringList{QStringLiteral("--source"), QStringLiteral("stooq")}
            << QStringLiteral("unknown source stooq; the sources are simulate, yahoo, twelvedata "
                              "and replay");
        QTest::newRow("unknown option") << QStringList{QStringLiteral("--port"), QStringLiteral("1")}
                                        << QStringLiteral("Unknown option 'port'.");
        QTest::newRow("bad upstream")
            << QStringList{QStringLiteral("--yahoo-url"), QStringLiteral("ftp://x")}
            << QStringLiteral("the Yahoo address is not an http or https address: ftp://x");
    }
    void sources() {
        QFETCH(QStringList, args);
        QFETCH(QString, error);
        const CGateOptions o = ParseArgs(args);
        QCOMPARE(o.m_outcome == CGateOptions::Outcome::Run, error.isEmpty());
        if (!error.isEmpty())
            QCOMPARE(o.m_strText, error);
    }

    void seedAndReplayFile() {
        const CGateOptions s = ParseArgs({QStringLiteral("--source"), QStringLiteral("simulate"),
                                          QStringLiteral("--seed"), QStringLiteral("18446744073709551615")});
        QCOMPARE(s.m_nSeed, quint64(18446744073709551615ULL));
        const CGateOptions r =
            ParseArgs({QStringLiteral("--source"), QStringLiteral("replay"), QStringLiteral("a.csv")});
        QCOMPARE(r.m_strReplayFile, QStringLiteral("a.csv"));
    }

    void upstreamFromTheEnvironment() {
        QProcessEnvironment env;
        env.insert(QStringLiteral("QUOTEGATE_YAHOO_URL"), QStringLiteral("http://127.0.0.1:1234"));
        QCOMPARE(ParseArgs({}, env).m_yahooBase, QUrl(QStringLiteral("http://127.0.0.1:1234")));
        const CGateOptions o =
            ParseArgs({QStringLiteral("--yahoo-url"), QStringLiteral("http://127.0.0.1:99")}, env);
        QCOMPARE(o.m_yahooBase, QUrl(QStringLiteral("http://127.0.0.1:99")));
    }

    // The key never comes from the command line, and a refusal never repeats it.
    void keyOnTheCommandLineIsRefused_data() {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("--key") << QStringList{QStringLiteral("--key"), QStringLiteral("s3cr3tvalue")};
        QTest::newRow("--apikey=") << QStringList{QStringLiteral("--apikey=s3cr3tvalue")};
        QTest::newRow("--api-key") << QStringList{QStringLiteral("--source"), QStringLiteral("twelvedata"),
                                                  QStringLiteral("--api-key"), QStringLiteral("s3cr3tvalue")};
    }
    void keyOnTheCommandLineIsRefused() {
        QFETCH(QStringList, args);
        const CGateOptions o = ParseArgs(args);
        QCOMPARE(int(o.m_outcome), int(CGateOptions::Outcome::Error));
        QVERIFY(o.m_strText.contains(QLatin1String("never taken from the command line")));
        QVERIFY(!o.m_strText.contains(QLatin1String("s3cr3tvalue")));
        QVERIFY(o.m_key.isEmpty());
    }

    void keyFromFileOrEnvironment() {
        QTemporaryDir dir;
        const QString strFile = WriteFile(dir, QStringLiteral("td.key"), "  abc123DEF_-\nsecond line\n");
        QProcessEnvironment env;
        env.insert(QStringLiteral("TWELVEDATA_API_KEY"), QStringLiteral("fromenv42"));
        const CGateOptions f = ParseArgs(
            {QStringLiteral("--source"), QStringLiteral("twelvedata"), QStringLiteral("--key-file"), strFile},
            env);
        QCOMPARE(int(f.m_outcome), int(CGateOptions::Outcome::Run));
        QCOMPARE(f.m_key, QByteArray("abc123DEF_-"));
        QVERIFY(f.m_notes.isEmpty());
        const CGateOptions e = ParseArgs({QStringLiteral("--source"), QStringLiteral("twelvedata")}, env);
        QCOMPARE(e.m_key, QByteArray("fromenv42"));
    }

    void keyProblems_data() {
        QTest::addColumn<QByteArray>("content"); // of the key file; empty: no file at all
        QTest::addColumn<QString>("error");
        QTest::newRow("no key anywhere")
            << QByteArray() << QStringLiteral("--source twelvedata needs an API key");
        QTest::newRow("empty file") << QByteArray("\n") << QStringLiteral("is not an API key");
        QTest::newRow("header injection")
            << QByteArray("abc\rX-Evil: 1") << QStringLiteral("is not an API key");
        QTest::newRow("blank inside") << QByteArray("abc def") << QStringLiteral("is not an API key");
    }
    void keyProblems() {
        QFETCH(QByteArray, content);
        QFETCH(QString, error);
        QTemporaryDir dir;
        QStringList args{QStringLiteral("--source"), QStringLiteral("twelvedata")};
        if (!content.isEmpty())
            args << QStringLiteral("--key-file") << WriteFile(dir, QStringLiteral("k"), content);
        const CGateOptions o = ParseArgs(args);
        QCOMPARE(int(o.m_outcome), int(CGateOptions::Outcome::Error));
        QVERIFY2(o.m_strText.contains(error), qPrintable(o.m_strText));
        QVERIFY(!o.m_strText.contains(QLatin1String("abc")));
    }

    void readableKeyFileIsNoted() {
        QTemporaryDir dir;
        const QString strFile = WriteFile(dir, QStringLiteral("td.key"), "abc123");
        QFile::setPermissions(strFile,
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        const CGateOptions o = ParseArgs({QStringLiteral("--source"), QStringLiteral("twelvedata"),
                                          QStringLiteral("--key-file"), strFile});
        QCOMPARE(o.m_key, QByteArray("abc123"));
        QCOMPARE(o.m_notes.size(), 1);
        QVERIFY(o.m_notes[0].contains(QLatin1String("chmod 600")));
    }

    void help() {
        const CGateOptions o = ParseArgs({QStringLiteral("--help")});
        QCOMPARE(int(o.m_outcome), int(CGateOptions::Outcome::Help));
        QVERIFY(o.m_strText.startsWith(QLatin1String("Usage: quotegate")));
        for (const char* word :
             {"--source simulate", "--source replay FILE", "--key-file", "TWELVEDATA_API_KEY", "--listen"})
            QVERIFY2(o.m_strText.contains(QLatin1String(word)), word);
        QVERIFY(o.m_strText.contains(QLatin1String(
            "Sources:\n"
            "  --source simulate          a simulated market, no network; --seed N picks another market\n"
            "  --source yahoo             live quotes from Yahoo Finance's chart endpoint, no key (the "
            "default)\n"
            "  --source twelvedata        live quotes from Twelve Data; needs an API key, see below\n"
            "  --source replay FILE       serves the lines of FILE, which is already in the reply format;\n"
            "                             the history of SYMBOL from history/SYMBOL.csv beside FILE\n"
            "\n"
            "Options:\n")));
    }
};

QTEST_APPLESS_MAIN(TestGateOptions)
#include "test_gateoptions.moc"
