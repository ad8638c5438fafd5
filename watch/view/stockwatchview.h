#pragma once
// The stock watch window: one row per watch entry of a stock watch document,
// each painted in its entry's alarm colour. The view fetches quotes for all its
// tickers through its own quote control (the quote cycle it shares with the
// portfolio window), copies each reply into the entries, rewrites the rows and
// evaluates the alarms, which may play the low and the high alarm sound and tell
// the desktop of each alarm newly reached. It adds,
// edits and deletes entries, switches alarms on and off, and exchanges records
// with the other lists by drag and drop.

#include "alarm.h"
#include "alarmcrossings.h"
#include "alarmsounder.h"
#include "listsettings.h"
#include "quotecycle.h"
#include "settingkeys.h"
#include "timetexts.h"
#include "viewdraw.h"
#include "viewsettings.h"

#include <memory>
#include <vector>

class CProfile;
class CStockWatchDoc;
class CUserObj;
class CViewQuoteControl;
class CViewUndo;
class IDesktopNotifier;
class ISoundService;
class QMenu;

class CStockWatchView : public CStockWatchViewDraw, private IQuoteListHost {
    Q_OBJECT
public:
    static constexpr int kQuoteControlId = 1021;
    // Where the column widths, "Sort" and "Sort Direction" live.
    static constexpr const char16_t* kSettingsSection = Setting::kStockWatchSection;
    // The strip at the left of each row that holds the change icons.
    static constexpr int kIconStripWidth = 18;

    // Reads the column widths, the sort column and the shared sort direction from
    // profile, which must outlive the view, as must sounds (null: no sounds) and
    // notifier (null: no desktop notifications).
    CStockWatchView(CProfile& profile, ISoundService* sounds, IDesktopNotifier* notifier = nullptr,
                    QWidget* parent = nullptr);
    // Stops a running download, writes the widths and the sort column.
    ~CStockWatchView() override;

    CStockWatchDoc* GetDocument() const;
    CUserObj* GetUserObj() const;

    void OnInitialUpdate() override;
    // The settings changed: the alarm colours are read again and the rows repainted.
    void OnUpdate(IView* sender, long hint) override;
    void OnActivateView(bool activate, CView* activateView, CView* deactiveView) override;

    // The list's events.
    void OnColumnClick(int column) override;
    void OnBeginDrag() override;
    void OnDoubleClick() override;
    void OnContextMenu(QPoint globalPos) override;
    Qt::DropAction OnDragOver(const QMimeData* data, Qt::KeyboardModifiers modifiers) override;
    bool OnDrop(const QMimeData* data, Qt::DropAction action) override;

    // The context menu as it shows (the caller owns it), each item carrying its command.
    QMenu* CreateContextMenu();

    // The commands.
    void OnAddStock();
    void OnProperties();
    void OnDeleteStock();
    void OnAlarmOnOff();
    void OnRefresh();
    void OnStop();

    // The control's OnQuote: on success the reply goes into the entries, the file
    // is written and the rows rewritten; no message on failure.
    void OnQuote(long errorCode);
    // Every row's texts again from its entry, then the alarm evaluation.
    void RewriteRows();

    // The comma-joined tickers of the entries, as the next request sends them.
    const QString& GetTickerList() const { return m_strTickers; }
    int GetSortColumn() const { return m_nSortColumn; }
    static int GetSortDirection() { return s_nSortDirection; }

    CViewQuoteControl& QuoteControl() const { return *m_pQuotes; }
    const CAlarmSounder& Sounder() const { return m_sounder; }

protected:
    // The entry's alarm colour, or the list's background.
    QColor GetRowColour(const DRAWITEMSTRUCT& dis, const QColor& listBackground) override;

private:
    // IQuoteListHost
    QString QuoteTickers() const override { return m_strTickers; }
    int QuoteRefreshInterval() const override { return m_viewSettings.StockWatchInterval(); }
    bool QuoteAutoUpdate() const override { return m_viewSettings.AutoUpdate(); }
    int QuoteRowCount() const override;
    void NotifyQuoteBusy(bool busy) override;

    // times: the last trade times already written in this pass over the rows.
    void SetRowTexts(int row, CTickerObj& entry, CTimeTexts* times = nullptr);
    void InsertAtTop(CTickerObj* entry);
    // One row per entry of the document's record, sorted.
    void FillRows();
    void OnUndo(bool undo);
    void BuildTickerList();
    void SortRows();
    void Save();
    void EvaluateAlarms();
    CTickerObj* FirstSelectedEntry() const;
    CQuoteCycle& Cycle() const;

    // The sort direction of every stock watch window of the process.
    static int s_nSortDirection;

    CProfile& m_profile;
    CListSettings m_listSettings;
    CViewSettings m_viewSettings;
    ISoundService* m_pSounds;
    IDesktopNotifier* m_pNotifier;
    std::vector<int> m_widths; // columns 0..9
    int m_nSortColumn = 0;
    int m_bDragging = 0;
    QString m_strTickers;
    CAlarmColours m_colours;
    CAlarmSounder m_sounder;
    CAlarmCrossings m_crossings;
    std::unique_ptr<CViewQuoteControl> m_pQuotes;
    std::unique_ptr<CViewUndo> m_pUndo;
};
