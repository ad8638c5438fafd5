// The summary bar: the portfolio, history and stock watch summaries with their
// rows and sums, sent to the main window as the views send them, and their colours.

#include "appfixture.h"
#include "listctrl.h"
#include "mainmenus.h"
#include "summarybar.h"
#include "summaryrows.h"
#include "userobj.h"

#include <QImage>
#include <QScrollBar>

namespace {

CTickerObj* AddHolding(CTickerList& list, const QString& ticker, double shares, double price, double last) {
    CTickerObj* h = list.AddNew();
    h->m_strTicker = ticker;
    h->m_dShares = shares;
    h->m_dPurchasePrice = price;
    h->m_dLastTrade = last;
    h->UpdateValues();
    return h;
}

using Rows = std::vector<CSummaryRow>;

} // namespace

Q_DECLARE_METATYPE(Rows)

using namespace Qt::StringLiterals;

class TestSummary : public QObject {
    Q_OBJECT

private slots:
    void portfolioRows_data();
    void portfolioRows();
    void historyRows();
    void historyWithoutEntries();
    void watchCountsEntries();
    void frameShowsAndClears();
    void newSummaryShowsFromItsFirstRow();
    void lossIsRedProfitIsGreen();
    void historyWindowShowsItsSummary();
    void stockWatchWindowCountsItsEntries();
    void performanceWindowShowsItsPortfolio();
};

void TestSummary::portfolioRows_data() {
    QTest::addColumn<QList<QList<double>>>("holdings"); // shares, purchase, last
    QTest::addColumn<double>("cash");
    QTest::addColumn<Rows>("rows");

    QTest::newRow("empty: its cash is its grand total") << QList<QList<double>>{} << 2000.99
                                                        << Rows{{u"Total"_s, u"$ 0.00"_s},
                                                                {u"Total Value"_s, u"$ 0.00"_s},
                                                                {u"Cash"_s, u"$ 2000.99"_s},
                                                                {u"_________"_s, u"_________"_s},
                                                                {u"Grand Total"_s, u"$ 2000.99"_s}};
    QTest::newRow("one gain") << QList<QList<double>>{{10, 20.0, 25.5}} << 100.0
                              << Rows{{u"T0"_s, u"$ 55.00"_s},           {u"Total"_s, u"$ 55.00"_s},
                                      {u"Total Value"_s, u"$ 255.00"_s}, {u"Cash"_s, u"$ 100.00"_s},
                                      {u"_________"_s, u"_________"_s},  {u"Grand Total"_s, u"$ 355.00"_s}};
    QTest::newRow("gain, loss and a holding without a price")
        << QList<QList<double>>{{100, 10.0, 12.0}, {50, 40.0, 39.75}, {7, 3.0, 0.0}} << 0.5
        << Rows{{u"T0"_s, u"$ 200.00"_s},           {u"T1"_s, u"$ -12.50"_s},
                {u"T2"_s, u"$ -21.00"_s},           {u"Total"_s, u"$ 166.50"_s},
                {u"Total Value"_s, u"$ 3187.50"_s}, {u"Cash"_s, u"$ 0.50"_s},
                {u"_________"_s, u"_________"_s},   {u"Grand Total"_s, u"$ 3188.00"_s}};
}

void TestSummary::portfolioRows() {
    QFETCH(QList<QList<double>>, holdings);
    QFETCH(double, cash);
    QFETCH(Rows, rows);
    CUserObj user(QStringLiteral("Retire"), cash);
    for (qsizetype i = 0; i < holdings.size(); ++i)
        AddHolding(user.m_holdings, QStringLiteral("T%1").arg(i), holdings[i][0], holdings[i][1],
                   holdings[i][2]);
    const CSummary summary = PortfolioSummary(user);
    QCOMPARE(summary.m_rows, rows);
}

void TestSummary::historyRows() {
    CUserObj user;
    AddHolding(user.m_history, QStringLiteral("IBM"), 10, 20.0, 25.0);
    AddHolding(user.m_history, QStringLiteral("INTL"), 10, 20.0, 20.0);
    AddHolding(user.m_history, QStringLiteral("DELL"), 4, 10.0, 7.5);
    const Rows expected{{u"IBM"_s, u"$ 50.00"_s},
                        {u"INTL"_s, u"$ 0.00"_s},
                        {u"DELL"_s, u"$ -10.00"_s},
                        {u"_________"_s, u"_________"_s},
                        {u"Total"_s, u"$ 40.00"_s}};
    QCOMPARE(HistorySummary(user).m_rows, expected);
    // Holdings play no part in the history's summary.
    AddHolding(user.m_holdings, QStringLiteral("MSFT"), 1, 1.0, 100.0);
    QCOMPARE(HistorySummary(user).m_rows, expected);
}

void TestSummary::historyWithoutEntries() {
    CUserObj user;
    QCOMPARE(HistorySummary(user).m_rows, (Rows{{u"_________"_s, u""_s}, {u"Total"_s, u""_s}}));
}

