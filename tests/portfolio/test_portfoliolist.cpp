// The portfolio list itself: its columns and texts, widths and sort settings
// kept between windows, sorting by every column both ways, the context menu,
// History, and a window whose quote control could not be made.

#include "columnfit.h"
#include "listsettings.h"
#include "portfoliofixture.h"
#include "viewquotecontrol.h"

#include <QHeaderView>
#include <QMenu>

using namespace Qt::StringLiterals;

namespace {

// The holdings in an order no column sorts them in: every key differs.
QList<CPortfolioFixture::Holding> Mixed() {
    return {{u"msft"_s, 30, 20}, {u"IBM"_s, 10, 50}, {u"Intc"_s, 20, 5}, {u"AAPL"_s, 40, 12}};
}

} // namespace

class TestPortfolioList : public QObject {
    Q_OBJECT
    CPortfolioFixture f;

    static QStringList Tickers(CTavinelView* view) {
        QStringList out;
        CListCtrl& list = view->GetListCtrl();
        for (int row = 0; row < list.GetItemCount(); ++row)
            out << list.ItemText(row, 0);
        return out;
    }
    static void ClickHeader(CTavinelView* view, int column) {
        QHeaderView* header = view->GetListCtrl().header();
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, 4);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }
    // Gives each holding a quote so that every column has its own order.
    static void Quote(CTavinelView* view) {
        int i = 0;
        for (const auto& h : view->GetUserObj()->m_holdings) {
            const double k[] = {7, 3, 9, 1};
            h->m_dLastTrade = k[i] * 4;
            h->m_dChange = k[i] - 5;
            h->m_dtLastTrade = COleDateTime(45000.0 + k[i]);
            ++i;
        }
        view->RefreshRows();
    }
    // The rows' keys in column order, for checking an order.
    static QList<double> Keys(CTavinelView* view, int column) {
        QList<double> out;
        CListCtrl& list = view->GetListCtrl();
        for (int row = 0; row < list.GetItemCount(); ++row) {
            const auto* h = list.GetItemPtr<CTickerObj>(row);
            const double keys[] = {0,           h->m_dShares,    h->m_dPurchasePrice,
                                   h->m_dCost,  h->m_dLastTrade, h->m_dChange,
                                   h->m_dValue, h->m_dProfit,    h->m_dtLastTrade.m_dt};
            out << keys[column];
        }
        return out;
    }

