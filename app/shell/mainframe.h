#pragma once
// The program's main window: the MDI area with the document windows, the tool
// bar with the busy animation beside it and the address box on a row of its own,
// the status bar with its Date and Time panes, and the summary bar docked at the
// right, which sums up the document of the window that last became active. The
// document windows talk to it through their notifications (framenotify.h).

#include "lockkeys.h"
#include "mdiframe.h"
#include "settingkeys.h"

#include <functional>

#include <QMap>
#include <QTimer>

class CAddressBox;
class CBusyAnimation;
class CFrameCommands;
class CSummaryBar;
class CTavinelApp;
class CUserObj;
class QComboBox;
class QLabel;
class CStatusNotePane;
class QToolBar;
class QToolButton;

class CMainFrame : public CMDIFrameWnd {
    Q_OBJECT
public:
    static constexpr UINT kAddressBoxId = 59393;
    static constexpr int kClockTimerId = 4096;
    static constexpr int kClockIntervalMs = 1000;
    // The section of the bars' state, kept by the window itself.
    static constexpr const char16_t* kBarStateSection = Setting::kToolBarSection;
    // Opens the Favorites drop-down from the keyboard, as the button's arrow does.
    static constexpr QKeyCombination kFavoritesKey{Qt::CTRL | Qt::Key_I};

    explicit CMainFrame(CTavinelApp* app, QWidget* parent = nullptr);
    ~CMainFrame() override;

    // Creation after the constructor, in the program's order: placement (hidden),
    // the bars, the status bar and its clock, the summary bar, the bars' saved state.
    bool Create();

    // A notification of a document window, handled at once.
    void SendNotify(int message, const FrameNotifyParam& param = {}) override;

    // Placement of the main window under "Window Position" / "Window Maximize".
    void SavePlacement();

    // The status bar's note that the quotes are not real prices; empty hides it.
    void SetQuoteSourceNote(const QString& text);
    // A lasting note in the status bar (see CStatusNotePane): the short text shown, the full one as
    // its tool tip; an empty short text takes the note of that key away.
    void SetStatusNote(const QString& key, const QString& shortText, const QString& fullText);
    // A notice for this run in the status bar, beside the panes and cut to the room it has.
    void ShowNotice(const QString& text);
    CStatusNotePane* GetNoticePane() const { return m_pNoticePane; }
    // The caption again (after a change of what every caption ends in).
    void RefreshCaption() { UpdateCaption(); }

    QToolBar* GetToolBar() const { return m_pToolBar; }
    QToolBar* GetAnimationBar() const { return m_pAnimationBar; }
    QToolBar* GetAddressBar() const { return m_pAddressBar; }
    CBusyAnimation* GetAnimation() const { return m_pAnimation; }
    QComboBox* GetAddressBox() const { return m_pAddressBox; }
    CSummaryBar* GetSummaryBar() const { return m_pSummaryBar; }
    QLabel* GetDatePane() const { return m_pDatePane; }
    QLabel* GetTimePane() const { return m_pTimePane; }
    // The lock key panes: "CAP", "NUM" and "SCRL" while the key is on, blank (at the same width)
    // while it is off.
    QLabel* GetCapsPane() const { return m_pCapsPane; }
    QLabel* GetNumPane() const { return m_pNumPane; }
    QLabel* GetScrollPane() const { return m_pScrollPane; }
    // Where the lock keys' states come from (the keyboard's indicators unless a test says).
    void SetLockKeyReader(std::function<LockKeys()> reader);
    void UpdateLockKeys();
    QToolButton* GetFavoritesButton() const { return m_pFavoritesButton; }
    // The Favorites drop-down under its button (at the top of the windows'
    // area while the tool bar is hidden), its first entry chosen, so the
    // arrow keys and Enter work at once.
    void PopUpFavoritesMenu();
    // The menu bar's resource in force: 128 with no document window, else the
    // type's own (129 portfolio, 133 history, 134 stock watch, 135 browser).
    UINT GetMenuResource() const { return m_nMenuResource; }

    // Fills the Date and Time panes with the current local date and time.
    void UpdateClock();

    // Menu texts that follow the settings: the broker items and the other tool.
    void OnInitMenuPopup(QMenu* popup, int index, bool sysMenu) override;

    // The commands of the menus that no document window owns (settings sheet,
    // broker page, other tool, favourites, help), after the window's own.
    bool OnCommand(UINT id) override;
    bool OnUpdateCommand(CCmdUI& ui) override;
    CFrameCommands* GetFrameCommands() const { return m_pFrameCommands; }
    CAddressBox* GetAddressHistory() const { return m_pAddressHistory; }

protected:
    void OnActivateChild(CChildFrame* activated, CChildFrame* deactivated) override;
    void OnContextHelp(UINT id) override;
    void OnUpdateFrameTitle() override;
    bool OnClose() override;
    void timerEvent(QTimerEvent* event) override;

private:
    void SetFirstStartGeometry();
    void CreateToolBar();
    void CreateAnimation();
    void CreateAddressBar();
    void CreateStatusBar();
    void CreateSummaryBar();
    void CreateCommands();
    void CreateAccelerators();

    void OnToggleToolBar();
    bool IsToolBarShown() const;
    void OnAddressVisited(const QString& address);
    void OnReloadPortfolios();
    void ShowSummaryOf(int message, const CUserObj* user);

    void UpdateMenuBar();
    void UpdateCaption();
    QList<QMenu*>& MenusFor(UINT resource);

    void SaveBarState();
    void RestoreBarState();

    CTavinelApp* m_pTavinelApp;
    QToolBar* m_pToolBar = nullptr;
    QToolBar* m_pAnimationBar = nullptr;
    QToolBar* m_pAddressBar = nullptr;
    CBusyAnimation* m_pAnimation = nullptr;
    QComboBox* m_pAddressBox = nullptr;
    QToolButton* m_pFavoritesButton = nullptr;
    QLabel* m_pDatePane = nullptr;
    QLabel* m_pTimePane = nullptr;
    QLabel* m_pSourcePane = nullptr;
    CStatusNotePane* m_pNoticePane = nullptr;
    QLabel* m_pCapsPane = nullptr;
    QLabel* m_pNumPane = nullptr;
    QLabel* m_pScrollPane = nullptr;
    std::function<LockKeys()> m_lockKeyReader = ReadLockKeys;
    CSummaryBar* m_pSummaryBar = nullptr;
    CFrameCommands* m_pFrameCommands = nullptr;
    CAddressBox* m_pAddressHistory = nullptr;
    int m_nClockTimer = 0;
    UINT m_nMenuResource = 0;
    QMap<UINT, QList<QMenu*>> m_menus;

    // The money sums of the last summary, "$ %.2f" each.
    QString m_strTotal;
    QString m_strTotalValue;
    QString m_strGrandTotal;
};
