// The Performance window and the chart of one ticker take their closes from the gateway that serves
// the run, never before it is decided, into the cache folder of the source it names; its simulated
// market is said above the figures.
#include "holdingchart.h"
#include "performancedoc.h"
#include "performanceview.h"
#include "quoteserver.h"
#include "replayhistory.h"
#include "servinggateway.h"
#include "simulatedsource.h"
#include "tavineldoc.h"
#include "tradebook.h"
#include "viewtestapp.h"

#include <QLabel>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Handed to the windows instead of the clock's date, so the last close in ACME.csv falls on
// "today" whenever the tests run.
const QDate kToday(2024, 3, 1);
const QString kPerfType = u"Kestrune Performance\nPerformance\nPerformance\nPortfolio Files (*.tvp)\n.tvp\n"
                          u"Performance.Document\nPerformance Document\n"_s;

// A gateway on the loopback that counts its history requests.
struct Gateway {
    CSimulatedSource quotes{1, SystemClock()};
    CReplayHistory history;
    CQuoteServer server;
    int asked = 0;
    // The server is handed the addresses of quotes and history, so both are declared before it and
    // destroyed after it. The log callback captures this, so a Gateway must not be moved once
    // built.
    Gateway(const QString& folder, const CQuoteSourceId& id)
        : history(folder), server(&quotes, [this](const QString& s) {
              // The spaces around the term keep a log line with tickers=10 from counting as one
              // with tickers=1.
              if (s.contains(u" tickers=1 "_s))
                  ++asked;
          }) {
        server.SetHistorySource(&history);
        server.SetSourceId(id);
    }
    // The tests listen on port 0, where the system picks a free port, so the address is right only
    // once Listen has succeeded.
    QString Address() const { return u"http://127.0.0.1:%1"_s.arg(server.Port()); }
};

} // namespace

class TestPerformanceGateway : public QObject {
    Q_OBJECT

    std::unique_ptr<CViewTestApp> m_app;
    CDocTemplate* m_pTemplate = nullptr;

    // Saves ten ACME bought at 100 through a real document, so the window later reads them from
    // disk. It ends in qFatal because QVERIFY cannot leave a function that returns a value.
    QString MakePortfolio() {
        TradeBook b;
        b.buy(QDate(2024, 1, 2), u"ACME"_s, 10, 100.0);
        CTavinelDoc doc;
        doc.SetPathName(m_app->FilePath(u"Retire.tvp"_s));
        doc.m_pUserObj = std::make_unique<CUserObj>(u"Retire"_s, 1000.0);
        for (const auto& r : b.account.m_history)
            doc.m_pUserObj->m_history.AddNew()->CopyFrom(*r);
        if (!doc.SaveToFile())
            qFatal("cannot write the portfolio");
        return doc.GetPathName();
    }

private slots:
    void init() {
        m_app = std::make_unique<CViewTestApp>();
        // On Linux QStandardPaths takes the cache folder from this variable, so the folder check
        // at the end of the test looks inside the test's own directory.
        qputenv("XDG_CACHE_HOME", m_app->FilePath(u"cache"_s).toLocal8Bit());
        m_pTemplate = m_app->app.AddDocTemplate(std::make_unique<CDocTemplate>(
            136, kPerfType, [] { return std::make_unique<CPerformanceDoc>(); },
            [this](CDocument*) {
                auto* v = new CPerformanceView(m_app->profile);
                v->SetToday(kToday);
                return v;
            }));
        m_pTemplate->SetApp(&m_app->app);
        QDir().mkpath(m_app->FilePath(u"history"_s));
        QFile f(m_app->FilePath(u"history/ACME.csv"_s));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Open, high and low are all 1, so a value built from the wrong column would miss the
        // expected 10 x 120.
        f.write("Date,Open,High,Low,Close,Volume\r\n2024-01-02,1,1,1,100,1\r\n2024-03-01,1,1,1,120,1\r\n");
    }
    void cleanup() {
        m_app.reset();
        // The singleton outlives the test; without this the next data row would start with the
        // gateway this row served.
        CServingGateway::Instance().Reset();
    }

    void waitsForTheServingGateway_data() {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("simulated");
        QTest::newRow("live source") << QByteArray("yahoo") << u"yahoo"_s << false;
        QTest::newRow("simulated market") << QByteArray("simulate; seed=7") << u"simulate-seed-7"_s << true;
    }
    void waitsForTheServingGateway() {
        QFETCH(QByteArray, source);
        QFETCH(QString, folder);
        QFETCH(bool, simulated);
        // The settings name one gateway; another serves this run.
        Gateway settings(m_app->FilePath(u"history"_s), CQuoteSourceId::Parse("simulate; seed=1"));
        Gateway serving(m_app->FilePath(u"history"_s), CQuoteSourceId::Parse(source));
        QVERIFY(settings.server.Listen(QHostAddress::LocalHost, 0));
        QVERIFY(serving.server.Listen(QHostAddress::LocalHost, 0));
        m_app->profile.WriteProfileString(u"Settings\\Quote Server"_s, u"URL"_s, settings.Address());

        // Hold comes before either window is made. Otherwise they could take the address from the
        // settings, which is already written and answers.
        CServingGateway::Instance().Hold();
        CDocument* doc = m_pTemplate->OpenDocumentFile(MakePortfolio());
        QVERIFY(doc && !doc->GetViews().isEmpty());
        auto* view = dynamic_cast<CPerformanceView*>(doc->GetViews().first());
        QVERIFY(view);
        CHoldingChart chart(u"ACME"_s, {}, m_app->profile, kToday);
        QCOMPARE(view->StatusLabel()->text(), u"Waiting for the quote gateway..."_s);
        QVERIFY(!view->PricesLoaded());

        CServingGateway::Instance().Serve(serving.Address(), CQuoteSourceId::Parse(source));
        QVERIFY(QTest::qWaitFor([&] { return view->PricesLoaded() && chart.PricesLoaded(); }, 30000));
        QCOMPARE(view->FigureLabel(u"Value"_s)->text(), u"$ 1200.00"_s);
        // Both gateways listen and could answer, so the two counts together show which one the
        // closes came from.
        QCOMPARE(settings.asked, 0);
        QVERIFY(serving.asked > 0);
        QVERIFY(QFileInfo(QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + u"/history/"_s +
                          folder)
                    .isDir());
        auto* note = view->findChild<QLabel*>(u"SimulatedNote"_s);
        QVERIFY(note);
        // isHidden reports the note's own state and does not depend on whether its parents are on
        // the screen.
        QCOMPARE(!note->isHidden(), simulated);
    }
};

QTEST_MAIN(TestPerformanceGateway)
#include "test_performancegateway.moc"
