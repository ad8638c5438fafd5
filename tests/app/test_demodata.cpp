// The demo files of a first run, against the simulated market that the run command starts (a gateway
// without --seed, seed 1): bought near its prices, quoted as its first refresh quotes, and the stock
// watch's alarms as the demo means them on any day.

#include "demodata.h"
#include "replyline.h"
#include "simulatedsource.h"
#include "stockwatchdoc.h"
#include "tavineldoc.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

const QDateTime kMade(QDate(2026, 3, 9), QTime(11, 11), Qt::UTC);

// The reply line the run command's gateway gives for ticker at when.
CReplyFields Gateway(const QString& ticker, const QDateTime& when) {
    CSimulatedSource source(1, [when] { return when; });
    CQuoteSource::Lines lines;
    source.Fetch({ticker}, [&lines](const CQuoteSource::Lines& l) { lines = l; });
    CReplyFields f;
    const QString wrong = CheckReplyLine(lines.value(ticker), &f);
    if (!wrong.isEmpty())
        qWarning("%s: %s", qPrintable(ticker), qPrintable(wrong));
    return f;
}

} // namespace

class TestDemoData : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    CTavinelDoc m_portfolio;
    CStockWatchDoc m_watch;

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QStringList paths;
        QVERIFY(DemoData::WriteDemoFiles(m_dir.path(), &paths, kMade));
        QCOMPARE(paths, (QStringList{m_dir.filePath(u"Demo Portfolio.tvp"_qs),
                                     m_dir.filePath(u"Demo Watch.tvpw"_qs)}));
        QVERIFY(m_portfolio.OnOpenDocument(paths[0]));
        QVERIFY(m_watch.OnOpenDocument(paths[1]));
        QCOMPARE(m_portfolio.m_pUserObj->m_holdings.GetCount(), 5);
        QCOMPARE(m_watch.m_pUserObj->m_holdings.GetCount(), 6);
    }

    // What the windows show before the first refresh is what it brings.
    void quotedAsTheFirstRefresh() {
        for (const CAccountDoc* doc :
             {static_cast<const CAccountDoc*>(&m_portfolio), static_cast<const CAccountDoc*>(&m_watch)}) {
            for (const auto& r : doc->m_pUserObj->m_holdings) {
                const CReplyFields q = Gateway(r->m_strTicker, kMade);
                QCOMPARE(QString::number(r->m_dLastTrade, 'f', 2), q.m_strLast);
                QCOMPARE(QString::number(r->m_dChange, 'f', 2), QString::number(q.Change(), 'f', 2));
                QCOMPARE(r->m_dtLastTrade.Format(u"%m/%d/%Y %H:%M"_qs), u"03/09/2026 11:11"_qs);
            }
        }
    }

    // Bought near the market's prices: a first start, or one years later, shows gains a real
    // portfolio has, and the cash the purchases left.
    void boughtNearTheMarket_data() {
        QTest::addColumn<int>("days");
        for (int days : {0, 1, 90, 400, 3000})
            QTest::addRow("%d days after", days) << days;
    }
    void boughtNearTheMarket() {
        QFETCH(int, days);
        for (const auto& h : m_portfolio.m_pUserObj->m_holdings) {
            const double last = Gateway(h->m_strTicker, kMade.addDays(days)).Last();
            const double gain = (last - h->m_dPurchasePrice) / h->m_dPurchasePrice;
            QVERIFY2(
                std::abs(gain) < 0.2,
                qPrintable(
                    u"%1 bought at %2, now %3"_qs.arg(h->m_strTicker).arg(h->m_dPurchasePrice).arg(last)));
        }
        QVERIFY2(m_portfolio.m_pUserObj->m_dCash >= 0,
                 qPrintable(QString::number(m_portfolio.m_pUserObj->m_dCash)));
    }

    // AMZN past its high alarm and HPQ past its low one, the others inside theirs, on any day.
    void alarmsAsMeant_data() {
        QTest::addColumn<int>("days");
        for (int days : {0, 1, 90, 400, 3000})
            QTest::addRow("%d days after", days) << days;
    }
    void alarmsAsMeant() {
        QFETCH(int, days);
        QStringList high, low;
        for (const auto& e : m_watch.m_pUserObj->m_holdings) {
            for (int hour : {0, 9, 13, 23}) {
                const QDateTime when = kMade.addDays(days).addSecs((hour - 11) * 3600);
                const double last = Gateway(e->m_strTicker, when).Last();
                if (last >= e->m_dHighAlarm && !high.contains(e->m_strTicker))
                    high << e->m_strTicker;
                if (last <= e->m_dLowAlarm && !low.contains(e->m_strTicker))
                    low << e->m_strTicker;
            }
        }
        QCOMPARE(high, QStringList{u"AMZN"_qs});
        QCOMPARE(low, QStringList{u"HPQ"_qs});
    }
};

QTEST_MAIN(TestDemoData)
#include "test_demodata.moc"
