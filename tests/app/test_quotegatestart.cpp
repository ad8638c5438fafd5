// The quote gateway beside the program: started when the quote server setting is
// the default local address and nothing answers there, with the source the run
// command chooses; "Simulated quotes" in the status bar for the simulated market;
// ended at exit. Another address starts nothing. A gateway already on the address that serves
// another source is not used: Tavinel starts its own for the run, and what the serving gateway
// names decides the note, the captions and the prices.

#include "appfixture.h"
#include "cocreate.h"
#include "loopbackport.h"
#include "performanceview.h"
#include "quotegateprocess.h"
#include "servinggateway.h"
#include "statusnotepane.h"
#include "tavinelview.h"
#include "testquoteserver.h"
#include "viewquotecontrol.h"

#include <QLabel>
#include <QLibrary>
#include <QProcess>
#include <QSettings>
#include <QStatusBar>

using namespace Qt::StringLiterals;

class TestQuoteGateStart : public QObject {
    Q_OBJECT

private slots:
    void sourcesAndNote_data();
    void sourcesAndNote();
    void otherAddressStartsNothing();
    void otherAddressOnTheSimulatedMarket();
    void passedOverAndOwnFailedFetchesNothing();
    void gatewayOfAnotherSourceIsNotUsed_data();
    void gatewayOfAnotherSourceIsNotUsed();
};

void TestQuoteGateStart::sourcesAndNote_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("note");
    QTest::newRow("simulated market") << u"simulate"_s << u"Simulated quotes"_s;
    QTest::newRow("live source") << u"yahoo"_s << QString();
}

void TestQuoteGateStart::sourcesAndNote() {
    QFETCH(QString, source);
    QFETCH(QString, note);
    CAppFixture fx;
    const quint16 port = FreeLoopbackPort();
    const QString address = u"http://127.0.0.1:%1"_s.arg(port);
    fx.Profile().WriteProfileString(u"Settings\\Quote Server"_s, u"URL"_s, address);
    qputenv("TAVINEL_QUOTE_SOURCE", source.toLatin1());
    fx.Start({}, address);
    CQuoteGateProcess* gate = fx.App().GetQuoteGate();
    QTRY_COMPARE_WITH_TIMEOUT(gate->GetState(), CQuoteGateProcess::State::Running, 30000);
    QVERIFY(LoopbackAnswers(port));
    auto* pane = fx.Frame().findChild<QLabel*>(u"SourcePane"_s);
    QVERIFY(pane);
    QCOMPARE(pane->isVisible(), !note.isEmpty());
    QCOMPARE(pane->text(), note);
    fx.Stop();
    qunsetenv("TAVINEL_QUOTE_SOURCE");
    QVERIFY(!LoopbackAnswers(port));
}

void TestQuoteGateStart::otherAddressStartsNothing() {
    CAppFixture fx;
    qputenv("TAVINEL_QUOTE_SOURCE", "simulate");
    fx.Start();
    QCOMPARE(fx.App().GetQuoteGate()->GetState(), CQuoteGateProcess::State::NotNeeded);
    qunsetenv("TAVINEL_QUOTE_SOURCE");
}

// A server the user chose at another address is used as set; what it names still decides the note.
void TestQuoteGateStart::otherAddressOnTheSimulatedMarket() {
    CAppFixture fx;
    const quint16 port = FreeLoopbackPort();
    QProcess other;
    other.start(QCoreApplication::applicationDirPath() + u"/quotegate"_s,
                {u"--source"_s, u"simulate"_s, u"--listen"_s, u"127.0.0.1:%1"_s.arg(port)});
    QVERIFY(other.waitForStarted(30000));
    QVERIFY(QTest::qWaitFor([&] { return LoopbackAnswers(port); }, 30000));
    fx.MakePortfolio(u"Mine"_s, 1000.0);
    fx.Profile().WriteProfileString(u"Settings\\Quote Server"_s, u"URL"_s,
                                    u"http://127.0.0.1:%1"_s.arg(port));
    qputenv("TAVINEL_QUOTE_SOURCE", "yahoo");
    fx.Start();
    QCOMPARE(fx.App().GetQuoteGate()->GetState(), CQuoteGateProcess::State::NotNeeded);
    QVERIFY(fx.App().OpenDocumentFile(fx.DataFile(u"Mine.tvp"_s)));
    auto* pane = fx.Frame().findChild<QLabel*>(u"SourcePane"_s);
    QVERIFY(pane);
    QTRY_COMPARE_WITH_TIMEOUT(pane->text(), u"Simulated quotes"_s, 30000);
    QCOMPARE(fx.Windows().first()->windowTitle(), u"Portfolio: Mine (simulated quotes)"_s);
    fx.Stop();
    qunsetenv("TAVINEL_QUOTE_SOURCE");
    other.terminate();
    QVERIFY(other.waitForFinished(30000));
}

