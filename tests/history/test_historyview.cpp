// The history window through its widgets, over real portfolio files.

#include "bookkeeping.h"
#include "columnfit.h"
#include "commandids.h"
#include "historydoc.h"
#include "historyview.h"
#include "listsettings.h"
#include "tavineldoc.h"
#include "viewtestapp.h"

#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

const QString kHistoryType = u"Kestrune History\nHistory\nHistory\nStock History Files (*.tvp)\n.tvp\n"
                             u"History.Document\nHistory Document\n"_s;

// A purchase of shares at price on the date, booked as the portfolio window does.
void Buy(CUserObj& account, const QString& ticker, double shares, double price, const COleDateTime& date) {
    auto holding = std::make_unique<CTickerObj>();
    holding->m_strTicker = ticker;
    holding->m_dShares = shares;
    holding->m_dPurchasePrice = price;
    holding->m_dtPurchase = date;
    BookPurchase(account, *holding);
    account.m_holdings.AddTail(std::move(holding));
}

// The portfolio as the documents' own reader sees the file.
std::unique_ptr<CTavinelDoc> ReadPortfolio(const QString& path) {
    auto doc = std::make_unique<CTavinelDoc>();
    if (!doc->OnOpenDocument(path))
        return nullptr;
    return doc;
}

QStringList HistoryTickers(const CUserObj& account) {
    QStringList out;
    for (const auto& e : account.m_history)
        out << e->GetTypeName() + QLatin1Char(' ') + e->m_strTicker;
    return out;
}

} // namespace

class TestHistoryView : public QObject {
    Q_OBJECT

    std::unique_ptr<CViewTestApp> m_app;
    CDocTemplate* m_pHistory = nullptr;

    // A portfolio file with five purchases of IBM, MSFT, INTC, DELL and AAPL,
    // 100 shares each at 10, 20, 30, 40 and 50, and one sale of 40 MSFT at 25.
    QString MakePortfolio(const QString& name = u"Retire.tvp"_s) {
        CTavinelDoc doc;
        doc.SetPathName(m_app->FilePath(name));
        doc.m_pUserObj = std::make_unique<CUserObj>(u"Retire"_s, 100000.0);
        CUserObj& a = *doc.m_pUserObj;
        const QStringList tickers{u"IBM"_s, u"MSFT"_s, u"INTC"_s, u"DELL"_s, u"AAPL"_s};
        for (int i = 0; i < tickers.size(); ++i)
            Buy(a, tickers[i], 100, 10.0 * (i + 1), COleDateTime(2001, 1, i + 1, 0, 0, 0));
        SaleValues sale;
        sale.quantity = 40;
        sale.price = 25;
        sale.commission = 9.99;
        sale.when = COleDateTime(2001, 3, 4, 0, 0, 0);
        BookSale(a, FindHolding(a, u"MSFT"_s), sale);
        if (!doc.SaveToFile())
            qFatal("cannot write the portfolio");
        return doc.GetPathName();
    }

    CHistoryView* Open(const QString& path) {
        CDocument* doc = m_pHistory->OpenDocumentFile(path);
        if (!doc || doc->GetViews().isEmpty())
            return nullptr;
        return dynamic_cast<CHistoryView*>(doc->GetViews().first());
    }

    static QStringList RowTexts(CHistoryView* view, int row) {
        QStringList out;
        for (int c = 0; c < view->GetListCtrl().GetColumnCount(); ++c)
            out << view->GetListCtrl().GetItemText(row, c);
        return out;
    }
    static QStringList Column(CHistoryView* view, int column) {
        QStringList out;
        for (int r = 0; r < view->GetListCtrl().GetItemCount(); ++r)
            out << view->GetListCtrl().GetItemText(r, column);
        return out;
    }
    static void Select(CHistoryView* view, const QList<int>& rows) {
        CListCtrl& list = view->GetListCtrl();
        list.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
        for (int r : rows)
            list.SetItemState(r, LVIS_SELECTED, LVIS_SELECTED);
    }
    // Delete through the command route, as the Del key and the menu do.
    void Delete(CHistoryView* view) {
        m_app->main->MDIActivate(view->GetParentFrame());
        view->OnCommand(ID_DELETE_STOCK);
    }

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void init() {
        m_app = std::make_unique<CViewTestApp>();
        m_pHistory = m_app->app.AddDocTemplate(std::make_unique<CDocTemplate>(
            133, kHistoryType, [] { return std::make_unique<CHistoryDoc>(); },
            [this](CDocument*) { return new CHistoryView(m_app->profile); }));
        m_pHistory->SetApp(&m_app->app);
    }
    void cleanup() { m_app.reset(); }

