#include "stockwatchview.h"

#include "bookchange.h"

#include "alarmsettings.h"
#include "childframe.h"
#include "columnsort.h"
#include "columnwidths.h"
#include "commandids.h"
#include "desktopnotifier.h"
#include "doctemplate.h"
#include "framenotify.h"
#include "mdiframe.h"
#include "performancemodule.h"
#include "prompt.h"
#include "quoteapply.h"
#include "recorddrag.h"
#include "resources.h"
#include "soundservice.h"
#include "stockwatchdlg.h"
#include "stockwatchdoc.h"
#include "viewquotecontrol.h"
#include "viewundo.h"
#include "watchrows.h"
#include "winapp.h"
#include "windowplacement.h"

#include <QMenu>

int CStockWatchView::s_nSortDirection = 1;

CStockWatchView::CStockWatchView(CProfile& profile, ISoundService* sounds, IDesktopNotifier* notifier,
                                 QWidget* parent)
    : CStockWatchViewDraw(parent), m_profile(profile),
      m_listSettings(profile, QString::fromUtf16(kSettingsSection)), m_viewSettings(profile),
      m_pSounds(sounds), m_pNotifier(notifier),
      m_widths(m_listSettings.LoadWidths(DefaultColumnWidths(kWatchColumns, GetListCtrl()))),
      m_nSortColumn(m_listSettings.LoadSort()), m_colours(ReadAlarmColours(profile)),
      m_sounder(
          kSoundAlarmLow, kSoundAlarmHigh, [this] { return ReadAlarmSounds(m_profile); },
          [this](const QString& source) {
              if (m_pSounds)
                  m_pSounds->Play(source);
          },
          this) {
    s_nSortDirection = m_listSettings.LoadSortDirection();
    IQuoteListHost& host = *this;
    m_pQuotes = std::make_unique<CViewQuoteControl>(kQuoteControlId, host, false,
                                                    [this](long code) { OnQuote(code); });
    m_pUndo = std::make_unique<CViewUndo>([this] { return static_cast<CAccountDoc*>(GetDocument()); });
    OnCommandId(
        ID_EDIT_UNDO, [this] { OnUndo(true); }, [this](CCmdUI& ui) { m_pUndo->UpdateUndo(ui); });
    OnCommandId(
        ID_EDIT_REDO, [this] { OnUndo(false); }, [this](CCmdUI& ui) { m_pUndo->UpdateRedo(ui); });

    const auto selected = [this](CCmdUI& ui) { ui.Enable(FirstSelectedEntry() != nullptr); };
    OnCommandId(ID_ADD_STOCK, [this] { OnAddStock(); });
    OnCommandId(
        ID_WATCH_PROPERTIES, [this] { OnProperties(); }, selected);
    OnCommandId(
        ID_REFRESH, [this] { OnRefresh(); }, [this](CCmdUI& ui) { ui.Enable(Cycle().CanRefresh()); });
    OnCommandId(
        ID_STOP, [this] { OnStop(); }, [this](CCmdUI& ui) { ui.Enable(Cycle().CanStop()); });
    OnCommandId(
        ID_ALARM_ONOFF, [this] { OnAlarmOnOff(); }, selected);
    OnCommandId(ID_DELETE_STOCK, [this] { OnDeleteStock(); });
    OnCommandId(
        ID_CHART,
        [this] {
            if (const CTickerObj* entry = FirstSelectedEntry())
                OpenHoldingChart(this, GetDocument() ? GetDocument()->GetPrompt() : nullptr, m_profile,
                                 entry->m_strTicker, {});
        },
        selected);
    OnCommandId(ID_BROKER_LINK, [this] {
        if (CChildFrame* frame = GetParentFrame(); frame && frame->GetMainFrame())
            frame->GetMainFrame()->RouteCommand(ID_BROKER_PAGE);
    });
}

CStockWatchView::~CStockWatchView() {
    m_sounder.StopAll();
    m_pQuotes->Close();
    if (GetListCtrl().GetColumnCount() == kWatchColumnCount)
        m_listSettings.SaveWidths(GetListCtrl(), kWatchColumnCount);
    m_listSettings.SaveSort(m_nSortColumn);
}

CStockWatchDoc* CStockWatchView::GetDocument() const {
    return dynamic_cast<CStockWatchDoc*>(CStockWatchViewDraw::GetDocument());
}

CUserObj* CStockWatchView::GetUserObj() const {
    CStockWatchDoc* doc = GetDocument();
    return doc ? doc->m_pUserObj.get() : nullptr;
}

