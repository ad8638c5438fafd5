#include "mdiframe.h"

#include "childframe.h"
#include "commandids.h"
#include "doctemplate.h"
#include "document.h"
#include "view.h"
#include "winapp.h"
#include "windowmenu.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QStyle>
#include <QToolButton>

#include <algorithm>

namespace platform {
namespace {

constexpr const char* kMruProperty = "tavinelRecentFileItem";

// The route's answer applied to a menu item or button.
class CActionCmdUI : public CCmdUI {
public:
    CActionCmdUI(QAction* action, UINT id) : CCmdUI(id), m_pAction(action) { m_bEnabled = false; }
    void Apply() {
        m_pAction->setEnabled(m_bEnabled);
        if (m_nCheck >= 0) {
            m_pAction->setCheckable(true);
            m_pAction->setChecked(m_nCheck != 0);
        }
        if (m_bTextSet)
            m_pAction->setText(m_strText);
    }

private:
    QAction* m_pAction;
};

UINT CommandOf(const QAction* action) {
    bool ok = false;
    const UINT id = action->data().toUInt(&ok);
    return ok ? id : 0;
}

} // namespace
} // namespace platform

CMDIFrameWnd::CMDIFrameWnd(CWinApp* app, QWidget* parent)
    : QMainWindow(parent), m_pApp(app), m_pMdiArea(new QMdiArea(this)) {
    setCentralWidget(m_pMdiArea);
    connect(m_pMdiArea, &QMdiArea::subWindowActivated, this, &CMDIFrameWnd::OnSubWindowActivated);
    if (auto* dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &CMDIFrameWnd::OnAboutToBlock);

    // The keys of every multiple-document window: Ctrl+F4 closes the active window (as its close
    // box does), Ctrl+F6 goes to the next one.
    auto* closeChild = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4), this);
    connect(closeChild, &QShortcut::activated, m_pMdiArea, &QMdiArea::closeActiveSubWindow);
    auto* nextChild = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F6), this);
    connect(nextChild, &QShortcut::activated, m_pMdiArea, &QMdiArea::activateNextSubWindow);

    OnCommandId(ID_APP_EXIT, [this] { close(); });
    OnCommandId(ID_WINDOW_CASCADE, [this] { CascadeChildFrames(); });
    OnCommandId(ID_WINDOW_TILE_HORZ, [this] { m_pMdiArea->tileSubWindows(); });
    OnCommandId(ID_WINDOW_ARRANGE, [this] { ArrangeIconicWindows(); });
    OnCommandId(ID_CONTEXT_HELP, [this] { EnterContextHelpMode(); });
    OnCommandId(
        ID_WINDOW_NEW,
        [this] {
            CView* view = GetActiveView();
            if (view && view->GetDocument() && view->GetDocTemplate())
                view->GetDocTemplate()->CreateNewFrame(view->GetDocument());
        },
        [this](CCmdUI& ui) { ui.Enable(GetActiveView() && GetActiveView()->GetDocument()); });
    OnCommandRange(
        ID_WINDOW_CHILD_FIRST, ID_WINDOW_CHILD_LAST,
        [this](UINT id) { ActivateListedWindow(int(id - ID_WINDOW_CHILD_FIRST)); },
        [this](CCmdUI& ui) {
            const QList<CChildFrame*> windows = GetOpenChildFrames();
            const int index = int(ui.m_nID - ID_WINDOW_CHILD_FIRST);
            ui.Enable(index < windows.size());
            ui.SetCheck(index < windows.size() && windows[index] == MDIGetActive());
        });
    OnCommandId(
        ID_WINDOW_MORE, [this] { OnMoreWindows(); },
        [this](CCmdUI& ui) { ui.Enable(GetOpenChildFrames().size() > kWindowListSize); });
}

CMDIFrameWnd::~CMDIFrameWnd() {
    ExitContextHelpMode();
    // Child frames (and their views) go before the window that routes to them.
    m_pMdiArea->closeAllSubWindows();
    for (QMdiSubWindow* w : m_pMdiArea->subWindowList())
        delete w;
}