    void columnsAndRows();
    void saleRowShowsItsRealisedFigure();
    void dividendFromOtherEntry();
    void emptyPortfolioFile();
    void columnWidthsKept();
    void deleteMiddleRow();
    void deleteLastRow();
    void deleteSeveral();
    void deleteWithNothingSelected();
    void answeringNoChangesNothing();
    void deleteKeepsWhatThePortfolioSavedMeanwhile();
    void deleteOneOfTwoEqualEntries();
    void refreshShowsTheFileAsItIsNow();
    void activationSendsTheSummary();
    void contextMenu();
    void deleteEnabledOnlyWithASelection();
    void undoAndRedoOfADeletion();
    void rowsInTheOrderOfTheirOwnDates();
    void everyColumnSortsOnAHeaderClick_data();
    void everyColumnSortsOnAHeaderClick();
    void noUndoOverAFileChangedSince();
};

void TestHistoryView::columnsAndRows() {
    CHistoryView* view = Open(MakePortfolio());
    QVERIFY(view);
    CListCtrl& list = view->GetListCtrl();
    QStringList titles;
    QList<int> formats, widths;
    for (int c = 0; c < list.GetColumnCount(); ++c) {
        int format = 0, width = 0;
        QVERIFY(list.GetColumn(c, &format, &width));
        titles << list.Model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        formats << format;
        widths << width;
    }
    QCOMPARE(titles, (QStringList{u"Type"_s, u"Purchase Date"_s, u"Sell Date"_s, u"Ticker"_s, u"Shares"_s,
                                  u"Price"_s, u"Total"_s, u"Profit/Loss"_s}));
    const QList<int> firstLayout{80, 60, 60, 60, 70, 70, 70, 70};
    for (int c = 0; c < 8; ++c)
        QVERIFY(widths[c] >= firstLayout[c]);
    // Whole titles, whole dates with their times, whole amounts.
    const QString when = COleDateTime(2026, 12, 28, 22, 58, 58).Format();
    QCOMPARE(when, u"12/28/2026 10:58:58 PM"_s);
    const QString money = u"$ 99999999.99"_s;
    QCOMPARE(CutTexts(list, {u"Purchase"_s, when, when, u"005930.KS"_s, u"999999"_s, money, money, money}),
             QStringList());
    QCOMPARE(formats.mid(1), (QList<int>{LVCFMT_RIGHT, LVCFMT_RIGHT, LVCFMT_LEFT, LVCFMT_RIGHT, LVCFMT_RIGHT,
                                         LVCFMT_RIGHT, LVCFMT_RIGHT}));

    // Five purchases then the sale, in the order of the history.
    QCOMPARE(list.GetItemCount(), 6);
    QCOMPARE(Column(view, 3), (QStringList{u"IBM"_s, u"MSFT"_s, u"INTC"_s, u"DELL"_s, u"AAPL"_s, u"MSFT"_s}));
    const QString jan2 = COleDateTime(2001, 1, 2, 0, 0, 0).Format();
    const QString mar4 = COleDateTime(2001, 3, 4, 0, 0, 0).Format();
    QCOMPARE(jan2, u"1/2/2001"_s);
    QCOMPARE(RowTexts(view, 1), (QStringList{u"Purchase"_s, jan2, u"0"_s, u"MSFT"_s, u"100"_s, u"$ 20.00"_s,
                                             u"$ 2000.00"_s, u"$ 0.00"_s}));
    // The sale: both dates, the sale price and total (price x shares sold), the realised profit.
    QCOMPARE(RowTexts(view, 5), (QStringList{u"Sale"_s, jan2, mar4, u"MSFT"_s, u"40"_s, u"$ 25.00"_s,
                                             u"$ 1000.00"_s, u"$ 200.00"_s}));
    // Each row carries its entry.
    CHistoryDoc* doc = view->GetDocument();
    QCOMPARE(list.GetItemPtr<CTickerObj>(5), doc->m_pUserObj->m_history.GetAt(5));
}

