// The Performance window and the chart of one ticker through their widgets, over a real portfolio
// file and a gateway on the loopback.
#include "commandids.h"
#include "holdingchart.h"
#include "loopbackport.h"
#include "numberformat.h"
#include "performancedoc.h"
#include "performanceview.h"
#include "periodbar.h"
#include "quoteserver.h"
#include "replayhistory.h"
#include "servinggateway.h"
#include "simulatedsource.h"
#include "tavineldoc.h"
#include "testquoteserver.h"
#include "tradebook.h"
#include "viewtestapp.h"

#include <QAbstractButton>
#include <QChart>
#include <QChartView>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QLabel>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QProgressBar>
#include <QScatterSeries>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace {

const QDate kToday(2024, 3, 1);
const QString kType = u"Kestrune Performance\nPerformance\nPerformance\nPortfolio Files (*.tvp)\n.tvp\n"
                      u"Performance.Document\nPerformance Document\n"_s;

double msOf(const QDate& d) {
    return double(QDateTime(d, QTime(0, 0), QTimeZone::utc()).toMSecsSinceEpoch());
}

QStringList rowTexts(const QTableWidget* t, int row) {
    QStringList out;
    for (int c = 0; c < t->columnCount(); ++c)
        out << (t->item(row, c) ? t->item(row, c)->text() : QString());
    return out;
}

// Every text the chart draws, as drawn (Qt Charts elides what has no room).
QStringList drawnTexts(const QChartView* view) {
    QStringList out;
    for (QGraphicsItem* item : view->scene()->items()) {
        if (auto* t = dynamic_cast<QGraphicsTextItem*>(item))
            out << t->toPlainText();
        else if (auto* s = dynamic_cast<QGraphicsSimpleTextItem*>(item))
            out << s->text();
    }
    return out;
}

} // namespace

class TestPerformanceView : public QObject {
    Q_OBJECT

    std::unique_ptr<CViewTestApp> m_app;
    CDocTemplate* m_pTemplate = nullptr;
    std::unique_ptr<CSimulatedSource> m_quotes;
    std::unique_ptr<CReplayHistory> m_history;
    std::unique_ptr<CQuoteServer> m_server;

    void WriteCloses(const QString& symbol, const QByteArray& lines) {
        QDir().mkpath(m_app->FilePath(u"history"_s));
        QFile f(m_app->FilePath(u"history/"_s + symbol + u".csv"_s));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Date,Open,High,Low,Close,Volume\r\n" + lines);
    }

    // 10 ACME at 100 and 5 BETA at 20 on 2 January, a dividend of 10 on ACME, 4 ACME sold at 110;
    // with more, 10 BETA bought at 25 on 20 February.
    QString MakePortfolio(bool more = false) {
        TradeBook b;
        b.buy(QDate(2024, 1, 2), u"ACME"_s, 10, 100.0);
        b.buy(QDate(2024, 1, 2), u"BETA"_s, 5, 20.0);
        b.other(QDate(2024, 2, 1), CTickerObj::Dividend, u"ACME"_s, 10.0);
        b.sell(QDate(2024, 2, 15), u"ACME"_s, 4, 110.0);
        if (more)
            b.buy(QDate(2024, 2, 20), u"BETA"_s, 10, 25.0);
        CTavinelDoc doc;
        doc.SetPathName(m_app->FilePath(u"Retire.tvp"_s));
        doc.m_pUserObj = std::make_unique<CUserObj>(u"Retire"_s, 1000.0);
        for (const auto& r : b.account.m_history)
            doc.m_pUserObj->m_history.AddNew()->CopyFrom(*r);
        if (!doc.SaveToFile())
            qFatal("cannot write the portfolio");
        return doc.GetPathName();
    }

    void Serve() {
        m_quotes = std::make_unique<CSimulatedSource>(1, SystemClock());
        m_history = std::make_unique<CReplayHistory>(m_app->FilePath(u"history"_s));
        m_server = std::make_unique<CQuoteServer>(m_quotes.get(), [](const QString&) {});
        m_server->SetHistorySource(m_history.get());
        QVERIFY(m_server->Listen(QHostAddress::LocalHost, 0));
        m_app->profile.WriteProfileString(u"Settings\\Quote Server"_s, u"URL"_s,
                                          u"http://127.0.0.1:%1"_s.arg(m_server->Port()));
    }

