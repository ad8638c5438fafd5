#include "tavinelview.h"

#include "benchmarksetting.h"
#include "bookkeeping.h"
#include "childframe.h"
#include "columnsort.h"
#include "columnwidths.h"
#include "commandids.h"
#include "csvexport.h"
#include "framenotify.h"
#include "holdingchart.h"
#include "holdingscsv.h"
#include "holdingsort.h"
#include "listsettings.h"
#include "mdiframe.h"
#include "numberformat.h"
#include "portfoliocolumns.h"
#include "printout.h"
#include "printsetup.h"
#include "profile.h"
#include "prompt.h"
#include "quoteapply.h"
#include "recorddrag.h"
#include "sharecount.h"
#include "tavineldoc.h"
#include "trades.h"
#include "viewquotecontrol.h"
#include "viewsettings.h"
#include "viewundo.h"
#include "winapp.h"
#include "windowplacement.h"

#include "dialogs/importdlg.h"
#include "dialogs/otherentrydlg.h"
#include "dialogs/portfoliopropsdlg.h"
#include "dialogs/purchasedlg.h"
#include "dialogs/saledlg.h"
#include "dialogs/splitdlg.h"

#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <QMenu>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

const QString CTavinelView::kSection = QString::fromUtf16(Setting::kStockViewSection);

namespace {} // namespace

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

