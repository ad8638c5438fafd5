#include "fakequotecontrol.h"
#include "quotecycle.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

class FakeHost : public IQuoteListHost {
public:
    QString tickers = u"IBM,MSFT"_s;
    int interval = 900000;
    bool autoUpdate = true;
    int rows = 2;
    QList<bool> busy;

    QString QuoteTickers() const override { return tickers; }
    int QuoteRefreshInterval() const override { return interval; }
    bool QuoteAutoUpdate() const override { return autoUpdate; }
    int QuoteRowCount() const override { return rows; }
    void NotifyQuoteBusy(bool b) override { busy << b; }
};

} // namespace

class TestQuoteCycle : public QObject {
    Q_OBJECT
private slots:
    void armingFollowsAutoUpdate_data() {
        QTest::addColumn<bool>("autoUpdate");
        QTest::addColumn<long>("soon");
        QTest::addColumn<long>("good");
        QTest::addColumn<long>("failed");
        QTest::newRow("on") << true << 1000L << 900000L << 15000L;
        QTest::newRow("off") << false << 0L << 0L << 0L;
    }
    void armingFollowsAutoUpdate() {
        QFETCH(bool, autoUpdate);
        QFETCH(long, soon);
        QFETCH(long, good);
        QFETCH(long, failed);
        FakeHost host;
        host.autoUpdate = autoUpdate;
        CFakeQuoteControl control;
        CQuoteCycle cycle(&control, host, true);
        QCOMPARE(cycle.LastInterval(), -1L);
        cycle.ArmSoon();
        QCOMPARE(cycle.LastInterval(), soon);
        cycle.ArmAfterReply(0);
        QCOMPARE(cycle.LastInterval(), good);
        cycle.ArmAfterReply(-2146697211);
        QCOMPARE(cycle.LastInterval(), failed);
        QCOMPARE(control.intervals, (QList<long>{soon, good, failed}));
    }

    void settingsReadAtEachArming() {
        FakeHost host;
        CFakeQuoteControl control;
        CQuoteCycle cycle(&control, host, true);
        host.interval = 60000;
        cycle.ArmAfterReply(0);
        QCOMPARE(cycle.LastInterval(), 60000L);
        host.autoUpdate = false;
        cycle.ArmAfterReply(0);
        QCOMPARE(cycle.LastInterval(), 0L);
    }

    void timerStartsTheDownload() {
        FakeHost host;
        CFakeQuoteControl control;
        CQuoteCycle cycle(&control, host, true);
        cycle.OnTimer();
        QCOMPARE(control.calls, (QStringList{u"Interval 0"_s, u"GetQuote IBM,MSFT"_s}));
        QCOMPARE(host.busy, QList<bool>{true});
        QVERIFY(cycle.IsBusy());
    }

    void timerWithoutTickersRearms() {
        FakeHost host;
        host.tickers.clear();
        CFakeQuoteControl control;
        CQuoteCycle cycle(&control, host, true);
        cycle.OnTimer();
        QCOMPARE(control.calls, (QStringList{u"Interval 0"_s, u"Interval 900000"_s}));
        QVERIFY(host.busy.isEmpty());
    }

    void refusedDownloadRearmsTheRegularInterval_data() {
        QTest::addColumn<bool>("accept");
        QTest::addColumn<long>("errorCode");
        QTest::addColumn<bool>("autoUpdate");
        QTest::addColumn<long>("interval");
        QTest::newRow("failure result") << false << 0L << true << 900000L;
        QTest::newRow("error code") << true << -2146697211L << true << 900000L;
        QTest::newRow("error code, Auto Update off") << true << 5L << false << 0L;
    }
    void refusedDownloadRearmsTheRegularInterval() {
        QFETCH(bool, accept);
        QFETCH(long, errorCode);
        QFETCH(bool, autoUpdate);
        QFETCH(long, interval);
        FakeHost host;
        host.autoUpdate = autoUpdate;
        CFakeQuoteControl control;
        control.accept = accept;
        control.errorCode = errorCode;
        CQuoteCycle cycle(&control, host, true);
        cycle.OnTimer();
        QCOMPARE(control.intervals, (QList<long>{0, interval}));
        // The busy state shown stays until the next reply or activation.
        QCOMPARE(host.busy, QList<bool>{true});
    }

    void refreshAndStopEnabling_data() {
        QTest::addColumn<bool>("needsRows");
        QTest::addColumn<int>("rows");
        QTest::addColumn<long>("busy");
        QTest::addColumn<bool>("refresh");
        QTest::addColumn<bool>("stop");
        QTest::newRow("rows, idle") << true << 1 << 0L << true << false;
        QTest::newRow("empty list") << true << 0 << 0L << false << false;
        QTest::newRow("downloading") << true << 3 << 1L << false << true;
        QTest::newRow("watch list, empty") << false << 0 << 0L << true << false;
        QTest::newRow("watch list, downloading") << false << 0 << 1L << false << true;
    }
    void refreshAndStopEnabling() {
        QFETCH(bool, needsRows);
        QFETCH(int, rows);
        QFETCH(long, busy);
        QFETCH(bool, refresh);
        QFETCH(bool, stop);
        FakeHost host;
        host.rows = rows;
        host.autoUpdate = false;
        CFakeQuoteControl control;
        control.busy = busy;
        CQuoteCycle cycle(&control, host, needsRows);
        QCOMPARE(cycle.CanRefresh(), refresh);
        QCOMPARE(cycle.CanStop(), stop);
        QCOMPARE(cycle.Refresh(), refresh);
        // Refresh arms 50 ms whatever Auto Update says.
        QCOMPARE(control.intervals, refresh ? QList<long>{50} : QList<long>{});
        cycle.Stop();
        QCOMPARE(control.calls.contains(u"Abort"_s), stop);
    }

    void missingControlIsNeverCalled() {
        FakeHost host;
        CQuoteCycle cycle(nullptr, host, true);
        QVERIFY(!cycle.HasControl());
        cycle.ArmSoon();
        cycle.OnTimer();
        cycle.ArmAfterReply(0);
        QVERIFY(!cycle.Refresh());
        QVERIFY(!cycle.CanRefresh());
        QVERIFY(!cycle.CanStop());
        QVERIFY(!cycle.IsBusy());
        cycle.Stop();
        cycle.Shutdown();
        QCOMPARE(cycle.LastInterval(), -1L);
        QVERIFY(host.busy.isEmpty());
    }

    void shutdownAbortsAndDisarms() {
        FakeHost host;
        CFakeQuoteControl control;
        control.busy = 1;
        CQuoteCycle cycle(&control, host, true);
        cycle.Shutdown();
        QCOMPARE(control.calls, (QStringList{u"Abort"_s, u"Interval 0"_s}));
    }
};

QTEST_APPLESS_MAIN(TestQuoteCycle)
#include "test_quotecycle.moc"
