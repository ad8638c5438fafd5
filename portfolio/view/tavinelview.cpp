#include "tavinelview.h"

#include "bookkeeping.h"
#include "childframe.h"
#include "columnsort.h"
#include "columnwidths.h"
#include "commandids.h"
#include "framenotify.h"
#include "holdingsort.h"
#include "listsettings.h"
#include "mdiframe.h"
#include "portfoliocolumns.h"
#include "printout.h"
#include "profile.h"
#include "prompt.h"
#include "quoteapply.h"
#include "sharecount.h"
#include "tavineldoc.h"
#include "viewquotecontrol.h"
#include "viewsettings.h"
#include "viewundo.h"
#include "winapp.h"
#include "windowplacement.h"

#include <QEvent>

#include <QMenu>

const QString CTavinelView::kSection = QString::fromUtf16(Setting::kStockViewSection);

CTavinelView::CTavinelView(CWinApp* app, QWidget* parent)
    : CTavinelViewDraw(parent), m_pApp(app), m_profile(app->GetProfile()), m_pPrompt(app->GetPrompt()),
      m_pUndo(std::make_unique<CViewUndo>([this] { return static_cast<CAccountDoc*>(GetDocument()); })) {
    const CListSettings settings(m_profile, kSection);
    m_nColumnWidths =
        settings.LoadWidths(kPortfolioColumns, DefaultColumnWidths(kPortfolioColumns, GetListCtrl()));
    m_nSortColumn = settings.LoadSort();
    SortDirection() = settings.LoadSortDirection();
    // Without its quote control the window still opens, and works without quotes.
    IQuoteListHost& host = *this;
    m_pQuotes =
        std::make_unique<CViewQuoteControl>(kControlId, host, true, [this](long code) { OnQuote(code); });
    RegisterCommands();
}

CTavinelView::~CTavinelView() {
    m_pQuotes->Close();
    CListSettings settings(m_profile, kSection);
    const CListCtrl& list = GetListCtrl();
    if (list.GetColumnCount() == kColumnCount) {
        for (int i = 0; i < kColumnCount; ++i)
            m_nColumnWidths[size_t(i)] = list.GetColumnWidth(i);
    }
    settings.SaveWidths(kPortfolioColumns, m_nColumnWidths);
    settings.SaveSort(m_nSortColumn);
}

CTavinelDoc* CTavinelView::GetDocument() const {
    return dynamic_cast<CTavinelDoc*>(CTavinelViewDraw::GetDocument());
}

CUserObj* CTavinelView::GetUserObj() const {
    CTavinelDoc* doc = GetDocument();
    return doc ? doc->m_pUserObj.get() : nullptr;
}

CQuoteCycle& CTavinelView::Cycle() {
    return m_pQuotes->Cycle();
}

int& CTavinelView::SortDirection() {
    static int direction = 1;
    return direction;
}

// ---- the list ----

void CTavinelView::InsertColumns() {
    InsertListColumns(GetListCtrl(), kPortfolioColumns, m_nColumnWidths);
}

void CTavinelView::SetRowTextsBeforeQuote(int row, CTickerObj& h) {
    CListCtrl& list = GetListCtrl();
    for (int col = 1; col < kColumnCount; ++col) {
        if (kPortfolioColumns[size_t(col)].beforeQuote)
            list.SetItemText(row, col, CellText(kPortfolioColumns, h, col));
    }
}

void CTavinelView::FillRows() {
    CTavinelDoc* doc = GetDocument();
    CUserObj* u = GetUserObj();
    const int count = u ? u->m_holdings.GetCount() : 0;
    for (int i = 0; i < count; ++i)
        u->m_holdings.GetAt(i)->UpdateValues();
    GetListCtrl().SetAllItems(
        count, [u](int row) { return static_cast<void*>(u->m_holdings.GetAt(row)); }, RowTextMaker());
    if (doc)
        doc->RowsShown(this);
}

CListCtrl::TextMaker CTavinelView::RowTextMaker() {
    // The dates of the rows made since the list was filled or refreshed, made once each.
    return [times = std::make_shared<CTimeTexts>()](void* record, QString* texts) {
        auto& h = *static_cast<CTickerObj*>(record);
        texts[0] = h.m_strTicker;
        for (int col = 1; col < kColumnCount; ++col)
            texts[col] = CellText(kPortfolioColumns, h, col, times.get());
    };
}

void CTavinelView::RefreshRows() {
    CUserObj* u = GetUserObj();
    if (!u)
        return;
    for (const auto& h : u->m_holdings)
        h->UpdateValues();
    CListCtrl& list = GetListCtrl();
    list.RemakeAllTexts();
    // A list sorted by a column stays so when its values change.
    SortRowsByColumn(list, kPortfolioColumns, m_nSortColumn, SortDirection());
    // The change icons sit in the strip at the left.
    list.viewport()->update(QRect(0, 0, 16, list.viewport()->height()));
}

void CTavinelView::BuildTickerList() {
    CUserObj* u = GetUserObj();
    m_strTickerList = u ? ::BuildTickerList(u->m_holdings) : QString();
    m_nHoldingsCount = u ? u->m_holdings.GetCount() : 0;
}

CTickerObj* CTavinelView::SelectedHolding() const {
    if (!GetUserObj())
        return nullptr;
    const int row = GetListCtrl().GetFirstSelectedItem();
    return row >= 0 ? GetListCtrl().GetItemPtr<CTickerObj>(row) : nullptr;
}

