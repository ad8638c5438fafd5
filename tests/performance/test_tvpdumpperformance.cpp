// tvpdump --performance as a process, with its closes from a gateway on the loopback.
#include "loopbackport.h"
#include "quoteserver.h"
#include "replayhistory.h"
#include "simulatedsource.h"
#include "tavineldoc.h"
#include "testquoteserver.h"
#include "tradebook.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>
#include <memory>

#include <unistd.h>

namespace {

struct Run {
    int exitCode = -1;
    QJsonObject json;
    QByteArray err;
};

} // namespace

class TestTvpdumpPerformance : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<CSimulatedSource> m_quotes;
    std::unique_ptr<CReplayHistory> m_history;
    std::unique_ptr<CQuoteServer> m_server;
    int m_nAsked = 0;
    QString m_cache = QStringLiteral("cache");

    // The name this test's gateway gives: a live source (the settings' default) on a test upstream.
    const CQuoteSourceId kLive{QStringLiteral("yahoo"),
                               {{QStringLiteral("base"), QStringLiteral("http://127.0.0.1:9")}}};

    void WriteSettings(const QString& key, const QString& value) {
        QSettings s(m_dir.filePath(QStringLiteral("config/Kestrune Development/Vavud Azidazo.conf")),
                    QSettings::IniFormat);
        if (value.isEmpty())
            s.remove(key);
        else
            s.setValue(key, value);
    }

    QString Portfolio() const { return m_dir.filePath(QStringLiteral("Retire.tvp")); }
    QString Server() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server->Port()); }

    Run Tvpdump(const QStringList& args, const QString& output = QString()) {
        QProcess p;
        if (!output.isEmpty())
            p.setStandardOutputFile(output);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), m_dir.filePath(m_cache));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(TVPDUMP_PATH), QStringList{QStringLiteral("--performance")} + args);
        if (!p.waitForStarted())
            return {};
        // The gateway answers in this thread while tvpdump runs.
        if (!QTest::qWaitFor([&p] { return p.state() == QProcess::NotRunning; }, 60000))
            return {};
        Run r;
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.json = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
        r.err = p.readAllStandardError();
        return r;
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("history"))));
        QFile f(m_dir.filePath(QStringLiteral("history/ACME.csv")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Date,Open,High,Low,Close,Volume\r\n2023-01-02,100,100,100,100.00,5\r\n"
                "2024-01-02,121,121,121,121.00,5\r\n");
        f.close();
        // The default benchmark: no close on Jan 2, 2023, when ACME has one.
        QFile index(m_dir.filePath(QStringLiteral("history/^GSPC.csv")));
        QVERIFY(index.open(QIODevice::WriteOnly));
        index.write("Date,Open,High,Low,Close,Volume\r\n2022-12-30,4000,4000,4000,4000.00,5\r\n"
                    "2023-06-30,4400,4400,4400,4400.00,5\r\n2024-01-02,4200,4200,4200,4200.00,5\r\n");
        index.close();
        m_quotes = std::make_unique<CSimulatedSource>(1, SystemClock());
        m_history = std::make_unique<CReplayHistory>(m_dir.filePath(QStringLiteral("history")));
        m_server = std::make_unique<CQuoteServer>(m_quotes.get(), [this](const QString& s) {
            // History requests only: not the upstream's notes, not /status (no ticker).
            if (!s.contains(QStringLiteral("upstream")) && !s.contains(QStringLiteral(" tickers=0 ")))
                ++m_nAsked;
        });
        m_server->SetHistorySource(m_history.get());
        m_server->SetSourceId(kLive);
        QVERIFY(m_server->Listen(QHostAddress::LocalHost, 0));

        // Bought through the portfolio's bookkeeping, saved as the portfolio window saves.
        TradeBook b;
        b.buy(QDate(2023, 1, 2), QStringLiteral("ACME"), 10, 100.0, 10.0);
        b.other(QDate(2023, 7, 3), CTickerObj::Interest, QString(), 0.0);
        CTavinelDoc doc;
        doc.m_pUserObj = std::make_unique<CUserObj>(QStringLiteral("Retire"), 2000.0);
        for (const auto& r : b.account.m_history)
            doc.m_pUserObj->m_history.AddNew()->CopyFrom(*r);
        doc.SetPathName(Portfolio());
        QVERIFY(doc.SaveToFile());
    }
    void cleanupTestCase() {
        m_server.reset();
        m_history.reset();
        m_quotes.reset();
    }

    // Two lots of ACME, 100 at 10 (commission 10) and 50 at 20 (commission 5), then a sale of 70 of
    // the first at 30 (commission 7): realised 70 x 30 - 7 - (70 x 10 + 10 x 70 / 100) = 1386 in the
    // total, the holding's and the year's figures alike.
    void realisedOfTheLotSold() {
        TradeBook b;
        CTickerObj* first = b.buyLot(QDate(2023, 1, 2), QStringLiteral("ACME"), 100, 10.0, 10.0);
        b.buyLot(QDate(2023, 2, 1), QStringLiteral("ACME"), 50, 20.0, 5.0);
        BookSale(b.account, first, {70, 30.0, 7.0, TradeBook::at(QDate(2023, 3, 1))});
        CTavinelDoc doc;
        doc.m_pUserObj = std::make_unique<CUserObj>(QStringLiteral("Lots"), 2000.0);
        for (const auto& r : b.account.m_history)
            doc.m_pUserObj->m_history.AddNew()->CopyFrom(*r);
        doc.SetPathName(m_dir.filePath(QStringLiteral("Lots.tvp")));
        QVERIFY(doc.SaveToFile());
        const Run r = Tvpdump({doc.GetPathName(), QStringLiteral("--from"), QStringLiteral("2023-01-02"),
                               QStringLiteral("--to"), QStringLiteral("2024-01-02"),
                               QStringLiteral("--server"), Server()});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.json.value(QStringLiteral("realised")).toDouble(), 1386.0);
        QCOMPARE(r.json.value(QStringLiteral("per_holding"))
                     .toObject()
                     .value(QStringLiteral("ACME"))
                     .toObject()
                     .value(QStringLiteral("realised"))
                     .toDouble(),
                 1386.0);
        QCOMPARE(r.json.value(QStringLiteral("per_year"))
                     .toObject()
                     .value(QStringLiteral("2023"))
                     .toObject()
                     .value(QStringLiteral("realised"))
                     .toDouble(),
                 1386.0);
        // Left: 30 of the first lot (303 with their part of its commission) and the second (1005).
        QCOMPARE(r.json.value(QStringLiteral("invested")).toDouble(), 1308.0);
    }

    void figuresAsJson() {
        const Run r = Tvpdump({Portfolio(), QStringLiteral("--from"), QStringLiteral("2023-01-02"),
                               QStringLiteral("--to"), QStringLiteral("2024-01-02"),
                               QStringLiteral("--server"), Server()});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.err, QByteArray());
        QCOMPARE(r.json.value(QStringLiteral("value")).toDouble(), 1210.0);
        QCOMPARE(r.json.value(QStringLiteral("invested")).toDouble(), 1010.0);
        QCOMPARE(r.json.value(QStringLiteral("unrealised")).toDouble(), 200.0);
        QCOMPARE(r.json.value(QStringLiteral("realised")).toDouble(), 0.0);
        QCOMPARE(r.json.value(QStringLiteral("commissions")).toDouble(), 10.0);
        QCOMPARE(r.json.value(QStringLiteral("dividends")).toDouble(), 0.0);
        QCOMPARE(r.json.value(QStringLiteral("interest")).toDouble(), 0.0);
        QVERIFY(std::fabs(r.json.value(QStringLiteral("ttwror")).toDouble() - 0.198019801980198) < 1e-10);
        // 1010 in on the first day, 1210 out 365 days later: 19.80 % a year, over the 366 days of the
        // period 1.1980198^(366/365) - 1.
        QVERIFY(std::fabs(r.json.value(QStringLiteral("irr_annualised")).toDouble() - 0.198019801980198) <
                1e-8);
        QVERIFY(std::fabs(r.json.value(QStringLiteral("irr")).toDouble() - 0.19861295225387332) < 1e-8);
        QVERIFY(std::fabs(r.json.value(QStringLiteral("ttwror_annualised")).toDouble() -
                          (std::pow(1210.0 / 1010.0, 365.0 / 366.0) - 1.0)) < 1e-10);
        const QJsonObject acme =
            r.json.value(QStringLiteral("per_holding")).toObject().value(QStringLiteral("ACME")).toObject();
        QCOMPARE(acme.value(QStringLiteral("shares")).toDouble(), 10.0);
        QCOMPARE(acme.value(QStringLiteral("value")).toDouble(), 1210.0);
        const QJsonObject years = r.json.value(QStringLiteral("per_year")).toObject();
        QCOMPARE(years.keys(), QStringList{QStringLiteral("2023")});
        QCOMPARE(
            years.value(QStringLiteral("2023")).toObject().value(QStringLiteral("commissions")).toDouble(),
            10.0);
    }

    void figuresToAFullDisk() {
        const Run r =
            Tvpdump({Portfolio(), QStringLiteral("--server"), Server()}, QStringLiteral("/dev/full"));
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.err, QByteArray("tvpdump: cannot write: No space left on device\n"));
    }

    void settingsServerAndCache() {
        // No --server: the one in the program's settings; the second run asks only the days after
        // the last close kept (the server may have had them late), and a run up to that close asks
        // nothing.
        m_cache = QStringLiteral("cache-of-settings-server");
        {
            QSettings s(m_dir.filePath(QStringLiteral("config/Kestrune Development/Vavud Azidazo.conf")),
                        QSettings::IniFormat);
            s.setValue(QStringLiteral("Tavinel/Settings/Quote Server/URL"), Server());
        }
        const QStringList args{Portfolio(), QStringLiteral("--from"), QStringLiteral("2023-01-02"),
                               QStringLiteral("--to"), QStringLiteral("2023-12-31")};
        const int before = m_nAsked;
        Run r = Tvpdump(args);
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.json.value(QStringLiteral("value")).toDouble(), 1000.0);
        QCOMPARE(m_nAsked, before + 1); // ACME's closes and the benchmark's in one request
        r = Tvpdump(args);
        QCOMPARE(r.json.value(QStringLiteral("value")).toDouble(), 1000.0);
        // The tails of ACME and of the benchmark, whose last closes kept are on other days.
        QCOMPARE(m_nAsked, before + 3);
        r = Tvpdump({Portfolio(), QStringLiteral("--to"), QStringLiteral("2023-01-02")});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.json.value(QStringLiteral("value")).toDouble(), 1000.0);
        QCOMPARE(m_nAsked, before + 3);
        // Offline: the cache answers, the missing days are told.
        const QString dead = QStringLiteral("http://127.0.0.1:%1").arg(FreeLoopbackPort());
        r = Tvpdump(args + QStringList{QStringLiteral("--server"), dead});
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.err.contains("did not answer"), r.err.constData());
    }

    // The period's own returns for every period, the yearly rates only beyond 365 days (null up
    // to it, never a copy of the period's figure).
    void returnsOfShortAndLongPeriods_data() {
        QTest::addColumn<QString>("to");
        QTest::addColumn<double>("ttwror");
        QTest::addColumn<double>("ttwrorAnnualised"); // NaN: null
        QTest::addColumn<double>("irr");
        QTest::addColumn<double>("irrAnnualised");
        const double null = std::numeric_limits<double>::quiet_NaN();
        // 1010 in on the 2nd, worth 1000 on the 4th: (1000/1010)^(3/2) - 1 over the three days.
        QTest::newRow("3 days") << QStringLiteral("2023-01-04") << -0.00990099009900991 << null
                                << -0.01481466315842661 << null;
        // Worth 1210 on the 400th day: (1210/1010)^(365/399) - 1 a year, ^(400/399) for the period.
        QTest::newRow("400 days") << QStringLiteral("2024-02-05") << 0.19801980198019797
                                  << 0.17922966761417114 << 0.19856239667612274 << 0.17971701003170604;
    }
    void returnsOfShortAndLongPeriods() {
        QFETCH(QString, to);
        QFETCH(double, ttwror);
        QFETCH(double, ttwrorAnnualised);
        QFETCH(double, irr);
        QFETCH(double, irrAnnualised);
        const Run r = Tvpdump({Portfolio(), QStringLiteral("--from"), QStringLiteral("2023-01-02"),
                               QStringLiteral("--to"), to, QStringLiteral("--server"), Server()});
        QCOMPARE(r.exitCode, 0);
        const auto check = [&r](const char* key, double expected) {
            const QJsonValue v = r.json.value(QLatin1String(key));
            if (std::isnan(expected))
                return v.isNull();
            return v.isDouble() && std::fabs(v.toDouble() - expected) < 1e-9;
        };
        QVERIFY(check("ttwror", ttwror));
        QVERIFY(check("ttwror_annualised", ttwrorAnnualised));
        QVERIFY(check("irr", irr));
        QVERIFY(check("irr_annualised", irrAnnualised));
        const QJsonObject acme =
            r.json.value(QStringLiteral("per_holding")).toObject().value(QStringLiteral("ACME")).toObject();
        QCOMPARE(acme.value(QStringLiteral("irr_annualised")).isNull(), std::isnan(irrAnnualised));
    }

    // A reply with a close that is no price is refused: nothing kept, the ticker named on standard
    // error, and the JSON says which days lack prices instead of giving null figures.
    void closeThatIsNoPrice() {
        CTestQuoteServer bad;
        QVERIFY(bad.Listen());
        bad.SetDefaultAnswer(CTestQuoteServer::Answer::WithBody(
            "Date,Open,High,Low,Close,Volume\r\n2023-01-02,100,100,100,100.00,5\r\n"
            "2023-06-01,inf,inf,inf,inf,5\r\n"));
        // ACME its own benchmark, so the test server's one-symbol reply answers the one request.
        const Run r =
            Tvpdump({Portfolio(), QStringLiteral("--from"), QStringLiteral("2023-01-02"),
                     QStringLiteral("--to"), QStringLiteral("2023-12-31"), QStringLiteral("--server"),
                     bad.BaseUrl(), QStringLiteral("--benchmark"), QStringLiteral("ACME")});
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.err.contains(
                     "ACME: the quote server's history has a close that is no price (inf on 2023-06-01)"),
                 r.err.constData());
        // Valued at the purchase price, and said so.
        QCOMPARE(r.json.value(QStringLiteral("value")).toDouble(), 1000.0);
        QCOMPARE(
            r.json.value(QStringLiteral("missing_prices")).toObject().value(QStringLiteral("ACME")).toArray(),
            QJsonArray({QStringLiteral("2023-01-02/2023-12-31")}));
        QDirIterator files(m_dir.filePath(m_cache), {QStringLiteral("ACME.csv")}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext())
            QVERIFY2(!files.next().contains(QString::number(bad.Port())), qPrintable(files.filePath()));
        // A good answer: nothing is missing.
        const Run good = Tvpdump({Portfolio(), QStringLiteral("--from"), QStringLiteral("2023-01-02"),
                                  QStringLiteral("--to"), QStringLiteral("2023-12-31"),
                                  QStringLiteral("--server"), Server()});
        QCOMPARE(good.json.value(QStringLiteral("missing_prices")).toObject(), QJsonObject());
    }

    // The settings' gateway is used only when it serves the source the settings ask for.
    void settingsServerOfAnotherSource_data() {
        QTest::addColumn<QString>("wanted");
        QTest::addColumn<bool>("named");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("another source")
            << QStringLiteral("twelvedata") << true
            << QByteArray(
                   "serves Yahoo Finance (base http://127.0.0.1:9), not Twelve Data as the settings ask; "
                   "its prices are not used");
        QTest::newRow("no source named")
            << QStringLiteral("yahoo") << false << QByteArray("does not say which quote source it serves");
    }
    void settingsServerOfAnotherSource() {
        QFETCH(QString, wanted);
        QFETCH(bool, named);
        QFETCH(QByteArray, message);
        m_cache = QStringLiteral("cache-of-another-source");
        WriteSettings(QStringLiteral("Tavinel/Settings/Quote Server/URL"), Server());
        WriteSettings(QStringLiteral("Tavinel/Settings/Quote Server/Source"), wanted);
        m_server->SetSourceId(named ? kLive : CQuoteSourceId());
        const int before = m_nAsked;
        const Run r = Tvpdump({Portfolio()});
        m_server->SetSourceId(kLive);
        WriteSettings(QStringLiteral("Tavinel/Settings/Quote Server/Source"), QString());
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(message), r.err.constData());
        QVERIFY(r.json.isEmpty());
        QCOMPARE(m_nAsked, before); // its /status only, no history
    }

    // The simulated market is said on standard error; its closes are kept apart from a live source's
    // even at the same address, so a live source never gets them.
    void simulatedMarketWarnsAndKeepsItsOwnCache() {
        m_cache = QStringLiteral("cache-per-source");
        const QStringList args{Portfolio(),
                               QStringLiteral("--from"),
                               QStringLiteral("2023-01-02"),
                               QStringLiteral("--to"),
                               QStringLiteral("2023-12-31"),
                               QStringLiteral("--server"),
                               Server()};
        m_server->SetSourceId(
            CQuoteSourceId(QStringLiteral("simulate"), {{QStringLiteral("seed"), QStringLiteral("1")}}));
        int before = m_nAsked;
        Run r = Tvpdump(args);
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(
            r.err.contains(QStringLiteral("tvpdump: warning: the quote server at 127.0.0.1:%1 is on the "
                                          "simulated market (seed 1): the figures use its made-up prices")
                               .arg(m_server->Port())
                               .toUtf8()),
            r.err.constData());
        QCOMPARE(m_nAsked, before + 1); // ACME's closes and the benchmark's in one request
        m_server->SetSourceId(kLive);
        before = m_nAsked;
        r = Tvpdump(args);
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.err, QByteArray());
        QCOMPARE(m_nAsked, before + 1); // not answered from the simulated market's cache
        // Its own cache now: a run up to the last close kept asks nothing (one to a later day would
        // ask for the days after it, as every run does).
        before = m_nAsked;
        r = Tvpdump({Portfolio(), QStringLiteral("--to"), QStringLiteral("2023-01-02"),
                     QStringLiteral("--server"), Server()});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.json.value(QStringLiteral("value")).toDouble(), 1000.0);
        QCOMPARE(m_nAsked, before);
    }

    // A real second user's gateway: only root can start one, so only then.
    void anotherUsersGatewayIsNotAsked() {
        if (::geteuid() != 0)
            QSKIP("needs root to run a gateway as a second user (nobody, uid 65534)");
        const quint16 port = FreeLoopbackPort();
        QProcess other;
        other.start(QStringLiteral("setpriv"),
                    {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                     QStringLiteral("--clear-groups"), QStringLiteral(QUOTEGATE_PATH),
                     QStringLiteral("--source"), QStringLiteral("yahoo"), QStringLiteral("--listen"),
                     QStringLiteral("127.0.0.1:%1").arg(port)});
        QVERIFY(other.waitForStarted(30000));
        QVERIFY(QTest::qWaitFor(
            [&] { return LoopbackAnswers(port) || other.state() == QProcess::NotRunning; }, 30000));
        if (other.state() == QProcess::NotRunning)
            QSKIP("the gateway cannot run as nobody here");
        m_cache = QStringLiteral("cache-of-another-user");
        WriteSettings(QStringLiteral("Tavinel/Settings/Quote Server/URL"),
                      QStringLiteral("http://127.0.0.1:%1").arg(port));
        const Run r = Tvpdump({Portfolio()});
        WriteSettings(QStringLiteral("Tavinel/Settings/Quote Server/URL"), Server());
        other.terminate();
        QVERIFY(other.waitForFinished(30000));
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(
            r.err.contains(QStringLiteral("the quote gateway at 127.0.0.1:%1 belongs to another user; its "
                                          "prices are not used")
                               .arg(port)
                               .toUtf8()),
            r.err.constData());
    }

    // The portfolio with its cash (2000 now; 3010 before the purchase of 1010), the benchmark and the
    // same money in it, months, income and risk over 366 days: 10 ACME at 100 (+10) -> 121.
    void marketFigures() {
        m_cache = QStringLiteral("cache-of-market-figures");
        const Run r = Tvpdump({Portfolio(), QStringLiteral("--from"), QStringLiteral("2023-01-02"),
                               QStringLiteral("--to"), QStringLiteral("2024-01-02"),
                               QStringLiteral("--server"), Server()});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.err, QByteArray());
        const auto near = [](const QJsonValue& v, double want) {
            return std::fabs(v.toDouble() - want) < 1e-8;
        };
        const QJsonObject p = r.json.value(QStringLiteral("portfolio")).toObject();
        QCOMPARE(p.value(QStringLiteral("value_start")).toDouble(), 3010.0);
        QCOMPARE(p.value(QStringLiteral("value_end")).toDouble(), 3210.0);
        QCOMPARE(p.value(QStringLiteral("deposits")).toDouble(), 0.0);
        QCOMPARE(p.value(QStringLiteral("withdrawals")).toDouble(), 0.0);
        QVERIFY(near(p.value(QStringLiteral("ttwror")), 3210.0 / 3010.0 - 1.0));
        QVERIFY(near(p.value(QStringLiteral("irr")), 3210.0 / 3010.0 - 1.0));
        QVERIFY(near(p.value(QStringLiteral("ttwror_annualised")),
                     std::pow(3210.0 / 3010.0, 365.0 / 366.0) - 1.0));
        QVERIFY(
            near(p.value(QStringLiteral("irr_annualised")), std::pow(3210.0 / 3010.0, 365.0 / 366.0) - 1.0));

        // 4200 / 4000; the purchase buys 1010 / 4000 units at Dec 30's close, worth 1060.50.
        const QJsonObject b = r.json.value(QStringLiteral("benchmark")).toObject();
        QCOMPARE(b.value(QStringLiteral("symbol")).toString(), QStringLiteral("^GSPC"));
        QVERIFY(near(b.value(QStringLiteral("ttwror")), 0.05));
        QVERIFY(near(b.value(QStringLiteral("ttwror_annualised")), std::pow(1.05, 365.0 / 366.0) - 1.0));
        QCOMPARE(b.value(QStringLiteral("same_money_value")).toDouble(), 1060.5);
        QVERIFY(near(b.value(QStringLiteral("same_money_irr")), std::pow(1.05, 366.0 / 365.0) - 1.0));
        QCOMPARE(b.value(QStringLiteral("missing_days")).toArray(), QJsonArray{QStringLiteral("2023-01-02")});

        // Thirteen months: January 1000 / 1010, the rest flat until 121 / 100 in January 2024.
        const QJsonArray monthly = r.json.value(QStringLiteral("monthly")).toArray();
        QCOMPARE(monthly.size(), 13);
        QCOMPARE(monthly.first().toObject().value(QStringLiteral("month")).toInt(), 1);
        QVERIFY(near(monthly.first().toObject().value(QStringLiteral("ttwror")), 1000.0 / 1010.0 - 1.0));
        QVERIFY(near(monthly.at(6).toObject().value(QStringLiteral("ttwror")), 0.0));
        QCOMPARE(monthly.last().toObject().value(QStringLiteral("year")).toInt(), 2024);
        QVERIFY(near(monthly.last().toObject().value(QStringLiteral("ttwror")), 0.21));
        const QJsonArray yearly = r.json.value(QStringLiteral("yearly")).toArray();
        QCOMPARE(yearly.size(), 2);
        QVERIFY(near(yearly.at(1).toObject().value(QStringLiteral("ttwror")), 0.21));

        // The interest entry of 0 is no income.
        const QJsonObject income = r.json.value(QStringLiteral("income")).toObject();
        QCOMPARE(income.value(QStringLiteral("by_month")).toArray(), QJsonArray());
        QCOMPARE(income.value(QStringLiteral("trailing_12m")).toDouble(), 0.0);
        const QJsonObject acme =
            income.value(QStringLiteral("per_holding")).toObject().value(QStringLiteral("ACME")).toObject();
        QCOMPARE(acme.value(QStringLiteral("dividends_12m")).toDouble(), 0.0);
        QCOMPARE(acme.value(QStringLiteral("yield_on_cost")).toDouble(), 0.0);

        // Two days with a close: returns 1000 / 1010 - 1 and 0.21; the fall from day 0 on Jan 2.
        const QJsonObject risk = r.json.value(QStringLiteral("risk")).toObject();
        QVERIFY(near(risk.value(QStringLiteral("volatility")),
                     std::fabs(0.21 - (1000.0 / 1010.0 - 1.0)) / std::sqrt(2.0) * std::sqrt(252.0)));
        QVERIFY(near(risk.value(QStringLiteral("max_drawdown")), 1.0 - 1000.0 / 1010.0));
        QCOMPARE(risk.value(QStringLiteral("max_drawdown_peak")).toString(), QStringLiteral("2023-01-01"));
        QCOMPARE(risk.value(QStringLiteral("max_drawdown_trough")).toString(), QStringLiteral("2023-01-02"));
    }

    // A benchmark the server does not know: the figures without it, and a message.
    void unknownBenchmark() {
        m_cache = QStringLiteral("cache-of-unknown-benchmark");
        const Run r =
            Tvpdump({Portfolio(), QStringLiteral("--from"), QStringLiteral("2023-01-02"),
                     QStringLiteral("--to"), QStringLiteral("2024-01-02"), QStringLiteral("--server"),
                     Server(), QStringLiteral("--benchmark"), QStringLiteral("nope")});
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.err.contains("the quote server has no prices of the benchmark NOPE: its figures are null"),
                 r.err.constData());
        const QJsonObject b = r.json.value(QStringLiteral("benchmark")).toObject();
        QCOMPARE(b.value(QStringLiteral("symbol")).toString(), QStringLiteral("NOPE"));
        for (const char* key : {"ttwror", "ttwror_annualised", "same_money_value", "same_money_irr"})
            QVERIFY2(b.value(QLatin1String(key)).isNull(), key);
        QCOMPARE(r.json.value(QStringLiteral("value")).toDouble(), 1210.0);
        QCOMPARE(r.json.value(QStringLiteral("portfolio"))
                     .toObject()
                     .value(QStringLiteral("value_end"))
                     .toDouble(),
                 3210.0);
    }

    // The benchmark Portfolio Properties keeps for the file's path, read when --benchmark is not given.
    void benchmarkOfThePortfolio() {
        m_cache = QStringLiteral("cache-of-own-benchmark");
        const QString key = QStringLiteral("Tavinel/Settings/Performance/Benchmark/") +
                            QFileInfo(Portfolio()).canonicalFilePath().replace(u'/', QStringLiteral("%2F"));
        WriteSettings(key, QStringLiteral("ACME"));
        const Run r = Tvpdump({Portfolio(), QStringLiteral("--from"), QStringLiteral("2023-01-02"),
                               QStringLiteral("--to"), QStringLiteral("2024-01-02"),
                               QStringLiteral("--server"), Server()});
        WriteSettings(key, QString());
        QCOMPARE(r.exitCode, 0);
        const QJsonObject b = r.json.value(QStringLiteral("benchmark")).toObject();
        QCOMPARE(b.value(QStringLiteral("symbol")).toString(), QStringLiteral("ACME"));
        // Day 0 has no ACME close: the figures are null, and it is said.
        QVERIFY(b.value(QStringLiteral("ttwror")).isNull());
        QVERIFY2(r.err.contains("the benchmark ACME has no close on or before 2023-01-01"),
                 r.err.constData());
    }

    void explainAFigure() {
        m_cache = QStringLiteral("cache-of-explain");
        const QStringList args{Portfolio(),
                               QStringLiteral("--from"),
                               QStringLiteral("2023-01-02"),
                               QStringLiteral("--to"),
                               QStringLiteral("2024-01-02"),
                               QStringLiteral("--server"),
                               Server(),
                               QStringLiteral("--explain")};
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), m_dir.filePath(m_cache));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(TVPDUMP_PATH), QStringList{QStringLiteral("--performance")} + args +
                                                  QStringList{QStringLiteral("benchmark.same_money_value")});
        QVERIFY(p.waitForStarted());
        QVERIFY(QTest::qWaitFor([&p] { return p.state() == QProcess::NotRunning; }, 60000));
        QCOMPARE(p.exitCode(), 0);
        const QByteArray text = p.readAllStandardOutput();
        QVERIFY2(
            text.startsWith("Same money in the benchmark (^GSPC) (benchmark.same_money_value): 1060.50\n"),
            text.constData());
        QVERIFY2(text.contains("\n  2023-01-02 1010.00 buy 0.2525 units at 4000\n"), text.constData());
        QVERIFY2(text.contains("\n  ^GSPC 2023-01-02\n"), text.constData());

        const Run bad = Tvpdump(args + QStringList{QStringLiteral("portfolio.nothing")});
        QCOMPARE(bad.exitCode, 2);
        QVERIFY2(
            bad.err.contains("--explain knows no figure \"portfolio.nothing\"; it knows value, invested,"),
            bad.err.constData());
    }

    void badArguments_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("no file") << QStringList{} << 2 << QByteArray("usage: tvpdump --performance FILE");
        QTest::newRow("bad date") << QStringList{QStringLiteral("x.tvp"), QStringLiteral("--from"),
                                                 QStringLiteral("1/2/2024")}
                                  << 2 << QByteArray("--from wants a date as YYYY-MM-DD, not \"1/2/2024\"");
        QTest::newRow("from after to")
            << QStringList{QStringLiteral("x.tvp"), QStringLiteral("--from"), QStringLiteral("2024-01-02"),
                           QStringLiteral("--to"), QStringLiteral("2024-01-01")}
            << 2 << QByteArray("--from 2024-01-02 is after --to 2024-01-01");
        QTest::newRow("bad server") << QStringList{QStringLiteral("x.tvp"), QStringLiteral("--server"),
                                                   QStringLiteral("ftp://x")}
                                    << 2 << QByteArray("ftp://x is not the address of a quote server");
        QTest::newRow("missing file")
            << QStringList{QStringLiteral("/nonexistent/x.tvp")} << 1 << QByteArray("x.tvp");
    }
    void badArguments() {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, message);
        const Run r = Tvpdump(args);
        QCOMPARE(r.exitCode, exitCode);
        QVERIFY2(r.err.contains(message), r.err.constData());
        QVERIFY(r.json.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestTvpdumpPerformance)
#include "test_tvpdumpperformance.moc"
