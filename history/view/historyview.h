#pragma once
// The history window: a portfolio's trading history, one row per entry of the
// history document's account record, painted by the history variant of the row
// painter (icon and colour by each entry's profit or loss). Entries can be
// deleted; the portfolio file then loses exactly those entries and every open
// portfolio reads its file again. The history can be exported as CSV. When the
// file changes (a booking in a portfolio window, another program) the window
// reads it again, so it never shows a history that is no longer true.

#include "listsettings.h"
#include "settingkeys.h"
#include "undohistory.h"
#include "viewdraw.h"
#include "viewsettings.h"

#include <QFileSystemWatcher>
#include <QHash>
#include <QTimer>

#include <vector>

class CHistoryDoc;
class CProfile;
class CTickerObj;
class CUserObj;
class QMenu;

class CHistoryView : public CHistoryViewDraw {
    Q_OBJECT
public:
    // Where the column widths live: "Column 1" .. "Column 8".
    static constexpr const char16_t* kSettingsSection = Setting::kStockHistorySection;
    static constexpr const char16_t* kDeleteQuestion =
        u"Are you sure you want to delete the selected item(s).";

    // Reads the column widths from profile, which must outlive the view.
    explicit CHistoryView(CProfile& profile, QWidget* parent = nullptr);
    // Writes the column widths.
    ~CHistoryView() override;

    CHistoryDoc* GetDocument() const;

    void OnInitialUpdate() override;
    // Apart from the portfolio window on the same file.
    QString GetPlacementKey() const override;
    // The document read its file again: the rows show it.
    void OnUpdate(IView* sender, long hint) override;
    void OnActivateView(bool activate, CView* activateView, CView* deactiveView) override;
    void OnContextMenu(QPoint globalPos) override;
    // A click on a header sorts by that column (again: the other way), as the other lists do.
    void OnColumnClick(int column) override;
    // -1 while the rows are in the order of the entries' own dates.
    int SortColumn() const { return m_nSortColumn; }

    // The context menu as it shows (the caller owns it): the broker link, a
    // separator, "&Delete Entries", a separator and "&Export to CSV...", each item
    // carrying its command number.
    QMenu* CreateContextMenu();

    // Refresh (32773): the rows again from the document's own account record.
    void OnRefresh();
    // Delete (32827).
    void OnDeleteEntries();
    // Export to CSV: the rows' entries with their comments (csvexport.h).
    void OnExportCsv();
    // Takes the last deletion back (or does it again) while the file is still as
    // this window left it.
    void OnUndo(bool undo);

private:
    CUserObj* UserObj() const;
    void FillRows();
    void SortRows();
    void WatchFile();
    void OnFileChanged();

    CProfile& m_profile;
    CListSettings m_settings;
    CViewSettings m_viewSettings;
    std::vector<int> m_widths;    // columns 0..7
    CUndoHistory m_undo;          // the file's bytes before and after each deletion
    QFileSystemWatcher m_watcher; // the file and its folder (a save renames a new file in)
    QTimer m_reloadTimer;         // one reload for a burst of changes
    int m_nSortColumn = -1;       // the entries' own dates until a header is clicked
    int m_nSortDirection = 0;
    QHash<const CTickerObj*, int> m_entryIndex; // each entry's place in the history
};