CQuoteCycle& CStockWatchView::Cycle() const {
    return m_pQuotes->Cycle();
}

void CStockWatchView::NotifyQuoteBusy(bool busy) {
    NotifyMainFrame(WM_QUOTE_BUSY, busy ? 1L : 0L);
}

int CStockWatchView::QuoteRowCount() const {
    return GetListCtrl().GetItemCount();
}

void CStockWatchView::OnInitialUpdate() {
    CStockWatchViewDraw::OnInitialUpdate();
    CStockWatchDoc* doc = GetDocument();
    if (doc && GetParentFrame())
        RestoreWindowPlacement(m_profile, GetParentFrame(), doc->GetPathName(), false);
    CListCtrl& list = GetListCtrl();
    InsertListColumns(list, kWatchColumns, m_widths);
    if (doc)
        doc->EnsureUserObj();
    FillRows();
    Cycle().ArmSoon();
    list.RegisterDropTarget(true);
}

void CStockWatchView::FillRows() {
    CUserObj* user = GetUserObj();
    const int count = user ? user->m_holdings.GetCount() : 0;
    for (int i = 0; i < count; ++i) {
        CTickerObj* entry = user->m_holdings.GetAt(i);
        if (entry->m_dtLastTrade.GetStatus() == COleDateTime::invalid)
            entry->m_dtLastTrade = COleDateTime(0.0);
    }
    GetListCtrl().SetAllItems(
        count, [user](int row) { return static_cast<void*>(user->m_holdings.GetAt(row)); },
        [times = std::make_shared<CTimeTexts>()](void* record, QString* texts) {
            for (int c = 0; c < kWatchColumnCount; ++c)
                texts[c] = WatchCellText(*static_cast<CTickerObj*>(record), c, times.get());
        });
    SortRows();
    BuildTickerList();
    if (CStockWatchDoc* doc = GetDocument())
        doc->RowsShown(this);
}

void CStockWatchView::OnUndo(bool undo) {
    // The rows go before the records they show.
    GetListCtrl().DeleteAllItems();
    const bool restored = undo ? m_pUndo->Undo() : m_pUndo->Redo();
    FillRows();
    // The other windows on this list show the record just replaced.
    if (CStockWatchDoc* doc = GetDocument(); restored && doc)
        doc->UpdateAllViews(this, IView::kHintReloaded);
    EvaluateAlarms();
    NotifyMainFrame(WM_WATCH_SUMMARY, GetUserObj());
    Cycle().ArmSoon();
}

void CStockWatchView::OnUpdate(IView* sender, long hint) {
    if (hint == IView::kHintReloaded) {
        // The file was read again: rows for the new account record.
        GetListCtrl().DeleteAllItems();
        FillRows();
    }
    m_colours = ReadAlarmColours(m_profile);
    GetListCtrl().viewport()->update();
    CStockWatchViewDraw::OnUpdate(sender, hint);
}

void CStockWatchView::SetRowTexts(int row, CTickerObj& entry, CTimeTexts* times) {
    CListCtrl& list = GetListCtrl();
    for (int c = 0; c < kWatchColumnCount; ++c)
        list.SetItemText(row, c, WatchCellText(entry, c, times));
}

void CStockWatchView::InsertAtTop(CTickerObj* entry) {
    GetListCtrl().InsertItem(0, entry->m_strTicker, entry);
    SetRowTexts(0, *entry);
}

void CStockWatchView::BuildTickerList() {
    CUserObj* user = GetUserObj();
    m_strTickers = user ? ::BuildTickerList(user->m_holdings) : QString();
}

void CStockWatchView::SortRows() {
    const int column = m_nSortColumn;
    const int direction = s_nSortDirection;
    SortRowsByColumn(GetListCtrl(), kWatchColumns, column, direction);
    ShowSortColumn(GetListCtrl(), kWatchColumns, column, direction);
}

void CStockWatchView::Save() {
    // A failed write is reported by the document, once; the change stays here.
    if (CStockWatchDoc* doc = GetDocument())
        doc->SaveToFile();
}

void CStockWatchView::OnQuote(long errorCode) {
    if (errorCode == 0) {
        if (CUserObj* user = GetUserObj())
            ApplyQuotes(user->m_holdings, *m_pQuotes);
        Save();
        RewriteRows();
    }
    Cycle().ArmAfterReply(errorCode);
    NotifyQuoteBusy(false);
}