void CMDIFrameWnd::AddChildFrame(CChildFrame* frame) {
    frame->SetMainFrame(this);
    m_pMdiArea->addSubWindow(frame);
    connect(frame, &QWidget::windowTitleChanged, this, &CMDIFrameWnd::PostUpdateFrameTitle);
    connect(frame, &QMdiSubWindow::windowStateChanged, this, &CMDIFrameWnd::PostUpdateFrameTitle);
}

void CMDIFrameWnd::PostUpdateFrameTitle() {
    // After the area has finished its own caption work for the change.
    if (m_bTitleUpdatePosted)
        return;
    m_bTitleUpdatePosted = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_bTitleUpdatePosted = false;
            OnUpdateFrameTitle();
        },
        Qt::QueuedConnection);
}

void CMDIFrameWnd::OnUpdateFrameTitle() {}

void CMDIFrameWnd::ArrangeIconicWindows() {
    const QSize area = m_pMdiArea->viewport()->size();
    int x = 0;
    int bottom = area.height();
    int rowHeight = 0;
    for (CChildFrame* frame : GetOpenChildFrames()) {
        if (!frame->isMinimized())
            continue;
        const QSize size = frame->size();
        if (x > 0 && x + size.width() > area.width()) {
            x = 0;
            bottom -= rowHeight;
            rowHeight = 0;
        }
        frame->move(x, bottom - size.height());
        x += size.width();
        rowHeight = qMax(rowHeight, size.height());
    }
}

void CMDIFrameWnd::CascadeChildFrames() {
    m_pMdiArea->cascadeSubWindows();
    // The area's cascade gives each window the size it asks for; one larger than what is left of
    // the area from its corner is made to fit.
    const QSize area = m_pMdiArea->viewport()->size();
    for (CChildFrame* frame : GetOpenChildFrames()) {
        if (frame->isMinimized() || frame->isMaximized())
            continue;
        const QRect r = frame->geometry();
        const QSize room(std::max(area.width() - r.x(), frame->minimumSizeHint().width()),
                         std::max(area.height() - r.y(), frame->minimumSizeHint().height()));
        if (r.width() > room.width() || r.height() > room.height())
            frame->resize(r.size().boundedTo(room));
    }
}

void CMDIFrameWnd::EnterContextHelpMode() {
    if (m_bHelpMode)
        return;
    m_bHelpMode = true;
    QApplication::setOverrideCursor(Qt::WhatsThisCursor);
    qApp->installEventFilter(this);
}

void CMDIFrameWnd::ExitContextHelpMode() {
    if (!m_bHelpMode)
        return;
    m_bHelpMode = false;
    qApp->removeEventFilter(this);
    QApplication::restoreOverrideCursor();
}

void CMDIFrameWnd::OnContextHelp(UINT) {}

bool CMDIFrameWnd::eventFilter(QObject* watched, QEvent* event) {
    if (!m_bHelpMode)
        return QMainWindow::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::KeyPress:
        // Escape in an open menu closes the menu, as always.
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && !QApplication::activePopupWidget()) {
            ExitContextHelpMode();
            return true;
        }
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        // Menus and tool bar buttons choose a command; a click anywhere else
        // in this window asks for help on the window itself.
        if (!widget || widget->window() != this || qobject_cast<QMenu*>(widget) ||
            qobject_cast<QMenuBar*>(widget) || qobject_cast<QToolButton*>(widget))
            break;
        ExitContextHelpMode();
        OnContextHelp(0);
        return true;
    }
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

void CMDIFrameWnd::PlaceNewChildFrame(CChildFrame* frame) {
    // Before this window shows, the area has no size of its own yet.
    if (!isVisible() || !m_pendingPlacements.isEmpty()) {
        m_pendingPlacements.append(frame);
        return;
    }
    PlaceChildFrame(frame);
}

void CMDIFrameWnd::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!m_pendingPlacements.isEmpty())
        QMetaObject::invokeMethod(this, &CMDIFrameWnd::PlacePendingFrames, Qt::QueuedConnection);
}