    CPerformanceView* Open(const QString& path) {
        CDocument* doc = m_pTemplate->OpenDocumentFile(path);
        if (!doc || doc->GetViews().isEmpty())
            return nullptr;
        auto* view = dynamic_cast<CPerformanceView*>(doc->GetViews().first());
        if (view && !QTest::qWaitFor([view] { return view->PricesLoaded(); }, 30000))
            return nullptr;
        return view;
    }

private slots:
    void initTestCase() {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        CNumberFormat::SetDecimalPoint(u'.');
    }
    void init() {
        m_app = std::make_unique<CViewTestApp>();
        // The cache of every test starts empty.
        qputenv("XDG_CACHE_HOME", m_app->FilePath(u"cache"_s).toLocal8Bit());
        m_pTemplate = m_app->app.AddDocTemplate(std::make_unique<CDocTemplate>(
            136, kType, [] { return std::make_unique<CPerformanceDoc>(); },
            [this](CDocument*) {
                auto* v = new CPerformanceView(m_app->profile);
                v->SetToday(kToday);
                return v;
            }));
        m_pTemplate->SetApp(&m_app->app);
        WriteCloses(u"ACME"_s,
                    "2024-01-02,1,1,1,100,1\r\n2024-02-15,1,1,1,110,1\r\n2024-03-01,1,1,1,120,1\r\n");
        WriteCloses(u"BETA"_s, "2024-01-02,1,1,1,20,1\r\n2024-03-01,1,1,1,30,1\r\n");
    }
    void cleanup() {
        CServingGateway::Instance().Reset();
        m_app.reset();
        m_server.reset();
        m_history.reset();
        m_quotes.reset();
    }

    void figuresTablesAndCharts() {
        Serve();
        CPerformanceView* view = Open(MakePortfolio());
        QVERIFY(view);
        QCOMPARE(view->GetParentFrame()->windowTitle(), u"Performance: Retire"_s);
        QCOMPARE(view->StatusLabel()->text(), u"Prices up to 3/1/24"_s);
        QCOMPARE(view->FigureLabel(u"Value"_s)->text(), u"$ 870.00"_s);
        QCOMPARE(view->FigureLabel(u"Invested"_s)->text(), u"$ 700.00"_s);
        QCOMPARE(view->FigureLabel(u"Realised"_s)->text(), u"$ 40.00"_s);
        QCOMPARE(view->FigureLabel(u"Dividends"_s)->text(), u"$ 10.00"_s);
        // 1110/1100 on the dividend's day, 1200/1100 on the sale's, 870/760 at the end.
        QCOMPARE(view->FigureLabel(u"TTWROR"_s)->text(), u"26.02 %"_s);

        const QTableWidget* h = view->HoldingsTable();
        QCOMPARE(h->rowCount(), 3);
        QCOMPARE(rowTexts(h, 0),
                 (QStringList{u"ACME"_s, u"6"_s, u"$ 720.00"_s, u"$ 600.00"_s, u"$ 120.00"_s, u"$ 40.00"_s,
                              u"$ 10.00"_s, u"$ 0.00"_s, u"21.20 %"_s, rowTexts(h, 0).value(9)}));
        QCOMPARE(rowTexts(h, 1).mid(0, 3), (QStringList{u"BETA"_s, u"5"_s, u"$ 150.00"_s}));
        QCOMPARE(rowTexts(h, 1).value(8), u"50.00 %"_s);
        QCOMPARE(rowTexts(h, 2).mid(0, 3), (QStringList{u"Total"_s, QString(), u"$ 870.00"_s}));
        QCOMPARE(rowTexts(view->YearsTable(), 0),
                 (QStringList{u"2024"_s, u"$ 40.00"_s, u"$ 10.00"_s, u"$ 0.00"_s, u"$ 0.00"_s}));

        // All: every day from the first purchase, ending on the value and the cost held.
        QCOMPARE(view->ValueSeries()->count(), 60);
        QCOMPARE(view->ValueSeries()->at(0), QPointF(msOf(QDate(2024, 1, 2)), 1100.0));
        QCOMPARE(view->ValueSeries()->points().constLast(), QPointF(msOf(kToday), 870.0));
        QCOMPARE(view->InvestedSeries()->points().constLast(), QPointF(msOf(kToday), 700.0));
        QCOMPARE(view->Allocation()->count(), 2);
        QCOMPARE(view->Allocation()->slices().at(0)->label(), u"ACME 82.76 %"_s);
        QCOMPARE(view->Allocation()->slices().at(1)->value(), 150.0);
    }