// The server on the address names no source and our own gateway cannot start: nothing is fetched
// from anywhere, and the status bar says both.
void TestQuoteGateStart::passedOverAndOwnFailedFetchesNothing() {
    CAppFixture fx;
    qunsetenv("TWELVEDATA_API_KEY");
    CTestQuoteServer there;
    QVERIFY(there.Listen());
    fx.Profile().WriteProfileString(u"Settings\\Quote Server"_s, u"URL"_s, there.BaseUrl());
    fx.Profile().WriteProfileInt(u"Settings\\Refresh Interval"_s, u"Auto Update"_s, 1);
    fx.MakePortfolio(u"Mine"_s, 1000.0, {{u"IBM"_s, 10, 100.0, 100.0}});
    qputenv("TAVINEL_QUOTE_SOURCE", "twelvedata");
    fx.Start({}, there.BaseUrl());
    QVERIFY(fx.App().OpenDocumentFile(fx.DataFile(u"Mine.tvp"_s)));
    QTRY_COMPARE_WITH_TIMEOUT(fx.App().GetQuoteGate()->GetState(), CQuoteGateProcess::State::Failed, 30000);
    CStatusNotePane* note = fx.Frame().GetNoticePane();
    QCOMPARE(note->WholeText(), u"No quotes: the quote gateway is not running"_s);
    QVERIFY2(note->toolTip().startsWith(
                 u"The server at 127.0.0.1:%1 does not say which quote source it serves; the quote gateway "
                 "stopped: --source twelvedata needs an API key"_s.arg(there.Port())),
             qPrintable(note->toolTip()));
    QCOMPARE(CServingGateway::Instance().GetState(), CServingGateway::State::Blocked);
    // Refresh asks nothing either: the server was asked for its source only.
    auto* view = dynamic_cast<CTavinelView*>(fx.Windows().first()->GetActiveView());
    QVERIFY(view);
    view->Cycle().Refresh();
    QCoreApplication::processEvents();
    for (const CTestQuoteServer::Request& r : there.Requests())
        QCOMPARE(r.target, QByteArray("/status"));
    fx.Stop();
    qunsetenv("TAVINEL_QUOTE_SOURCE");
}

void TestQuoteGateStart::gatewayOfAnotherSourceIsNotUsed_data() {
    QTest::addColumn<QStringList>("there");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("simulated");
    QTest::newRow("simulated market there, a live source asked for")
        << QStringList{u"--source"_s, u"simulate"_s} << u"yahoo"_s
        << u"The quote gateway at 127.0.0.1:%1 serves the simulated market (seed 1), not Yahoo Finance as "
           u"the "
           "settings ask: Tavinel uses its own at 127.0.0.1:%2 for this run."_s
        << false;
    QTest::newRow("a replay there, the simulated market asked for")
        << QStringList{u"--source"_s, u"replay"_s, QStringLiteral(QUOTEGATE_TEST_DATA "/replay.csv")}
        << u"simulate"_s
        << u"The quote gateway at 127.0.0.1:%1 serves a replayed file (file " QUOTEGATE_TEST_DATA
           "/replay.csv), not the simulated market as the settings ask: Tavinel uses its own at "
           "127.0.0.1:%2 for this run."_s
        << true;
}