void CMDIFrameWnd::PlacePendingFrames() {
    while (!m_pendingPlacements.isEmpty()) {
        const QPointer<CChildFrame> frame = m_pendingPlacements.takeFirst();
        if (frame)
            PlaceChildFrame(frame);
    }
}

void CMDIFrameWnd::PlaceChildFrame(CChildFrame* frame) {
    const QSize area = m_pMdiArea->viewport()->size();
    if (area.isEmpty())
        return;
    frame->ensurePolished();
    const QMargins decor = frame->contentsMargins();
    const int step =
        qMax(decor.top(), frame->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, frame));

    QList<QRect> others;
    for (CChildFrame* f : GetOpenChildFrames()) {
        if (f != frame && !f->isMinimized() && !m_pendingPlacements.contains(f))
            others.append(f->NormalGeometry());
    }
    const bool placed = frame->IsPlaced();
    if (placed && (frame->isMaximized() || frame->isMinimized()))
        return;
    QRect r = frame->geometry();
    if (!placed) {
        QSize size = area;
        if (CView* view = frame->GetActiveView())
            size = view->GetInitialSize(area) +
                   QSize(decor.left() + decor.right(), decor.top() + decor.bottom());
        r = QRect(others.isEmpty() ? QPoint(0, 0) : others.last().topLeft() + QPoint(step, step),
                  size.boundedTo(area));
    }
    auto taken = [&](const QPoint& at) {
        return std::any_of(others.begin(), others.end(), [&](const QRect& o) { return o.topLeft() == at; });
    };
    auto keepInArea = [&] {
        // Back to the edge where the window would leave the area.
        if (r.right() >= area.width())
            r.moveLeft(0);
        if (r.bottom() >= area.height())
            r.moveTop(0);
    };
    if (!placed)
        keepInArea();
    for (int tries = 0; tries < 32 && taken(r.topLeft()); ++tries) {
        r.translate(step, step);
        keepInArea();
    }
    frame->setGeometry(r);
}

void CMDIFrameWnd::MDIActivate(CChildFrame* frame) {
    if (!frame)
        return;
    m_pMdiArea->setActiveSubWindow(frame);
    // Without an active application window the area only remembers the
    // current child; the views are told all the same.
    if (m_pActiveFrame != frame)
        OnSubWindowActivated(frame);
}

CMDIFrameWnd::CActivationHold::CActivationHold(CMDIFrameWnd* frame) : m_pFrame(frame) {
    if (m_pFrame)
        ++m_pFrame->m_nActivationHolds;
}

CMDIFrameWnd::CActivationHold::~CActivationHold() {
    if (!m_pFrame || --m_pFrame->m_nActivationHolds > 0)
        return;
    if (CChildFrame* frame = m_pFrame->m_pHeldActive) {
        m_pFrame->m_pHeldActive = nullptr;
        m_pFrame->OnSubWindowActivated(frame);
    }
}

void CMDIFrameWnd::setVisible(bool visible) {
    const CActivationHold hold(this);
    QMainWindow::setVisible(visible);
}

CChildFrame* CMDIFrameWnd::MDIGetActive() const {
    if (auto* f = qobject_cast<CChildFrame*>(m_pMdiArea->currentSubWindow()))
        return f;
    return m_pActiveFrame;
}

CView* CMDIFrameWnd::GetActiveView() const {
    CChildFrame* frame = MDIGetActive();
    return frame ? frame->GetActiveView() : nullptr;
}

QList<CChildFrame*> CMDIFrameWnd::GetChildFrames() const {
    QList<CChildFrame*> out;
    for (QMdiSubWindow* w : m_pMdiArea->subWindowList()) {
        if (auto* f = qobject_cast<CChildFrame*>(w))
            out.append(f);
    }
    return out;
}

QList<CChildFrame*> CMDIFrameWnd::GetOpenChildFrames() const {
    QList<CChildFrame*> out = GetChildFrames();
    out.removeIf([](const CChildFrame* f) { return f->isHidden(); });
    return out;
}