    // The allocation's legend names each holding whole at the size the window opens with.
    void allocationLegendWhole_data() {
        // The room the windows get beside the bars and the summary of the real main window.
        QTest::addColumn<QSize>("mainWindow");
        QTest::newRow("1600 x 1000 desktop") << QSize(1250, 770);
        QTest::newRow("1280 x 800 desktop") << QSize(1000, 600);
    }
    void allocationLegendWhole() {
        QFETCH(QSize, mainWindow);
        m_app->main->resize(mainWindow);
        CViewTestApp::Settle();
        Serve();
        CPerformanceView* view = Open(MakePortfolio());
        QVERIFY(view);
        CViewTestApp::Settle();
        QChartView* pieView = nullptr;
        for (QChartView* v : view->findChildren<QChartView*>()) {
            if (v->chart() == view->Allocation()->chart())
                pieView = v;
        }
        QVERIFY(pieView);
        const QStringList drawn = drawnTexts(pieView);
        QVERIFY2(drawn.contains(u"ACME 82.76 %"_s), qPrintable(drawn.join(u" | "_s)));
        QVERIFY2(drawn.contains(u"BETA 17.24 %"_s), qPrintable(drawn.join(u" | "_s)));
    }

    void periodChosenWithTheKeyboard() {
        Serve();
        CPerformanceView* view = Open(MakePortfolio());
        QVERIFY(view);
        QAbstractButton* month = view->PeriodBar()->Button(Period::OneMonth);
        QVERIFY(month->isVisible());
        month->setFocus();
        QTest::keyClick(month, Qt::Key_Space);
        QCOMPARE(view->CurrentPeriod(), Period::OneMonth);
        QCOMPARE(view->Report().from, QDate(2024, 2, 2));
        QCOMPARE(view->ValueSeries()->count(), 29);
        QCOMPARE(view->ValueSeries()->at(0).x(), msOf(QDate(2024, 2, 2)));
        // The sale is in the month, the dividend is not.
        QCOMPARE(view->FigureLabel(u"Dividends"_s)->text(), u"$ 0.00"_s);
        QCOMPARE(view->FigureLabel(u"Realised"_s)->text(), u"$ 40.00"_s);
        // Kept for the next window.
        QCOMPARE(m_app->profile.GetProfileString(u"Settings\\Performance"_s, u"Period"_s, {}), u"1M"_s);
        view->GetDocument()->OnCloseDocument();
        CViewTestApp::Settle();
        view = Open(MakePortfolio());
        QVERIFY(view);
        QCOMPARE(view->CurrentPeriod(), Period::OneMonth);
        QVERIFY(view->PeriodBar()->Button(Period::OneMonth)->isChecked());
    }

    void refreshReadsTheFileAgain() {
        Serve();
        CPerformanceView* view = Open(MakePortfolio());
        QVERIFY(view);
        QCOMPARE(rowTexts(view->HoldingsTable(), 1).mid(0, 2), (QStringList{u"BETA"_s, u"5"_s}));
        MakePortfolio(true); // booked in the portfolio window meanwhile
        QVERIFY(view->OnCommand(ID_REFRESH));
        QVERIFY(QTest::qWaitFor([view] { return view->PricesLoaded(); }, 30000));
        QCOMPARE(rowTexts(view->HoldingsTable(), 1).mid(0, 4),
                 (QStringList{u"BETA"_s, u"15"_s, u"$ 450.00"_s, u"$ 350.00"_s}));
        QCOMPARE(view->FigureLabel(u"Value"_s)->text(), u"$ 1170.00"_s);
    }

    void offlineStillShowsTheHistory() {
        m_app->profile.WriteProfileString(u"Settings\\Quote Server"_s, u"URL"_s,
                                          u"http://127.0.0.1:%1"_s.arg(FreeLoopbackPort()));
        CPerformanceView* view = Open(MakePortfolio());
        QVERIFY(view);
        // The tickers and days without prices are named.
        QCOMPARE(
            view->StatusLabel()->text(),
            u"Prices missing: ACME, BETA (1/2/24 to 3/1/24 not fetched). Figures that need them are marked."_s);
        QVERIFY(view->StatusLabel()->toolTip().contains(u"did not answer"_s));
        // The prices of the trades stand in (6 ACME at 110, 5 BETA at 20), and the figures say so.
        QCOMPARE(view->FigureLabel(u"Value"_s)->text(), u"$ 760.00 (trade price)"_s);
        QCOMPARE(view->FigureLabel(u"Unrealised"_s)->text(), u"$ 60.00 (trade price)"_s);
        QVERIFY(view->FigureLabel(u"TTWROR"_s)->text().endsWith(u" % (incomplete)"_s));
        // What rests on no price is shown as it is.
        QCOMPARE(view->FigureLabel(u"Realised"_s)->text(), u"$ 40.00"_s);
        QCOMPARE(view->FigureLabel(u"Invested"_s)->text(), u"$ 700.00"_s);
        QCOMPARE(rowTexts(view->HoldingsTable(), 0).mid(0, 4),
                 (QStringList{u"ACME"_s, u"6"_s, u"$ 660.00 (trade price)"_s, u"$ 600.00"_s}));
        QVERIFY(rowTexts(view->HoldingsTable(), 2).value(2).endsWith(u" (trade price)"_s));
        QCOMPARE(view->ValueSeries()->chart()->title(), u"Market value and money invested (incomplete)"_s);
        QCOMPARE(view->Allocation()->chart()->title(), u"Allocation by market value (trade price)"_s);
    }

