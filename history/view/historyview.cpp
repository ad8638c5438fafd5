#include "historyview.h"

#include "childframe.h"
#include "columnwidths.h"
#include "commandids.h"
#include "csvexport.h"
#include "doctemplate.h"
#include "framenotify.h"
#include "historycsv.h"
#include "historydoc.h"
#include "historyrows.h"
#include "lots.h"
#include "mdiframe.h"
#include "prompt.h"
#include "winapp.h"
#include "windowplacement.h"

#include <QFileInfo>
#include <QMenu>

CHistoryView::CHistoryView(CProfile& profile, QWidget* parent)
    : CHistoryViewDraw(parent), m_profile(profile), m_settings(profile, QString::fromUtf16(kSettingsSection)),
      m_viewSettings(profile),
      m_widths(m_settings.LoadWidths(DefaultColumnWidths(kHistoryColumns, GetListCtrl()))) {
    m_reloadTimer.setSingleShot(true);
    m_reloadTimer.setInterval(50);
    connect(&m_reloadTimer, &QTimer::timeout, this, &CHistoryView::OnFileChanged);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, &m_reloadTimer, qOverload<>(&QTimer::start));
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, &m_reloadTimer, qOverload<>(&QTimer::start));
    OnCommandId(ID_REFRESH, [this] { OnRefresh(); });
    OnCommandId(
        ID_DELETE_STOCK, [this] { OnDeleteEntries(); },
        [this](CCmdUI& ui) { ui.Enable(GetListCtrl().GetFirstSelectedItem() >= 0); });
    OnCommandId(ID_EXPORT_CSV, [this] { OnExportCsv(); });
    OnCommandId(
        ID_EDIT_UNDO, [this] { OnUndo(true); },
        [this](CCmdUI& ui) {
            ui.Enable(m_undo.CanUndo());
            ui.SetText(m_undo.UndoText() + QStringLiteral("\tCtrl+Z"));
        });
    OnCommandId(
        ID_EDIT_REDO, [this] { OnUndo(false); },
        [this](CCmdUI& ui) {
            ui.Enable(m_undo.CanRedo());
            ui.SetText(m_undo.RedoText() + QStringLiteral("\tCtrl+Y"));
        });
    OnCommandId(ID_BROKER_LINK, [this] {
        if (CChildFrame* frame = GetParentFrame(); frame && frame->GetMainFrame())
            frame->GetMainFrame()->RouteCommand(ID_BROKER_PAGE);
    });
}

CHistoryView::~CHistoryView() {
    if (GetListCtrl().GetColumnCount() == kHistoryColumnCount)
        m_settings.SaveWidths(GetListCtrl(), kHistoryColumnCount);
}

CHistoryDoc* CHistoryView::GetDocument() const {
    return dynamic_cast<CHistoryDoc*>(CHistoryViewDraw::GetDocument());
}

CUserObj* CHistoryView::UserObj() const {
    CHistoryDoc* doc = GetDocument();
    return doc ? doc->m_pUserObj.get() : nullptr;
}

void CHistoryView::OnInitialUpdate() {
    CHistoryViewDraw::OnInitialUpdate();
    if (CHistoryDoc* doc = GetDocument(); doc && GetParentFrame())
        RestoreWindowPlacement(m_profile, GetParentFrame(), GetPlacementKey(), false);
    InsertListColumns(GetListCtrl(), kHistoryColumns, m_widths);
    FillRows();
    WatchFile();
}

QString CHistoryView::GetPlacementKey() const {
    return QStringLiteral("History ") + CView::GetPlacementKey();
}

void CHistoryView::WatchFile() {
    CHistoryDoc* doc = GetDocument();
    if (!doc || doc->GetPathName().isEmpty())
        return;
    const QFileInfo info(doc->GetPathName());
    // A save puts a new file in place of the old one, which ends a watch on the file.
    if (!m_watcher.files().isEmpty())
        m_watcher.removePaths(m_watcher.files());
    if (info.exists())
        m_watcher.addPath(info.absoluteFilePath());
    if (m_watcher.directories().isEmpty())
        m_watcher.addPath(info.absolutePath());
}

void CHistoryView::OnFileChanged() {
    CHistoryDoc* doc = GetDocument();
    if (!doc)
        return;
    WatchFile();
    const QString path = doc->GetPathName();
    // Only a file there to read, changed since this window read or wrote it.
    if (doc->FileChangedOnDisk(path) && CFileStamp::Of(path).m_bValid && QFileInfo(path).size() > 0)
        doc->ReloadFromFile(path);
}

void CHistoryView::OnUpdate(IView* sender, long hint) {
    CHistoryViewDraw::OnUpdate(sender, hint);
    if (hint != IView::kHintReloaded)
        return;
    OnRefresh();
    if (CChildFrame* frame = GetParentFrame();
        frame && frame->GetMainFrame() && frame->GetMainFrame()->MDIGetActive() == frame)
        NotifyMainFrame(WM_HISTORY_SUMMARY, UserObj());
}

void CHistoryView::FillRows() {
    CUserObj* user = UserObj();
    if (CHistoryDoc* doc = GetDocument())
        doc->RowsShown(this); // once the rows below are in, they point into no replaced record
    if (!user)
        return; // an empty portfolio file: no account record, no rows
    CListCtrl& list = GetListCtrl();
    m_entryIndex.clear();
    const QHash<const CTickerObj*, double> realised = RealisedBySale(*user);
    int n = 0;
    for (const auto& entry : user->m_history) {
        m_entryIndex.insert(entry.get(), n);
        const CHistoryRowTexts texts = HistoryRowTexts(*entry);
        const int row = list.InsertItem(n++, texts[0], entry.get());
        for (int c = 1; c < kHistoryColumnCount; ++c)
            list.SetItemText(row, c, texts[size_t(c)]);
        // Its comment (a split's ratio and date), and what a sale realised.
        QStringList tip;
        if (const QString comment = HistoryComment(*entry); !comment.isEmpty())
            tip << comment;
        if (const auto it = realised.constFind(entry.get()); it != realised.constEnd())
            tip << RealisedTip(*it);
        list.SetItemToolTip(row, tip.join(u'\n'));
    }
    SortRows();
}

