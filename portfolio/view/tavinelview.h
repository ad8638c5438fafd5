#pragma once
// The portfolio window's list: one row per holding in nine columns, the
// portfolio's commands (purchase, sale, split, other entry, properties,
// history, export to CSV, refresh, stop, printing), its quote refresh through its own quote
// control, and the exchange of rows with other lists by drag and drop.
// Every change is written to the portfolio file at once.

#include "portfoliocolumns.h"
#include "printout.h"
#include "quotecycle.h"
#include "timetexts.h"
#include "viewdraw.h"

#include <QHash>
#include <QPointer>

#include <memory>
#include <vector>

class CProfile;
class CTavinelDoc;
class CTickerObj;
class CUserObj;
class CViewQuoteControl;
class CViewUndo;
class CWinApp;
class IPrompt;
class QMenu;
class QPagedPaintDevice;

// What a portfolio window asks of the application object, which implements it.
class IPortfolioApp {
public:
    virtual ~IPortfolioApp() = default;
    // The application's open-history operation: a history window, shown, on the
    // portfolio file at path.
    virtual void OpenHistory(const QString& path) = 0;
    // A Performance window on the portfolio file at path.
    virtual void OpenPerformance(const QString&) {}
};

class CTavinelView : public CTavinelViewDraw, private IQuoteListHost {
    Q_OBJECT
public:
    static constexpr int kControlId = 1011;
    static constexpr int kColumnCount = kPortfolioColumnCount;
    static const QString kSection; // Setting::kStockViewSection

    // app gives the settings store, the prompt service and the main window.
    explicit CTavinelView(CWinApp* app, QWidget* parent = nullptr);
    ~CTavinelView() override;

    CTavinelDoc* GetDocument() const;
    CUserObj* GetUserObj() const;

    void OnInitialUpdate() override;
    // The document read its file again (a history window rewrote it): the rows
    // show the new account record.
    void OnUpdate(IView* sender, long hint) override;
    void OnActivateView(bool activate, CView* activateView, CView* deactiveView) override;

    // One row per holding, in list order.
    void FillRows();
    // Every row's texts again from its holding.
    void RefreshRows();
    void BuildTickerList();
    const QString& GetTickerList() const { return m_strTickerList; }

    // The sort direction flag shared by every portfolio window.
    static int& SortDirection();
    int GetSortColumn() const { return m_nSortColumn; }

    // Books one purchase through the purchase dialog; false when the user chose
    // "Cancel All". dropped: the record came from a drop and pre-fills the dialog.
    bool AddPurchase(std::unique_ptr<CTickerObj> record, bool offerCancelAll, bool dropped);

    // The quote control and its cycle (also for tests and the benchmark).
    CViewQuoteControl& QuoteControl() { return *m_pQuotes; }
    CQuoteCycle& Cycle();
    // The copy of a good reply: ApplyQuotes, then the save (kept apart for the benchmark).
    void ApplyQuotes();
    void OnQuote(long errorCode);
    bool IsActive() const { return m_bActive; }

    // The page content of a printout: the portfolio's title, the nine columns of
    // every holding as the list shows them, the cash and the totals.
    CPrintout MakePrintout() const;
    void PrintPortfolio(QPagedPaintDevice* device);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

    // IListCtrlOwner
    void OnColumnClick(int column) override;
    void OnBeginDrag() override;
    void OnDoubleClick() override;
    void OnContextMenu(QPoint screen) override;
    Qt::DropAction OnDragOver(const QMimeData* data, Qt::KeyboardModifiers modifiers) override;
    bool OnDrop(const QMimeData* data, Qt::DropAction action) override;

private:
    // IQuoteListHost
    QString QuoteTickers() const override { return m_strTickerList; }
    int QuoteRefreshInterval() const override;
    bool QuoteAutoUpdate() const override;
    int QuoteRowCount() const override;
    void NotifyQuoteBusy(bool busy) override;

    void RegisterCommands();
    void InsertColumns();
    // The columns a new holding shows before its first quote.
    void SetRowTextsBeforeQuote(int row, CTickerObj& holding);
    // The texts of a holding's row, made when the row is first painted or read.
    static CListCtrl::TextMaker RowTextMaker();
    CTickerObj* SelectedHolding() const;
    int RowOf(const CTickerObj* holding) const;
    void Save();
    void SendSummary();
    void SendSummaryIfActive();
    // The rows again after a purchase was consolidated into the holding of ticker, that one chosen.
    void ShowConsolidated(const QString& ticker);
    void OnQuoteFailed(long errorCode);

    void OnStockPurchase();
    void OnStockSale();
    void OnStockSplit();
    void OnOtherEntry();
    void OnStockProperties();
    void OnPortfolioProperties();
    void OnHistory();
    void OnPerformance();
    void OnChart(); // the selected holding's closes with its purchases and sales
    void OnExportCsv();
    void OnImportCsv();
    void OnUndo(bool undo);
    // The rows, tickers and summary again after the content was replaced.
    void ShowNewContent();
    void OnRefresh();
    void OnStop();
    void OnBrokerLink();
    void OnPrint(UINT id);

    CWinApp* m_pApp;
    CProfile& m_profile;
    IPrompt* m_pPrompt;
    std::unique_ptr<CViewQuoteControl> m_pQuotes;
    std::unique_ptr<CViewUndo> m_pUndo;
    QString m_strTickerList;
    std::vector<int> m_nColumnWidths;
    int m_nHoldingsCount = 0;
    int m_bActive = 0;
    int m_bDragging = 0;
    int m_bErrorShown = 0;
    int m_nSortColumn = 0;
    bool m_bInitialUpdateDone = false;
};