// The sale of 40 MSFT at 25 (commission 9.99) from the lot of 100 at 20 bought without one:
// realised 40 x 25 - 9.99 - 40 x 20 = 190.01, where the stored Profit/Loss says 200.
void TestHistoryView::saleRowShowsItsRealisedFigure() {
    CHistoryView* view = Open(MakePortfolio());
    QVERIFY(view);
    const CListCtrl& list = view->GetListCtrl();
    QCOMPARE(list.GetItemText(5, 0), u"Sale"_s);
    QCOMPARE(list.GetItemText(5, 7), u"$ 200.00"_s);
    const QString tip = list.Model()->data(list.Model()->index(5, 7), Qt::ToolTipRole).toString();
    QVERIFY2(tip.startsWith(u"Realised $ 190.01: "_s), qPrintable(tip));
    QVERIFY(list.Model()->data(list.Model()->index(1, 7), Qt::ToolTipRole).isNull());
}

void TestHistoryView::dividendFromOtherEntry() {
    const QString path = MakePortfolio();
    {
        auto doc = ReadPortfolio(path);
        QVERIFY(doc);
        OtherEntryValues dividend;
        dividend.type = CTickerObj::Dividend;
        dividend.cash = 12.5;
        dividend.date = COleDateTime(2001, 6, 1, 0, 0, 0);
        dividend.comment = u"quarterly"_s;
        BookOtherEntry(*doc->m_pUserObj, dividend);
        QVERIFY(doc->SaveToFile());
    }
    CHistoryView* view = Open(path);
    QVERIFY(view);
    QCOMPARE(view->GetListCtrl().GetItemCount(), 7);
    // Its date and type, no ticker, no shares, no price; the amount booked as its profit.
    QCOMPARE(RowTexts(view, 6), (QStringList{u"Dividend"_s, u"6/1/2001"_s, u"0"_s, QString(), u"0"_s,
                                             u"$ 0.00"_s, u"$ 12.50"_s, u"$ 12.50"_s}));
}

void TestHistoryView::rowsInTheOrderOfTheirOwnDates() {
    const QString path = MakePortfolio();
    {
        auto doc = ReadPortfolio(path);
        QVERIFY(doc);
        CUserObj& a = *doc->m_pUserObj;
        // Booked last, bought first: a purchase back in December 2000.
        Buy(a, u"HPQ"_s, 10, 5.0, COleDateTime(2000, 12, 15, 0, 0, 0));
        // A 2 for 1 split of IBM on 2 February 2001, between the purchases and the sale.
        SplitValues split;
        split.shares = 100;
        split.price = 10;
        split.sharesAfter = 200;
        split.priceAfter = 5;
        split.purchaseDate = COleDateTime(2001, 1, 1, 0, 0, 0);
        split.splitDate = COleDateTime(2001, 2, 2, 0, 0, 0);
        split.comment = u"2 for 1 Stock Split"_s;
        CTickerObj* ibm = FindHolding(a, u"IBM"_s);
        ibm->UpdateValues(); // its cost, as the portfolio window keeps it
        BookSplit(a, ibm, split);
        QVERIFY(doc->SaveToFile());
    }
    const QByteArray stored = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    CHistoryView* view = Open(path);
    QVERIFY(view);
    QCOMPARE(Column(view, 0), (QStringList{u"Purchase"_s, u"Purchase"_s, u"Purchase"_s, u"Purchase"_s,
                                           u"Purchase"_s, u"Purchase"_s, u"Split"_s, u"Sale"_s}));
    QCOMPARE(Column(view, 3), (QStringList{u"HPQ"_s, u"IBM"_s, u"MSFT"_s, u"INTC"_s, u"DELL"_s, u"AAPL"_s,
                                           u"IBM"_s, u"MSFT"_s}));
    // The split: no total that reads as money spent; its ratio and date in its comment.
    CListCtrl& list = view->GetListCtrl();
    QCOMPARE(list.GetItemText(6, 6), QString());
    QCOMPARE(list.Model()->data(list.Model()->index(6, 0), Qt::ToolTipRole).toString(),
             u"2 for 1 stock split on 2/2/2001"_s);
    // No header shows a sort arrow in the dates' order.
    QVERIFY(!list.header()->isSortIndicatorShown() || list.header()->sortIndicatorSection() < 0);
    // The file keeps its entries as booked.
    view->OnCommand(ID_REFRESH);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), stored);
}

