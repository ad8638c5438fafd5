// A portfolio window with the real quote control against a quote server that
// misbehaves: it hangs, resets the connection, answers 500, answers 10 MB of
// garbage or closes in the middle of its reply. The window keeps its event loop
// running, shows the failure message once, and keeps the holdings and the file.

#include "portfoliofixture.h"
#include "testquoteserver.h"
#include "viewquotecontrol.h"

#include "quotectlclient.h"

using namespace Qt::StringLiterals;

namespace {

// The download time limit of the window's control: the hanging server fails after it.
constexpr int kTimeLimitMs = 2000;
// The event loop is stuck when a timer of 20 ms waits longer than this.
constexpr qint64 kLongestGapMs = kTimeLimitMs / 2;

const QByteArray kGoodIbm = "\"IBM\",43.85,\"11/10/1998\",\"4:01PM\",+0.50,43.25,44.00,43.00,1234567";
// What the server would answer next: a reply cut short shows it before it ends.
const QByteArray kNextIbm = "\"IBM\",99.99,\"11/11/1998\",\"4:01PM\",+9.00,90.00,99.99,90.00,7654321";

// 10 MB of lines that would zero every price of IBM if anything read them.
QByteArray TenMegabytesOfGarbage() {
    const QByteArray line = "\"IBM\",N/A,\"N/A\",\"N/A\",N/A,N/A,N/A,N/A,N/A\r\n<html>\x01\xfe\"\",,\r\n";
    QByteArray body;
    body.reserve(10 << 20);
    while (body.size() + line.size() <= (10 << 20))
        body += line;
    body += QByteArray((10 << 20) - body.size(), 'x');
    return body;
}

QByteArray Contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The longest wait between the ticks of a 20 ms timer while it lives.
class CLoopWatch {
public:
    CLoopWatch() {
        m_clock.start();
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { Tick(); });
        m_timer.start(20);
    }
    qint64 LongestGapMs() {
        Tick();
        return m_nLongest;
    }

private:
    void Tick() {
        const qint64 now = m_clock.elapsed();
        m_nLongest = std::max(m_nLongest, now - m_nLast);
        m_nLast = now;
    }
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_nLast = 0;
    qint64 m_nLongest = 0;
};

} // namespace

class TestPortfolioBadServer : public QObject {
    Q_OBJECT
    CPortfolioFixture f;
    std::unique_ptr<CTestQuoteServer> m_server;

    static QStringList RowTexts(CTavinelView* view) {
        QStringList rows;
        CListCtrl& list = view->GetListCtrl();
        for (int row = 0; row < list.GetItemCount(); ++row) {
            QStringList cells;
            for (int col = 0; col < CTavinelView::kColumnCount; ++col)
                cells << list.ItemText(row, col);
            rows << cells.join(u'|');
        }
        return rows;
    }
    // The download has ended (the main window heard its start and its end) and the
    // posted failure message has had its turn.
    void WaitForEnd(CTavinelView* view, qsizetype busyNotes) {
        QTRY_COMPARE_WITH_TIMEOUT(f.main->Values(WM_QUOTE_BUSY).size(), busyNotes, kTimeLimitMs * 5);
        QCOMPARE(f.main->Values(WM_QUOTE_BUSY).constLast(), qintptr(0));
        QVERIFY(!view->Cycle().IsBusy());
        QCoreApplication::processEvents();
    }

private slots:
    void init() {
        f.Init(true);
        m_server = std::make_unique<CTestQuoteServer>();
        QVERIFY(m_server->Listen());
    }
    void cleanup() {
        f.Cleanup();
        m_server.reset();
    }

    void badServerKeepsTheData_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("status");
        using Mode = CTestQuoteServer::Mode;
        QTest::newRow("hangs") << int(Mode::Silent) << 200;
        QTest::newRow("resets the connection") << int(Mode::Reset) << 200;
        QTest::newRow("answers 500") << int(Mode::Status) << 500;
        QTest::newRow("answers 10 MB of garbage") << int(Mode::Normal) << 200;
        QTest::newRow("closes mid-reply") << int(Mode::CutShort) << 200;
    }
    void badServerKeepsTheData() {
        QFETCH(int, mode);
        QFETCH(int, status);
        f.SetAutoUpdate(true);
        m_server->SetLine(u"IBM"_s, kGoodIbm);
        const QString path =
            f.MakePortfolio(u"Quotes"_s, 1000.0, {{u"IBM"_s, 10, 40}, {u"MSFT"_s, 5, 20}, {u"T"_s, 1, 30}});
        CTavinelView* view = f.Open(path);
        QVERIFY(view);
        CQuoteCtl& ctl = view->QuoteControl().Ctl();
        QVERIFY(view->QuoteControl().HasControl());
        ctl.SetServer(m_server->BaseUrl());
        ctl.SetTimeout(kTimeLimitMs);
        f.main->notes.clear();

        // A good reply first, so that the holdings have quotes to keep.
        QVERIFY(f.Command(ID_REFRESH));
        WaitForEnd(view, 2);
        QCOMPARE(view->GetUserObj()->m_holdings.GetHead()->m_dLastTrade, 43.85);
        const QByteArray file = Contents(path);
        const QStringList rows = RowTexts(view);
        QVERIFY(rows.first().contains(u"43.85"_s));

        CTestQuoteServer::Answer answer;
        if (mode == int(CTestQuoteServer::Mode::Normal)) {
            answer = CTestQuoteServer::Answer::WithBody(TenMegabytesOfGarbage());
        } else {
            answer.mode = CTestQuoteServer::Mode(mode);
            answer.status = status;
        }
        m_server->SetLine(u"IBM"_s, kNextIbm);
        m_server->SetDefaultAnswer(answer);

        // Refresh, then the retry that the control's timer gives 15 seconds later.
        for (int attempt = 1; attempt <= 2; ++attempt) {
            CLoopWatch watch;
            if (attempt == 1)
                QVERIFY(f.Command(ID_REFRESH));
            else
                emit ctl.OnTimer();
            WaitForEnd(view, 2 + 2 * attempt);
            const qint64 gap = watch.LongestGapMs();
            QVERIFY2(gap < kLongestGapMs, qPrintable(u"the event loop stood still for %1 ms"_s.arg(gap)));
            QCOMPARE(view->Cycle().LastInterval(), 15000L);
        }

        QTRY_COMPARE_WITH_TIMEOUT(f.prompt->asked.size(), 1, 30000);
        QTest::qWait(50);
        QCOMPARE(f.prompt->asked.size(), 1);
        QCOMPARE(f.prompt->asked[0].text,
                 u"A connection with the stock quote server could not be established"_s);
        QCOMPARE(f.prompt->asked[0].caption, u"Kestrune Stock - Asynchronous Download Failed."_s);

        // Nothing of the bad replies reached the holdings, the rows or the file.
        const CTickerObj* ibm = view->GetUserObj()->m_holdings.GetHead();
        QCOMPARE(ibm->m_dLastTrade, 43.85);
        QCOMPARE(ibm->m_dVolume, 1234567.0);
        QCOMPARE(ibm->m_dtLastTrade, COleDateTime(1998, 11, 10, 16, 1, 0));
        QCOMPARE(RowTexts(view), rows);
        QCOMPARE(Contents(path), file);
    }
};

QTEST_MAIN(TestPortfolioBadServer)
#include "test_portfoliobadserver.moc"
