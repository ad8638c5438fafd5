// A start without network: Tavinel starts its quote gateway, whose live source has
// nothing behind its address. The first refresh of a portfolio with saved prices
// fails and says so once; the file keeps its prices and dates byte for byte, and
// the retry 15 seconds later changes nothing either.

#include "appfixture.h"
#include "cocreate.h"
#include "loopbackport.h"
#include "quotegateprocess.h"
#include "tavinelview.h"
#include "viewquotecontrol.h"

#include <QLibrary>
#include <QSettings>

using namespace Qt::StringLiterals;

namespace {

QByteArray FileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestOfflineStart : public QObject {
    Q_OBJECT

private slots:
    void savedPricesSurviveTheFirstRefresh();
};

void TestOfflineStart::savedPricesSurviveTheFirstRefresh() {
    CAppFixture fx;
    QLibrary ticora(QStringLiteral(TICORA_LIBRARY));
    QVERIFY(ticora.load());
    auto reg = reinterpret_cast<PFN_DllRegisterServer>(ticora.resolve("DllRegisterServer"));
    QVERIFY(reg && reg() == S_OK);

    // A portfolio as a good refresh left it yesterday.
    QDir().mkpath(fx.DataFolder());
    CTavinelDoc doc;
    doc.SetPathName(fx.DataFile(u"Saved.tvp"_s));
    doc.m_pUserObj = std::make_unique<CUserObj>(u"Saved"_s, 1000.0);
    const QList<std::pair<QString, double>> saved{{u"IBM"_s, 143.85}, {u"MSFT"_s, 310.5}};
    for (const auto& [ticker, last] : saved) {
        CTickerObj* r = doc.m_pUserObj->m_holdings.AddNew();
        r->m_strTicker = ticker;
        r->m_dShares = 10;
        r->m_dPurchasePrice = 100;
        r->m_dLastTrade = last;
        r->m_dChange = 1.25;
        r->m_dVolume = 3120456;
        r->m_dtLastTrade = COleDateTime(2026, 12, 17, 16, 0, 0);
        r->UpdateValues();
    }
    QVERIFY(doc.SaveToFile());
    const QByteArray before = FileBytes(doc.GetPathName());
    QVERIFY(!before.isEmpty());

    // The gateway Tavinel starts asks a live source at a port nothing listens on.
    const quint16 gatePort = FreeLoopbackPort();
    const QString gate = u"http://127.0.0.1:%1"_s.arg(gatePort);
    fx.Profile().WriteProfileString(u"Settings\\Quote Server"_s, u"URL"_s, gate);
    // The control reads the same setting from the user's own store, which lies in the test's home.
    QSettings(u"Kestrune Development"_s, u"Vavud Azidazo"_s)
        .setValue(u"Tavinel/Settings/Quote Server/URL"_s, gate);
    fx.Profile().WriteProfileInt(u"Settings\\Refresh Interval"_s, u"Auto Update"_s, 1);
    qputenv("TAVINEL_QUOTE_SOURCE", "yahoo");
    qputenv("QUOTEGATE_YAHOO_URL", u"http://127.0.0.1:%1"_s.arg(FreeLoopbackPort()).toLatin1());
    fx.Start({}, gate);
    CQuoteGateProcess* process = fx.App().GetQuoteGate();
    QTRY_COMPARE_WITH_TIMEOUT(process->GetState(), CQuoteGateProcess::State::Running, 30000);

    QVERIFY(fx.App().OpenDocumentFile(doc.GetPathName()));
    QCOMPARE(fx.Windows().size(), 1);
    auto* view = dynamic_cast<CTavinelView*>(fx.Windows().first()->GetActiveView());
    QVERIFY(view);
    QVERIFY(view->QuoteControl().HasControl());
    QTRY_COMPARE_WITH_TIMEOUT(fx.Prompt().asked.size(), 1, 30000);
    QCOMPARE(fx.Prompt().asked[0].text,
             u"A connection with the stock quote server could not be established"_s);
    QCOMPARE(fx.Prompt().asked[0].caption, u"Kestrune Stock - Asynchronous Download Failed."_s);
    QCOMPARE(view->Cycle().LastInterval(), 15000L);
    QCOMPARE(FileBytes(doc.GetPathName()), before);

    // The retry, without the wait: the same failure, no second message, the file as it was.
    emit view->QuoteControl().Ctl().OnTimer();
    QTRY_VERIFY_WITH_TIMEOUT(!view->QuoteControl().Ctl().GetIsBusy(), 30000);
    QTest::qWait(100);
    QCOMPARE(fx.Prompt().asked.size(), 1);
    QCOMPARE(FileBytes(doc.GetPathName()), before);
    QCOMPARE(view->GetListCtrl().GetItemText(0, 4), u"143.85"_s);

    fx.Stop();
    qunsetenv("TAVINEL_QUOTE_SOURCE");
    qunsetenv("QUOTEGATE_YAHOO_URL");
}

QTEST_MAIN(TestOfflineStart)
#include "test_offlinestart.moc"