void TestHistoryView::everyColumnSortsOnAHeaderClick_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("ascending"); // the rows' tickers; equal keys stay in the dates' order
    QTest::addColumn<QString>("descending");
    QTest::newRow("Type") << 0 << u"IBM MSFT INTC DELL AAPL MSFT"_s << u"MSFT IBM MSFT INTC DELL AAPL"_s;
    QTest::newRow("Purchase Date") << 1 << u"IBM MSFT MSFT INTC DELL AAPL"_s
                                   << u"AAPL DELL INTC MSFT MSFT IBM"_s;
    QTest::newRow("Sell Date") << 2 << u"IBM MSFT INTC DELL AAPL MSFT"_s << u"MSFT IBM MSFT INTC DELL AAPL"_s;
    QTest::newRow("Ticker") << 3 << u"AAPL DELL IBM INTC MSFT MSFT"_s << u"MSFT MSFT INTC IBM DELL AAPL"_s;
    QTest::newRow("Shares") << 4 << u"MSFT IBM MSFT INTC DELL AAPL"_s << u"IBM MSFT INTC DELL AAPL MSFT"_s;
    QTest::newRow("Price") << 5 << u"IBM MSFT MSFT INTC DELL AAPL"_s << u"AAPL DELL INTC MSFT MSFT IBM"_s;
    QTest::newRow("Total") << 6 << u"IBM MSFT MSFT INTC DELL AAPL"_s << u"AAPL DELL INTC MSFT IBM MSFT"_s;
    QTest::newRow("Profit/Loss") << 7 << u"IBM MSFT INTC DELL AAPL MSFT"_s
                                 << u"MSFT IBM MSFT INTC DELL AAPL"_s;
}

void TestHistoryView::everyColumnSortsOnAHeaderClick() {
    QFETCH(int, column);
    QFETCH(QString, ascending);
    QFETCH(QString, descending);
    CHistoryView* view = Open(MakePortfolio());
    QVERIFY(view);
    CListCtrl& list = view->GetListCtrl();
    view->GetParentFrame()->show();
    QHeaderView* header = list.header();
    const QPoint at(header->sectionViewportPosition(column) + 5, 5);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(Column(view, 3).join(u' '), ascending);
    QVERIFY(header->isSortIndicatorShown());
    QCOMPARE(header->sortIndicatorSection(), column);
    QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(Column(view, 3).join(u' '), descending);
    QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
    // A refresh keeps the order chosen.
    view->OnCommand(ID_REFRESH);
    QCOMPARE(Column(view, 3).join(u' '), descending);
}

void TestHistoryView::emptyPortfolioFile() {
    const QString path = m_app->FilePath(u"Empty.tvp"_s);
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    CHistoryView* view = Open(path);
    QVERIFY(view);
    QCOMPARE(view->GetListCtrl().GetItemCount(), 0);
    QCOMPARE(view->GetListCtrl().GetColumnCount(), 8);
    m_app->main->messages.clear();
    m_app->main->MDIActivate(nullptr);
    m_app->main->MDIActivate(view->GetParentFrame());
    view->OnActivateView(true, view, nullptr);
    QVERIFY(m_app->main->Sent(WM_HISTORY_SUMMARY).contains(0)); // no account record: none
    // Deleting in it reports nothing and still tells the main window.
    m_app->main->messages.clear();
    Delete(view);
    QCOMPARE(m_app->main->Sent(WM_RELOAD_PORTFOLIOS).size(), 1);
    QCOMPARE(QFileInfo(path).size(), 0);
    QCOMPARE(m_app->prompt.texts(), QStringList{u"Are you sure you want to delete the selected item(s)."_s});
}