    // While the prices come the figures are greyed and the progress shows; then they are drawn
    // with the closes, nothing marked.
    void showsThatItIsFetching() {
        CTestQuoteServer server;
        QVERIFY(server.Listen());
        CTestQuoteServer::Answer late = CTestQuoteServer::Answer::WithBody(
            "# ACME 200\r\nDate,Open,High,Low,Close,Volume\r\n2024-01-02,1,1,1,100,1\r\n"
            "2024-02-15,1,1,1,110,1\r\n2024-03-01,1,1,1,120,1\r\n"
            "# BETA 200\r\nDate,Open,High,Low,Close,Volume\r\n2024-01-02,1,1,1,20,1\r\n"
            "2024-03-01,1,1,1,30,1\r\n");
        late.mode = CTestQuoteServer::Mode::Late;
        late.delayMs = 500;
        server.SetDefaultAnswer(late);
        m_app->profile.WriteProfileString(u"Settings\\Quote Server"_s, u"URL"_s, server.BaseUrl());
        CDocument* doc = m_pTemplate->OpenDocumentFile(MakePortfolio());
        QVERIFY(doc);
        auto* view = dynamic_cast<CPerformanceView*>(doc->GetViews().first());
        QVERIFY(view);
        QVERIFY(!view->PricesLoaded());
        QVERIFY(view->Progress()->isVisible());
        QVERIFY(view->StatusLabel()->text().startsWith(u"Fetching price history..."_s));
        QVERIFY(!view->FigureLabel(u"Value"_s)->isEnabled());
        QVERIFY(!view->HoldingsTable()->isEnabled());
        QVERIFY(!view->ValueChartView()->isEnabled());
        QVERIFY(QTest::qWaitFor([view] { return view->PricesLoaded(); }, 30000));
        QCOMPARE(server.RequestCount(), 1);
        QVERIFY(!view->Progress()->isVisible());
        QVERIFY(view->FigureLabel(u"Value"_s)->isEnabled());
        QVERIFY(view->HoldingsTable()->isEnabled());
        QCOMPARE(view->StatusLabel()->text(), u"Prices up to 3/1/24"_s);
        QCOMPARE(view->FigureLabel(u"Value"_s)->text(), u"$ 870.00"_s);
        QCOMPARE(view->ValueSeries()->chart()->title(), u"Market value and money invested"_s);
    }

    // A window restored while the program still decides which gateway serves it: greyed, with the
    // progress showing, then fetched and drawn once it is known.
    void restoredBeforeTheGatewayIsKnown() {
        Serve();
        CServingGateway::Instance().Hold();
        CDocument* doc = m_pTemplate->OpenDocumentFile(MakePortfolio());
        QVERIFY(doc);
        auto* view = dynamic_cast<CPerformanceView*>(doc->GetViews().first());
        QVERIFY(view);
        QVERIFY(!view->PricesLoaded());
        QVERIFY(view->Progress()->isVisible());
        QVERIFY(!view->FigureLabel(u"Value"_s)->isEnabled());
        QVERIFY(!view->HoldingsTable()->isEnabled());
        QCOMPARE(view->StatusLabel()->text(), u"Waiting for the quote gateway..."_s);
        CServingGateway::Instance().Serve(u"http://127.0.0.1:%1"_s.arg(m_server->Port()),
                                          CQuoteSourceId::Parse("simulate; seed=1"));
        QVERIFY(QTest::qWaitFor([view] { return view->PricesLoaded(); }, 30000));
        QVERIFY(view->FigureLabel(u"Value"_s)->isEnabled());
        QCOMPARE(view->FigureLabel(u"Value"_s)->text(), u"$ 870.00"_s);
        QCOMPARE(view->StatusLabel()->text(), u"Prices up to 3/1/24"_s);
        QVERIFY(view->MissingPriceTexts().isEmpty());
    }

