// The Performance window and the chart of one ticker through their widgets, over a real portfolio
// file and a gateway on the loopback.
#include "commandids.h"
#include "contrast.h"
#include "explainpanel.h"
#include "holdingchart.h"
#include "inkcontrast.h"
#include "loopbackport.h"
#include "marketfigures.h"
#include "monthlytable.h"
#include "numberformat.h"
#include "performancedoc.h"
#include "performancejson.h"
#include "performanceview.h"
#include "periodbar.h"
#include "quoteserver.h"
#include "replayhistory.h"
#include "returnchart.h"
#include "servinggateway.h"
#include "simulatedsource.h"
#include "tavineldoc.h"
#include "testquoteserver.h"
#include "tradebook.h"
#include "viewtestapp.h"

#include <QAbstractButton>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QComboBox>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPageSize>
#include <QPdfWriter>
#include <QPieSeries>
#include <QPieSlice>
#include <QPointer>
#include <QProgressBar>
#include <QRegularExpression>
#include <QScatterSeries>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTimeZone>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// The fixed end of each period in these tests. 2024 is a leap year, so the days from 2 January to
// here are 30 + 29 + 1 = 60, the number of points the value line must have.
const QDate kToday(2024, 3, 1);
const QString kType = u"Kestrune Performance\nPerformance\nPerformance\nPortfolio Files (*.tvp)\n.tvp\n"
                      u"Performance.Document\nPerformance Document\n"_s;

// Midnight UTC of the day in milliseconds, the x value the tests expect of chart points. Using UTC
// keeps the expected numbers the same in whatever time zone the test runs.
double msOf(const QDate& d) {
    return double(QDateTime(d, QTime(0, 0), QTimeZone::utc()).toMSecsSinceEpoch());
}

// A cell without an item gives an empty text, so the list has one entry for each column and can be
// compared with a full row.
QStringList rowTexts(const QTableWidget* t, int row) {
    QStringList out;
    for (int c = 0; c < t->columnCount(); ++c)
        out << (t->item(row, c) ? t->item(row, c)->text() : QString());
    return out;
}

// Every text the chart draws, as drawn (Qt Charts elides what has no room).
QStringList drawnTexts(const QChartView* view) {
    QStringList out;
    // Reads the scene instead of the series or the axis, whose own texts stay whole even when the
    // drawing shortens them. Two kinds of text item are collected because the two classes share no
    // text method.
    for (QGraphicsItem* item : view->scene()->items()) {
        if (auto* t = dynamic_cast<QGraphicsTextItem*>(item))
            out << t->toPlainText();
        else if (auto* s = dynamic_cast<QGraphicsSimpleTextItem*>(item))
            out << s->text();
    }
    return out;
}

struct DrawnLabel {
    QString text;
    QRectF rect; // in the view's coordinates
};

// The labels the date axis draws ("2 Jan", "Jul 2026", "2026"), left to right.
QList<DrawnLabel> drawnDateLabels(const QChartView* view) {
    // The anchors make the whole text match, so titles, legend entries and amounts such as "1,000"
    // are passed over. A plain four-digit number would still match as a year.
    static const QRegularExpression form(u"^(\\d{1,2} [A-Z][a-z]{2}|[A-Z][a-z]{2} \\d{4}|\\d{4})$"_s);
    QList<DrawnLabel> out;
    for (QGraphicsItem* item : view->scene()->items()) {
        auto* t = dynamic_cast<QGraphicsTextItem*>(item);
        // Items that are in the scene but hidden are not labels a user sees, so they must not
        // count in the checks for overlap and position.
        if (!t || !t->isVisible() || !form.match(t->toPlainText()).hasMatch())
            continue;
        // Mapping a scene rectangle to the view gives a polygon, and its bounding rectangle is
        // what the tests compare with the viewport.
        out.append({t->toPlainText(), view->mapFromScene(t->sceneBoundingRect()).boundingRect()});
    }
    // The scene does not list its items from left to right, while the overlap check compares each
    // label with the one before it.
    std::sort(out.begin(), out.end(),
              [](const DrawnLabel& a, const DrawnLabel& b) { return a.rect.left() < b.rect.left(); });
    return out;
}

// The day a label names, within from..to: a day ("2 Jan", only where days may be), or the first of a
// month ("Jul 2026") or of a year ("2026"); invalid when it names none there.
QDate labelledDay(const QString& text, const QDate& from, const QDate& to, bool days) {
    // The month names are read with a fixed English locale, so the parsing here does not follow
    // the default locale.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // Picks out "2 Jan" or "12 Jan": shorter than "Jul 2026", starting with a digit, and not the
    // four characters of a year. The text must not be empty, which the pattern in drawnDateLabels
    // ensures.
    if (days && text.size() < 7 && !text.at(0).isLetter() && text.size() != 4) {
        // A day label carries no year, so each year of the period is tried and the first date
        // inside it wins. For "2 Jan" within 2 March 2023 to 1 March 2024, 2023 gives a date too
        // early and 2024 gives 2 January 2024.
        for (int year = from.year(); year <= to.year(); ++year) {
            const QDate d = english.toDate(text + u' ' + QString::number(year), u"d MMM yyyy"_s);
            if (d.isValid() && d >= from && d <= to)
                return d;
        }
        return {};
    }
    // With no day in the format the date comes out as the first of the month. A bare "2026" fails
    // this format and is then taken as 1 January of that year.
    QDate d = english.toDate(text, u"MMM yyyy"_s);
    if (!d.isValid() && text.size() == 4)
        d = QDate(text.toInt(), 1, 1);
    // A date outside the period counts as no date, so a label that marks something beyond the axis
    // fails the caller's check.
    return d.isValid() && d >= from && d <= to ? d : QDate();
}

} // namespace

class TestPerformanceView : public QObject {
    Q_OBJECT

    std::unique_ptr<CViewTestApp> m_app;
    // Owned by the application in m_app, which takes the template in init. The pointer is good
    // only until cleanup destroys m_app.
    CDocTemplate* m_pTemplate = nullptr;
    std::unique_ptr<CSimulatedSource> m_quotes;
    std::unique_ptr<CReplayHistory> m_history;
    std::unique_ptr<CQuoteServer> m_server;

    // Each line must end in CRLF like the header. The tests put 1 in the open, high and low
    // columns, so figures built from a column other than the close would be far off.
    void WriteCloses(const QString& symbol, const QByteArray& lines) {
        QDir().mkpath(m_app->FilePath(u"history"_s));
        QFile f(m_app->FilePath(u"history/"_s + symbol + u".csv"_s));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Date,Open,High,Low,Close,Volume\r\n" + lines);
    }