void TestHistoryView::columnWidthsKept() {
    const QString path = MakePortfolio();
    CHistoryView* view = Open(path);
    QVERIFY(view);
    const int tickerWidth = view->GetListCtrl().GetColumnWidth(3);
    view->GetListCtrl().SetColumnWidth(0, 123);
    view->GetListCtrl().SetColumnWidth(7, 45);
    m_pHistory->CloseAllDocuments();
    CViewTestApp::Settle();
    QCOMPARE(m_app->profile.GetProfileInt(u"Settings\\Stock History"_s, u"Column 1"_s, 0), 123);
    QCOMPARE(m_app->profile.GetProfileInt(u"Settings\\Stock History"_s, u"Column 8"_s, 0), 45);
    QCOMPARE(m_app->profile.GetProfileInt(u"Settings\\Stock History"_s, u"Column 4"_s, 0), tickerWidth);
    CHistoryView* again = Open(path);
    QVERIFY(again);
    QCOMPARE(again->GetListCtrl().GetColumnWidth(0), 123);
    QCOMPARE(again->GetListCtrl().GetColumnWidth(7), 45);
}

void TestHistoryView::deleteMiddleRow() {
    const QString path = MakePortfolio();
    CHistoryView* view = Open(path);
    QVERIFY(view);
    Select(view, {2}); // INTC
    m_app->main->messages.clear();
    m_app->prompt.PushAnswer(IDYES);
    Delete(view);

    QCOMPARE(m_app->prompt.asked.size(), 1);
    QCOMPARE(m_app->prompt.asked[0].text, u"Are you sure you want to delete the selected item(s)."_s);
    QCOMPARE(m_app->prompt.asked[0].type, MB_YESNO | MB_ICONEXCLAMATION);
    QCOMPARE(Column(view, 3), (QStringList{u"IBM"_s, u"MSFT"_s, u"DELL"_s, u"AAPL"_s, u"MSFT"_s}));
    // The row that followed the deleted one is selected and focused.
    CListCtrl& list = view->GetListCtrl();
    QCOMPARE(list.GetSelectedItems(), QList<int>{2});
    QCOMPARE(list.GetNextItem(-1, LVNI_FOCUSED), 2);
    QCOMPARE(list.GetItemText(2, 3), u"DELL"_s);
    // On disk at once: the entry is gone, holdings and cash as they were.
    auto read = ReadPortfolio(path);
    QVERIFY(read);
    QCOMPARE(HistoryTickers(*read->m_pUserObj),
             (QStringList{u"Purchase IBM"_s, u"Purchase MSFT"_s, u"Purchase DELL"_s, u"Purchase AAPL"_s,
                          u"Sale MSFT"_s}));
    QCOMPARE(read->m_pUserObj->m_holdings.GetCount(), 5);
    // Reload first, then the summary of this window's record.
    const CUserObj* user = view->GetDocument()->m_pUserObj.get();
    QCOMPARE(m_app->main->messages, (QList<CRecordingMainFrame::Message>{
                                        {WM_RELOAD_PORTFOLIOS, 0}, {WM_HISTORY_SUMMARY, qintptr(user)}}));
}

void TestHistoryView::deleteLastRow() {
    const QString path = MakePortfolio();
    CHistoryView* view = Open(path);
    QVERIFY(view);
    Select(view, {5});
    Delete(view);
    CListCtrl& list = view->GetListCtrl();
    QCOMPARE(list.GetItemCount(), 5);
    QCOMPARE(list.GetSelectedCount(), 0); // nothing follows it
    auto read = ReadPortfolio(path);
    QCOMPARE(read->m_pUserObj->m_history.GetCount(), 5);
    QCOMPARE(read->m_pUserObj->m_history.GetTail()->m_nType, int(CTickerObj::Purchase));
}

void TestHistoryView::deleteSeveral() {
    const QString path = MakePortfolio();
    CHistoryView* view = Open(path);
    QVERIFY(view);
    Select(view, {0, 3, 4});
    Delete(view);
    QCOMPARE(m_app->prompt.asked.size(), 1); // one question for all
    QCOMPARE(Column(view, 3), (QStringList{u"MSFT"_s, u"INTC"_s, u"MSFT"_s}));
    QCOMPARE(view->GetListCtrl().GetSelectedItems(), QList<int>{2}); // after the last one deleted
    auto read = ReadPortfolio(path);
    QCOMPARE(HistoryTickers(*read->m_pUserObj),
             (QStringList{u"Purchase MSFT"_s, u"Purchase INTC"_s, u"Sale MSFT"_s}));
}