void CHistoryView::SortRows() {
    // The file keeps the entries as they were booked; the list reads as a history.
    GetListCtrl().SortItems([this](void* a, void* b) {
        const auto* x = static_cast<const CTickerObj*>(a);
        const auto* y = static_cast<const CTickerObj*>(b);
        return CompareHistoryEntries(*x, m_entryIndex.value(x), *y, m_entryIndex.value(y), m_nSortColumn,
                                     m_nSortDirection);
    });
    if (m_nSortColumn >= 0)
        ShowSortColumn(GetListCtrl(), kHistoryColumns, m_nSortColumn, m_nSortDirection);
    else
        GetListCtrl().SetSortIndicator(-1, Qt::AscendingOrder);
}

void CHistoryView::OnColumnClick(int column) {
    if (column < 0 || column >= kHistoryColumnCount)
        return;
    ClickSortColumn(column, m_nSortColumn, m_nSortDirection);
    SortRows();
}

void CHistoryView::OnRefresh() {
    GetListCtrl().DeleteAllItems();
    FillRows();
}

void CHistoryView::OnDeleteEntries() {
    CHistoryDoc* doc = GetDocument();
    IPrompt* prompt = doc ? doc->GetPrompt() : nullptr;
    if (!doc || !prompt)
        return;
    if (prompt->MessageBox(QString::fromUtf16(kDeleteQuestion), MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return;

    CListCtrl& list = GetListCtrl();
    CUserObj* user = UserObj();
    const QByteArray before = doc->FileContent();
    int last = 0;
    for (int row = list.GetFirstSelectedItem(); row >= 0; row = list.GetFirstSelectedItem()) {
        auto* entry = list.GetItemPtr<CTickerObj>(row);
        std::unique_ptr<CTickerObj> gone;
        if (user && entry) {
            const int index = user->m_history.Find(entry);
            if (index >= 0)
                gone = user->m_history.TakeAt(index);
        }
        list.DeleteItem(row); // the row goes before its entry
        last = row;
    }
    // Takes only the deleted entries out of the file as it is now; when that
    // failed the file is as the portfolios hold it, and nothing is read again.
    if (doc->SaveToFile()) {
        m_undo.Push(QStringLiteral("Delete Entries"), before, doc->FileContent());
        NotifyMainFrame(WM_RELOAD_PORTFOLIOS);
    }
    NotifyMainFrame(WM_HISTORY_SUMMARY, UserObj());
    list.SelectOnly(last);
}

void CHistoryView::OnUndo(bool undo) {
    CHistoryDoc* doc = GetDocument();
    const QByteArray from = undo ? m_undo.UndoFrom() : m_undo.RedoFrom();
    if (!doc || from.isEmpty())
        return;
    // The step restores the whole file: over a file a portfolio window has changed
    // since, it would take that change back too.
    if (doc->FileContent() != from) {
        m_undo.Clear();
        if (IPrompt* prompt = doc->GetPrompt())
            prompt->MessageBox(QStringLiteral("The portfolio has changed since the entries were deleted:\n"
                                              "the deletion can no longer be taken back here."),
                               MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    const QByteArray content = undo ? m_undo.Undo() : m_undo.Redo();
    // The rows go before the records they show.
    GetListCtrl().DeleteAllItems();
    if (!doc->RestoreFile(content)) {
        // Not written: the step stays where it was.
        if (undo)
            m_undo.Redo();
        else
            m_undo.Undo();
    }
    FillRows();
    NotifyMainFrame(WM_RELOAD_PORTFOLIOS);
    NotifyMainFrame(WM_HISTORY_SUMMARY, UserObj());
}

void CHistoryView::OnExportCsv() {
    // The entries as the list shows them, deletions made here included.
    CHistoryDoc* doc = GetDocument();
    if (IPrompt* prompt = doc ? doc->GetPrompt() : nullptr)
        ExportCsv(*prompt, *doc, HistoryCsv(RowRecords(GetListCtrl())));
}

QMenu* CHistoryView::CreateContextMenu() {
    auto* menu = new QMenu(this);
    const auto add = [menu](UINT id, const QString& text) { menu->addAction(text)->setData(id); };
    add(ID_BROKER_LINK, m_viewSettings.BrokerText());
    menu->addSeparator();
    add(ID_DELETE_STOCK, QStringLiteral("&Delete Entries"));
    menu->addSeparator();
    add(ID_EXPORT_CSV, QStringLiteral("&Export to CSV..."));
    return menu;
}

void CHistoryView::OnContextMenu(QPoint globalPos) {
    std::unique_ptr<QMenu> menu(CreateContextMenu());
    if (QAction* chosen = menu->exec(globalPos))
        OnCommand(chosen->data().toUInt());
}

void CHistoryView::OnActivateView(bool activate, CView* activateView, CView* deactiveView) {
    if (activate)
        NotifyMainFrame(WM_HISTORY_SUMMARY, UserObj());
    CHistoryViewDraw::OnActivateView(activate, activateView, deactiveView);
}
