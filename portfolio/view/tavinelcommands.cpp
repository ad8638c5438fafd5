// The portfolio window's commands and its context menu: the bookings, each one step of
// Undo, and the windows and imports they open.
#include "tavinelview.h"

#include "benchmarksetting.h"
#include "bookchange.h"
#include "bookkeeping.h"
#include "childframe.h"
#include "columnsort.h"
#include "commandids.h"
#include "mdiframe.h"
#include "performancemodule.h"
#include "portfoliocolumns.h"
#include "prompt.h"
#include "tavineldoc.h"
#include "trades.h"
#include "viewquotecontrol.h"
#include "viewsettings.h"
#include "viewundo.h"
#include "winapp.h"

#include "dialogs/importdlg.h"
#include "dialogs/otherentrydlg.h"
#include "dialogs/portfoliopropsdlg.h"
#include "dialogs/purchasedlg.h"
#include "dialogs/saledlg.h"
#include "dialogs/splitdlg.h"

#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QStandardPaths>

// Ties each command id to its handler and, where given, to a function that sets its enabled state.
// needsRow serves the commands that work on the selected holding; their handlers still test for
// one themselves. The lambdas hold this, so they may run only while the view exists.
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
    // One handler serves the three print commands, so the id is captured by value for OnPrint to
    // tell them apart.
    for (UINT id : {ID_FILE_PRINT, ID_FILE_PRINT_DIRECT, ID_FILE_PRINT_PREVIEW})
        OnCommandId(id, [this, id] { OnPrint(id); });
}

// The items carry command ids and the chosen one goes through OnCommand, so the menu has no
// handlers of its own. The enabled states are worked out here separately and must be kept in step
// with those in RegisterCommands.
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
    // exec waits for the choice and returns null when the menu is dismissed.
    if (QAction* chosen = menu.exec(screen))
        OnCommand(chosen->data().toUInt());
}
void CTavinelView::OnStockPurchase() {
    AddPurchase(std::make_unique<CTickerObj>(), false, false);
}

// Takes over the record, lets the user complete it and books it. False means only that the user
// cancelled all the remaining records, which ends the loop in OnDrop; a plain cancel or a missing
// portfolio returns true, so the next record still gets its turn.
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
    QString ticker;
    // Stays null when the purchase is merged into existing entries, which is how the code after
    // the booking tells the two outcomes apart.
    CTickerObj* h = nullptr;
    CListCtrl& list = GetListCtrl();
    // The question is asked inside the change, so a purchase and the consolidation that follows it
    // are undone in one step. The ticker is copied because r may be moved away before
    // ShowConsolidated needs it.
    BookChange(*m_pUndo, QStringLiteral("Stock Purchase"), [&] {
        BookPurchase(*u, *r);
        ticker = r->m_strTicker;
        // The search comes before the new record joins the holdings, so a match is always an
        // earlier entry.
        if (FindHolding(*u, ticker)) {
            const QString question = QStringLiteral("This portfolio already includes one or more\n"
                                                    "entries with the same stock symbol [%1] would\n"
                                                    "you like to consolidate these entries into one?")
                                         .arg(ticker);
            if (m_pPrompt->MessageBox(question, MB_YESNO | MB_ICONEXCLAMATION) == IDYES) {
                // The rows go before the holdings they show.
                list.DeleteAllItems();
                ::ConsolidateHolding(*u, std::move(r));
                return;
            }
        }
        h = u->m_holdings.AddTail(std::move(r));
    });
    if (!h) {
        ShowConsolidated(ticker);
        SendSummaryIfActive();
        return true;
    }
    // The new holding is the last one: its ticker goes at the end of the tickers asked for,
    // as BuildTickerList joins them.
    if (m_nHoldingsCount + 1 == u->m_holdings.GetCount() && u->m_holdings.GetTail() == h) {
        if (m_nHoldingsCount > 0)
            m_strTickerList += QLatin1Char(',');
        m_strTickerList += h->m_strTicker;
        ++m_nHoldingsCount;
    } else {
        BuildTickerList();
    }
    h->UpdateValues();
    // In its place of the sort order, chosen; the other rows stay as they are.
    const int row = list.InsertItem(SortedRowFor(list, kPortfolioColumns, m_nSortColumn, SortDirection(), *h),
                                    h->m_strTicker, h);
    SetRowTextsBeforeQuote(row, *h);
    list.SelectOnly(row);
    // The cash is lower now; the summary bar must not wait for a refresh that may not come.
    SendSummaryIfActive();
    Cycle().ArmSoon();
    return true;
}