void TestHistoryView::deleteWithNothingSelected() {
    const QString path = MakePortfolio();
    CHistoryView* view = Open(path);
    QVERIFY(view);
    Select(view, {});
    m_app->main->messages.clear();
    // From the context menu, where nothing is greyed.
    view->OnDeleteEntries();
    QCOMPARE(m_app->prompt.asked.size(), 1);
    // Nothing is taken out, both messages go, the first row is selected.
    QCOMPARE(ReadPortfolio(path)->m_pUserObj->m_history.GetCount(), 6);
    QCOMPARE(m_app->main->Sent(WM_RELOAD_PORTFOLIOS).size(), 1);
    QCOMPARE(m_app->main->Sent(WM_HISTORY_SUMMARY).size(), 1);
    QCOMPARE(view->GetListCtrl().GetSelectedItems(), QList<int>{0});
    QCOMPARE(view->GetListCtrl().GetItemCount(), 6);
}

void TestHistoryView::answeringNoChangesNothing() {
    const QString path = MakePortfolio();
    const QByteArray before = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    CHistoryView* view = Open(path);
    QVERIFY(view);
    Select(view, {1, 2});
    m_app->main->messages.clear();
    m_app->prompt.PushAnswer(IDNO);
    Delete(view);
    QCOMPARE(m_app->prompt.asked.size(), 1);
    QCOMPARE(view->GetListCtrl().GetItemCount(), 6);
    QCOMPARE(view->GetListCtrl().GetSelectedItems(), (QList<int>{1, 2}));
    QVERIFY(m_app->main->messages.isEmpty());
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
}

void TestHistoryView::deleteKeepsWhatThePortfolioSavedMeanwhile() {
    const QString path = MakePortfolio();
    CHistoryView* view = Open(path);
    QVERIFY(view);

    // The portfolio window books a purchase after the history window opened.
    auto portfolio = ReadPortfolio(path);
    QVERIFY(portfolio);
    Buy(*portfolio->m_pUserObj, u"CSCO"_s, 10, 7, COleDateTime(2001, 5, 5, 0, 0, 0));
    const double cash = portfolio->m_pUserObj->m_dCash;
    QVERIFY(portfolio->SaveToFile());
    QCOMPARE(view->GetListCtrl().GetItemCount(), 6); // the history window keeps its own copy

    Select(view, {0}); // the IBM purchase
    Delete(view);

    auto read = ReadPortfolio(path);
    QVERIFY(read);
    const CUserObj& a = *read->m_pUserObj;
    QCOMPARE(HistoryTickers(a), (QStringList{u"Purchase MSFT"_s, u"Purchase INTC"_s, u"Purchase DELL"_s,
                                             u"Purchase AAPL"_s, u"Sale MSFT"_s, u"Purchase CSCO"_s}));
    QCOMPARE(a.m_dCash, cash);
    QVERIFY(FindHolding(a, u"CSCO"_s));
    QCOMPARE(a.m_holdings.GetCount(), 6);
    QCOMPARE(a.m_strName, u"Retire"_s);
    // Deleting history does not touch the holdings: IBM is still held.
    QVERIFY(FindHolding(a, u"IBM"_s));

    // A second deletion from the same window still keeps the newer entry.
    Select(view, {0});
    Delete(view);
    QCOMPARE(HistoryTickers(*ReadPortfolio(path)->m_pUserObj),
             (QStringList{u"Purchase INTC"_s, u"Purchase DELL"_s, u"Purchase AAPL"_s, u"Sale MSFT"_s,
                          u"Purchase CSCO"_s}));
}