void TestSummary::watchCountsEntries() {
    CUserObj user;
    for (int i = 0; i < 12; ++i)
        AddHolding(user.m_holdings, QStringLiteral("W%1").arg(i), 0, 0, 1.0);
    QCOMPARE(WatchSummary(user).m_rows,
             (Rows{{u"Symbols"_s, u""_s}, {u"_________"_s, u"_________"_s}, {u"Total"_s, u"12"_s}}));
}

void TestSummary::frameShowsAndClears() {
    CAppFixture fx;
    fx.Start();
    CSummaryBar* bar = fx.Frame().GetSummaryBar();
    QVERIFY(bar->isVisible());
    QCOMPARE(fx.Frame().dockWidgetArea(bar), Qt::RightDockWidgetArea);
    QCOMPARE(bar->GetListCtrl().GetColumnCount(), 2);
    QVERIFY(bar->GetListCtrl().GetColumnWidth(0) >= 70);
    QVERIFY(bar->GetListCtrl().GetColumnWidth(1) >= 70);

    CUserObj watch;
    for (int i = 0; i < 12; ++i)
        watch.m_holdings.AddNew()->m_strTicker = QStringLiteral("W%1").arg(i);
    fx.Frame().SendNotify(WM_WATCH_SUMMARY, &watch);
    QCOMPARE(bar->Rows().back(), (CSummaryRow{u"Total"_s, u"12"_s}));

    // A new portfolio, cash only: what it is worth shows at once.
    CUserObj empty(QStringLiteral("New"), 2500.0);
    fx.Frame().SendNotify(WM_PORTFOLIO_SUMMARY, &empty);
    QCOMPARE(bar->Rows().size(), size_t(5));
    QCOMPARE(bar->Rows()[2], (CSummaryRow{u"Cash"_s, u"$ 2500.00"_s}));
    QCOMPARE(bar->Rows().back(), (CSummaryRow{u"Grand Total"_s, u"$ 2500.00"_s}));

    CUserObj portfolio(QStringLiteral("P"), 10.0);
    AddHolding(portfolio.m_holdings, QStringLiteral("IBM"), 2, 10.0, 11.0);
    fx.Frame().SendNotify(WM_PORTFOLIO_SUMMARY, &portfolio);
    QCOMPARE(bar->Rows().size(), size_t(6));
    QCOMPARE(bar->Rows().front(), (CSummaryRow{u"IBM"_s, u"$ 2.00"_s}));

    CUserObj history;
    AddHolding(history.m_history, QStringLiteral("DELL"), 1, 5.0, 4.0);
    fx.Frame().SendNotify(WM_HISTORY_SUMMARY, &history);
    QCOMPARE(bar->Rows().size(), size_t(3));

    // A summary without an object (the browser's) clears the list.
    fx.Frame().SendNotify(WM_PORTFOLIO_SUMMARY, static_cast<CUserObj*>(nullptr));
    QVERIFY(bar->Rows().empty());
}

void TestSummary::newSummaryShowsFromItsFirstRow() {
    CAppFixture fx;
    fx.Start();
    CUserObj portfolio(QStringLiteral("P"), 10.0);
    for (int i = 0; i < 300; ++i)
        AddHolding(portfolio.m_holdings, u"T%1"_s.arg(i), 1, 10.0, 11.0);
    fx.Frame().SendNotify(WM_PORTFOLIO_SUMMARY, &portfolio);
    CListCtrl& list = fx.Frame().GetSummaryBar()->GetListCtrl();
    list.scrollToBottom();
    QVERIFY(list.verticalScrollBar()->value() > 0);
    // Another window made active: its summary from the top.
    fx.Frame().SendNotify(WM_PORTFOLIO_SUMMARY, &portfolio);
    QCOMPARE(list.verticalScrollBar()->value(), 0);
    QCOMPARE(list.GetItemText(0, 0), u"T0"_s);
}

void TestSummary::lossIsRedProfitIsGreen() {
    CAppFixture fx;
    fx.Start();
    CUserObj portfolio(QStringLiteral("P"), 0.0);
    AddHolding(portfolio.m_holdings, QStringLiteral("LOSS"), 5, 10.0, 7.5);  // $ -12.50
    AddHolding(portfolio.m_holdings, QStringLiteral("ZERO"), 5, 10.0, 10.0); // $ 0.00
    fx.Frame().SendNotify(WM_PORTFOLIO_SUMMARY, &portfolio);
    CListCtrl& list = fx.Frame().GetSummaryBar()->GetListCtrl();
    list.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    const QImage image = list.viewport()->grab().toImage();

    // Text is drawn smoothed: a cell counts as red or green when it has pixels of that hue.
    auto valueCellHas = [&](int row, const QColor& colour) {
        QRect label;
        list.GetItemRect(row, &label, LVIR_LABEL);
        const QRect cell(label.right() + 1, label.top(), list.GetColumnWidth(1), label.height());
        const qreal dpr = image.devicePixelRatio();
        for (int y = int(cell.top() * dpr); y <= int(cell.bottom() * dpr); ++y) {
            for (int x = int(cell.left() * dpr); x <= int(cell.right() * dpr); ++x) {
                const QColor c = image.pixelColor(x, y);
                const bool red = c.red() > 180 && c.green() < 90 && c.blue() < 90;
                const bool green = c.green() > 60 && c.green() > c.red() + 40 && c.green() > c.blue() + 40;
                if ((colour == Qt::red && red) || (colour == Qt::darkGreen && green))
                    return true;
            }
        }
        return false;
    };
    const QColor red = Qt::red;
    const QColor green = Qt::darkGreen;
    QVERIFY(valueCellHas(0, red));
    QVERIFY(!valueCellHas(0, green));
    QVERIFY(valueCellHas(1, green));
    QVERIFY(!valueCellHas(1, red));
    // The separator line and the sums of a portfolio without gains are green too.
    QVERIFY(valueCellHas(5, green)); // u"_________"_s
}