    // 10 ACME at 100 and 5 BETA at 20 on 2 January, a dividend of 10 on ACME, 4 ACME sold at 110;
    // with more, 10 BETA bought at 25 on 20 February.
    QString MakePortfolio(bool more = false) {
        // Money in is 1000 + 100 = 1100 and money out is 10 + 440. That leaves 6 ACME that cost
        // 600 and 5 BETA that cost 100, the 700 invested which the tests expect.
        TradeBook b;
        b.buy(QDate(2024, 1, 2), u"ACME"_s, 10, 100.0);
        b.buy(QDate(2024, 1, 2), u"BETA"_s, 5, 20.0);
        b.other(QDate(2024, 2, 1), CTickerObj::Dividend, u"ACME"_s, 10.0);
        b.sell(QDate(2024, 2, 15), u"ACME"_s, 4, 110.0);
        if (more)
            b.buy(QDate(2024, 2, 20), u"BETA"_s, 10, 25.0);
        CTavinelDoc doc;
        // The path is the same on each call within a test, so a second call overwrites the first
        // file. The refresh test relies on that, and so do the tests that reopen the same
        // portfolio.
        doc.SetPathName(m_app->FilePath(u"Retire.tvp"_s));
        // The 1000 is the cash the account holds now, after the trades. The figures with cash work
        // back from it to the start of the period.
        doc.m_pUserObj = std::make_unique<CUserObj>(u"Retire"_s, 1000.0);
        for (const auto& r : b.account.m_history)
            doc.m_pUserObj->m_history.AddNew()->CopyFrom(*r);
        // QVERIFY returns without a value and cannot be used here, so a failed save ends the run
        // at once.
        if (!doc.SaveToFile())
            qFatal("cannot write the portfolio");
        return doc.GetPathName();
    }

    // Starts a gateway that answers from the CSV files of WriteCloses and writes its address to
    // the settings. Call it before the window is opened, as the window finds the gateway through
    // that entry.
    void Serve() {
        m_quotes = std::make_unique<CSimulatedSource>(1, SystemClock());
        m_history = std::make_unique<CReplayHistory>(m_app->FilePath(u"history"_s));
        // Built last because it is handed plain pointers to the quotes and the history, which stay
        // owned by this class.
        m_server = std::make_unique<CQuoteServer>(m_quotes.get(), [](const QString&) {});
        m_server->SetHistorySource(m_history.get());
        // Port 0 lets the system choose a free port, so the address below can be put together only
        // after Listen.
        QVERIFY(m_server->Listen(QHostAddress::LocalHost, 0));
        m_app->profile.WriteProfileString(u"Settings\\Quote Server"_s, u"URL"_s,
                                          u"http://127.0.0.1:%1"_s.arg(m_server->Port()));
    }

    // Opens the portfolio through the document template and waits up to 30 seconds for its prices.
    // Null means no document, no view of the right class or no end to the loading, so callers
    // check the result before using it. Tests that look at the window while it is loading open the
    // document themselves.
    CPerformanceView* Open(const QString& path) {
        CDocument* doc = m_pTemplate->OpenDocumentFile(path);
        if (!doc || doc->GetViews().isEmpty())
            return nullptr;
        auto* view = dynamic_cast<CPerformanceView*>(doc->GetViews().first());
        if (view && !QTest::qWaitFor([view] { return view->PricesLoaded(); }, 30000))
            return nullptr;
        return view;
    }