void TestHistoryView::deleteOneOfTwoEqualEntries() {
    // Two purchases alike in every stored field: the one chosen goes, the other stays.
    const QString path = m_app->FilePath(u"Twins.tvp"_s);
    {
        CTavinelDoc doc;
        doc.SetPathName(path);
        doc.m_pUserObj = std::make_unique<CUserObj>(u"Twins"_s, 5000.0);
        for (int i = 0; i < 2; ++i)
            Buy(*doc.m_pUserObj, u"IBM"_s, 10, 10, COleDateTime(2001, 1, 1, 0, 0, 0));
        Buy(*doc.m_pUserObj, u"MSFT"_s, 10, 10, COleDateTime(2001, 1, 1, 0, 0, 0));
        QVERIFY(doc.SaveToFile());
    }
    CHistoryView* view = Open(path);
    QVERIFY(view);
    Select(view, {1});
    Delete(view);
    QCOMPARE(HistoryTickers(*ReadPortfolio(path)->m_pUserObj),
             (QStringList{u"Purchase IBM"_s, u"Purchase MSFT"_s}));
}

void TestHistoryView::refreshShowsTheFileAsItIsNow() {
    const QString path = MakePortfolio();
    CHistoryView* view = Open(path);
    QVERIFY(view);
    auto portfolio = ReadPortfolio(path);
    Buy(*portfolio->m_pUserObj, u"CSCO"_s, 10, 7, COleDateTime(2001, 5, 5, 0, 0, 0));
    QVERIFY(portfolio->SaveToFile());
    // The window follows its file: the newer purchase shows.
    QTRY_COMPARE_WITH_TIMEOUT(view->GetListCtrl().GetItemCount(), 7, 30000);
    view->GetListCtrl().SetItemText(0, 3, u"scribbled"_s);
    QVERIFY(view->OnCommand(ID_REFRESH));
    // Its record again: the row restored.
    QCOMPARE(Column(view, 3),
             (QStringList{u"IBM"_s, u"MSFT"_s, u"INTC"_s, u"DELL"_s, u"AAPL"_s, u"MSFT"_s, u"CSCO"_s}));
    // Another History window on the file shows it.
    CHistoryView* second = Open(path);
    QVERIFY(second && second != view);
    QCOMPARE(second->GetListCtrl().GetItemCount(), 7);
}

void TestHistoryView::activationSendsTheSummary() {
    CHistoryView* first = Open(MakePortfolio(u"One.tvp"_s));
    CHistoryView* second = Open(MakePortfolio(u"Two.tvp"_s));
    QVERIFY(first && second);
    m_app->main->messages.clear();
    m_app->main->MDIActivate(first->GetParentFrame());
    QCOMPARE(m_app->main->messages,
             (QList<CRecordingMainFrame::Message>{
                 {WM_HISTORY_SUMMARY, qintptr(first->GetDocument()->m_pUserObj.get())}}));
}

void TestHistoryView::contextMenu() {
    CHistoryView* view = Open(MakePortfolio());
    QVERIFY(view);
    // Nothing stored: the default broker's name.
    QCOMPARE(std::unique_ptr<QMenu>(view->CreateContextMenu())->actions().value(0)->text(), u"Datek"_s);
    m_app->profile.WriteProfileString(u"Settings\\URL"_s, u"URL Text"_s, u"My &Broker"_s);
    std::unique_ptr<QMenu> menu(view->CreateContextMenu());
    const QList<QAction*> items = menu->actions();
    QCOMPARE(items.size(), 5);
    QCOMPARE(items[0]->text(), u"My &Broker"_s);
    QCOMPARE(items[0]->data().toUInt(), ID_BROKER_LINK);
    QVERIFY(items[1]->isSeparator());
    QCOMPARE(items[2]->text(), u"&Delete Entries"_s);
    QVERIFY(items[3]->isSeparator());
    QCOMPARE(items[4]->text(), u"&Export to CSV..."_s);
    QCOMPARE(items[4]->data().toUInt(), ID_EXPORT_CSV);
    for (QAction* a : items)
        QVERIFY(a->isEnabled()); // nothing greyed, even with no row selected

    // Right button on the list, choosing the broker item: the main window gets 32777.
    QTimer::singleShot(0, this, [] {
        if (QWidget* shown = QApplication::activePopupWidget()) {
            QTest::keyClick(shown, Qt::Key_Down);
            QTest::keyClick(shown, Qt::Key_Return);
        }
    });
    CListCtrl& list = view->GetListCtrl();
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10),
                            list.viewport()->mapToGlobal(QPoint(10, 10)));
    QCoreApplication::sendEvent(list.viewport(), &event);
    QCOMPARE(m_app->main->commands, QList<UINT>{ID_BROKER_PAGE});
}