void CTavinelView::RegisterCommands() {
    auto needsRow = [this](CCmdUI& ui) { ui.Enable(SelectedHolding() != nullptr); };
    OnCommandId(ID_STOCK_PURCHASE, [this] { OnStockPurchase(); });
    OnCommandId(
        ID_STOCK_SALE, [this] { OnStockSale(); }, needsRow);
    OnCommandId(
        ID_STOCK_SPLIT, [this] { OnStockSplit(); }, needsRow);
    OnCommandId(ID_OTHER_ENTRY, [this] { OnOtherEntry(); });
    OnCommandId(
        ID_STOCK_PROPERTIES, [this] { OnStockProperties(); }, needsRow);
    OnCommandId(ID_PORTFOLIO_PROPERTIES, [this] { OnPortfolioProperties(); });
    OnCommandId(ID_HISTORY, [this] { OnHistory(); });
    OnCommandId(ID_PERFORMANCE, [this] { OnPerformance(); });
    OnCommandId(
        ID_CHART, [this] { OnChart(); }, needsRow);
    OnCommandId(ID_EXPORT_CSV, [this] { OnExportCsv(); });
    OnCommandId(ID_IMPORT_CSV, [this] { OnImportCsv(); });
    OnCommandId(
        ID_EDIT_UNDO, [this] { OnUndo(true); }, [this](CCmdUI& ui) { m_pUndo->UpdateUndo(ui); });
    OnCommandId(
        ID_EDIT_REDO, [this] { OnUndo(false); }, [this](CCmdUI& ui) { m_pUndo->UpdateRedo(ui); });
    OnCommandId(
        ID_REFRESH, [this] { OnRefresh(); }, [this](CCmdUI& ui) { ui.Enable(Cycle().CanRefresh()); });
    OnCommandId(
        ID_STOP, [this] { OnStop(); }, [this](CCmdUI& ui) { ui.Enable(Cycle().CanStop()); });
    OnCommandId(ID_BROKER_LINK, [this] { OnBrokerLink(); });
    for (UINT id : {ID_FILE_PRINT, ID_FILE_PRINT_DIRECT, ID_FILE_PRINT_PREVIEW})
        OnCommandId(id, [this, id] { OnPrint(id); });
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
    SendSummary();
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

// ---- transactions ----

void CTavinelView::OnStockPurchase() {
    AddPurchase(std::make_unique<CTickerObj>(), false, false);
}

bool CTavinelView::AddPurchase(std::unique_ptr<CTickerObj> r, bool offerCancelAll, bool dropped) {
    CUserObj* u = GetUserObj();
    if (!u)
        return true;
    CPurchaseDlg dlg(m_pPrompt, CViewSettings(m_profile).Commission(), this);
    if (dropped)
        dlg.PreFill(*r);
    dlg.OfferCancelAll(offerCancelAll);
    dlg.SetAccount(u);
    const int result = dlg.DoModal();
    if (result == CPurchaseDlg::IDCANCELALL)
        return false;
    if (result != IDOK)
        return true;
    dlg.WriteTo(*r);
    const QByteArray before = m_pUndo->Snapshot();
    BookPurchase(*u, *r);
    if (FindHolding(*u, r->m_strTicker)) {
        const QString question = QStringLiteral("This portfolio already includes one or more\n"
                                                "entries with the same stock symbol [%1] would\n"
                                                "you like to consolidate these entries into one?")
                                     .arg(r->m_strTicker);
        if (m_pPrompt->MessageBox(question, MB_YESNO | MB_ICONEXCLAMATION) == IDYES) {
            ConsolidateHolding(std::move(r));
            m_pUndo->Push(QStringLiteral("Stock Purchase"), before);
            SendSummaryIfActive();
            return true;
        }
    }
    CTickerObj* h = u->m_holdings.AddTail(std::move(r));
    BuildTickerList();
    Save();
    m_pUndo->Push(QStringLiteral("Stock Purchase"), before);
    CListCtrl& list = GetListCtrl();
    list.InsertItem(0, h->m_strTicker, h);
    h->UpdateValues();
    SetRowTextsBeforeQuote(0, *h);
    // In its place of the sort order, chosen.
    SortRowsByColumn(list, kPortfolioColumns, m_nSortColumn, SortDirection());
    list.SelectOnly(RowOf(h));
    // The cash is lower now; the summary bar must not wait for a refresh that may not come.
    SendSummaryIfActive();
    Cycle().ArmSoon();
    return true;
}

void CTavinelView::ConsolidateHolding(std::unique_ptr<CTickerObj> r) {
    CUserObj* u = GetUserObj();
    CListCtrl& list = GetListCtrl();
    // The rows go before the holdings they show.
    list.DeleteAllItems();
    const QString ticker = r->m_strTicker;
    ::ConsolidateHolding(*u, std::move(r));
    Save();
    BuildTickerList();
    FillRows();
    for (int row = 0; row < list.GetItemCount(); ++row) {
        if (list.ItemText(row, 0) == ticker) {
            list.SelectOnly(row);
            break;
        }
    }
    Cycle().ArmSoon();
}

void CTavinelView::OnStockSale() {
    CUserObj* u = GetUserObj();
    CTickerObj* h = SelectedHolding();
    if (!u || !h)
        return;
    CSaleDlg dlg(CSaleDlg::Kind::Sale, m_pPrompt, *h, this);
    dlg.SetAccount(u);
    if (dlg.DoModal() != IDOK)
        return;
    const SaleValues sale{dlg.m_dQuantity, dlg.m_dPrice, dlg.m_dCommission, dlg.m_dtSale};
    const QByteArray before = m_pUndo->Snapshot();
    if (SaleSellsAll(*u, *h, sale))
        GetListCtrl().DeleteItem(RowOf(h));
    BookSale(*u, h, sale);
    Save();
    m_pUndo->Push(QStringLiteral("Stock Sale"), before);
    BuildTickerList();
    RefreshRows();
    SendSummaryIfActive();
}

void CTavinelView::OnStockSplit() {
    CUserObj* u = GetUserObj();
    CTickerObj* h = SelectedHolding();
    if (!u || !h)
        return;
    CSplitDlg dlg(m_pPrompt, *h, this);
    if (dlg.DoModal() != IDOK)
        return;
    const QByteArray before = m_pUndo->Snapshot();
    BookSplit(*u, h,
              {dlg.m_dShares, dlg.m_dPrice, dlg.m_dSharesAfter, dlg.m_dPriceAfter, dlg.m_dtPurchase,
               dlg.m_dtSplit, dlg.m_strComment});
    Save();
    m_pUndo->Push(QStringLiteral("Stock Split"), before);
    RefreshRows();
    SendSummaryIfActive();
}

void CTavinelView::OnOtherEntry() {
    CUserObj* u = GetUserObj();
    if (!u)
        return;
    COtherEntryDlg dlg(m_pPrompt, this);
    dlg.SetAccount(u);
    if (dlg.DoModal() != IDOK)
        return;
    const QByteArray before = m_pUndo->Snapshot();
    BookOtherEntry(
        *u, {dlg.m_nType, dlg.m_strTicker, dlg.m_strCompany, dlg.m_dCash, dlg.m_dtDate, dlg.m_strComment});
    Save();
    m_pUndo->Push(QStringLiteral("Other Entry"), before);
    SendSummaryIfActive();
}

void CTavinelView::OnPortfolioProperties() {
    CUserObj* u = GetUserObj();
    if (!u)
        return;
    const CDocument* doc = GetDocument();
    const QString path = doc ? doc->GetPathName() : QString();
    CPortfolioPropsDlg dlg(m_pPrompt, u->m_strName, u->m_dCash,
                           path.isEmpty() ? QString() : ReadBenchmark(m_profile.Settings(), path), this);
    if (dlg.DoModal() != IDOK)
        return;
    if (!path.isEmpty())
        WriteBenchmark(m_profile.Settings(), path, dlg.m_strBenchmark);
    const QByteArray before = m_pUndo->Snapshot();
    BookCashChange(*u, dlg.m_dCash, COleDateTime::GetCurrentTime());
    Save();
    m_pUndo->Push(QStringLiteral("Portfolio Properties"), before);
    SendSummaryIfActive();
}

void CTavinelView::OnStockProperties() {
    CTickerObj* h = SelectedHolding();
    if (!h)
        return;
    CSaleDlg dlg(CSaleDlg::Kind::Properties, m_pPrompt, *h, this);
    if (dlg.DoModal() != IDOK)
        return;
    const QByteArray before = m_pUndo->Snapshot();
    HoldingValues v;
    v.ticker = dlg.m_strTicker;
    v.company = dlg.m_strCompany;
    v.shares = dlg.m_dShares;
    v.price = dlg.m_dPrice;
    v.commission = dlg.m_dCommission;
    v.purchaseDate = dlg.m_dtPurchase;
    v.comment = dlg.m_strComment;
    SetHoldingValues(*h, v);
    Save();
    m_pUndo->Push(QStringLiteral("Stock Properties"), before);
    BuildTickerList();
    RefreshRows();
    Cycle().ArmSoon();
}

void CTavinelView::OnHistory() {
    CTavinelDoc* doc = GetDocument();
    if (auto* app = dynamic_cast<IPortfolioApp*>(m_pApp); app && doc)
        app->OpenHistory(doc->GetPathName());
}

void CTavinelView::OnPerformance() {
    CTavinelDoc* doc = GetDocument();
    if (auto* app = dynamic_cast<IPortfolioApp*>(m_pApp); app && doc)
        app->OpenPerformance(doc->GetPathName());
}

void CTavinelView::OnChart() {
    const CTickerObj* h = SelectedHolding();
    if (CUserObj* user = GetUserObj(); h && user)
        ShowHoldingChart(this, m_profile, h->m_strTicker, TradesOf(*user));
}

void CTavinelView::OnExportCsv() {
    // The holdings in the order the list shows them.
    if (CTavinelDoc* doc = GetDocument(); doc && m_pPrompt)
        ExportCsv(*m_pPrompt, *doc, HoldingsCsv(RowRecords(GetListCtrl())));
}

void CTavinelView::OnImportCsv() {
    CTavinelDoc* doc = GetDocument();
    if (!doc || !GetUserObj() || !m_pPrompt)
        return;
    FileDialogRequest request;
    request.open = true;
    request.title = QStringLiteral("Import Transactions");
    request.filter = QStringLiteral("CSV Files (*.csv);;Text Files (*.txt);;All Files (*)");
    // Exports are saved where the user keeps documents, not beside the program.
    request.directory = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString path = m_pPrompt->FileDialog(request);
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_pPrompt->MessageBox(QStringLiteral("%1 could not be read: %2").arg(path, file.errorString()),
                              MB_OK | MB_ICONEXCLAMATION, request.title);
        return;
    }
    const QByteArray csv = file.readAll();
    CImportDlg dlg(m_pPrompt, *doc, csv, QFileInfo(path).fileName(), &m_profile, this);
    if (dlg.exec() != QDialog::Accepted || dlg.ContentBefore().isEmpty())
        return;
    // What the import replaced: the file's version when the user took it first.
    m_pUndo->Push(QStringLiteral("Import Transactions"), dlg.ContentBefore());
    ShowNewContent();
}