    // The benchmark's closes: 4000 on 29 December (day 0's last), 4200 on the dividend's day, 4400
    // from the sale's day on.
    void WriteBenchmarkCloses() {
        // The first close lies before the portfolio's first day, so 1 January, a day without
        // trading, still has a price to start from.
        WriteCloses(u"^GSPC"_s,
                    "2023-12-29,1,1,1,4000,1\r\n2024-01-02,1,1,1,4000,1\r\n2024-02-01,1,1,1,4200,1\r\n"
                    "2024-02-15,1,1,1,4400,1\r\n2024-03-01,1,1,1,4400,1\r\n");
    }

private slots:
    void initTestCase() {
        // The expected texts, such as 3/1/24 and $ 870.00, depend on the date form and the decimal
        // point, so both are set here once instead of being taken from the machine.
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
                // Set before the view is handed to the framework, so it works with the fixed day
                // from its first load and not with the clock's.
                v->SetToday(kToday);
                return v;
            }));
        m_pTemplate->SetApp(&m_app->app);
        WriteCloses(u"ACME"_s,
                    "2024-01-02,1,1,1,100,1\r\n2024-02-15,1,1,1,110,1\r\n2024-03-01,1,1,1,120,1\r\n");
        // BETA has no close on 15 February. Its 20 from 2 January still holds that day, which
        // gives 10 x 110 + 5 x 20 = 1200 in the return of the sale's day.
        WriteCloses(u"BETA"_s, "2024-01-02,1,1,1,20,1\r\n2024-03-01,1,1,1,30,1\r\n");
    }
    void cleanup() {
        // The gateway state belongs to the whole process, so a Hold or Serve from one test would
        // otherwise reach the next.
        CServingGateway::Instance().Reset();
        // The windows go first, while the server they may still be asking is alive. Then the
        // server goes before the history and the quotes it points to.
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
        // 6 ACME at 120 and 5 BETA at 30 give 720 + 150.
        QCOMPARE(view->FigureLabel(u"Value"_s)->text(), u"$ 870.00"_s);
        QCOMPARE(view->FigureLabel(u"Invested"_s)->text(), u"$ 700.00"_s);
        // The 4 sold ACME cost 100 each and brought 110, so 4 x 10 is realised.
        QCOMPARE(view->FigureLabel(u"Realised"_s)->text(), u"$ 40.00"_s);
        QCOMPARE(view->FigureLabel(u"Dividends"_s)->text(), u"$ 10.00"_s);
        // 1110/1100 on the dividend's day, 1200/1100 on the sale's, 870/760 at the end.
        QCOMPARE(view->FigureLabel(u"TTWROR"_s)->text(), u"26.02 %"_s);

        const QTableWidget* h = view->HoldingsTable();
        QCOMPARE(h->rowCount(), 3);
        // ACME's own return is 1010/1000 on the dividend's day, 1100/1000 on the sale's and
        // 720/660 after it, together 1.212. The last cell is compared with itself, so the test
        // leaves its value open.
        QCOMPARE(rowTexts(h, 0),
                 (QStringList{u"ACME"_s, u"6"_s, u"$ 720.00"_s, u"$ 600.00"_s, u"$ 120.00"_s, u"$ 40.00"_s,
                              u"$ 10.00"_s, u"$ 0.00"_s, u"21.20 %"_s, rowTexts(h, 0).value(9)}));
        QCOMPARE(rowTexts(h, 1).mid(0, 3), (QStringList{u"BETA"_s, u"5"_s, u"$ 150.00"_s}));
        // BETA had no trade after its purchase, so its return is just 30/20.
        QCOMPARE(rowTexts(h, 1).value(8), u"50.00 %"_s);
        // Share counts of different tickers cannot be added, so the total row leaves that cell
        // empty.
        QCOMPARE(rowTexts(h, 2).mid(0, 3), (QStringList{u"Total"_s, QString(), u"$ 870.00"_s}));
        QCOMPARE(rowTexts(view->YearsTable(), 0),
                 (QStringList{u"2024"_s, u"$ 40.00"_s, u"$ 10.00"_s, u"$ 0.00"_s, u"$ 0.00"_s}));

        // All: every day from the first purchase, ending on the value and the cost held.
        QCOMPARE(view->ValueSeries()->count(), 60);
        // The first day ends with both purchases in: 10 x 100 + 5 x 20.
        QCOMPARE(view->ValueSeries()->at(0), QPointF(msOf(QDate(2024, 1, 2)), 1100.0));
        QCOMPARE(view->ValueSeries()->points().constLast(), QPointF(msOf(kToday), 870.0));
        QCOMPARE(view->InvestedSeries()->points().constLast(), QPointF(msOf(kToday), 700.0));
        QCOMPARE(view->Allocation()->count(), 2);
        QCOMPARE(view->Allocation()->slices().at(0)->label(), u"ACME 82.76 %"_s);
        // A slice holds the market value in money; the percentage appears in its label alone, here
        // 150/870.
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
        // The main window is sized before the portfolio is opened, because the size the new window
        // opens with is what is being tested.
        m_app->main->resize(mainWindow);
        CViewTestApp::Settle();
        Serve();
        CPerformanceView* view = Open(MakePortfolio());
        QVERIFY(view);
        CViewTestApp::Settle();
        QChartView* pieView = nullptr;
        // The pie is found by the chart its series belongs to, which needs no object name and no
        // fixed order of the chart views.
        for (QChartView* v : view->findChildren<QChartView*>()) {
            if (v->chart() == view->Allocation()->chart())
                pieView = v;
        }
        QVERIFY(pieView);
        // The slices' own labels stay whole even when the legend cuts them, so the texts are taken
        // from the scene.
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
        // The space bar presses the button that has the focus, so the period changes along the
        // same path as for a user without a mouse.
        month->setFocus();
        QTest::keyClick(month, Qt::Key_Space);
        QCOMPARE(view->CurrentPeriod(), Period::OneMonth);
        // Both ends count: the month that ends on 1 March starts on 2 February, not on the 1st.
        // That is 28 days of February and 1 March, 29 points.
        QCOMPARE(view->Report().from, QDate(2024, 2, 2));
        QCOMPARE(view->ValueSeries()->count(), 29);
        QCOMPARE(view->ValueSeries()->at(0).x(), msOf(QDate(2024, 2, 2)));
        // The sale is in the month, the dividend is not.
        QCOMPARE(view->FigureLabel(u"Dividends"_s)->text(), u"$ 0.00"_s);
        // The sale on 15 February keeps its cost from the purchase in January, before the period
        // began: 4 x (110 - 100).
        QCOMPARE(view->FigureLabel(u"Realised"_s)->text(), u"$ 40.00"_s);
        // Kept for the next window.
        QCOMPARE(m_app->profile.GetProfileString(u"Settings\\Performance"_s, u"Period"_s, {}), u"1M"_s);
        // The window is closed and its events are handled before the same path is opened again, so
        // what follows is a new view that reads the kept choice.
        view->GetDocument()->OnCloseDocument();
        CViewTestApp::Settle();
        view = Open(MakePortfolio());
        QVERIFY(view);
        QCOMPARE(view->CurrentPeriod(), Period::OneMonth);
        // The button must show the restored period as well, not just the view's own value.
        QVERIFY(view->PeriodBar()->Button(Period::OneMonth)->isChecked());
    }

    void refreshReadsTheFileAgain() {
        Serve();
        CPerformanceView* view = Open(MakePortfolio());
        QVERIFY(view);
        QCOMPARE(rowTexts(view->HoldingsTable(), 1).mid(0, 2), (QStringList{u"BETA"_s, u"5"_s}));
        MakePortfolio(true); // booked in the portfolio window meanwhile
        // OnCommand returns true when the view handles the command, so this also shows that
        // refresh reaches it.
        QVERIFY(view->OnCommand(ID_REFRESH));
        QVERIFY(QTest::qWaitFor([view] { return view->PricesLoaded(); }, 30000));
        // BETA is now 5 + 10 = 15 shares, worth 15 x 30 = 450, with a cost of 5 x 20 + 10 x 25 =
        // 350.
        QCOMPARE(rowTexts(view->HoldingsTable(), 1).mid(0, 4),
                 (QStringList{u"BETA"_s, u"15"_s, u"$ 450.00"_s, u"$ 350.00"_s}));
        QCOMPARE(view->FigureLabel(u"Value"_s)->text(), u"$ 1170.00"_s);
    }

    void offlineStillShowsTheHistory() {
        // The port is free and nothing listens on it, so a request fails at once instead of
        // running into a timeout.
        m_app->profile.WriteProfileString(u"Settings\\Quote Server"_s, u"URL"_s,
                                          u"http://127.0.0.1:%1"_s.arg(FreeLoopbackPort()));
        // Open waits for PricesLoaded, so this also requires that loading ends when the fetch has
        // failed; otherwise the result would be null.
        CPerformanceView* view = Open(MakePortfolio());
        QVERIFY(view);
        // The tickers and days without prices are named.
        QCOMPARE(
            view->StatusLabel()->text(),
            u"Prices missing: ACME, BETA (1/2/24 to 3/1/24 not fetched). Figures that need them are marked."_s);
        QVERIFY(view->StatusLabel()->toolTip().contains(u"did not answer"_s));
        // The prices of the trades stand in (6 ACME at 110, 5 BETA at 20), and the figures say so.
        QCOMPARE(view->FigureLabel(u"Value"_s)->text(), u"$ 760.00 (trade price)"_s);
        // 760 at the last trade prices less the 700 invested.
        QCOMPARE(view->FigureLabel(u"Unrealised"_s)->text(), u"$ 60.00 (trade price)"_s);
        // Only the mark is checked; the figure itself rests on closes that are not there.
        QVERIFY(view->FigureLabel(u"TTWROR"_s)->text().endsWith(u" % (incomplete)"_s));
        // What rests on no price is shown as it is.
        QCOMPARE(view->FigureLabel(u"Realised"_s)->text(), u"$ 40.00"_s);
        QCOMPARE(view->FigureLabel(u"Invested"_s)->text(), u"$ 700.00"_s);
        QCOMPARE(rowTexts(view->HoldingsTable(), 0).mid(0, 4),
                 (QStringList{u"ACME"_s, u"6"_s, u"$ 660.00 (trade price)"_s, u"$ 600.00"_s}));
        // The total adds up rows that are priced from trades, so it must carry the mark as well.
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
        // The delay leaves time to look at the window while it waits. An immediate answer could
        // arrive before the checks below have run.
        late.mode = CTestQuoteServer::Mode::Late;
        late.delayMs = 500;
        // The body above is the answer to whatever request comes, with a section for each ticker
        // headed by its name and status.
        server.SetDefaultAnswer(late);
        m_app->profile.WriteProfileString(u"Settings\\Quote Server"_s, u"URL"_s, server.BaseUrl());
        // Opened directly and not through Open, which would return only when the prices are there.
        CDocument* doc = m_pTemplate->OpenDocumentFile(MakePortfolio());
        QVERIFY(doc);
        auto* view = dynamic_cast<CPerformanceView*>(doc->GetViews().first());
        QVERIFY(view);
        QVERIFY(!view->PricesLoaded());
        QVERIFY(view->Progress()->isVisible());
        QVERIFY(view->StatusLabel()->text().startsWith(u"Fetching price history..."_s));
        // The widgets are disabled, not hidden, so the window keeps its layout while the figures
        // cannot yet be relied on.
        QVERIFY(!view->FigureLabel(u"Value"_s)->isEnabled());
        QVERIFY(!view->HoldingsTable()->isEnabled());
        QVERIFY(!view->ValueChartView()->isEnabled());
        QVERIFY(QTest::qWaitFor([view] { return view->PricesLoaded(); }, 30000));
        // Both tickers must travel in one request, and the finished load must not set off a second
        // one.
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
        // Serve has already written a working address to the settings, so only the hold can keep
        // the window from fetching at once.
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
        // This ends the hold and names the gateway; the window that is already open must start its
        // fetch by itself.
        CServingGateway::Instance().Serve(u"http://127.0.0.1:%1"_s.arg(m_server->Port()),
                                          CQuoteSourceId::Parse("simulate; seed=1"));
        QVERIFY(QTest::qWaitFor([view] { return view->PricesLoaded(); }, 30000));
        QVERIFY(view->FigureLabel(u"Value"_s)->isEnabled());
        QCOMPARE(view->FigureLabel(u"Value"_s)->text(), u"$ 870.00"_s);
        QCOMPARE(view->StatusLabel()->text(), u"Prices up to 3/1/24"_s);
        // The time spent waiting must not be left behind as missing prices.
        QVERIFY(view->MissingPriceTexts().isEmpty());
    }

    // Over a year: the yearly rates beside the period's own; up to a year none.
    void yearlyRatesOnlyBeyondAYear() {
        Serve();
        CPerformanceView* view = Open(MakePortfolio());
        QVERIFY(view);
        // The portfolio's period is 60 days, so both yearly rates show a dash in place of a
        // number.
        QCOMPARE(view->FigureLabel(u"TTWROR per year"_s)->text(), u"\u2013"_s);
        QCOMPARE(view->FigureLabel(u"IRR per year"_s)->text(), u"\u2013"_s);
        QVERIFY(view->FigureLabel(u"IRR"_s)->text().endsWith(u" %"_s));
        // A second set of trades is handed straight to the view with its own closes, so more than
        // a year can be tested without another file or fetch.
        TradeBook b;
        b.buy(QDate(2022, 3, 1), u"ACME"_s, 10, 100.0);
        b.close(u"ACME"_s, QDate(2022, 3, 1), 100.0);
        b.close(u"ACME"_s, kToday, 121.0);
        view->SetData(TradesOf(b.account), b.prices);
        view->SetPeriod(Period::All);
        // 732 days, from and to counted: 1000 in on the first, 1210 on the last, 731 days later.
        QCOMPARE(view->FigureLabel(u"TTWROR"_s)->text(), u"21.00 %"_s);
        // The return counts the first day itself, so its span is 732 days. The IRR counts from one
        // flow to the other, 731 days, and so comes out slightly higher.
        QCOMPARE(view->FigureLabel(u"TTWROR per year"_s)->text(), u"9.97 %"_s); // 1.21^(365/732) - 1
        QCOMPARE(view->FigureLabel(u"IRR per year"_s)->text(), u"9.99 %"_s);    // 1.21^(365/731) - 1
    }

    // Money is shown to the cent with halves away from zero, as the command line's JSON gives it.
    void moneyRoundsAsTheJson_data() {
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("close");
        QTest::addColumn<QString>("unrealised");
        QTest::addColumn<double>("json");
        // 72.125 is exact in binary, so it is a true tie. Rounding halves to even would give
        // 72.12, and this row tells the two rules apart.
        QTest::newRow("gain of 72.125") << 27.875 << 100.0 << u"$ 72.13"_s << 72.13;
        // The same prices the other way round: away from zero means down to -72.13, so rounding
        // halves upwards would fail here.
        QTest::newRow("loss of 72.125") << 100.0 << 27.875 << u"$ -72.13"_s << -72.13;
    }
    void moneyRoundsAsTheJson() {
        QFETCH(double, price);
        QFETCH(double, close);
        QFETCH(QString, unrealised);
        QFETCH(double, json);
        Serve();
        CPerformanceView* view = Open(MakePortfolio());
        QVERIFY(view);
        TradeBook b;
        // One share makes the unrealised gain equal to the difference of the two prices, with no
        // further arithmetic to blur the tie.
        b.buy(QDate(2024, 2, 1), u"ACME"_s, 1, price);
        b.close(u"ACME"_s, QDate(2024, 2, 1), price);
        b.close(u"ACME"_s, kToday, close);
        view->SetData(TradesOf(b.account), b.prices);
        view->SetPeriod(Period::All);
        QCOMPARE(view->FigureLabel(u"Unrealised"_s)->text(), unrealised);
        // The JSON is made from the view's own report, so the text and the number start from the
        // same figure and differ only in how they are rounded.
        const QJsonObject figures = QJsonDocument::fromJson(ReportToJson(view->Report())).object();
        QCOMPARE(figures.value(u"unrealised"_s).toDouble(), json);
    }

    void emptyPortfolio() {
        const QString path = m_app->FilePath(u"Empty.tvp"_s);
        CTavinelDoc::WriteEmptyFile(path);
        // No gateway was started, so the window has to finish loading without one when there is
        // nothing to price.
        CPerformanceView* view = Open(path);
        QVERIFY(view);
        QCOMPARE(view->StatusLabel()->text(), u"No purchases in this portfolio's history yet."_s);
        // Without a flow there is no equation for a rate, and the label says so instead of showing
        // 0 %.
        QCOMPARE(view->FigureLabel(u"IRR"_s)->text(), u"none"_s);
        // The one row left is the total.
        QCOMPARE(view->HoldingsTable()->rowCount(), 1);
        QCOMPARE(view->Allocation()->count(), 0);
    }

    void dateAxisLabels_data() {
        QTest::addColumn<Period>("period");
        QTest::addColumn<int>("width");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<bool>("days");
        // from is the first day of the period as it ends on 1 March 2024, and days tells whether
        // its axis may name single days. The periods of a year or more may mark only the first of
        // a month or a year.
        QTest::newRow("1M") << Period::OneMonth << 1000 << QDate(2024, 2, 2) << true;
        QTest::newRow("YTD") << Period::YearToDate << 1000 << QDate(2024, 1, 1) << true;
        QTest::newRow("YTD narrow") << Period::YearToDate << 560 << QDate(2024, 1, 1) << true;
        QTest::newRow("1Y") << Period::OneYear << 1000 << QDate(2023, 3, 2) << false;
        QTest::newRow("1Y narrow") << Period::OneYear << 560 << QDate(2023, 3, 2) << false;
        QTest::newRow("5Y narrow") << Period::FiveYears << 560 << QDate(2019, 3, 2) << false;
    }
    void dateAxisLabels() {
        QFETCH(Period, period);
        QFETCH(int, width);
        QFETCH(QDate, from);
        QFETCH(bool, days);
        Serve();
        CPerformanceView* view = Open(MakePortfolio());
        QVERIFY(view);
        // The main window is kept larger than the inner one, so the inner window can take the
        // width under test without being cut off.
        m_app->main->resize(std::max(width + 100, 900), 700);
        view->GetParentFrame()->resize(width, 640);
        view->SetPeriod(period);
        QChartView* chart = view->ValueChartView();
        QTRY_VERIFY_WITH_TIMEOUT(chart->isVisible(), 30000);
        // The chart lays out its labels while events are handled, so they are read only after
        // this.
        QCoreApplication::processEvents();
        const QList<DrawnLabel> labels = drawnDateLabels(chart);
        QStringList texts;
        for (const DrawnLabel& l : labels)
            texts << l.text;
        // One label would not give the axis a scale.
        QVERIFY2(labels.size() >= 2, qPrintable(texts.join(u", ")));
        // removeDuplicates returns how many texts it took out, so zero means that each label names
        // a different date.
        QVERIFY2(texts.removeDuplicates() == 0, qPrintable(texts.join(u", ")));
        const QRectF shown = QRectF(chart->viewport()->rect());
        for (qsizetype i = 0; i < labels.size(); ++i) {
            const DrawnLabel& l = labels.at(i);
            // What it marks: a day, or the first of a month or a year, within the period.
            const QDate day = labelledDay(l.text, from, kToday, days);
            QVERIFY2(day.isValid(), qPrintable(l.text));
            // The conditional covers the whole test: a text with a space and a leading digit, such
            // as "2 Jan", passes only where days are allowed. Others, such as "Jan 2024" or
            // "2024", must fall on the first of a month.
            QVERIFY2(l.text.contains(u' ') && l.text.at(0).isDigit() ? days : day.day() == 1,
                     qPrintable(l.text));
            // Drawn whole, apart from its neighbour, centred on the day's start.
            QVERIFY2(shown.contains(l.rect), qPrintable(u"%1 at %2..%3 of %4..%5"_s.arg(l.text)
                                                            .arg(l.rect.left())
                                                            .arg(l.rect.right())
                                                            .arg(shown.left())
                                                            .arg(shown.right())));
            // The labels are sorted by their left edge, so comparing neighbours is enough to find
            // an overlap.
            if (i > 0)
                QVERIFY2(labels.at(i - 1).rect.right() < l.rect.left(), qPrintable(l.text));
            // The day's x value is turned into a place in the chart and then into the view's
            // coordinates, the same ones the label rectangles use. The y value of 0 plays no part,
            // since only x is compared.
            const QPointF at = chart->mapFromScene(
                chart->chart()->mapToPosition(QPointF(msOf(day), 0.0), view->ValueSeries()));
            // A few pixels are allowed, since a label's rectangle is rounded to whole pixels and
            // its day's place is not.
            QVERIFY2(
                std::abs(l.rect.center().x() - at.x()) <= 3.0,
                qPrintable(u"%1 at %2, its day at %3"_s.arg(l.text).arg(l.rect.center().x()).arg(at.x())));
        }
    }

    void returnLinesAgainstTheBenchmark() {
        // The benchmark's file is in place before the gateway starts and the window asks for it.
        WriteBenchmarkCloses();
        Serve();
        CPerformanceView* view = Open(MakePortfolio());
        QVERIFY(view);
        QCOMPARE(view->StatusLabel()->text(), u"Prices up to 3/1/24"_s);
        const QLineSeries* mine = view->ReturnChart()->PortfolioLine();
        const QLineSeries* theirs = view->ReturnChart()->BenchmarkLine();
        // Both from 0 % on day 0, then every day to the end.
        QCOMPARE(mine->count(), 61);
        // One more than the 60 points of the value line, because the day before the first purchase
        // is the common start at 0 %.
        QCOMPARE(theirs->count(), 61);
        QCOMPARE(mine->at(0), QPointF(msOf(QDate(2024, 1, 1)), 0.0));
        QCOMPARE(theirs->at(0), QPointF(msOf(QDate(2024, 1, 1)), 0.0));
        // 1110/1100 x 1200/1100 x 870/760; 4400/4000.
        QCOMPARE(mine->points().constLast().x(), msOf(kToday));
        // Compared with a small tolerance, since the product of the three daily ratios carries
        // rounding errors.
        QVERIFY(std::abs(mine->points().constLast().y() - 26.015658982166) < 1e-6);
        QVERIFY(std::abs(theirs->at(32).y() - 5.0) < 1e-9); // 1 February: 4200/4000
        QVERIFY(std::abs(theirs->points().constLast().y() - 10.0) < 1e-9);
        QCOMPARE(mine->name(), u"Holdings"_s);
        QCOMPARE(theirs->name(), u"^GSPC"_s);

        QCOMPARE(view->MarketFigures()->Value(u"benchmark.ttwror"_s)->text(), u"10.00 %"_s);
        QCOMPARE(view->MarketFigures()->Value(u"benchmark.ttwror_annualised"_s)->text(),
                 u"periods over a year only"_s);
        // 1100/4000 units bought on 2 January, 10/4200 sold for the dividend, 440/4400 for the sale.
        QCOMPARE(view->MarketFigures()->Value(u"benchmark.same_money_value"_s)->text(), u"$ 759.52"_s);
        // The portfolio with its cash: 1000 now, so 1650 on day 0; 870 + 1000 at the end.
        QCOMPARE(view->MarketFigures()->Value(u"portfolio.value_start"_s)->text(), u"$ 1650.00"_s);
        QCOMPARE(view->MarketFigures()->Value(u"portfolio.value_end"_s)->text(), u"$ 1870.00"_s);
        // With the cash included, purchases and sales only move money inside the portfolio, so the
        // return is simply 1870/1650.
        QCOMPARE(view->MarketFigures()->Value(u"portfolio.ttwror"_s)->text(), u"13.33 %"_s);
        QCOMPARE(view->MarketFigures()->Value(u"portfolio.ttwror_annualised"_s)->text(),
                 u"periods over a year only"_s);

        // The portfolio's view: its line, and the value chart with the cash.
        view->SetReturnView(CPerformanceView::ReturnView::Portfolio);
        // The same line object is filled again and renamed when the view changes, so the pointer
        // taken above still serves.
        QCOMPARE(mine->name(), u"Portfolio (with cash)"_s);
        QVERIFY(std::abs(mine->points().constLast().y() - 100.0 * (1870.0 / 1650.0 - 1.0)) < 1e-6);
        // The value chart follows the choice too: 870 in securities and 1000 in cash.
        QCOMPARE(view->ValueSeries()->points().constLast(), QPointF(msOf(kToday), 1870.0));

        // Both lines named in the legend as drawn.
        view->GetParentFrame()->resize(1000, 700);
        // The legend is laid out for the size the chart is shown at, so its tab must be in front
        // before the drawn texts are read.
        view->findChild<QTabWidget*>(u"chartTabs"_s)->setCurrentWidget(view->ReturnChart());
        QTRY_VERIFY_WITH_TIMEOUT(view->ReturnChart()->isVisible(), 30000);
        QCoreApplication::processEvents();
        const QStringList drawn = drawnTexts(view->ReturnChart());
        QVERIFY2(drawn.contains(u"Portfolio (with cash)"_s), qPrintable(drawn.join(u" | "_s)));
        QVERIFY2(drawn.contains(u"^GSPC"_s), qPrintable(drawn.join(u" | "_s)));
    }

    void unknownBenchmarkLeavesItsFiguresOut() {
        Serve(); // no ^GSPC history
        CPerformanceView* view = Open(MakePortfolio());
        QVERIFY(view);
        // Its problem is not the holdings' missing prices.
        QCOMPARE(view->StatusLabel()->text(), u"Prices up to 3/1/24"_s);
        // The unknown ticker gives "none" in its own figures and must not turn into a return of 0
        // %.
        QCOMPARE(view->MarketFigures()->Value(u"benchmark.ttwror"_s)->text(), u"none"_s);
        QCOMPARE(view->MarketFigures()->Value(u"benchmark.same_money_value"_s)->text(), u"none"_s);
        QCOMPARE(view->ReturnChart()->BenchmarkLine()->count(), 0);
        // The portfolio's line does not depend on the benchmark and keeps its 61 points.
        QCOMPARE(view->ReturnChart()->PortfolioLine()->count(), 61);
        QCOMPARE(view->FigureLabel(u"TTWROR"_s)->text(), u"26.02 %"_s);
    }

    void monthlyTable() {
        Serve();
        CPerformanceView* view = Open(MakePortfolio());
        QVERIFY(view);
        const CMonthlyTable* t = view->MonthlyTable();
        QCOMPARE(t->rowCount(), 1);
        QCOMPARE(t->verticalHeaderItem(0)->text(), u"2024"_s);
        QCOMPARE(t->horizontalHeaderItem(0)->text(), u"Jan"_s);
        QCOMPARE(t->horizontalHeaderItem(12)->text(), u"Year"_s);
        // January flat; February the dividend's 1110/1100 and the sale's 1200/1100; March 870/760.
        QCOMPARE(t->item(0, 0)->text(), u"0.00"_s);
        QCOMPARE(t->item(0, 1)->text(), u"10.08"_s);
        QCOMPARE(t->item(0, 2)->text(), u"14.47"_s);
        // The months multiply to the year: 1.1008 x 1.1447 = 1.2602.
        QCOMPARE(t->item(0, 12)->text(), u"26.02"_s);
        // Months after today have no item at all, which sets them apart from a flat month with its
        // 0.00.
        for (int m = 3; m < 12; ++m)
            QVERIFY2(!t->item(0, m), qPrintable(QString::number(m + 1)));
        // Coloured by sign and size: none on a flat month, green on a gain, the larger the greener.
        const QColor base = t->palette().color(QPalette::Base);
        QCOMPARE(t->item(0, 0)->background().color(), base);
        const QColor feb = t->item(0, 1)->background().color();
        const QColor mar = t->item(0, 2)->background().color();
        QVERIFY(feb.green() > feb.red() && feb.green() > feb.blue());
        // The distance from the base colour is compared, not the red value itself, so the check
        // does not depend on whether the base is light or dark.
        QVERIFY(std::abs(mar.red() - base.red()) > std::abs(feb.red() - base.red()));
        // The text must stay readable on each tint, the strongest included, with a contrast of at
        // least 4.5.
        for (int c : {0, 1, 2, 12})
            QVERIFY(ContrastRatio(t->item(0, c)->foreground().color(), t->item(0, c)->background().color()) >=
                    4.5);

        // A month later the first month is cut to the period: 2 .. 29 February.
        view->SetPeriod(Period::OneMonth);
        // The dividend on 1 February falls just outside the period, which leaves the sale's
        // 1200/1100 for the month.
        QCOMPARE(t->item(0, 1)->text(), u"9.09"_s);
        QCOMPARE(t->item(0, 2)->text(), u"14.47"_s);
        // The table shows the chosen period only, so January's cell has to lose its item.
        QVERIFY(!t->item(0, 0));
    }

    void figureExplainedOnAClick() {
        Serve();
        CPerformanceView* view = Open(MakePortfolio());
        QVERIFY(view);
        view->GetParentFrame()->resize(1000, 700);
        // The label must have its place on the screen before a click can be aimed at it.
        CViewTestApp::Settle();
        QLabel* ttwror = view->FigureLabel(u"TTWROR"_s);
        QTRY_VERIFY_WITH_TIMEOUT(ttwror->isVisible(), 30000);
        QTest::mouseClick(ttwror, Qt::LeftButton);
        CExplainPanel* panel = view->ExplainPanel();
        QVERIFY(panel->isVisible());
        // The key is the one the JSON report uses for the figure, not the text of the label.
        QCOMPARE(panel->CurrentKey(), u"ttwror"_s);
        QStringList rows;
        for (int r = 0; r < panel->Rows()->rowCount(); ++r)
            rows << rowTexts(panel->Rows(), r).join(u" | "_s);
        QVERIFY2(panel->Heading()->text().contains(
                     u"TTWROR (holdings): 26.02 %</b><br>How: time-weighted return"_s),
                 qPrintable(panel->Heading()->text()));
        // The flows are seen from the securities: money put in is positive, and the dividend and
        // the sale, 4 x 110, take money out. The start is 0.00 because nothing was held before the
        // first purchase.
        QCOMPARE(rows, (QStringList{
                           u"Start | 2024-01-01 | 0.00 | "_s,
                           u"End | 2024-03-01 | 870.00 | "_s,
                           u"Flow | 2024-01-02 | $ 1000.00 | Purchase ACME"_s,
                           u"Flow | 2024-01-02 | $ 100.00 | Purchase BETA"_s,
                           u"Flow | 2024-02-01 | $ -10.00 | Dividend ACME"_s,
                           u"Flow | 2024-02-15 | $ -440.00 | Sale ACME"_s,
                           u"Missing prices |  |  | none"_s,
                           u"Note |  |  | holdings view: securities only, the cash takes no part"_s,
                       }));
        // Copied and saved as CSV.
        panel->CopyToClipboard();
        // The copy gives the bare ratio to twelve places where the label shows 26.02 %, so it can
        // be used in further sums.
        QVERIFY(
            QApplication::clipboard()->text().startsWith(u"TTWROR (holdings) (ttwror): 0.260156589822\n"_s));
        const QString csv = m_app->FilePath(u"ttwror.csv"_s);
        QString error;
        QVERIFY2(panel->SaveCsv(csv, &error), qPrintable(error));
        QFile f(csv);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray saved = f.readAll();
        QVERIFY2(saved.startsWith("Item,Date,Amount,Text"), saved.constData());
        QVERIFY2(saved.contains("Flow,2024-02-15,"), saved.constData());
        // A market figure's button, from the keyboard.
        QToolButton* deposits = view->MarketFigures()->Value(u"portfolio.value_end"_s);
        // A button on a page that is not in front cannot take the focus, so its tab is chosen
        // first.
        view->findChild<QTabWidget*>(u"lowerTabs"_s)->setCurrentIndex(0);
        deposits->setFocus();
        QTest::keyClick(deposits, Qt::Key_Space);
        // The open panel changes to the new figure; no second panel is needed.
        QCOMPARE(panel->CurrentKey(), u"portfolio.value_end"_s);
        QVERIFY(panel->isVisible());
    }

    void exportWritesEveryFile() {
        WriteBenchmarkCloses();
        Serve();
        CPerformanceView* view = Open(MakePortfolio());
        QVERIFY(view);
        const QString folder = m_app->FilePath(u"out"_s);
        QVERIFY(QDir().mkpath(folder));
        QStringList written;
        QString error;
        QVERIFY2(view->ExportTo(folder, &written, &error), qPrintable(error));
        // The list is compared in order, so it also fixes the sequence in which the files are
        // reported.
        QCOMPARE(written, (QStringList{u"figures.csv"_s, u"monthly returns.csv"_s, u"market value.png"_s,
                                       u"market value.svg"_s, u"against the benchmark.png"_s,
                                       u"against the benchmark.svg"_s, u"allocation.png"_s,
                                       u"allocation.svg"_s, u"income.png"_s, u"income.svg"_s}));
        // A file that cannot be opened gives empty bytes, so the content checks below fail for a
        // missing file as well.
        const auto read = [&](const QString& name) {
            QFile f(QDir(folder).filePath(name));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        const QByteArray figures = read(u"figures.csv"_s);
        // This file holds the figures as the window shows them, rounded and with their unit, while
        // the monthly returns are written as plain ratios with their digits kept.
        QVERIFY2(figures.contains("Portfolio (with cash),TTWROR,portfolio.ttwror,13.33 %"),
                 figures.constData());
        QVERIFY2(figures.contains("Benchmark,Same money: value,benchmark.same_money_value,$ 759.52"),
                 figures.constData());
        const QByteArray monthly = read(u"monthly returns.csv"_s);
        QVERIFY2(monthly.startsWith("Year,Jan,Feb,Mar,Apr,May,Jun,Jul,Aug,Sep,Oct,Nov,Dec,Year total"),
                 monthly.constData());
        // 1110/1100 x 1200/1100 - 1 in February, 870/760 - 1 in March, the year both.
        QVERIFY2(monthly.contains("2024,0,0.10082644628099"), monthly.constData());
        QVERIFY2(monthly.contains(",0.14473684210526"), monthly.constData());
        // April to December are empty cells, hence the row of commas before the year's total.
        QVERIFY2(monthly.contains(",,,,,,,,,0.26015658982166"), monthly.constData());
        for (const QString& chart : {u"market value"_s, u"against the benchmark"_s, u"income"_s}) {
            QImage png;
            QVERIFY(png.loadFromData(read(chart + u".png"_s), "PNG"));
            // A picture of a chart that was never laid out could still load as a valid PNG, so a
            // least size is asked for too.
            QVERIFY(png.width() >= 200 && png.height() >= 150);
            const QByteArray svg = read(chart + u".svg"_s);
            QVERIFY2(svg.contains("<svg"), qPrintable(chart));
        }
        // A folder that is not there: a message, nothing written.
        written.clear();
        // The export does not create the folder. The message must name the path, and the list
        // stays empty because nothing was written.
        QVERIFY(!view->ExportTo(m_app->FilePath(u"none/such"_s), &written, &error));
        QVERIFY2(error.contains(u"none/such"_s), qPrintable(error));
        QVERIFY(written.isEmpty());
    }

    void printedOnPages() {
        WriteBenchmarkCloses();
        Serve();
        CPerformanceView* view = Open(MakePortfolio());
        QVERIFY(view);
        view->GetParentFrame()->resize(1000, 700);
        CViewTestApp::Settle();
        const QString pdf = m_app->FilePath(u"printed.pdf"_s);
        {
            // The writer finishes the file when it is destroyed, so the inner block must end
            // before the file is read.
            QPdfWriter writer(pdf);
            writer.setPageSize(QPageSize(QPageSize::A4));
            QVERIFY(view->PrintTo(&writer));
        }
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray data = f.readAll();
        QVERIFY(data.startsWith("%PDF"));
        // The summary, the figures, two charts, the months and the income do not fit one A4 page.
        const qsizetype pages = data.count("/Type /Page") - data.count("/Type /Pages");
        QVERIFY2(pages >= 2, qPrintable(QString::number(pages)));
    }

    void periodViewAndBenchmarkKeptPerPortfolio() {
        Serve();
        CPerformanceView* view = Open(MakePortfolio());
        QVERIFY(view);
        // The starting value is checked first, so the later change to BETA is known to be a
        // change.
        QCOMPARE(view->Benchmark(), u"^GSPC"_s);
        QTest::keyClick(view->PeriodBar()->Button(Period::OneMonth), Qt::Key_Space);
        auto* choice = view->findChild<QComboBox*>(u"returnView"_s);
        QVERIFY(choice);
        // The choice is moved with the Down key as a user would move it: from the holdings, the
        // first state, to the portfolio with its cash.
        choice->setFocus();
        QTest::keyClick(choice, Qt::Key_Down);
        QCOMPARE(view->CurrentReturnView(), CPerformanceView::ReturnView::Portfolio);
        // BETA as the benchmark, typed and fetched: 20 on day 0 (1 February), 30 at the end.
        auto* bench = view->findChild<QLineEdit*>(u"benchmark"_s);
        QVERIFY(bench);
        bench->setFocus();
        bench->selectAll();
        // Typed in lower case on purpose; the view must hold the ticker in capitals.
        QTest::keyClicks(bench, u"beta"_s);
        QTest::keyClick(bench, Qt::Key_Return);
        QCOMPARE(view->Benchmark(), u"BETA"_s);
        QToolButton* benchReturn = view->MarketFigures()->Value(u"benchmark.ttwror"_s);
        // The new benchmark is fetched after the Return key, so the figure needs a wait. The
        // result is 30/20, with the close of 2 January still valid on day 0.
        QTRY_COMPARE_WITH_TIMEOUT(benchReturn->text(), u"50.00 %"_s, 30000);
        view->GetDocument()->OnCloseDocument();
        CViewTestApp::Settle();

        view = Open(MakePortfolio());
        QVERIFY(view);
        QCOMPARE(view->CurrentPeriod(), Period::OneMonth);
        QCOMPARE(view->CurrentReturnView(), CPerformanceView::ReturnView::Portfolio);
        QCOMPARE(view->Benchmark(), u"BETA"_s);
        // No further wait is needed: Open returns after loading, and the kept benchmark must have
        // been fetched along with the holdings.
        QCOMPARE(view->MarketFigures()->Value(u"benchmark.ttwror"_s)->text(), u"50.00 %"_s);
        view->GetDocument()->OnCloseDocument();
        CViewTestApp::Settle();

        // Another portfolio keeps its own: the holdings' view and the default benchmark.
        const QString other = m_app->FilePath(u"Other.tvp"_s);
        // The copy has the same trades under another path, so a difference in the choices can come
        // only from which portfolio they were kept for.
        QVERIFY(QFile::copy(m_app->FilePath(u"Retire.tvp"_s), other));
        view = Open(other);
        QVERIFY(view);
        QCOMPARE(view->CurrentReturnView(), CPerformanceView::ReturnView::Holdings);
        QCOMPARE(view->Benchmark(), u"^GSPC"_s);
    }

    void everyTextReads_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void everyTextReads() {
        QFETCH(bool, dark);
        // The palette belongs to the whole application, so the one in force is remembered for the
        // tests that follow.
        const QPalette before = QApplication::palette();
        if (dark) {
            QPalette p;
            p.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
            p.setColor(QPalette::WindowText, QColor(0xe0, 0xe0, 0xe0));
            p.setColor(QPalette::Base, QColor(0x3d, 0x3d, 0x3d));
            p.setColor(QPalette::AlternateBase, QColor(0x45, 0x45, 0x45));
            p.setColor(QPalette::Text, QColor(0xe0, 0xe0, 0xe0));
            p.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
            p.setColor(QPalette::ButtonText, QColor(0xe0, 0xe0, 0xe0));
            p.setColor(QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
            p.setColor(QPalette::HighlightedText, QColor(255, 255, 255));
            // Set before the portfolio is opened, so its widgets and charts are built with these
            // colours.
            QApplication::setPalette(p);
        }
        // A failed QVERIFY returns from the middle of the test, so the palette is restored by a
        // guard and not by a last line.
        const auto restore = qScopeGuard([&] { QApplication::setPalette(before); });
        Serve();
        CPerformanceView* view = Open(MakePortfolio());
        QVERIFY(view);
        view->GetParentFrame()->resize(1000, 700);
        view->SetPeriod(Period::OneYear);
        QCoreApplication::processEvents();
        using namespace inkcontrast;
        // Measures the text as it is drawn, from a picture of the widget, instead of trusting the
        // palette. It returns an empty string when the contrast is at least 4.5, else a line with
        // the two colours and the ratio.
        const auto reads = [](QWidget* w, const QRect& r, const QString& what) {
            const QImage img = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
            const QColor bg = Background(img, r);
            const QColor ink = Ink(img, r, bg);
            return Contrast(ink, bg) >= 4.5 ? QString()
                                            : u"%1: %2 on %3 is %4:1"_s.arg(what, ink.name(), bg.name())
                                                  .arg(Contrast(ink, bg), 0, 'f', 2);
        };
        // The faults are gathered and reported together, so one run shows each text that is hard
        // to read and not just the first.
        QStringList faults;
        // The figures and the status line.
        for (const QString& name : {u"Value"_s, u"IRR"_s, u"Realised"_s, u"Dividends"_s}) {
            QLabel* label = view->FigureLabel(name);
            if (const QString f = reads(label, label->rect(), name); !f.isEmpty())
                faults << f;
        }
        // The holdings' cells.
        QTableWidget* table = view->HoldingsTable();
        for (int r = 0; r < table->rowCount(); ++r) {
            for (int c = 0; c < table->columnCount(); ++c) {
                // The rectangle is in the viewport's coordinates, which is why the viewport, and
                // not the table with its headers, is grabbed below.
                const QRect cell = table->visualItemRect(table->item(r, c));
                // An empty cell has no ink to measure, and a cell that is partly scrolled away
                // would be measured outside the picture.
                if (table->item(r, c)->text().isEmpty() || !table->viewport()->rect().contains(cell))
                    continue;
                if (const QString f = reads(table->viewport(), cell, table->item(r, c)->text()); !f.isEmpty())
                    faults << f;
            }
        }
        // The chart's date labels and its title.
        QChartView* chart = view->ValueChartView();
        const QList<DrawnLabel> labels = drawnDateLabels(chart);
        // Without this an axis with no labels would pass, as the loop below would have nothing to
        // check.
        QVERIFY(!labels.isEmpty());
        for (const DrawnLabel& l : labels) {
            // The label's rectangle is widened to whole pixels, so no edge of the text is left out
            // of the measurement.
            if (const QString f = reads(chart->viewport(), l.rect.toAlignedRect(), l.text); !f.isEmpty())
                faults << f;
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u"; ")));
    }

    void chartAndPerformanceCloseFromTheKeyboard_data() {
        QTest::addColumn<QKeyCombination>("keys");
        QTest::newRow("Esc") << QKeyCombination(Qt::Key_Escape);
        QTest::newRow("Ctrl+W") << QKeyCombination(Qt::CTRL | Qt::Key_W);
    }
    void chartAndPerformanceCloseFromTheKeyboard() {
        // The same steps run for both keys, and each must close the chart as well as the
        // Performance window.
        QFETCH(QKeyCombination, keys);
        Serve();
        // Away from the screen's corner, and on the screen.
        m_app->main->setGeometry(60, 40, 700, 520);
        QVERIFY(QTest::qWaitForWindowExposed(m_app->main.get(), 30000));
        // The window may be deleted when it closes. A QPointer then turns null, so the check at
        // the end never touches a dead object.
        QPointer<CHoldingChart> chart =
            ShowHoldingChart(m_app->main.get(), m_app->profile, u"ACME"_s, {}, kToday);
        QVERIFY(QTest::qWaitForWindowExposed(chart, 30000));
        // Over the main window's area, not at the screen's corner.
        const QWidget* area = m_app->main->centralWidget();
        // The chart is a window of its own with its geometry in screen coordinates, so the main
        // window's inner area is converted to them before the two are compared.
        const QRect room(area->mapToGlobal(QPoint(0, 0)), area->size());
        const auto where = [](const QRect& r) {
            return u"%1,%2 %3x%4"_s.arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
        };
        QVERIFY2(room.contains(chart->geometry()),
                 qPrintable(where(chart->geometry()) + u" in "_s + where(room)));
        chart->activateWindow();
        // Shortcuts work in the active window, so the key is sent only when the chart has become
        // that window.
        QVERIFY(QTest::qWaitForWindowActive(chart, 30000));
        // The key goes to the period bar, a child of the chart, and must still close the window
        // around it.
        QTest::keyClick(chart->PeriodBar(), keys.key(), keys.keyboardModifiers());
        QTRY_VERIFY_WITH_TIMEOUT(chart.isNull() || !chart->isVisible(), 30000);

        CPerformanceView* view = Open(MakePortfolio());
        QVERIFY(view);
        // Closing may delete the frame, or just hide it, and the last check accepts either.
        QPointer<QWidget> frame = view->GetParentFrame();
        m_app->main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_app->main.get(), 30000));
        // The table has the focus and handles many keys itself, so this shows that it does not
        // swallow the closing keys.
        view->HoldingsTable()->setFocus();
        QTest::keyClick(view->HoldingsTable(), keys.key(), keys.keyboardModifiers());
        QTRY_VERIFY_WITH_TIMEOUT(frame.isNull() || !frame->isVisible(), 30000);
    }

    void holdingChartMarksTrades() {
        Serve();
        TradeBook b;
        // The trade prices differ from the closes of the same days, 100 and 110, so a mark placed
        // on the line instead of at the price paid is noticed.
        b.buy(QDate(2024, 1, 2), u"ACME"_s, 10, 99.5);
        b.sell(QDate(2024, 2, 15), u"ACME"_s, 4, 110.25);
        // A trade in another ticker; if the chart did not filter by its own, this would show up as
        // a second purchase.
        b.buy(QDate(2024, 1, 2), u"BETA"_s, 5, 20.0);
        // The ticker is passed in lower case, while the title and the match with the ACME trades
        // need it in capitals.
        CHoldingChart* chart =
            ShowHoldingChart(m_app->main.get(), m_app->profile, u"acme"_s, TradesOf(b.account), kToday);
        QVERIFY(QTest::qWaitFor([chart] { return chart->PricesLoaded(); }, 30000));
        QCOMPARE(chart->windowTitle(), u"Chart: ACME"_s);
        chart->SetPeriod(Period::ThreeMonths);
        // The line has a point for each close in the file and none for the days between, unlike
        // the value line of the Performance window.
        QCOMPARE(chart->Closes()->points(), (QList<QPointF>{{msOf(QDate(2024, 1, 2)), 100.0},
                                                            {msOf(QDate(2024, 2, 15)), 110.0},
                                                            {msOf(kToday), 120.0}}));
        QCOMPARE(chart->Purchases()->points(), (QList<QPointF>{{msOf(QDate(2024, 1, 2)), 99.5}}));
        QCOMPARE(chart->Sales()->points(), (QList<QPointF>{{msOf(QDate(2024, 2, 15)), 110.25}}));
        // One month back from today: the sale, not the purchase.
        chart->SetPeriod(Period::OneMonth);
        // The month starts on 2 February, after the purchase of 2 January and before the sale on
        // the 15th.
        QCOMPARE(chart->Purchases()->count(), 0);
        QCOMPARE(chart->Sales()->count(), 1);
        chart->close();
    }

    void watchEntryChartHasNoMarks() {
        Serve();
        // An empty list of trades is what makes this the chart of a watch entry.
        CHoldingChart* chart = ShowHoldingChart(m_app->main.get(), m_app->profile, u"BETA"_s, {}, kToday);
        QVERIFY(QTest::qWaitFor([chart] { return chart->PricesLoaded(); }, 30000));
        chart->SetPeriod(Period::All);
        // All of a watch entry: from its first close.
        QCOMPARE(chart->Closes()->points(),
                 (QList<QPointF>{{msOf(QDate(2024, 1, 2)), 20.0}, {msOf(kToday), 30.0}}));
        // Neither count can be negative, so a sum of zero means that both are empty.
        QCOMPARE(chart->Purchases()->count() + chart->Sales()->count(), 0);
        chart->close();
    }
};

QTEST_MAIN(TestPerformanceView)
#include "test_performanceview.moc"