void CMDIFrameWnd::ActivateListedWindow(int index) {
    const QList<CChildFrame*> windows = GetOpenChildFrames();
    if (index < 0 || index >= windows.size())
        return;
    CChildFrame* frame = windows[index];
    if (frame->isMinimized())
        frame->showNormal();
    MDIActivate(frame);
}

void CMDIFrameWnd::OnMoreWindows() {
    const QList<CChildFrame*> windows = GetOpenChildFrames();
    CSelectWindowDlg dialog(windows, MDIGetActive(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (CChildFrame* chosen = dialog.Chosen())
        ActivateListedWindow(int(windows.indexOf(chosen)));
}

void CMDIFrameWnd::OnSubWindowActivated(QMdiSubWindow* window) {
    auto* frame = qobject_cast<CChildFrame*>(window);
    if (!frame)
        return; // the area deactivates when the application does; keep the current child
    if (m_nActivationHolds > 0) {
        m_pHeldActive = frame;
        return;
    }
    if (frame == m_pActiveFrame)
        return;
    CChildFrame* before = m_pActiveFrame;
    m_pActiveFrame = frame;
    OnActivateChild(frame, before);
}

void CMDIFrameWnd::OnActivateChild(CChildFrame* activated, CChildFrame* deactivated) {
    CView* newView = activated ? activated->GetActiveView() : nullptr;
    CView* oldView = m_pActiveView;
    m_pActiveView = newView;
    if (oldView && oldView != newView)
        oldView->OnActivateView(false, newView, oldView);
    if (newView && newView != oldView)
        newView->OnActivateView(true, newView, oldView);
    Q_UNUSED(deactivated);
}

bool CMDIFrameWnd::RouteCommand(UINT id) {
    if (CView* view = GetActiveView(); view && view->OnCommand(id))
        return true; // the view passes it on to its document
    if (CChildFrame* frame = MDIGetActive(); frame && frame->OnCommand(id))
        return true;
    if (OnCommand(id))
        return true;
    return m_pApp && m_pApp->OnCommand(id);
}

void CMDIFrameWnd::RouteUpdate(CCmdUI& ui) {
    if (CView* view = GetActiveView(); view && view->OnUpdateCommand(ui))
        return;
    if (CChildFrame* frame = MDIGetActive(); frame && frame->OnUpdateCommand(ui))
        return;
    if (OnUpdateCommand(ui))
        return;
    if (m_pApp && m_pApp->OnUpdateCommand(ui))
        return;
    ui.Enable(false);
}

bool CMDIFrameWnd::IsCommandEnabled(UINT id) {
    CCmdUI ui(id);
    ui.m_bEnabled = false;
    RouteUpdate(ui);
    return ui.m_bEnabled;
}

bool CMDIFrameWnd::ExecuteCommand(UINT id) {
    if (m_bHelpMode && id != ID_CONTEXT_HELP) {
        ExitContextHelpMode();
        OnContextHelp(id);
        return true;
    }
    // A command may have become disabled since its item was drawn.
    if (!IsCommandEnabled(id))
        return false;
    return RouteCommand(id);
}

QAction* CMDIFrameWnd::CreateCommandAction(UINT id, const QString& text, QObject* parent) {
    auto* action = new QAction(text, parent ? parent : this);
    action->setData(id);
    connect(action, &QAction::triggered, this, [this, id] { ExecuteCommand(id); });
    return action;
}

QMenu* CMDIFrameWnd::CreatePopupMenu(const QString& title, std::initializer_list<MenuItem> items,
                                     QWidget* parent) {
    auto* menu = new QMenu(title, parent ? parent : this);
    for (const MenuItem& item : items) {
        if (item.id == 0)
            menu->addSeparator();
        else
            menu->addAction(CreateCommandAction(item.id, QString::fromUtf16(item.text), menu));
    }
    HookMenu(menu);
    return menu;
}

void CMDIFrameWnd::HookMenu(QMenu* menu, int index) {
    QPointer<QMenu> guarded(menu);
    connect(menu, &QMenu::aboutToShow, this, [this, guarded, index] {
        if (guarded)
            OnInitMenuPopup(guarded, index, false);
    });
    connect(menu, &QMenu::hovered, this, [this, guarded](QAction* a) { OnMenuSelect(a, 0, guarded); });
    connect(menu, &QMenu::aboutToHide, this, [this] { OnMenuSelect(nullptr, 0, nullptr); });
}

void CMDIFrameWnd::AddAccelerator(const QKeySequence& keys, UINT id) {
    auto* shortcut = new QShortcut(keys, this);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, [this, id] { ExecuteCommand(id); });
}

void CMDIFrameWnd::AddIdleUpdateAction(QAction* action) {
    m_idleActions.append(action);
}

void CMDIFrameWnd::UpdateIdleActions() {
    for (const QPointer<QAction>& action : std::as_const(m_idleActions)) {
        if (!action)
            continue;
        if (const UINT id = platform::CommandOf(action)) {
            platform::CActionCmdUI ui(action, id);
            RouteUpdate(ui);
            ui.Apply();
        }
    }
}

void CMDIFrameWnd::OnAboutToBlock() {
    // The application is idle: tool bar buttons follow the route.
    if (m_bInIdle || m_idleActions.isEmpty())
        return;
    m_bInIdle = true;
    UpdateIdleActions();
    m_bInIdle = false;
}

void CMDIFrameWnd::OnInitMenuPopup(QMenu* popup, int, bool) {
    UpdateMenuItems(popup);
}

void CMDIFrameWnd::OnMenuSelect(QAction*, UINT, QMenu*) {}

void CMDIFrameWnd::UpdateMenuItems(QMenu* menu) {
    // The Window menu lists the open windows below its commands.
    if (IsWindowMenu(menu))
        FillWindowList(this, menu);
    const QList<QAction*> actions = menu->actions();
    for (QAction* action : actions) {
        if (action->property(platform::kMruProperty).toBool())
            continue;
        const UINT id = platform::CommandOf(action);
        if (id == ID_FILE_MRU_FILE1) {
            FillRecentFileItems(menu, action);
            continue;
        }
        if (id == 0 || action->menu())
            continue;
        platform::CActionCmdUI ui(action, id);
        RouteUpdate(ui);
        ui.Apply();
    }
}

void CMDIFrameWnd::FillRecentFileItems(QMenu* menu, QAction* placeholder) {
    // The placeholder item stands for the list: one item per entry after it,
    // or the placeholder itself, disabled, when the list is empty.
    for (QAction* a : menu->actions()) {
        if (a->property(platform::kMruProperty).toBool()) {
            menu->removeAction(a);
            a->deleteLater();
        }
    }
    const QList<QAction*> actions = menu->actions();
    const CRecentFileList* list = m_pApp ? &m_pApp->GetRecentFileList() : nullptr;
    const int count = list ? list->GetCount() : 0;
    placeholder->setEnabled(false);
    const int at = int(actions.indexOf(placeholder));
    QAction* before = at + 1 < actions.size() ? actions.at(at + 1) : nullptr;
    int shown = 0;
    for (int i = 0; i < count; ++i) {
        if (!m_pApp->IsRecentDocument((*list)[i]))
            continue;
        QAction* item =
            CreateCommandAction(ID_FILE_MRU_FILE1 + UINT(i), list->GetDisplayName(i, shown++), menu);
        item->setProperty(platform::kMruProperty, true);
        menu->insertAction(before, item);
    }
    placeholder->setVisible(shown == 0);
}

void CMDIFrameWnd::closeEvent(QCloseEvent* event) {
    if (OnClose())
        event->accept();
    else
        event->ignore();
}

bool CMDIFrameWnd::OnClose() {
    if (m_pApp) {
        if (!m_pApp->SaveAllModified())
            return false;
        m_pApp->CloseAllDocuments();
    }
    return true;
}

void CMDIFrameWnd::SendNotify(int, const FrameNotifyParam&) {}