private slots:
    void init() {
        f.Init();
        CTavinelView::SortDirection() = 1;
    }
    void cleanup() { f.Cleanup(); }

    void columnsAndTexts() {
        const QString path =
            f.MakePortfolio(u"Cols"_s, 10, {{u"IBM"_s, 100, 10}, {u"FLAT"_s, 1, 1}, {u"DOWN"_s, 2, 3}});
        CTavinelView* view = f.Open(path);
        QVERIFY(view);
        CListCtrl& list = view->GetListCtrl();
        QStringList titles;
        QList<int> widths;
        for (int c = 0; c < list.GetColumnCount(); ++c) {
            titles << list.Model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
            widths << list.GetColumnWidth(c);
        }
        QCOMPARE(titles,
                 (QStringList{u"Ticker"_s, u"Shares"_s, u"Pur Price"_s, u"Pur Cost"_s, u"Curr Price"_s,
                              u"Change"_s, u"Curr Value"_s, u"Profit/Loss"_s, u"Last Trade Time"_s}));
        // Never narrower than the first layout's widths.
        for (int c = 0; c < 9; ++c)
            QVERIFY(widths[c] >= (c < 4 ? 60 : 70));
        CUserObj* u = view->GetUserObj();
        u->m_holdings.GetAt(0)->m_dChange = 1.25;
        u->m_holdings.GetAt(0)->m_dLastTrade = 12;
        u->m_holdings.GetAt(2)->m_dChange = -0.5;
        view->RefreshRows();
        QStringList texts;
        for (int c = 0; c < 8; ++c)
            texts << list.ItemText(0, c);
        // Default sort: Ticker with the shared flag 1, A before Z.
        QCOMPARE(Tickers(view), (QStringList{u"DOWN"_s, u"FLAT"_s, u"IBM"_s}));
        QCOMPARE(list.ItemText(2, 5), u"+1.25"_s);
        QCOMPARE(list.ItemText(2, 6), u"$ 1200.00"_s);
        QCOMPARE(list.ItemText(2, 7), u"$ 200.00"_s);
        QCOMPARE(list.ItemText(1, 5), u"0.00"_s);
        QCOMPARE(list.ItemText(0, 5), u"-0.50"_s);
        QCOMPARE(list.ItemText(0, 7), u"$ -6.00"_s);
        QCOMPARE(list.ItemText(0, 8), COleDateTime(0.0).Format());
        QCOMPARE(view->GetTickerList(), u"IBM,FLAT,DOWN"_s);
    }

    void widthsAndSortKeptBetweenWindows() {
        const QString path = f.MakePortfolio(u"Keep"_s, 10, Mixed());
        CTavinelView* view = f.Open(path);
        view->GetListCtrl().SetColumnWidth(2, 111);
        ClickHeader(view, 3);
        QCOMPARE(f.profile->GetProfileInt(CTavinelView::kSection, u"Sort Direction"_s, -1), 0);
        // "Sort" waits for the window to close.
        QVERIFY(!f.profile->HasEntry(CTavinelView::kSection, u"Sort"_s));
        f.app->CloseAllDocuments();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(f.profile->GetProfileInt(CTavinelView::kSection, u"Column 3"_s, 0), 111);
        QCOMPARE(f.profile->GetProfileInt(CTavinelView::kSection, u"Sort"_s, -1), 3);
        QVERIFY(f.main->GetChildFrames().isEmpty());
        CTavinelView* again = f.Open(path);
        QVERIFY(again);
        QCOMPARE(again->GetListCtrl().GetColumnWidth(2), 111);
        QCOMPARE(again->GetSortColumn(), 3);
        QCOMPARE(Keys(again, 3), (QList<double>{100, 480, 500, 600}));
    }

    void everyColumnBothWays_data() {
        QTest::addColumn<int>("column");
        for (int c = 1; c <= 8; ++c)
            QTest::addRow("column %d", c) << c;
    }
    void everyColumnBothWays() {
        QFETCH(int, column);
        CTavinelView* view = f.Open(f.MakePortfolio(u"Sort"_s, 10, Mixed()));
        Quote(view);
        ClickHeader(view, column);
        QList<double> keys = Keys(view, column);
        QList<double> sorted = keys;
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(keys, sorted);
        QCOMPARE(CTavinelView::SortDirection(), 0);
        // The header shows what the rows show: this column, low to high.
        QHeaderView* header = view->GetListCtrl().header();
        QVERIFY(header->isSortIndicatorShown());
        QCOMPARE(header->sortIndicatorSection(), column);
        QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
        ClickHeader(view, column);
        keys = Keys(view, column);
        std::reverse(sorted.begin(), sorted.end());
        QCOMPARE(keys, sorted);
        QCOMPARE(CTavinelView::SortDirection(), 1);
        QCOMPARE(header->sortIndicatorSection(), column);
        QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
        QCOMPARE(f.profile->GetProfileInt(CTavinelView::kSection, u"Sort Direction"_s, -1), 1);
    }

    void tickerDirectionRule() {
        CTavinelView* view = f.Open(f.MakePortfolio(u"Tick"_s, 10, Mixed()));
        // Opened with the default settings: A before Z, without regard to case.
        QCOMPARE(Tickers(view), (QStringList{u"AAPL"_s, u"IBM"_s, u"Intc"_s, u"msft"_s}));
        QHeaderView* header = view->GetListCtrl().header();
        QCOMPARE(header->sortIndicatorSection(), 0);
        QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
        ClickHeader(view, 1);
        ClickHeader(view, 0);
        QCOMPARE(Tickers(view), (QStringList{u"msft"_s, u"Intc"_s, u"IBM"_s, u"AAPL"_s}));
        QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
        ClickHeader(view, 0);
        QCOMPARE(Tickers(view), (QStringList{u"AAPL"_s, u"IBM"_s, u"Intc"_s, u"msft"_s}));
    }

    void storedSortOutsideTheColumnsKeepsTheFileOrder() {
        f.profile->WriteProfileInt(CTavinelView::kSection, u"Sort"_s, 42);
        CTavinelView* view = f.Open(f.MakePortfolio(u"Odd"_s, 10, Mixed()));
        QCOMPARE(view->GetSortColumn(), 42);
        QCOMPARE(Tickers(view), (QStringList{u"msft"_s, u"IBM"_s, u"Intc"_s, u"AAPL"_s}));
        // No column is shown as sorted.
        QCOMPARE(view->GetListCtrl().header()->sortIndicatorSection(), -1);
    }

    // A first start shows every title and the widest usual values whole, the time
    // in the user's locale.
    void firstStartWidthsFit_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("time");
        QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates)
                               << u"12/28/2026 10:58:58 PM"_s;
        QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany) << u"28.12.2026 22:58:58"_s;
        QTest::newRow("en_AU") << QLocale(QLocale::English, QLocale::Australia)
                               << u"28/12/2026 10:58:58 PM"_s;
    }
    void firstStartWidthsFit() {
        QFETCH(QLocale, locale);
        QFETCH(QString, time);
        const QLocale before;
        QLocale::setDefault(locale);
        CTavinelView* view = f.Open(f.MakePortfolio(u"Wide"_s, 10, Mixed()));
        const QString shown = COleDateTime(2026, 12, 28, 22, 58, 58).Format();
        QLocale::setDefault(before);
        QVERIFY(view);
        QCOMPARE(shown, time);
        const QString money = u"$ 99999999.99"_s;
        QCOMPARE(CutTexts(view->GetListCtrl(), {u"005930.KS"_s, u"999999"_s, money, money, u"99999999.99"_s,
                                                u"+9999.99"_s, money, money, time}),
                 QStringList());
    }

    void contextMenu_data() {
        QTest::addColumn<bool>("selected");
        QTest::newRow("no row selected") << false;
        QTest::newRow("a row selected") << true;
    }
    void contextMenu() {
        QFETCH(bool, selected);
        f.profile->WriteProfileString(u"Settings\\URL"_s, u"URL Text"_s, u"My &Broker"_s);
        CTavinelView* view = f.Open(f.MakePortfolio(u"Menu"_s, 10, {{u"IBM"_s, 1, 1}}));
        CListCtrl& list = view->GetListCtrl();
        list.SetItemState(-1, 0, LVIS_SELECTED);
        if (selected)
            list.SelectOnly(0);
        QStringList items;
        QList<bool> enabled;
        auto* poll = new QTimer(this);
        connect(poll, &QTimer::timeout, this, [&, poll] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            poll->deleteLater();
            QAction* broker = nullptr;
            for (QAction* a : menu->actions()) {
                if (a->isSeparator())
                    continue;
                items << a->text();
                enabled << a->isEnabled();
                if (a->data().toUInt() == ID_BROKER_LINK)
                    broker = a;
            }
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(broker).center());
        });
        poll->start(5);
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                                list.viewport()->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(list.viewport(), &event);
        QCOMPARE(items, (QStringList{u"Stock P&urchase..."_s, u"&Stock Sale..."_s, u"St&ock Split..."_s,
                                     u"&Other Entry..."_s, u"My &Broker"_s, u"&Refresh\tF5"_s,
                                     u"History..."_s, u"&Chart..."_s, u"&Properties..."_s}));
        // Refresh needs a quote control, which this program has not registered.
        QCOMPARE(enabled, (QList<bool>{true, selected, selected, true, true, false, true, selected, true}));
        QVERIFY(f.main->commands.contains(ID_BROKER_PAGE));
    }

    void historyOpensThroughTheApplication() {
        const QString path = f.MakePortfolio(u"Hist"_s, 10);
        QVERIFY(f.Open(path));
        QVERIFY(f.Command(ID_HISTORY));
        QCOMPARE(f.app->historyOpened, QStringList{path});
    }

    void performanceAndChartCommands() {
        const QString path = f.MakePortfolio(u"Perf"_s, 10, {{u"IBM"_s, 1, 1}});
        CTavinelView* view = f.Open(path);
        QVERIFY(view);
        QVERIFY(f.Command(ID_PERFORMANCE));
        QCOMPARE(f.app->performanceOpened, QStringList{path});
        // Chart... needs a row; with one it opens the ticker's chart beside the main window. Its
        // prices come from no server and go to a cache in the test's own folder.
        f.profile->WriteProfileString(u"Settings\\Quote Server"_s, u"URL"_s, u"http://127.0.0.1:9"_s);
        qputenv("XDG_CACHE_HOME", f.dir->filePath(u"cache"_s).toLocal8Bit());
        view->GetListCtrl().SetItemState(-1, 0, LVIS_SELECTED);
        QVERIFY(!f.Enabled(ID_CHART));
        view->GetListCtrl().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
        QVERIFY(f.Enabled(ID_CHART));
        QVERIFY(f.Command(ID_CHART));
        QWidget* chart = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->windowTitle() == u"Chart: IBM"_s && w->isVisible())
                chart = w;
        }
        QVERIFY(chart);
        chart->close();
    }

    void withoutAQuoteControlTheWindowWorks() {
        CTavinelView* view = f.Open(f.MakePortfolio(u"NoQuotes"_s, 10, {{u"IBM"_s, 1, 1}}));
        QVERIFY(view);
        QVERIFY(!view->QuoteControl().HasControl());
        QCOMPARE(view->GetListCtrl().GetItemCount(), 1);
        QVERIFY(!f.Enabled(ID_REFRESH));
        QVERIFY(!f.Enabled(ID_STOP));
        QVERIFY(!f.Command(ID_REFRESH));
        QCOMPARE(view->Cycle().LastInterval(), -1L);
        // Its summary and busy state still reach the main window.
        QCOMPARE(f.main->Values(WM_QUOTE_BUSY), QList<qintptr>{0});
    }

    void emptyPortfolio() {
        const QString path = dir().filePath(u"Empty.tvp"_s);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        CTavinelView* view = f.Open(path);
        QVERIFY(view);
        QCOMPARE(view->GetListCtrl().GetItemCount(), 0);
        QVERIFY(view->GetUserObj());
        QCOMPARE(view->GetUserObj()->m_dCash, 2000.0);
        QCOMPARE(view->GetTickerList(), QString());
        for (UINT id : {ID_REFRESH, ID_STOCK_SALE, ID_STOCK_SPLIT, ID_STOCK_PROPERTIES})
            QVERIFY(!f.Enabled(id));
    }

private:
    QTemporaryDir& dir() { return *f.dir; }
};

QTEST_MAIN(TestPortfolioList)
#include "test_portfoliolist.moc"