void TestHistoryView::deleteEnabledOnlyWithASelection() {
    CHistoryView* view = Open(MakePortfolio());
    QVERIFY(view);
    m_app->main->MDIActivate(view->GetParentFrame());
    Select(view, {});
    QVERIFY(!m_app->main->IsCommandEnabled(ID_DELETE_STOCK));
    QVERIFY(m_app->main->IsCommandEnabled(ID_REFRESH));
    Select(view, {3});
    QVERIFY(m_app->main->IsCommandEnabled(ID_DELETE_STOCK));
    // The Del key of the main window runs it.
    QVERIFY(m_app->main->ExecuteCommand(ID_DELETE_STOCK));
    QCOMPARE(view->GetListCtrl().GetItemCount(), 5);
}

QTEST_MAIN(TestHistoryView)
#include "test_historyview.moc"

namespace {

QByteArray Contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QString ItemText(CHistoryView* view, UINT id) {
    CCmdUI ui(id);
    view->OnUpdateCommand(ui);
    return ui.m_bEnabled ? ui.m_strText : u"(disabled) "_s + ui.m_strText;
}

} // namespace

void TestHistoryView::undoAndRedoOfADeletion() {
    const QString path = MakePortfolio();
    CHistoryView* view = Open(path);
    QVERIFY(view);
    QCOMPARE(ItemText(view, ID_EDIT_UNDO), u"(disabled) &Undo\tCtrl+Z"_s);
    const QByteArray before = Contents(path);
    Select(view, {1, 2});
    Delete(view);
    const QByteArray after = Contents(path);
    QCOMPARE(view->GetListCtrl().GetItemCount(), 4);
    QCOMPARE(ItemText(view, ID_EDIT_UNDO), u"&Undo Delete Entries\tCtrl+Z"_s);
    m_app->main->messages.clear();

    QVERIFY(view->OnCommand(ID_EDIT_UNDO));
    QCOMPARE(Contents(path), before);
    QCOMPARE(view->GetListCtrl().GetItemCount(), 6);
    QCOMPARE(HistoryTickers(*ReadPortfolio(path)->m_pUserObj),
             (QStringList{u"Purchase IBM"_s, u"Purchase MSFT"_s, u"Purchase INTC"_s, u"Purchase DELL"_s,
                          u"Purchase AAPL"_s, u"Sale MSFT"_s}));
    // The portfolio windows read the file again.
    QCOMPARE(m_app->main->Sent(WM_RELOAD_PORTFOLIOS).size(), 1);
    QCOMPARE(ItemText(view, ID_EDIT_REDO), u"&Redo Delete Entries\tCtrl+Y"_s);

    QVERIFY(view->OnCommand(ID_EDIT_REDO));
    QCOMPARE(Contents(path), after);
    QCOMPARE(view->GetListCtrl().GetItemCount(), 4);
    // A deletion after the redo still takes out only what it chose.
    Select(view, {0});
    Delete(view);
    QCOMPARE(HistoryTickers(*ReadPortfolio(path)->m_pUserObj),
             (QStringList{u"Purchase DELL"_s, u"Purchase AAPL"_s, u"Sale MSFT"_s}));
}

void TestHistoryView::noUndoOverAFileChangedSince() {
    const QString path = MakePortfolio();
    CHistoryView* view = Open(path);
    QVERIFY(view);
    Select(view, {0});
    Delete(view);
    // A portfolio window books a purchase meanwhile.
    auto portfolio = ReadPortfolio(path);
    Buy(*portfolio->m_pUserObj, u"SUNW"_s, 5, 5, COleDateTime(2001, 4, 1, 0, 0, 0));
    QVERIFY(portfolio->SaveToFile());
    const QByteArray changed = Contents(path);
    m_app->prompt.clear();
    QVERIFY(view->OnCommand(ID_EDIT_UNDO));
    QCOMPARE(Contents(path), changed);
    QCOMPARE(m_app->prompt.texts(), QStringList{u"The portfolio has changed since the entries were deleted:\n"
                                                u"the deletion can no longer be taken back here."_s});
    QCOMPARE(ItemText(view, ID_EDIT_UNDO), u"(disabled) &Undo\tCtrl+Z"_s);
}
