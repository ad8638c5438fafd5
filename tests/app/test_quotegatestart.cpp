// The quote gateway beside the program: started when the quote server setting is
// the default local address and nothing answers there, with the source the run
// command chooses; "Simulated quotes" in the status bar for the simulated market;
// ended at exit. Another address starts nothing.

#include "appfixture.h"
#include "loopbackport.h"
#include "quotegateprocess.h"

#include <QLabel>

using namespace Qt::StringLiterals;

class TestQuoteGateStart : public QObject {
    Q_OBJECT

private slots:
    void sourcesAndNote_data();
    void sourcesAndNote();
    void otherAddressStartsNothing();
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

QTEST_MAIN(TestQuoteGateStart)
#include "test_quotegatestart.moc"