void CStockWatchView::RewriteRows() {
    CListCtrl& list = GetListCtrl();
    CTimeTexts times;
    for (int row = 0; row < list.GetItemCount(); ++row) {
        if (auto* entry = list.GetItemPtr<CTickerObj>(row))
            SetRowTexts(row, *entry, &times);
    }
    EvaluateAlarms();
    // A list sorted by a column stays so when its values change.
    SortRows();
    // Whole rows: a row's alarm colour follows its prices, and the cells whose texts
    // stayed the same (its Ticker above all) must take the new colour too.
    list.viewport()->update();
}

void CStockWatchView::EvaluateAlarms() {
    CListCtrl& list = GetListCtrl();
    QList<CTickerObj*> entries;
    entries.reserve(list.GetItemCount());
    for (int row = 0; row < list.GetItemCount(); ++row)
        entries.append(list.GetItemPtr<CTickerObj>(row));
    m_sounder.Start(::EvaluateAlarms(QList<const CTickerObj*>(entries.cbegin(), entries.cend())));
    // The crossings are followed with the setting off too, so that turning it on
    // tells of nothing already reached.
    const QList<CAlarmCrossing> crossed = m_crossings.Update(entries);
    if (!m_pNotifier || !ReadAlarmNotify(m_profile))
        return;
    for (const CAlarmCrossing& c : crossed) {
        const CAlarmNoticeText text = AlarmNoticeText(*c.entry, c.high);
        m_pNotifier->Notify(text.summary, text.body);
    }
}

QColor CStockWatchView::GetRowColour(const DRAWITEMSTRUCT& dis, const QColor& listBackground) {
    const auto* entry = static_cast<const CTickerObj*>(dis.itemData);
    if (!entry)
        return listBackground;
    const AlarmFill fill = AlarmRowFill(*entry);
    if (fill == AlarmFill::List)
        return listBackground;
    return ToQColor(m_colours.ColourOf(fill, 0));
}

void CStockWatchView::OnAddStock() {
    CStockWatchDoc* doc = GetDocument();
    CUserObj* user = doc ? doc->EnsureUserObj() : nullptr;
    if (!user)
        return;
    auto entry = std::make_unique<CTickerObj>();
    CStockWatchDlg dlg(CStockWatchDlg::Mode::Add, *entry, doc->GetPrompt(), this);
    if (dlg.DoModal() != IDOK)
        return; // the new record goes with entry
    CTickerObj* added = nullptr;
    BookChange(*m_pUndo, QStringLiteral("Add Stock"), [&] {
        added = user->m_holdings.AddTail(std::move(entry));
        BuildTickerList();
    });
    InsertAtTop(added);
    // In its place of the sort order, chosen; the summary counts it.
    SortRows();
    for (int row = 0; row < GetListCtrl().GetItemCount(); ++row) {
        if (GetListCtrl().GetItemData(row) == added)
            GetListCtrl().SelectOnly(row);
    }
    NotifyMainFrame(WM_WATCH_SUMMARY, GetUserObj());
    Cycle().ArmSoon();
}

CTickerObj* CStockWatchView::FirstSelectedEntry() const {
    const CListCtrl& list = GetListCtrl();
    const int row = list.GetFirstSelectedItem();
    return row >= 0 ? list.GetItemPtr<CTickerObj>(row) : nullptr;
}

void CStockWatchView::OnProperties() {
    CTickerObj* entry = FirstSelectedEntry();
    if (!entry)
        return;
    // The dialog writes into the entry: the content before it opens is the one to go back to.
    const bool changed = BookChangeIf(*m_pUndo, QStringLiteral("Properties"), [&] {
        CStockWatchDlg dlg(CStockWatchDlg::Mode::Properties, *entry, GetDocument()->GetPrompt(), this);
        return dlg.DoModal() == IDOK;
    });
    if (!changed)
        return;
    RewriteRows();
    Cycle().ArmSoon();
}