void CTavinelView::OnUndo(bool undo) {
    if (undo ? m_pUndo->Undo() : m_pUndo->Redo())
        ShowNewContent();
}

void CTavinelView::ShowNewContent() {
    // The rows go before the records they show.
    CListCtrl& list = GetListCtrl();
    list.DeleteAllItems();
    FillRows();
    SortRowsByColumn(list, kPortfolioColumns, m_nSortColumn, SortDirection());
    BuildTickerList();
    SendSummaryIfActive();
    Cycle().ArmSoon();
    // The other windows on this portfolio show the record just replaced.
    if (CTavinelDoc* doc = GetDocument())
        doc->UpdateAllViews(this, IView::kHintReloaded);
}

void CTavinelView::OnBrokerLink() {
    CChildFrame* frame = GetParentFrame();
    if (CMDIFrameWnd* main = frame ? frame->GetMainFrame() : nullptr)
        main->RouteCommand(ID_BROKER_PAGE);
}

// ---- the list's own events ----

void CTavinelView::OnColumnClick(int column) {
    ClickSortColumn(column, m_nSortColumn, SortDirection());
    SortRowsByColumn(GetListCtrl(), kPortfolioColumns, column, SortDirection());
    ShowSortColumn(GetListCtrl(), kPortfolioColumns, m_nSortColumn, SortDirection());
    CListSettings(m_profile, kSection).SaveSortDirection(SortDirection());
}

