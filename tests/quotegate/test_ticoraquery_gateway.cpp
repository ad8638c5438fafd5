#include "gateprocess.h"
#include "rawhttp.h"
#include "replyline.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

// The quote control, through its command-line host ticora-query, gets its quotes from quotegate.
class TestTicoraQueryGateway : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QProcessEnvironment m_env = QProcessEnvironment::systemEnvironment();

    // Runs ticora-query; its JSON lines, or an empty list with a warning.
    QList<QJsonObject> Query(const QStringList& args, QByteArray* pErrors = nullptr) {
        QProcess query;
        query.setProcessEnvironment(m_env);
        query.start(QStringLiteral(TICORA_QUERY), args);
        if (!query.waitForFinished(30000) || query.exitCode() != 0) {
            qWarning("ticora-query: %s", query.readAllStandardError().constData());
            return {};
        }
        if (pErrors)
            *pErrors = query.readAllStandardError();
        QList<QJsonObject> objects;
        for (const QByteArray& line : query.readAllStandardOutput().split('\n')) {
            if (!line.isEmpty())
                objects += QJsonDocument::fromJson(line).object();
        }
        return objects;
    }

    static QString Field(const QJsonObject& o, const char* name) {
        return o.value(QLatin1String(name)).toString();
    }

    // The control regroups the volume's digits: 1234567 is "1,234,567".
    static QString Grouped(const QString& strDigits) {
        if (strDigits == QLatin1String("N/A"))
            return QStringLiteral("0");
        QString s = strDigits;
        for (qsizetype i = s.size() - 3; i > 0; i -= 3)
            s.insert(i, u',');
        return s;
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        // The class registry of this test alone; the control registers itself in it.
        m_env.insert(QStringLiteral("TAVINEL_CLASSES_HIVE"), m_dir.filePath(QStringLiteral("classes.json")));
        QProcess reg;
        reg.setProcessEnvironment(m_env);
        reg.start(QStringLiteral(TICORA_QUERY), {QStringLiteral("--register")});
        QVERIFY(reg.waitForFinished(30000));
        QVERIFY2(reg.exitCode() == 0, reg.readAllStandardError().constData());
    }

    void replayedQuotes() {
        CGateRun gate({QStringLiteral("--source"), QStringLiteral("replay"),
                       QStringLiteral(QUOTEGATE_TEST_DATA "/replay.csv"), QStringLiteral("--listen"),
                       QStringLiteral("127.0.0.1:0")});
        const quint16 nPort = gate.WaitListening();
        QVERIFY2(nPort, qPrintable(gate.Errors()));
        const QList<QJsonObject> quotes =
            Query({QStringLiteral("--server"), QStringLiteral("http://127.0.0.1:%1").arg(nPort),
                   QStringLiteral("MSFT,VOD.L,NOSUCH")});
        QCOMPARE(quotes.size(), 3);
        const QJsonObject msft{{QStringLiteral("Ticker"), QStringLiteral("MSFT")},
                               {QStringLiteral("LastTrade"), QStringLiteral("120.10")},
                               {QStringLiteral("Date"), QStringLiteral("11/10/1998")},
                               {QStringLiteral("Time"), QStringLiteral("4:00PM")},
                               {QStringLiteral("Change"), QStringLiteral("-1.20")},
                               {QStringLiteral("Open"), QStringLiteral("121.00")},
                               {QStringLiteral("High"), QStringLiteral("122.50")},
                               {QStringLiteral("Low"), QStringLiteral("119.75")},
                               {QStringLiteral("Volume"), QStringLiteral("22,334,455")}};
        QCOMPARE(quotes[0], msft);
        QCOMPARE(Field(quotes[1], "Volume"), QStringLiteral("0")); // "N/A" in the file
        QCOMPARE(Field(quotes[2], "Ticker"), QStringLiteral("NOSUCH"));
        QCOMPARE(Field(quotes[2], "LastTrade"), QStringLiteral("N/A"));
        QVERIFY(gate.WaitErrorsContain(QStringLiteral("tickers=3 status=200")));
    }

    // Which source the quotes come from is said beside them; the JSON lines stay one per ticker.
    void namesTheSource_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("note");
        QTest::newRow("simulated market")
            << QStringList{QStringLiteral("--source"), QStringLiteral("simulate"), QStringLiteral("--seed"),
                           QStringLiteral("4")}
            << QByteArray(
                   "ticora-query: note: the quotes come from the simulated market (seed 4): made-up prices, "
                   "not real ones\n");
        QTest::newRow("replay")
            << QStringList{QStringLiteral("--source"), QStringLiteral("replay"),
                           QStringLiteral(QUOTEGATE_TEST_DATA "/replay.csv")}
            << QByteArray(
                   "ticora-query: note: the quotes come from a replayed file (file " QUOTEGATE_TEST_DATA
                   "/replay.csv)\n");
    }
    void namesTheSource() {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, note);
        CGateRun gate(args + QStringList{QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0")});
        const quint16 nPort = gate.WaitListening();
        QVERIFY2(nPort, qPrintable(gate.Errors()));
        QByteArray errors;
        const QList<QJsonObject> quotes =
            Query({QStringLiteral("--server"), QStringLiteral("http://127.0.0.1:%1").arg(nPort),
                   QStringLiteral("MSFT")},
                  &errors);
        QCOMPARE(quotes.size(), 1);
        QCOMPARE(errors, note);
    }

    // 120 tickers: three batches, the control's 50 at a time, each answered in full.
    void simulatedQuotesInBatches() {
        CGateRun gate({QStringLiteral("--source"), QStringLiteral("simulate"), QStringLiteral("--listen"),
                       QStringLiteral("127.0.0.1:0")});
        const quint16 nPort = gate.WaitListening();
        QVERIFY2(nPort, qPrintable(gate.Errors()));
        QStringList tickers;
        // Letters only: the simulated market lists no "T0".
        for (int i = 0; i < 120; ++i)
            tickers += QStringLiteral("T") + QChar(u'A' + i / 26) + QChar(u'A' + i % 26);

        // The quotes must be those the gateway gives at the same moment; the price moves every 10 s.
        QList<QJsonObject> quotes;
        QByteArray before, after;
        int nTries = 0;
        for (; nTries < 3 && (before.isEmpty() || before != after); ++nTries) {
            CRawHttp http(nPort);
            http.Get("/download/quotes.csv?SYMBOLS=TAA,TEP&format=sl&ext=.csv");
            before = http.Next().m_body;
            quotes = Query({QStringLiteral("--server"), QStringLiteral("http://127.0.0.1:%1").arg(nPort),
                            tickers.join(u',')});
            http.Get("/download/quotes.csv?SYMBOLS=TAA,TEP&format=sl&ext=.csv");
            after = http.Next().m_body;
        }
        QCOMPARE(before, after);
        QCOMPARE(quotes.size(), 120);
        QVERIFY(gate.WaitErrorsContain(QStringLiteral("tickers=20 status=200")));
        QCOMPARE(gate.Errors().count(QLatin1String("tickers=50 status=200")), 2 * nTries);

        QList<QByteArray> lines;
        QCOMPARE(SplitReply(before, &lines), QString());
        for (int i : {0, 1}) {
            CReplyFields f;
            QCOMPARE(CheckReplyLine(lines[i], &f), QString());
            const QJsonObject& q = quotes[i == 0 ? 0 : 119];
            QCOMPARE(Field(q, "Ticker"), f.m_strTicker);
            QCOMPARE(Field(q, "LastTrade"), f.m_strLast);
            QCOMPARE(Field(q, "Date"), f.m_strDate);
            QCOMPARE(Field(q, "Time"), f.m_strTime);
            QCOMPARE(Field(q, "Change"), f.m_strChange);
            QCOMPARE(Field(q, "Open"), f.m_strOpen);
            QCOMPARE(Field(q, "High"), f.m_strHigh);
            QCOMPARE(Field(q, "Low"), f.m_strLow);
            QCOMPARE(Field(q, "Volume"), Grouped(f.m_strVolume));
        }
    }
};

QTEST_GUILESS_MAIN(TestTicoraQueryGateway)
#include "test_ticoraquery_gateway.moc"