    // Over a year: the yearly rates beside the period's own; up to a year none.
    void yearlyRatesOnlyBeyondAYear() {
        Serve();
        CPerformanceView* view = Open(MakePortfolio());
        QVERIFY(view);
        QCOMPARE(view->FigureLabel(u"TTWROR per year"_s)->text(), u"\u2013"_s);
        QCOMPARE(view->FigureLabel(u"IRR per year"_s)->text(), u"\u2013"_s);
        QVERIFY(view->FigureLabel(u"IRR"_s)->text().endsWith(u" %"_s));
        TradeBook b;
        b.buy(QDate(2022, 3, 1), u"ACME"_s, 10, 100.0);
        b.close(u"ACME"_s, QDate(2022, 3, 1), 100.0);
        b.close(u"ACME"_s, kToday, 121.0);
        view->SetData(TradesOf(b.account), b.prices);
        view->SetPeriod(Period::All);
        // 732 days, from and to counted: 1000 in on the first, 1210 on the last, 731 days later.
        QCOMPARE(view->FigureLabel(u"TTWROR"_s)->text(), u"21.00 %"_s);
        QCOMPARE(view->FigureLabel(u"TTWROR per year"_s)->text(), u"9.97 %"_s); // 1.21^(365/732) - 1
        QCOMPARE(view->FigureLabel(u"IRR per year"_s)->text(), u"9.99 %"_s);    // 1.21^(365/731) - 1
    }

    void emptyPortfolio() {
        const QString path = m_app->FilePath(u"Empty.tvp"_s);
        CTavinelDoc::WriteEmptyFile(path);
        CPerformanceView* view = Open(path);
        QVERIFY(view);
        QCOMPARE(view->StatusLabel()->text(), u"No purchases in this portfolio's history yet."_s);
        QCOMPARE(view->FigureLabel(u"IRR"_s)->text(), u"none"_s);
        QCOMPARE(view->HoldingsTable()->rowCount(), 1);
        QCOMPARE(view->Allocation()->count(), 0);
    }

    void holdingChartMarksTrades() {
        Serve();
        TradeBook b;
        b.buy(QDate(2024, 1, 2), u"ACME"_s, 10, 99.5);
        b.sell(QDate(2024, 2, 15), u"ACME"_s, 4, 110.25);
        b.buy(QDate(2024, 1, 2), u"BETA"_s, 5, 20.0);
        CHoldingChart* chart =
            ShowHoldingChart(m_app->main.get(), m_app->profile, u"acme"_s, TradesOf(b.account), kToday);
        QVERIFY(QTest::qWaitFor([chart] { return chart->PricesLoaded(); }, 30000));
        QCOMPARE(chart->windowTitle(), u"Chart: ACME"_s);
        chart->SetPeriod(Period::ThreeMonths);
        QCOMPARE(chart->Closes()->points(), (QList<QPointF>{{msOf(QDate(2024, 1, 2)), 100.0},
                                                            {msOf(QDate(2024, 2, 15)), 110.0},
                                                            {msOf(kToday), 120.0}}));
        QCOMPARE(chart->Purchases()->points(), (QList<QPointF>{{msOf(QDate(2024, 1, 2)), 99.5}}));
        QCOMPARE(chart->Sales()->points(), (QList<QPointF>{{msOf(QDate(2024, 2, 15)), 110.25}}));
        // One month back from today: the sale, not the purchase.
        chart->SetPeriod(Period::OneMonth);
        QCOMPARE(chart->Purchases()->count(), 0);
        QCOMPARE(chart->Sales()->count(), 1);
        chart->close();
    }

    void watchEntryChartHasNoMarks() {
        Serve();
        CHoldingChart* chart = ShowHoldingChart(m_app->main.get(), m_app->profile, u"BETA"_s, {}, kToday);
        QVERIFY(QTest::qWaitFor([chart] { return chart->PricesLoaded(); }, 30000));
        chart->SetPeriod(Period::All);
        // All of a watch entry: from its first close.
        QCOMPARE(chart->Closes()->points(),
                 (QList<QPointF>{{msOf(QDate(2024, 1, 2)), 20.0}, {msOf(kToday), 30.0}}));
        QCOMPARE(chart->Purchases()->count() + chart->Sales()->count(), 0);
        chart->close();
    }
};

QTEST_MAIN(TestPerformanceView)
#include "test_performanceview.moc"