void CTavinelView::OnBeginDrag() {
    DragSelectedRecords(GetListCtrl(), &m_bDragging);
}

void CTavinelView::OnDoubleClick() {
    OnStockProperties();
}

void CTavinelView::OnContextMenu(QPoint screen) {
    QMenu menu(this);
    auto add = [&](UINT id, const QString& text) {
        QAction* item = menu.addAction(text);
        item->setData(id);
        return item;
    };
    const bool row = SelectedHolding() != nullptr;
    add(ID_STOCK_PURCHASE, QStringLiteral("Stock P&urchase..."));
    add(ID_STOCK_SALE, QStringLiteral("&Stock Sale..."))->setEnabled(row);
    add(ID_STOCK_SPLIT, QStringLiteral("St&ock Split..."))->setEnabled(row);
    add(ID_OTHER_ENTRY, QStringLiteral("&Other Entry..."));
    menu.addSeparator();
    add(ID_BROKER_LINK, CViewSettings(m_profile).BrokerText());
    menu.addSeparator();
    add(ID_REFRESH, QStringLiteral("&Refresh\tF5"))->setEnabled(Cycle().CanRefresh());
    add(ID_HISTORY, QStringLiteral("History..."));
    add(ID_CHART, QStringLiteral("&Chart..."))->setEnabled(row);
    menu.addSeparator();
    add(ID_PORTFOLIO_PROPERTIES, QStringLiteral("&Properties..."));
    if (QAction* chosen = menu.exec(screen))
        OnCommand(chosen->data().toUInt());
}