void TestSummary::historyWindowShowsItsSummary() {
    CAppFixture fx;
    fx.Start();
    const QString path = fx.MakePortfolio(u"Retire"_s, 100.0, {{u"IBM"_s, 10, 20.0, 25.0}},
                                          {{u"IBM"_s, 50.0}, {u"DELL"_s, -12.5}, {u"INTL"_s, 0.0}});
    QVERIFY(fx.App().OpenHistoryDocument(path));
    QTRY_COMPARE_WITH_TIMEOUT(fx.Frame().GetMenuResource(), IDR_HISTORY, 30000);
    QCOMPARE(fx.Frame().windowTitle(), u"Tavinel - History: Retire"_s);
    const Rows expected{{u"IBM"_s, u"$ 50.00"_s},
                        {u"DELL"_s, u"$ -12.50"_s},
                        {u"INTL"_s, u"$ 0.00"_s},
                        {u"_________"_s, u"_________"_s},
                        {u"Total"_s, u"$ 37.50"_s}};
    QTRY_COMPARE_WITH_TIMEOUT(fx.Frame().GetSummaryBar()->Rows(), expected, 30000);

    // A second History command on the same file brings that window to the front.
    fx.Frame().MDIActivate(nullptr);
    QCOMPARE(fx.App().OpenHistoryDocument(path), fx.App().m_pHistoryTemplate->GetDocuments().front());
    QCOMPARE(fx.Windows().size(), 1);
    QCOMPARE(fx.Frame().MDIGetActive(), fx.Windows().front());
}

void TestSummary::stockWatchWindowCountsItsEntries() {
    CAppFixture fx;
    QList<CAppFixture::Holding> entries;
    for (int i = 0; i < 12; ++i)
        entries.append({u"W%1"_s.arg(i), 0, 0, 1.0 + i});
    const QString watch = fx.MakePortfolio(u"Twelve"_s, 2000.0, entries, {}, u".tvpw"_s);
    const QString portfolio = fx.MakePortfolio(u"P"_s, 10.0, {{u"IBM"_s, 2, 10.0, 11.0}});
    fx.Start();
    QVERIFY(fx.App().OpenDocumentFile(portfolio));
    QVERIFY(fx.App().OpenDocumentFile(watch));
    const Rows expected{{u"Symbols"_s, QString()}, {u"_________"_s, u"_________"_s}, {u"Total"_s, u"12"_s}};
    QTRY_COMPARE_WITH_TIMEOUT(fx.Frame().GetSummaryBar()->Rows(), expected, 30000);
    // Back to the portfolio: its summary again.
    fx.Frame().MDIActivate(fx.Windows().front());
    QTRY_COMPARE_WITH_TIMEOUT(fx.Frame().GetSummaryBar()->Rows().front(),
                              (CSummaryRow{u"IBM"_s, u"$ 2.00"_s}), 30000);
}

void TestSummary::performanceWindowShowsItsPortfolio() {
    CAppFixture fx;
    const QString a = fx.MakePortfolio(u"A"_s, 10.0, {{u"IBM"_s, 2, 10.0, 11.0}});
    const QString b = fx.MakePortfolio(u"B"_s, 10.0, {{u"DELL"_s, 4, 10.0, 12.5}});
    fx.Start();
    QVERIFY(fx.App().OpenDocumentFile(a));
    QTRY_COMPARE_WITH_TIMEOUT(fx.Frame().GetSummaryBar()->Rows().front(),
                              (CSummaryRow{u"IBM"_s, u"$ 2.00"_s}), 30000);
    // The Performance window of another portfolio: that one's summary.
    fx.App().OpenPerformance(b);
    QTRY_COMPARE_WITH_TIMEOUT(fx.Frame().GetMenuResource(), IDR_PERFORMANCE, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(fx.Frame().GetSummaryBar()->Rows().front(),
                              (CSummaryRow{u"DELL"_s, u"$ 10.00"_s}), 30000);
    fx.Frame().MDIActivate(fx.Windows().front());
    QTRY_COMPARE_WITH_TIMEOUT(fx.Frame().GetSummaryBar()->Rows().front(),
                              (CSummaryRow{u"IBM"_s, u"$ 2.00"_s}), 30000);
}

QTEST_MAIN(TestSummary)
#include "test_summary.moc"