void CStockWatchView::OnDeleteStock() {
    CListCtrl& list = GetListCtrl();
    const int first = list.GetFirstSelectedItem();
    CStockWatchDoc* doc = GetDocument();
    if (first < 0 || !doc)
        return;
    const int count = list.GetSelectedCount();
    const QString question =
        count > 1 ? QStringLiteral("Are you sure you to delete the selected (%1) stock?").arg(count)
                  : QStringLiteral("Are you sure you to delete %1").arg(list.GetItemText(first, 0));
    if (IPrompt* prompt = doc->GetPrompt();
        prompt && prompt->MessageBox(question, MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return;
    CUserObj* user = GetUserObj();
    BookChange(*m_pUndo, QStringLiteral("Delete Stock"), [&] {
        for (int row = list.GetFirstSelectedItem(); row >= 0; row = list.GetFirstSelectedItem()) {
            auto* entry = list.GetItemPtr<CTickerObj>(row);
            std::unique_ptr<CTickerObj> gone;
            if (const int index = user && entry ? user->m_holdings.Find(entry) : -1; index >= 0)
                gone = user->m_holdings.TakeAt(index);
            list.DeleteItem(row); // the row goes before its entry
        }
        BuildTickerList();
    });
}

void CStockWatchView::OnAlarmOnOff() {
    CTickerObj* entry = FirstSelectedEntry();
    if (!entry)
        return;
    // Named for what it turns the alarm to.
    const bool turnOff = entry->m_bAlarmDisabled == 0;
    BookChange(*m_pUndo, turnOff ? QStringLiteral("Alarm Off") : QStringLiteral("Alarm On"),
               [entry, turnOff] { entry->m_bAlarmDisabled = turnOff ? 1 : 0; });
    RewriteRows();
}

void CStockWatchView::OnRefresh() {
    Cycle().Refresh();
}

void CStockWatchView::OnStop() {
    Cycle().Stop();
}

void CStockWatchView::OnColumnClick(int column) {
    ClickSortColumn(column, m_nSortColumn, s_nSortDirection);
    SortRows();
    m_listSettings.SaveSortDirection(s_nSortDirection);
}

void CStockWatchView::OnBeginDrag() {
    DragSelectedRecords(GetListCtrl(), &m_bDragging);
}

void CStockWatchView::OnDoubleClick() {
    OnProperties();
}

Qt::DropAction CStockWatchView::OnDragOver(const QMimeData* data, Qt::KeyboardModifiers modifiers) {
    return StockListDropAction(m_bDragging != 0, data, modifiers);
}

bool CStockWatchView::OnDrop(const QMimeData* data, Qt::DropAction) {
    CStockWatchDoc* doc = GetDocument();
    CUserObj* user = doc ? doc->EnsureUserObj() : nullptr;
    if (!user || m_bDragging)
        return false;
    BookChange(*m_pUndo, QStringLiteral("Add Stock"), [&] {
        // Each at the top, then all in the list's sort order.
        for (std::unique_ptr<CTickerObj>& record : DroppedRecords(data))
            InsertAtTop(user->m_holdings.AddTail(std::move(record)));
        SortRows();
        BuildTickerList();
    });
    NotifyMainFrame(WM_WATCH_SUMMARY, GetUserObj());
    return true;
}

QMenu* CStockWatchView::CreateContextMenu() {
    auto* menu = new QMenu(this);
    const auto add = [menu](UINT id, const QString& text) {
        QAction* a = menu->addAction(text);
        a->setData(id);
        return a;
    };
    const CTickerObj* entry = FirstSelectedEntry();
    add(ID_ADD_STOCK, QStringLiteral("Add Stock..."));
    add(ID_BROKER_LINK, m_viewSettings.BrokerText());
    add(ID_REFRESH, QStringLiteral("&Refresh"));
    add(ID_DELETE_STOCK, QStringLiteral("&Delete Stock"));
    QString alarm = QStringLiteral("&Alarm On/Of");
    if (entry)
        alarm = entry->m_bAlarmDisabled ? QStringLiteral("&Alarm On") : QStringLiteral("&Alarm Off");
    add(ID_ALARM_ONOFF, alarm);
    add(ID_WATCH_PROPERTIES, QStringLiteral("Properties..."))->setEnabled(entry != nullptr);
    add(ID_CHART, QStringLiteral("&Chart..."))->setEnabled(entry != nullptr);
    return menu;
}

void CStockWatchView::OnContextMenu(QPoint globalPos) {
    std::unique_ptr<QMenu> menu(CreateContextMenu());
    if (QAction* chosen = menu->exec(globalPos))
        OnCommand(chosen->data().toUInt());
}

void CStockWatchView::OnActivateView(bool activate, CView* activateView, CView* deactiveView) {
    if (activate) {
        NotifyMainFrame(WM_WATCH_SUMMARY, GetUserObj());
        NotifyQuoteBusy(Cycle().IsBusy());
    }
    CStockWatchViewDraw::OnActivateView(activate, activateView, deactiveView);
}
