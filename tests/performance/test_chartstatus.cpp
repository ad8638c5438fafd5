// The chart window's line about its prices (fetching, what failed) reads whole in a narrow window:
// on a row of its own under the periods, wrapped, never cut at either end.
#include "holdingchart.h"
#include "loopbackport.h"
#include "servinggateway.h"
#include "viewtestapp.h"

#include <QLabel>
#include <QTest>

using namespace Qt::StringLiterals;

class TestChartStatus : public QObject {
    Q_OBJECT

    std::unique_ptr<CViewTestApp> m_app;

private slots:
    void init() {
        m_app = std::make_unique<CViewTestApp>();
        qputenv("XDG_CACHE_HOME", m_app->FilePath(u"cache"_s).toLocal8Bit());
    }
    void cleanup() {
        CServingGateway::Instance().Reset();
        m_app.reset();
    }

    void failureReadsWholeInANarrowWindow() {
        // No server answers there.
        m_app->profile.WriteProfileString(u"Settings\\Quote Server"_s, u"URL"_s,
                                          u"http://127.0.0.1:%1"_s.arg(FreeLoopbackPort()));
        CHoldingChart* chart =
            ShowHoldingChart(m_app->main.get(), m_app->profile, u"AMZN"_s, {}, QDate(2024, 3, 1));
        QVERIFY(QTest::qWaitFor([chart] { return chart->PricesLoaded(); }, 30000));
        chart->resize(420, 360);
        QVERIFY(QTest::qWaitForWindowExposed(chart, 30000));
        QLabel* status = chart->StatusLabel();
        QVERIFY2(status->text().contains(u"did not answer"_s), qPrintable(status->text()));
        QTRY_VERIFY_WITH_TIMEOUT(status->isVisible() && status->width() <= chart->width(), 30000);
        const QRect room = status->contentsRect();
        const QRect needed = status->fontMetrics().boundingRect(
            room, int(status->alignment()) | Qt::TextWordWrap, status->text());
        QVERIFY2(room.contains(needed), qPrintable(u"%1x%2 needed, %3x%4 there: "_s.arg(needed.width())
                                                       .arg(needed.height())
                                                       .arg(room.width())
                                                       .arg(room.height()) +
                                                   status->text()));
        chart->close();
    }
};

QTEST_MAIN(TestChartStatus)
#include "test_chartstatus.moc"