Qt::DropAction CTavinelView::OnDragOver(const QMimeData* data, Qt::KeyboardModifiers modifiers) {
    return StockListDropAction(m_bDragging, data, modifiers);
}

bool CTavinelView::OnDrop(const QMimeData* data, Qt::DropAction) {
    std::vector<std::unique_ptr<CTickerObj>> records = DroppedRecords(data);
    const bool offerCancelAll = records.size() > 1;
    for (auto& r : records) {
        if (!AddPurchase(std::move(r), offerCancelAll, true))
            break;
    }
    Save();
    return true;
}

// ---- printing ----

CPrintout CTavinelView::MakePrintout() const {
    CPrintout out;
    CTavinelDoc* doc = GetDocument();
    CUserObj* u = GetUserObj();
    out.m_strTitle = doc ? doc->GetTitle() : QString();
    if (u && !u->m_strName.isEmpty())
        out.m_strTitle += QStringLiteral(" (") + u->m_strName + QLatin1Char(')');
    out.m_headings = ColumnTitles(kPortfolioColumns);
    for (const CListColumn& column : kPortfolioColumns)
        out.m_alignRight.push_back(column.left ? 0 : 1);
    // The rows in the list's order, as the window shows them.
    const CListCtrl& list = GetListCtrl();
    for (int row = 0; row < list.GetItemCount(); ++row) {
        QStringList texts;
        for (int col = 0; col < kColumnCount; ++col)
            texts << list.ItemText(row, col);
        out.m_rows.push_back(texts);
    }
    if (u) {
        double profit = 0.0;
        double value = 0.0;
        for (const auto& h : u->m_holdings) {
            profit += h->m_dShares * h->m_dLastTrade - h->m_dShares * h->m_dPurchasePrice;
            value += h->m_dShares * h->m_dLastTrade;
        }
        out.m_totals = {{QStringLiteral("Total"), CNumberFormat::Dollars(profit)},
                        {QStringLiteral("Total Value"), CNumberFormat::Dollars(value)},
                        {QStringLiteral("Cash"), CNumberFormat::Dollars(u->m_dCash)},
                        {QStringLiteral("Grand Total"), CNumberFormat::Dollars(value + u->m_dCash)}};
    }
    return out;
}

void CTavinelView::PrintPortfolio(QPagedPaintDevice* device) {
    const CPrintout out = MakePrintout();
    QPainter painter;
    if (!painter.begin(device)) {
        m_pPrompt->MessageBox(QStringLiteral("The printer could not be started."),
                              MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    const QRect page(QPoint(0, 0), device->pageLayout().paintRectPixels(device->logicalDpiX()).size());
    out.Paint(painter, page, [device] { return device->newPage(); });
    painter.end();
}

void CTavinelView::OnPrint(UINT id) {
    QPrinter printer(QPrinter::HighResolution);
    // The printer and page of Print Setup.
    m_pApp->GetPrinterSettings().ApplyTo(printer);
    // A print to file proposes this name: no ":" of the window title in it.
    if (CTavinelDoc* doc = GetDocument())
        printer.setDocName(PrintDocumentName(doc->GetPathName(), doc->GetTitle()));
    if (id == ID_FILE_PRINT_PREVIEW) {
        QPrintPreviewDialog preview(&printer, this);
        // Room to read the page, not the dialog's own small size.
        preview.resize(window()->size() * 4 / 5);
        connect(&preview, &QPrintPreviewDialog::paintRequested, this,
                [this](QPrinter* p) { PrintPortfolio(p); });
        preview.exec();
        return;
    }
    if (id == ID_FILE_PRINT) {
        QPrintDialog dialog(&printer, this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        // A printer chosen here stays chosen, as one chosen with Print Setup.
        CPrinterSettings chosen;
        chosen.ReadFrom(printer);
        m_pApp->SetPrinterSettings(chosen);
    }
    PrintPortfolio(&printer);
}
