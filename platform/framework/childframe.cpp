#include "childframe.h"

#include "document.h"
#include "mdiframe.h"
#include "view.h"
#include "winapp.h"

#include <QCloseEvent>
#include <QEvent>
#include <QMenu>

CChildFrame::CChildFrame(QWidget* parent) : QMdiSubWindow(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
    HookSystemMenu();
}

CChildFrame::~CChildFrame() = default;

CView* CChildFrame::GetActiveView() const {
    return m_pView;
}

void CChildFrame::SetMainFrame(CMDIFrameWnd* main) {
    m_pMainFrame = main;
}

CMDIFrameWnd* CChildFrame::GetMainFrame() const {
    return m_pMainFrame;
}

void CChildFrame::SetView(CView* view) {
    m_pView = view;
    // However much a view would like, it gives way to the windows' area: otherwise Tile, Cascade
    // or a small main window make the area, and with it the main window, grow past the screen.
    if (view)
        view->setMinimumSize(kLeastViewSize);
    setWidget(view);
    setFocusProxy(view);
}

QRect CChildFrame::NormalGeometry() const {
    if (isMaximized() || isMinimized())
        return m_rcNormal.isValid() ? m_rcNormal : geometry();
    return geometry();
}

void CChildFrame::RememberNormalGeometry() {
    if (!isMaximized() && !isMinimized())
        m_rcNormal = geometry();
}

bool CChildFrame::event(QEvent* event) {
    // The title bar fits its caption to its width anew whenever its size, layout or style changes,
    // and a window being opened goes through dozens of those before it first shows: its caption
    // goes into the title bar when the window is first painted (or maximized) instead.
    if (event->type() == QEvent::WindowTitleChange && !m_bPainted && !isMaximized()) {
        m_bTitleHeld = true;
        return QWidget::event(event);
    }
    return QMdiSubWindow::event(event);
}

void CChildFrame::changeEvent(QEvent* event) {
    // A maximized window's caption shows in the main window's.
    if (event->type() == QEvent::WindowStateChange && isMaximized())
        ShowHeldTitle();
    QMdiSubWindow::changeEvent(event);
}

void CChildFrame::paintEvent(QPaintEvent* event) {
    m_bPainted = true;
    ShowHeldTitle();
    QMdiSubWindow::paintEvent(event);
}

void CChildFrame::ShowHeldTitle() {
    if (!m_bTitleHeld)
        return;
    m_bTitleHeld = false;
    QEvent changed(QEvent::WindowTitleChange);
    QMdiSubWindow::event(&changed);
}

void CChildFrame::closeEvent(QCloseEvent* event) {
    CDocument* doc = m_pView ? m_pView->GetDocument() : nullptr;
    CWinApp* app = m_pMainFrame ? m_pMainFrame->GetApp() : nullptr;
    if (doc && app && doc->GetViews().size() == 1 && !app->CanCloseDocument(doc)) {
        event->ignore();
        return;
    }
    QMdiSubWindow::closeEvent(event);
}

void CChildFrame::moveEvent(QMoveEvent* event) {
    QMdiSubWindow::moveEvent(event);
    RememberNormalGeometry();
}

void CChildFrame::resizeEvent(QResizeEvent* event) {
    QMdiSubWindow::resizeEvent(event);
    RememberNormalGeometry();
}

namespace platform {
namespace {
QString& ChildCaptionSuffix() {
    static QString s_strSuffix;
    return s_strSuffix;
}
} // namespace
} // namespace platform

void CChildFrame::SetCaptionSuffix(const QString& suffix) {
    platform::ChildCaptionSuffix() = suffix;
}

const QString& CChildFrame::CaptionSuffix() {
    return platform::ChildCaptionSuffix();
}

void CChildFrame::OnUpdateFrameTitle() {
    if (m_pView && m_pView->GetDocument())
        setWindowTitle(m_pView->GetDocument()->GetTitle() + platform::ChildCaptionSuffix());
}

void CChildFrame::HookSystemMenu() {
    QMenu* sys = systemMenu();
    if (!sys)
        return;
    // The menu still shows Close's Ctrl+F4, but the main window's shortcut does the closing: one
    // per window would make the key ambiguous, and then no window would close.
    for (QAction* a : sys->actions()) {
        if (!a->shortcuts().isEmpty())
            a->setShortcutContext(Qt::WidgetShortcut);
    }
    connect(sys, &QMenu::aboutToShow, this, [this, sys] { OnInitMenuPopup(sys, 0, true); });
    connect(sys, &QMenu::hovered, this, [this, sys](QAction* a) { OnMenuSelect(a, 0, sys); });
    connect(sys, &QMenu::aboutToHide, this, [this] { OnMenuSelect(nullptr, 0, nullptr); });
}

void CChildFrame::OnInitMenuPopup(QMenu* popup, int index, bool sysMenu) {
    if (!m_pMainFrame)
        return;
    QPointer<QMenu> menu(popup);
    QMetaObject::invokeMethod(
        m_pMainFrame,
        [main = m_pMainFrame, menu, index, sysMenu] {
            if (main && menu)
                main->OnInitMenuPopup(menu, index, sysMenu);
        },
        Qt::QueuedConnection);
}

void CChildFrame::OnMenuSelect(QAction* item, UINT flags, QMenu* menu) {
    // Passed on when this selection carries a menu or the previous one did
    // (the latter tells the main window that menu tracking ended).
    const bool hasMenu = menu != nullptr;
    if (m_pMainFrame && (hasMenu || m_bLastSelectHadMenu)) {
        QPointer<QAction> action(item);
        QPointer<QMenu> owner(menu);
        QMetaObject::invokeMethod(
            m_pMainFrame,
            [main = m_pMainFrame, action, flags, owner, hasMenu] {
                if (main)
                    main->OnMenuSelect(action, flags, hasMenu ? owner.data() : nullptr);
            },
            Qt::QueuedConnection);
    }
    m_bLastSelectHadMenu = hasMenu;
}