int CTavinelView::RowOf(const CTickerObj* holding) const {
    const CListCtrl& list = GetListCtrl();
    for (int row = 0; row < list.GetItemCount(); ++row) {
        if (list.GetItemData(row) == holding)
            return row;
    }
    return -1;
}

void CTavinelView::Save() {
    if (CTavinelDoc* doc = GetDocument())
        doc->SaveToFile();
}

// ---- opening, activation, closing ----

void CTavinelView::OnInitialUpdate() {
    update();
    InsertColumns();
    FillRows();
    SortRowsByColumn(GetListCtrl(), kPortfolioColumns, m_nSortColumn, SortDirection());
    ShowSortColumn(GetListCtrl(), kPortfolioColumns, m_nSortColumn, SortDirection());
    CTavinelDoc* doc = GetDocument();
    if (doc)
        doc->EnsureUserObj();
    CChildFrame* frame = GetParentFrame();
    if (frame && doc && !doc->GetPathName().isEmpty())
        RestoreWindowPlacement(m_profile, frame, doc->GetPathName(), false);
    // The summary bar shows the active window's: this one sends its own when made active.
    SendSummaryIfActive();
    BuildTickerList();
    GetListCtrl().viewport()->update();
    Cycle().ArmSoon();
    if (frame)
        frame->installEventFilter(this);
    GetListCtrl().RegisterDropTarget(true);
    m_bInitialUpdateDone = true;
}

void CTavinelView::OnUpdate(IView* sender, long hint) {
    CTavinelViewDraw::OnUpdate(sender, hint);
    if (!m_bInitialUpdateDone)
        return;
    CListCtrl& list = GetListCtrl();
    list.DeleteAllItems();
    if (CTavinelDoc* doc = GetDocument())
        doc->EnsureUserObj();
    FillRows();
    SortRowsByColumn(list, kPortfolioColumns, m_nSortColumn, SortDirection());
    BuildTickerList();
    SendSummaryIfActive();
}

void CTavinelView::OnActivateView(bool activate, CView* activateView, CView* deactiveView) {
    if (activate && GetUserObj()) {
        m_bActive = 1;
        SendSummary();
        NotifyQuoteBusy(Cycle().IsBusy());
    } else {
        m_bActive = 0;
    }
    CTavinelViewDraw::OnActivateView(activate, activateView, deactiveView);
}

bool CTavinelView::eventFilter(QObject* watched, QEvent* event) {
    // The window is closing: a download still running ends here, and with it the
    // busy indication it gave the main window.
    if (event->type() == QEvent::Close && watched == GetParentFrame()) {
        const bool busy = Cycle().IsBusy();
        m_pQuotes->Close();
        if (busy)
            NotifyQuoteBusy(false);
    }
    return CTavinelViewDraw::eventFilter(watched, event);
}

void CTavinelView::SendSummary() {
    NotifyMainFrame(WM_PORTFOLIO_SUMMARY, GetUserObj());
}

void CTavinelView::SendSummaryIfActive() {
    if (m_bActive)
        SendSummary();
}

void CTavinelView::NotifyQuoteBusy(bool busy) {
    NotifyMainFrame(WM_QUOTE_BUSY, busy ? 1L : 0L);
}

int CTavinelView::QuoteRefreshInterval() const {
    return CViewSettings(m_profile).StockViewInterval();
}

bool CTavinelView::QuoteAutoUpdate() const {
    return CViewSettings(m_profile).AutoUpdate();
}

int CTavinelView::QuoteRowCount() const {
    return GetListCtrl().GetItemCount();
}

// ---- quotes ----

void CTavinelView::OnQuote(long errorCode) {
    if (errorCode != 0) {
        Cycle().ArmAfterReply(errorCode);
        NotifyQuoteBusy(false);
        // Shown after the event has returned.
        QMetaObject::invokeMethod(
            this, [this, errorCode] { OnQuoteFailed(errorCode); }, Qt::QueuedConnection);
        return;
    }
    ApplyQuotes();
    RefreshRows();
    Cycle().ArmAfterReply(0);
    NotifyQuoteBusy(false);
    SendSummaryIfActive();
}

void CTavinelView::ApplyQuotes() {
    CUserObj* u = GetUserObj();
    if (!u)
        return;
    ::ApplyQuotes(u->m_holdings, *m_pQuotes);
    Save();
}

void CTavinelView::OnQuoteFailed(long) {
    if (m_bErrorShown)
        return;
    // Set first: a retry failing while the box is open must not open a second one.
    m_bErrorShown = 1;
    m_pPrompt->MessageBox(QStringLiteral("A connection with the stock quote server could not be established"),
                          MB_OK | MB_ICONSTOP,
                          QStringLiteral("Kestrune Stock - Asynchronous Download Failed."));
}

void CTavinelView::OnRefresh() {
    m_bErrorShown = 0;
    Cycle().Refresh();
}

void CTavinelView::OnStop() {
    Cycle().Stop();
}

// ---- the list's own events ----

void CTavinelView::OnColumnClick(int column) {
    ClickSortColumn(column, m_nSortColumn, SortDirection());
    SortRowsByColumn(GetListCtrl(), kPortfolioColumns, column, SortDirection());
    ShowSortColumn(GetListCtrl(), kPortfolioColumns, m_nSortColumn, SortDirection());
    CListSettings(m_profile, kSection).SaveSortDirection(SortDirection());
}

void CTavinelView::OnDoubleClick() {
    OnStockProperties();
}