void TestQuoteGateStart::gatewayOfAnotherSourceIsNotUsed() {
    QFETCH(QStringList, there);
    QFETCH(QString, source);
    QFETCH(QString, message);
    QFETCH(bool, simulated);
    CAppFixture fx;
    QLibrary ticora(QStringLiteral(TICORA_LIBRARY));
    QVERIFY(ticora.load());
    auto reg = reinterpret_cast<PFN_DllRegisterServer>(ticora.resolve("DllRegisterServer"));
    QVERIFY(reg && reg() == S_OK);

    // Another gateway, started by hand, listens on the address of the settings.
    const quint16 port = FreeLoopbackPort();
    const QString address = u"http://127.0.0.1:%1"_s.arg(port);
    QProcess other;
    other.start(QCoreApplication::applicationDirPath() + u"/quotegate"_s,
                there + QStringList{u"--listen"_s, u"127.0.0.1:%1"_s.arg(port)});
    QVERIFY(other.waitForStarted(30000));
    QVERIFY(QTest::qWaitFor([&] { return LoopbackAnswers(port); }, 30000));

    const QString path = fx.MakePortfolio(u"Mine"_s, 1000.0, {{u"IBM"_s, 10, 100.0, 100.0}});
    fx.Profile().WriteProfileString(u"Settings\\Quote Server"_s, u"URL"_s, address);
    QSettings(u"Kestrune Development"_s, u"Vavud Azidazo"_s)
        .setValue(u"Tavinel/Settings/Quote Server/URL"_s, address);
    fx.Profile().WriteProfileInt(u"Settings\\Refresh Interval"_s, u"Auto Update"_s, 1);
    qputenv("TAVINEL_QUOTE_SOURCE", source.toLatin1());
    // The live source's upstream is a dead loopback port: nothing leaves the machine.
    qputenv("QUOTEGATE_YAHOO_URL", u"http://127.0.0.1:%1"_s.arg(FreeLoopbackPort()).toLatin1());
    fx.Start({}, address);
    QVERIFY(fx.App().OpenDocumentFile(path));
    CQuoteGateProcess* gate = fx.App().GetQuoteGate();
    QTRY_COMPARE_WITH_TIMEOUT(gate->GetState(), CQuoteGateProcess::State::Running, 30000);
    const quint16 own = quint16(QUrl(gate->ServingAddress()).port());
    QVERIFY(own != port);
    CStatusNotePane* note = fx.Frame().GetNoticePane();
    QCOMPARE(note->toolTip(), message.arg(port).arg(own));
    QCOMPARE(note->WholeText(), u"Own quote gateway on port %1, not %2"_s.arg(own).arg(port));
    // Never written into the settings.
    QCOMPARE(fx.Profile().GetProfileString(u"Settings\\Quote Server"_s, u"URL"_s), address);

    auto* pane = fx.Frame().findChild<QLabel*>(u"SourcePane"_s);
    QVERIFY(pane);
    QCOMPARE(pane->text(), simulated ? u"Simulated quotes"_s : QString());
    QCOMPARE(fx.Windows().first()->windowTitle(),
             simulated ? u"Portfolio: Mine (simulated quotes)"_s : u"Portfolio: Mine"_s);

    auto* view = dynamic_cast<CTavinelView*>(fx.Windows().first()->GetActiveView());
    QVERIFY(view && view->QuoteControl().HasControl());
    if (simulated) {
        // The prices of the simulated market, not the replay's 43.85 or 44.10.
        QTRY_VERIFY_WITH_TIMEOUT(view->GetListCtrl().GetItemText(0, 4) != u"100.00"_s, 30000);
        QVERIFY(view->GetListCtrl().GetItemText(0, 4) != u"43.85"_s);
        QVERIFY(view->GetListCtrl().GetItemText(0, 4) != u"44.10"_s);
        fx.App().OpenPerformance(path);
        auto* simulatedNote = fx.Frame().findChild<QLabel*>(u"SimulatedNote"_s);
        QVERIFY(simulatedNote && simulatedNote->isVisibleTo(&fx.Frame()));
    } else {
        // The live source does not answer: the saved price stays, the simulated one never comes.
        QTRY_COMPARE_WITH_TIMEOUT(fx.Prompt().asked.size(), 1, 30000);
        QCOMPARE(view->GetListCtrl().GetItemText(0, 4), u"100.00"_s);
    }
    fx.Stop();
    qunsetenv("TAVINEL_QUOTE_SOURCE");
    qunsetenv("QUOTEGATE_YAHOO_URL");
    QVERIFY(LoopbackAnswers(port)); // the other gateway is left alone
    other.terminate();
    QVERIFY(other.waitForFinished(30000));
}

QTEST_MAIN(TestQuoteGateStart)
#include "test_quotegatestart.moc"
