#pragma once
// The main window base: an MDI area holding the child frames, the command
// route (active view, its document, its child frame, this window, the
// application), menus whose items are enabled by asking the route when they
// open, tool bar buttons asked when the application is idle, and
// accelerators that run a command only while it is enabled.

#include "cmdtarget.h"
#include "framenotify.h"

#include <QKeySequence>
#include <QList>
#include <QMainWindow>
#include <QPointer>

#include <initializer_list>

class CChildFrame;
class CView;
class CWinApp;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QAction;

// One item of a menu table: id 0 is a separator.
struct MenuItem {
    UINT id;
    const char16_t* text;
};

class CMDIFrameWnd : public QMainWindow, public CCmdTarget {
    Q_OBJECT
public:
    explicit CMDIFrameWnd(CWinApp* app, QWidget* parent = nullptr);
    ~CMDIFrameWnd() override;

    CWinApp* GetApp() const { return m_pApp; }
    QMdiArea* GetMdiArea() const { return m_pMdiArea; }

    void AddChildFrame(CChildFrame* frame);
    // A new document window, before it shows. Without a saved placement it
    // gets the size its view asks for, kept within the windows' area, one
    // title bar below and right of the window opened last (back to the edge
    // where that would leave the area). No new window lies exactly on another.
    // Windows opened before this window shows (the workspace at start) are
    // placed once it has shown, in the order they were opened.
    void PlaceNewChildFrame(CChildFrame* frame);
    void MDIActivate(CChildFrame* frame);
    // While held (holds nest), the views and OnActivateChild hear of a change of the active
    // window once, when the last hold ends, for the window active then. Windows opened one after
    // another, or shown all at once with this window, are each made active on the way.
    class CActivationHold {
    public:
        explicit CActivationHold(CMDIFrameWnd* frame);
        ~CActivationHold();
        CActivationHold(const CActivationHold&) = delete;
        CActivationHold& operator=(const CActivationHold&) = delete;

    private:
        QPointer<CMDIFrameWnd> m_pFrame;
    };
    // The current child frame, also while the application itself is inactive.
    CChildFrame* MDIGetActive() const;
    CView* GetActiveView() const;
    QList<CChildFrame*> GetChildFrames() const;
    // The child frames still open (a closed one lingers hidden until it goes),
    // in the order they were opened: the Window menu's list.
    QList<CChildFrame*> GetOpenChildFrames() const;
    // The Window menu's list: brings window index (from 0) of that list to the
    // front, restored when it was minimized.
    void ActivateListedWindow(int index);

    // Runs a command if the route enables it (menus, accelerators, buttons).
    // In context help mode the command is not run: its help is shown instead.
    bool ExecuteCommand(UINT id);

    // Context help (Shift+F1): the help cursor until the next command is
    // chosen, which shows its help instead of running. Escape ends the mode;
    // a click on anything but a menu or a tool bar button ends it with the
    // help's first page.
    void EnterContextHelpMode();
    void ExitContextHelpMode();
    bool IsInContextHelpMode() const { return m_bHelpMode; }

    // Window > Arrange Icons: the minimised windows in a row along the
    // bottom of the windows' area, in the order they were opened, a new row
    // above where one is full. Other windows stay where they are.
    void ArrangeIconicWindows();
    // Window > Cascade: each window one title bar below and right of the one before, none reaching
    // past the area.
    void CascadeChildFrames();
    // Sends the command along the route; true when a target handled it.
    bool RouteCommand(UINT id);
    // Asks the route for the item's state; an item nobody knows is disabled.
    void RouteUpdate(CCmdUI& ui);
    bool IsCommandEnabled(UINT id);

    // A menu item or button bound to a command number.
    QAction* CreateCommandAction(UINT id, const QString& text, QObject* parent = nullptr);
    // A pop-up built from a table, its items enabled when it opens.
    QMenu* CreatePopupMenu(const QString& title, std::initializer_list<MenuItem> items,
                           QWidget* parent = nullptr);
    // Makes a menu built elsewhere ask the route when it opens.
    void HookMenu(QMenu* menu, int index = 0);
    void AddAccelerator(const QKeySequence& keys, UINT id);
    // Buttons whose states follow the route whenever the application is idle.
    void AddIdleUpdateAction(QAction* action);
    void UpdateIdleActions();

    // A pop-up of the menu bar or a child frame's system menu is about to
    // open; the default enables its items through the route and fills the
    // recent file entries.
    virtual void OnInitMenuPopup(QMenu* popup, int index, bool sysMenu);
    // The pointer moved over a menu item; menu null: menu tracking ended.
    virtual void OnMenuSelect(QAction* item, UINT flags, QMenu* menu);

    // Applies the route's answer for every command item of menu.
    void UpdateMenuItems(QMenu* menu);

    // A view's notification (FrameNotify); the main window of the program
    // acts on it, this base ignores it.
    virtual void SendNotify(int message, const FrameNotifyParam& param);

protected:
    // Help on a command chosen in context help mode (0: no command, the
    // help's first page). The default shows nothing.
    virtual void OnContextHelp(UINT id);
    // A child's title or its maximised state changed (called once the change
    // is complete): the caption follows. The default does nothing.
    virtual void OnUpdateFrameTitle();
    void PostUpdateFrameTitle();
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Active child changed; the views are told first.
    virtual void OnActivateChild(CChildFrame* activated, CChildFrame* deactivated);
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Shown, the area makes each of its windows active in turn: held until all show.
    void setVisible(bool visible) override;
    // The framework's close: the application's save check, then every
    // document closes. False keeps the window open.
    virtual bool OnClose();

private:
    void OnSubWindowActivated(QMdiSubWindow* window);
    void OnMoreWindows();
    void FillRecentFileItems(QMenu* menu, QAction* placeholder);
    void OnAboutToBlock();
    void PlaceChildFrame(CChildFrame* frame);
    void PlacePendingFrames();

    CWinApp* m_pApp;
    QMdiArea* m_pMdiArea;
    QPointer<CChildFrame> m_pActiveFrame;
    QPointer<CView> m_pActiveView;
    int m_nActivationHolds = 0;
    QPointer<CChildFrame> m_pHeldActive;
    QList<QPointer<QAction>> m_idleActions;
    QList<QPointer<CChildFrame>> m_pendingPlacements;
    bool m_bInIdle = false;
    bool m_bHelpMode = false;
    bool m_bTitleUpdatePosted = false;
};