// Fills the list again after AddPurchase has emptied it for a consolidation. The holding is found
// by the ticker in the first column, since no pointer to the merged entry is kept, and the first
// match is selected.
void CTavinelView::ShowConsolidated(const QString& ticker) {
    CListCtrl& list = GetListCtrl();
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
    BookChange(*m_pUndo, QStringLiteral("Stock Sale"), [&] {
        // Decided before BookSale, from the same values, because the row is looked up through h
        // and must go while the holding still stands. After a sale of everything, h must not be
        // used again.
        if (SaleSellsAll(*u, *h, sale))
            GetListCtrl().DeleteItem(RowOf(h));
        BookSale(*u, h, sale);
    });
    // A holding sold whole takes its ticker with it, so the list of tickers is built again before
    // the rows are refreshed.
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
    BookChange(*m_pUndo, QStringLiteral("Stock Split"), [&] {
        // The braces fill by position: shares and price before the split, the same two after it,
        // the purchase and split dates, then the comment. Neighbouring values share a type, so a
        // swapped pair would still compile.
        BookSplit(*u, h,
                  {dlg.m_dShares, dlg.m_dPrice, dlg.m_dSharesAfter, dlg.m_dPriceAfter, dlg.m_dtPurchase,
                   dlg.m_dtSplit, dlg.m_strComment});
    });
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
    // The rows and the list of tickers are left as they are; only the summary is sent again.
    BookChange(*m_pUndo, QStringLiteral("Other Entry"), [&] {
        BookOtherEntry(*u, {dlg.m_nType, dlg.m_strTicker, dlg.m_strCompany, dlg.m_dCash, dlg.m_dtDate,
                            dlg.m_strComment});
    });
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
    // The benchmark is kept in the settings under the document's path, so a portfolio without a
    // path has nowhere to store one. It is written outside BookChange and is not part of the undo
    // step, which covers the cash.
    if (!path.isEmpty())
        WriteBenchmark(m_profile.Settings(), path, dlg.m_strBenchmark);
    BookChange(*m_pUndo, QStringLiteral("Portfolio Properties"),
               [&] { BookCashChange(*u, dlg.m_dCash, COleDateTime::GetCurrentTime()); });
    SendSummaryIfActive();
}

// Uses the sale's dialog in its other kind and copies the edited fields into the holding as one
// undo step. The ticker itself may have changed, so the list of tickers is built again and the
// quote cycle armed.
void CTavinelView::OnStockProperties() {
    CTickerObj* h = SelectedHolding();
    if (!h)
        return;
    CSaleDlg dlg(CSaleDlg::Kind::Properties, m_pPrompt, *h, this);
    if (dlg.DoModal() != IDOK)
        return;
    HoldingValues v;
    v.ticker = dlg.m_strTicker;
    v.company = dlg.m_strCompany;
    v.shares = dlg.m_dShares;
    v.price = dlg.m_dPrice;
    v.commission = dlg.m_dCommission;
    v.purchaseDate = dlg.m_dtPurchase;
    v.comment = dlg.m_strComment;
    BookChange(*m_pUndo, QStringLiteral("Stock Properties"), [&] { SetHoldingValues(*h, v); });
    BuildTickerList();
    RefreshRows();
    Cycle().ArmSoon();
}

// The application is reached through the IPortfolioApp interface; where it does not offer that, or
// there is no document, the command does nothing.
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
    // The chart receives the trades of the whole portfolio along with the ticker of the selected
    // holding.
    if (CUserObj* user = GetUserObj(); h && user)
        OpenHoldingChart(this, m_pPrompt, m_profile, h->m_strTicker, TradesOf(*user));
}

// The dialog works on the document itself, so this command does not go through BookChange: it
// takes the content from before the import out of the dialog and pushes that as the undo step.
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
    // Without earlier content there is nothing to undo to, so an accepted dialog that has none
    // leaves the undo list and the window alone.
    if (dlg.exec() != QDialog::Accepted || dlg.ContentBefore().isEmpty())
        return;
    // What the import replaced: the file's version when the user took it first.
    m_pUndo->Push(QStringLiteral("Import Transactions"), dlg.ContentBefore());
    ShowNewContent();
}

// Serves both directions; the window is filled again only when a step was actually taken.
void CTavinelView::OnUndo(bool undo) {
    if (undo ? m_pUndo->Undo() : m_pUndo->Redo())
        ShowNewContent();
}

// Brings the window up to date after an undo, a redo or an import, when the whole content may
// differ and no single row can be trusted. Sorting follows FillRows so that the user's chosen
// column and direction survive the refill.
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

// The broker page belongs to the main frame, so the command is passed up through the child frame.
// If either frame is absent, nothing happens.
void CTavinelView::OnBrokerLink() {
    CChildFrame* frame = GetParentFrame();
    if (CMDIFrameWnd* main = frame ? frame->GetMainFrame() : nullptr)
        main->RouteCommand(ID_BROKER_PAGE);
}
